// RGB, HSL and HSV conversions, the hue-saturation circle, the colour charts' tables and pictures.
#include "app/services/colour/colour_conversions.h"
#include "app/services/colour/colour_pictures.h"
#include "app/services/colour/colour_tables.h"
#include "platform/exception.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Pins the colour arithmetic to values worked out by hand, then uses the conversions that passed
// as the measure for the pictures built on them. The circle tests compare single pixels with
// HSVToRGBTriple, and the chart tests compare pixels with the colour tables. CirclePixel views a
// scan line as packed three-byte pixels, so it fits only images in the BGR888 format, which the
// circle test checks before reading any pixel. Colours held as TColor keep red in the lowest byte,
// so 0x0000FF is red and 0xFF0000 is blue.
svc::TRGBTriple CirclePixel(const QImage& image, int x, int y)
{
    return reinterpret_cast<const svc::TRGBTriple*>(image.constScanLine(y))[x];
}

} // namespace

namespace svc {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of TRGBTriple. The casts to int make the channels print as numbers, not as characters.
void PrintTo(const TRGBTriple& p, std::ostream* os)
{
    *os << "(r " << int(p.Red) << ", g " << int(p.Green) << ", b " << int(p.Blue) << ")";
}
} // namespace svc

TEST(ColourConversions, HslBothWays)
{
    const struct {
        TColor color;
        double h, s, l;
    } cases[] = {
        {0x0000FF, 0.0, 1.0, 0.5},         // pure red
        {0x00FF00, 1.0 / 3, 1.0, 0.5},     // pure green
        {0xFF0000, 2.0 / 3, 1.0, 0.5},     // pure blue
        {0x808080, 0.0, 0.0, 128.0 / 255}, // a grey: no hue, no saturation
        {0xFFFFFF, 0.0, 0.0, 1.0},
        {0xFF00FF, 5.0 / 6, 1.0, 0.5}, // magenta: the hue wraps below 0 before adding 1
    };
    for (const auto& c : cases) {
        double h, s, l;
        svc::RGBToHSL(c.color, h, s, l);
        EXPECT_NEAR(h, c.h, 1e-12) << c.color;
        EXPECT_NEAR(s, c.s, 1e-12) << c.color;
        EXPECT_NEAR(l, c.l, 1e-12) << c.color;
        // The way back starts from the table's h, s and l and not from the values just computed,
        // so errors in the two directions cannot cancel out.
        EXPECT_EQ(svc::HSLToRGB(c.h, c.s, c.l), c.color) << c.color;
    }
    // Halves round to even: L 0.5 gives the grey 127.5 -> 128.
    EXPECT_EQ(svc::HSLToRGB(0, 0, 0.5), 0x808080);
    // The strongest channel is 0.25 x (1 + 0.5) = 0.375, or 95.6, rounded to 0x60. The others are
    // 0.25 x (1 - 0.5) = 0.125, or 31.9, rounded to 0x20.
    EXPECT_EQ(svc::HSLToRGB(0, 0.5, 0.25), 0x202060);
}

TEST(ColourConversions, HsvOfGreysHasAnUndefinedHue)
{
    float hf, sf, vf;
    svc::RGBToHSV(0.5f, 0.5f, 0.5f, hf, sf, vf);
    EXPECT_TRUE(svc::IsNaN(hf));
    EXPECT_EQ(sf, 0.0f);
    EXPECT_EQ(vf, 0.5f);

    double h, s, v;
    svc::RGBToHSV(0.0, 0.0, 0.0, h, s, v);
    EXPECT_TRUE(svc::IsNaN(h));
    EXPECT_EQ(s, 0.0);
    svc::RGBToHSV(0.0, 0.0, 1.0, h, s, v);
    EXPECT_EQ(h, 240.0);
    EXPECT_EQ(s, 1.0);
    // With green 0 and blue 0.5 the hue is 60 x (0 - 0.5) / 1 = -30, and adding 360 gives 330.
    svc::RGBToHSV(1.0, 0.0, 0.5, h, s, v); // red is the maximum, the hue is negative before wrapping
    EXPECT_DOUBLE_EQ(h, 330.0);

    EXPECT_TRUE(svc::IsNaN(svc::NaN()));
    // Infinity shares its exponent bits with NaN, so a test of the exponent alone would wrongly
    // accept it.
    EXPECT_FALSE(svc::IsNaN(HUGE_VAL));
    EXPECT_FALSE(svc::IsNaN(0.0));
}

