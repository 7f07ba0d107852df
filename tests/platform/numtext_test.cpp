/*
 * Pins down the edge cases of the number and colour conversions: rounding, floor division, text to
 * numbers and back, and the two colour layouts. Most tests run a table of inputs through one
 * function and print the input on failure. The parsers report success separately from the value,
 * so failing rows check only the flag.
 */
#include "platform/color.h"
#include "platform/numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace plat;

TEST(Round, HalvesGoToEven)
{
    // Only exact halves go to the even neighbour, as 2.4999 and 2.5001 show. Values beyond the
    // 64-bit range stop at the nearest limit, and NaN gives 0.
    const struct {
        double in;
        std::int64_t out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2},
                 {2.5001, 3}, {-7.6, -8}, {1e300, std::numeric_limits<std::int64_t>::max()},
                 {-1e300, std::numeric_limits<std::int64_t>::min()}, {NAN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Round(c.in), c.out) << c.in;
    // 1e12 fits in 64 bits but not in an int, so RoundInt needs its own clamp.
    EXPECT_EQ(RoundInt(1e12), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundInt(-1e12), std::numeric_limits<int>::min());
}

TEST(FloorDiv, RoundsTowardsMinusInfinity)
{
    // The built-in division truncates towards zero and would give 0 here and -1 for -257 / 256.
    EXPECT_EQ(FloorDiv(-1, 256), -1);
    EXPECT_EQ(FloorDiv(-256, 256), -1);
    EXPECT_EQ(FloorDiv(-257, 256), -2);
    EXPECT_EQ(FloorDiv(255, 256), 0);
    EXPECT_EQ(FloorDiv(512, 256), 2);
}

TEST(FloatToText, WritesFifteenSignificantDigits)
{
    // 215.9f widens to 215.899993896484375, which is cut to 15 digits. Plain notation ends where a
    // 16th integer digit would be needed, so 1e15 switches to an exponent; at the small end 0.0001
    // is still plain and 0.00001 is not. The exponent has no plus sign or padding.
    const struct {
        double in;
        const char* out;
    } cases[] = {{double(215.9f), "215.899993896484"},
                 {0.1, "0.1"},
                 {5, "5"},
                 {-2.5, "-2.5"},
                 {0.0001, "0.0001"},
                 {0.00001, "1E-5"},
                 {1.5e-7, "1.5E-7"},
                 {1e20, "1E20"},
                 {123456789012345.0, "123456789012345"},
                 {1e15, "1E15"},
                 {double(0.3f), "0.300000011920929"},
                 {1.0 / 3.0, "0.333333333333333"}};
    for (const auto& c : cases)
        EXPECT_EQ(FloatToText(c.in).toStdString(), c.out) << c.in;
}

TEST(TextToFloat, AcceptsPointOrComma)
{
    const struct {
        const char* in;
        bool ok;
        double out;
    } cases[] = {{"2.5", true, 2.5},     {"2,5", true, 2.5},   {" -3 ", true, -3},   {"1E-5", true, 1e-5},
                 {"+4.25", true, 4.25},  {"", false, 0},       {"abc", false, 0},   {"1.2.3", false, 0},
                 {"1e999", false, 0},    {"5x", false, 0},     {"215.899993896484", true, 215.899993896484}};
    for (const auto& c : cases) {
        // A value no row expects, so a parser that returns true without storing a result is
        // caught.
        double v = -99;
        EXPECT_EQ(TextToFloat(QString::fromLatin1(c.in), v), c.ok) << c.in;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.out) << c.in;
        }
    }
    EXPECT_EQ(TextToFloatDef("junk", 7.5), 7.5);
    // The written form of a single reads back as the same single.
    EXPECT_EQ(float(TextToFloatDef(FloatToText(double(215.9f)), 0)), 215.9f);
}

TEST(TextToInt, DecimalAndDollarHex)
{
    // Hex is read as a 32-bit pattern, so $FFFFFFFF gives -1, while decimal 2147483648 is out of
    // range. $100000000 needs 33 bits and fails.
    const struct {
        const char* in;
        bool ok;
        std::int32_t out;
    } cases[] = {{"42", true, 42},
                 {"-42", true, -42},
                 {" 7 ", true, 7},
                 {"$FF", true, 255},
                 {"$80", true, 128},
                 {"0x10", true, 16},
                 {"$FFFFFFFF", true, -1},
                 {"2147483647", true, 2147483647},
                 {"2147483648", false, 0},
                 {"-2147483649", false, 0},
                 {"$100000000", false, 0},
                 {"$", false, 0},
                 {"", false, 0},
                 {"12a", false, 0},
                 {"--1", false, 0},
                 {"99999999999999999999999", false, 0}};
    for (const auto& c : cases) {
        std::int32_t v = -99;
        EXPECT_EQ(TextToInt(QString::fromLatin1(c.in), v), c.ok) << c.in;
        if (c.ok) {
            EXPECT_EQ(v, c.out) << c.in;
        }
    }
    EXPECT_EQ(TextToIntDef("x", 3), 3);
    std::int64_t big = 0;
    // This magnitude is valid only with the minus sign; the positive form below is one past the
    // maximum.
    EXPECT_TRUE(TextToInt64("-9223372036854775808", big));
    EXPECT_EQ(big, std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(TextToInt64("9223372036854775808", big));
}

TEST(Colors, WindowsAndColor32)
{
    // The input holds blue in the high byte and red in the low one; the result is alpha, red,
    // green, blue, opaque unless an alpha is given. WinColor swaps back and drops the alpha.
    EXPECT_EQ(Color32(0x0000FF), 0xFFFF0000u); // red
    EXPECT_EQ(Color32(0xFF0000, 0x80), 0x800000FFu);
    EXPECT_EQ(WinColor(0x80112233u), 0x332211);
    // System colours resolve to fixed values, whatever the desktop theme.
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xF0F0F0);
    EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
    // 16777152 is 0xFFFFC0, padded to eight digits. A system colour is resolved before it is
    // written.
    EXPECT_EQ(ColorToText(16777152), "$00FFFFC0");
    EXPECT_EQ(ColorToText(clWindowText), "$00000000");
    EXPECT_EQ(HexText(128, 2), "$80");
    EXPECT_EQ(TextToColor("$00FFFFC0").value(), 16777152);
    EXPECT_EQ(TextToColor("255").value(), 255);
    EXPECT_FALSE(TextToColor("red").has_value());
}