TEST(ColourConversions, HsvToRgb)
{
    double r, g, b;
    svc::HSVToRGB(svc::NaN(), 0, 0.25, r, g, b);
    EXPECT_EQ((std::array{r, g, b}), (std::array{0.25, 0.25, 0.25}));
    // A grey must come with a NaN hue, as in the call above. The same grey with hue 10 has to
    // throw, and the message is compared character for character, including its two spaces.
    try {
        svc::HSVToRGB(10, 0, 0.25, r, g, b);
        FAIL() << "a defined hue without saturation is refused";
    } catch (const EColorError& e) {
        EXPECT_EQ(e.Message(), "HSVtoRGB:  S = 0 and H has a value");
    }

    // 360 counts as 0; hues beyond the circle are reduced into it instead of leaving the outputs unset.
    const struct {
        double hue;
        std::array<double, 3> rgb;
    } cases[] = {
        {0, {1, 0, 0}},   {360, {1, 0, 0}}, {120, {0, 1, 0}},  {240, {0, 0, 1}},         {300, {1, 0, 1}},
        {-60, {1, 0, 1}}, {420, {1, 1, 0}}, {30, {1, 0.5, 0}}, {720.0 + 180, {0, 1, 1}},
    };
    for (const auto& c : cases) {
        // No channel can be -1, so an output that the conversion leaves unset fails the comparison
        // instead of passing with the previous case's value.
        r = g = b = -1;
        svc::HSVToRGB(c.hue, 1, 1, r, g, b);
        EXPECT_NEAR(r, c.rgb[0], 1e-12) << c.hue;
        EXPECT_NEAR(g, c.rgb[1], 1e-12) << c.hue;
        EXPECT_NEAR(b, c.rgb[2], 1e-12) << c.hue;
    }
}

TEST(ColourConversions, IntegerHsvTriples)
{
    const struct {
        int h, s, v;
        svc::TRGBTriple pixel;
    } cases[] = {
        {360, 255, 255, svc::RGBTriple(255, 0, 0)},
        {0, 255, 255, svc::RGBTriple(255, 0, 0)},
        {-60, 255, 255, svc::RGBTriple(255, 0, 255)},
        {420, 255, 255, svc::RGBTriple(255, 255, 0)},
        {240, 255, 255, svc::RGBTriple(0, 0, 255)},
        {30, 255, 255, svc::RGBTriple(255, 128, 0)}, // t = 255 - 255*255*30 div 15300 = 128
        {45, 100, 200, svc::RGBTriple(200, 181, 122)},
        {200, 0, 77, svc::RGBTriple(77, 77, 77)},
        {0, 0, 256, svc::RGBTriple(255, 255, 255)}, // the value strip's last column stays white
    };
    // For hue 45, saturation 100 and value 200 the divisions drop their remainders: the lowest
    // channel is 200 - 100 x 200 div 255 = 200 - 78 = 122, and the middle one is 200 - 100 x 200 x
    // 15 div 15300 = 200 - 19 = 181. Unlike the floating-point version, this one accepts a hue
    // with saturation 0.
    for (const auto& c : cases)
        EXPECT_EQ(svc::HSVToRGBTriple(c.h, c.s, c.v), c.pixel) << c.h << " " << c.s << " " << c.v;
    EXPECT_EQ(svc::TripleToColor(svc::RGBTriple(1, 2, 3)), 0x030201);
}

TEST(ColourConversions, HueSaturationCircle)
{
    constexpr TColor background = 0x102030, ring = 0xC0C0C0, line = 0x000001;
    constexpr int value = 200;
    // A hue of -1 asks for no line. The odd size 89 gives a true centre pixel at (44, 44) with 44
    // pixels on each side.
    const QImage plain = svc::CreateHSVCircle(89, -1, 255, value, background, ring, line);
    ASSERT_EQ(plain.size(), QSize(89, 89));
    EXPECT_EQ(plain.format(), QImage::Format_BGR888);
    // Image rows grow downwards while hues turn counter-clockwise, so 90 degrees is at row 0 and
    // 270 at row 88.
    EXPECT_EQ(CirclePixel(plain, 44, 0), svc::HSVToRGBTriple(90, 255, value)) << "top edge";
    EXPECT_EQ(CirclePixel(plain, 0, 44), svc::HSVToRGBTriple(180, 255, value)) << "left edge";
    EXPECT_EQ(CirclePixel(plain, 44, 88), svc::HSVToRGBTriple(270, 255, value)) << "bottom edge";
    EXPECT_EQ(CirclePixel(plain, 44, 44), svc::RGBTriple(value, value, value)) << "centre";
    EXPECT_EQ(CirclePixel(plain, 0, 0), svc::RGBTriple(0x30, 0x20, 0x10)) << "outside the disc";
    // Halfway out at 45 degrees: offset (16, -16), distance 22.6 of 44.
    EXPECT_EQ(CirclePixel(plain, 60, 28), svc::HSVToRGBTriple(45, 131, value));

    const QImage ringed = svc::CreateHSVCircle(89, -1, 128, value, background, ring, line);
    const int rr = 22; // round(44 x 128 / 255)
    for (auto [x, y] : {std::pair{44 + rr, 44}, {44, 44 - rr}, {44 - rr, 44}, {44, 44 + rr}})
        EXPECT_EQ(CirclePixel(ringed, x, y), svc::RGBTriple(0xC0, 0xC0, 0xC0)) << x << "," << y;
    // Two pixels beyond the ring the disc must be as it was, so the ring stays thin and leaves the
    // colours around it alone.
    EXPECT_EQ(CirclePixel(ringed, 44 + rr + 2, 44), CirclePixel(plain, 44 + rr + 2, 44));

    const QImage lined = svc::CreateHSVCircle(89, 90, 255, value, background, ring, line);
    for (int y = 0; y <= 44; ++y)
        EXPECT_EQ(CirclePixel(lined, 44, y), svc::RGBTriple(1, 0, 0)) << y;
    EXPECT_EQ(CirclePixel(lined, 43, 20), CirclePixel(plain, 43, 20));
    // The line runs to the rim whatever the saturation: 44 x cos 45 = 31.1 gives the offset 31,
    // while a saturation of 100 puts the ring only 17 pixels out.
    const QImage diagonal = svc::CreateHSVCircle(89, 225, 100, value, background, ring, line);
    EXPECT_EQ(CirclePixel(diagonal, 44 - 31, 44 + 31), svc::RGBTriple(1, 0, 0))
        << "end of the 225 degree line";
    // No saturation: neither ring nor line.
    EXPECT_EQ(svc::CreateHSVCircle(89, 90, 0, value, background, ring, line), plain);
}

TEST(ColourTables, GretagChart)
{
    const auto patches = svc::GretagMacbethColors();
    ASSERT_EQ(patches.size(), 24u);
    EXPECT_EQ(patches[0].NameText(), "dark skin");
    EXPECT_EQ(patches[6].NameText(), "orange");
    EXPECT_EQ(patches[6].Color, 0x398DDF);
    EXPECT_EQ(patches[23].NameText(), "black");
    EXPECT_EQ(patches[23].Color, 0x414141);

    // Patches are numbered along the rows, six to a row. Patch 6 therefore sits under patch 0 with
    // the same left edge, and patch 23 = 3 x 6 + 5 is the last one of the fourth row.
    EXPECT_EQ(svc::GretagPatchRect(0, 467, 309), QRect(8, 8, 67, 66));
    EXPECT_EQ(svc::GretagPatchRect(6, 467, 309), QRect(8, 83, 67, 66));
    EXPECT_EQ(svc::GretagPatchRect(23, 467, 309), QRect(390, 233, 67, 66));
    const QImage picture = svc::CreateGretagPicture(467, 309);
    for (int i = 0; i < 24; ++i) {
        const QRect patch = svc::GretagPatchRect(i, 467, 309);
        EXPECT_EQ(svc::PictureColor(picture, patch.center().x(), patch.center().y()), patches[i].Color) << i;
        // The gaps are pure 0, which no patch can be confused with here: even the "black" patch is
        // 0x414141.
        EXPECT_EQ(svc::PictureColor(picture, patch.left() - 1, patch.top()), 0) << "gap left of " << i;
    }
}

TEST(ColourTables, NamedChartHoldsX11Values)
{
    const auto entries = svc::NamedColors();
    ASSERT_EQ(entries.size(), 455u);
    const struct {
        int index;
        QString name;
        TColor color;
    } cases[] = {
        {0, "Black", 0x000000},        {1, "Grey11", 0x1C1C1C}, {4, "DimGrey", 0x696969},
        {10, "Grey", 0xBEBEBE},        {16, "White", 0xFFFFFF}, {241, "Green", 0x00FF00},
        {454, "LightPink1", 0xB9AEFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(entries[c.index].NameText(), c.name) << c.index;
        EXPECT_EQ(entries[c.index].Color, c.color) << c.index;
    }
    auto find = [&](const QString& name) {
        for (const auto& e : entries)
            if (e.NameText() == name)
                return e.Color;
        // A missing name gives a value that none of the expected colours has, so a misspelt entry
        // fails instead of matching black.
        return TColor(-1);
    };
    EXPECT_EQ(find("LtGoldenrodYellow"), 0xD2FAFA);
    EXPECT_EQ(find("MedSpringGreen"), 0x9AFA00);

    const QImage picture = svc::CreateNamedPicture(466, 311); // cells of 18 x 16
    // There are 25 cells to a row, so column 2 of row 1 is entry 25 + 2 = 27, and the added 9 and
    // 8 reach the middle of its 18 x 16 cell. The cells end at 25 x 18 = 450 across and 19 x 16 =
    // 304 down, which is why 455 and 306 below lie outside.
    EXPECT_EQ(svc::PictureColor(picture, 18 * 2 + 9, 16 + 8), entries[27].Color);
    EXPECT_EQ(svc::PictureColor(picture, 18 * 2, 16 + 8), 0) << "outline";
    EXPECT_EQ(svc::PictureColor(picture, 455, 5), 0) << "right of the 25th column";
    EXPECT_EQ(svc::PictureColor(picture, 5, 306), 0) << "below the 19th row";
}

TEST(ColourPictures, ThreeColourGradient)
{
    // The fill colour is not among the expected ones, so a row that the gradient skips is noticed.
    // Reading column 3, the last, shows that the bands reach the full width.
    QImage picture = svc::NewPicture(4, 256, 0x123456);
    svc::GradFill3Colors(0xFFFFFF, 0x0080FF, 0x000000, picture);
    // With 128 rows a half, band i spans round(i / 2)..round((i + 1) / 2): bands 0 and 255 are empty.
    const struct {
        int y;
        TColor color;
    } rows[] = {
        {0, 0xFEFFFF},   // band 1: blue 255 - 255 x 1 / 255, green 254.502 rounded
        {127, 0x0180FF}, // band 254
        {128, 0x007FFE}, // band 1 of the lower half
        {255, 0x000101}, // band 254 of the lower half
    };
    for (const auto& r : rows)
        EXPECT_EQ(svc::PictureColor(picture, 3, r.y), r.color) << r.y;

    // Band bounds round halves to even: half = 10 rows, band 12 spans round(0.46875)..round(0.5078).
    QImage small = svc::NewPicture(1, 20, 0x123456);
    svc::GradFill3Colors(0x000000, 0xFFFFFF, 0x000000, small);
    // Band 12 is the one that covers row 0, so the first row is 12 steps from black, 0x0C. In the
    // lower half the same band gives 255 - 12 = 243, or 0xF3.
    EXPECT_EQ(svc::PictureColor(small, 0, 0), 0x0C0C0C);
    EXPECT_EQ(svc::PictureColor(small, 0, 10), 0xF3F3F3);
}
