// Colour corrections and the emboss relief: lookup tables and automatic levels, hue, saturation and
// lightness, sepia, emboss neighbours.
#include "engine/effects/dtp_bright_contr_effect.h"
#include "engine/effects/dtp_emboss_effect.h"
#include "engine/effects/dtp_hsl_adjust_effect.h"
#include "engine/effects/dtp_sepia_effect.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// Feeds small hand-made bitmaps and histograms to the colour correction effects and compares the
// results with worked-out values. ApplyTo turns a list of colours into a one-row bitmap, applies
// an effect in place and returns the pixels; the emboss tests build their own bitmaps because that
// effect looks at the row below. The tables mix ordinary settings with infinities, NaN and extreme
// integers, which must end in clamped or unchanged colours. Fully transparent pixels are expected
// to stay as they are throughout.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Alpha sits in the top byte, followed by red, green and blue. The parts are not masked, so a
// value above 255 would spill into the next channel.
TColor32 Rgb(unsigned r, unsigned g, unsigned b, unsigned a = 255)
{
    return a << 24 | r << 16 | g << 8 | b;
}

// Runs the effect over one row of pixels.
std::vector<TColor32> ApplyTo(TdtpEffect& effect, const std::vector<TColor32>& pixels)
{
    TBitmap32 bitmap(int(pixels.size()), 1);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        bitmap.SetPixel(int(i), 0, pixels[i]);
    effect.Apply(bitmap, {});
    return {bitmap.Bits(), bitmap.Bits() + bitmap.PixelCount()};
}

TEST(BrightContrEffect, TableFollowsBrightnessAndContrast)
{
    // Entry i is (i - 127) x contrast + 127 + brightness, rounded and clamped to 0..255: at
    // contrast 2, entry 130 gives 133 and entry 200 gives 273, cut to 255. A result that is not a
    // number becomes 127, which is why entry 127 keeps its value under infinite contrast, where 0
    // is multiplied by infinity.
    const struct {
        float brightness, contrast;
        int at0, at2, at127, at130, at200, at255;
    } cases[] = {
        {0, 1, 0, 2, 127, 130, 200, 255},
        {10, 0, 137, 137, 137, 137, 137, 137},
        {300, 1, 255, 255, 255, 255, 255, 255},
        {-300, 1, 0, 0, 0, 0, 0, 0},
        {0, 2, 0, 0, 127, 133, 255, 255},
        // -63.5 + 127 and -62.5 + 127 round to the even 64.
        {0, 0.5f, 64, 64, 127, 128, 164, 191},
        {0, kInf, 0, 0, 127, 255, 255, 255},
        {0, -kInf, 255, 255, 127, 0, 0, 0},
        {kNaN, kNaN, 127, 127, 127, 127, 127, 127},
        {1e30f, 0, 255, 255, 255, 255, 255, 255},
    };
    for (const auto& c : cases) {
        TdtpBrightContrEffect effect;
        effect.SetBrightness(c.brightness);
        effect.SetContrast(c.contrast);
        const TColorLUT& t = effect.RedTable();
        const int got[] = {t[0], t[2], t[127], t[130], t[200], t[255]};
        const int want[] = {c.at0, c.at2, c.at127, c.at130, c.at200, c.at255};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(got[i], want[i]) << c.brightness << " " << c.contrast << " entry " << i;
        EXPECT_EQ(effect.GreenTable(), t);
        EXPECT_EQ(effect.BlueTable(), t);
    }
}

TEST(BrightContrEffect, VisiblePixelsOnlyAndAlphaKept)
{
    TdtpBrightContrEffect effect;
    effect.SetBrightness(300);
    EXPECT_EQ(ApplyTo(effect, {Rgb(1, 2, 3, 0x80), Rgb(9, 9, 9, 0)}),
              (std::vector<TColor32>{Rgb(255, 255, 255, 0x80), Rgb(9, 9, 9, 0)}));
    // An effect with nothing set has to be an exact identity, whatever the alpha.
    TdtpBrightContrEffect neutral;
    EXPECT_EQ(ApplyTo(neutral, {Rgb(1, 2, 3), Rgb(200, 100, 50, 7)}),
              (std::vector<TColor32>{Rgb(1, 2, 3), Rgb(200, 100, 50, 7)}));
}

TEST(BrightContrEffect, AutoLevelsMoveTheTwoAndNinetyEightPercentPoints)
{
    // Uniform: 100 per level. The 2 % point (512) lies 12 % into level 5, the 98 % point (25088)
    // 88 % into level 250, both interpolated from the previous level.
    std::array<std::int64_t, 256> uniform;
    uniform.fill(100);
    const TBrightnessContrast r = CalcAutoBrightnessContrast(uniform);
    const double e = 4.12, f = 249.88;
    // Each point moves towards its target, 2 or 98 percent of the range, and keeps 15 percent of
    // its distance from it. Here 4.12 moves to about 4.95 and 249.88 to about 249.90, and the
    // contrast is the ratio of the new spacing to the old.
    const double h = (f / 255 - 0.98) * 0.15 + 0.98, l = (e / 255 - 0.02) * 0.15 + 0.02;
    EXPECT_NEAR(r.Contrast, 0.99668, 1e-5);
    // Puts the two points through the same formula as the lookup table; they must land on their
    // targets.
    EXPECT_NEAR((e - 127) * r.Contrast + 127 + r.Brightness, l * 255, 1e-9);
    EXPECT_NEAR((f - 127) * r.Contrast + 127 + r.Brightness, h * 255, 1e-9);

    // Everything in level 0: the points coincide and the levels stay.
    std::array<std::int64_t, 256> dark{};
    // With both points at 0 their spacing is zero, and the contrast would be a division by it.
    dark[0] = 5000;
    const TBrightnessContrast same = CalcAutoBrightnessContrast(dark);
    EXPECT_EQ(same.Brightness, 0);
    EXPECT_EQ(same.Contrast, 1);

    // Everything in one other level: the points are interpolated from level 0 and stay apart.
    std::array<std::int64_t, 256> single{};
    single[200] = 10;
    // The negative count must be treated as none. The total is then 10, and the points lie 2 and
    // 98 percent of the way from level 0 to 200, at 4 and 196, for a contrast of about 1.234.
    single[3] = -7;
    const TBrightnessContrast spread = CalcAutoBrightnessContrast(single);
    EXPECT_TRUE(std::isfinite(spread.Brightness) && std::isfinite(spread.Contrast));
    EXPECT_NEAR(spread.Contrast,
                (((196.0 / 255 - 0.98) * 0.15 + 0.98) - ((4.0 / 255 - 0.02) * 0.15 + 0.02)) * 255 / 192,
                1e-9);

    std::array<std::int64_t, 256> empty{};
    const TBrightnessContrast none = CalcAutoBrightnessContrast(empty);
    EXPECT_TRUE(std::isfinite(none.Brightness) && std::isfinite(none.Contrast));
}

TEST(HSLAdjustEffect, HueTurnsAndWraps)
{
    const std::vector<TColor32> colors = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(10, 200, 90, 0x40),
                                          Rgb(250, 128, 3), Rgb(77, 77, 77)};
    // Hue is measured in whole turns, so 0.5 takes red to cyan and green to magenta. Grey has no
    // hue to turn and must come back exactly.
    TdtpHSLAdjustEffect half;
    half.SetHue(0.5f);
    const std::vector<TColor32> turned = ApplyTo(half, colors);
    EXPECT_EQ(turned[0], Rgb(0, 255, 255));
    EXPECT_EQ(turned[1], Rgb(255, 0, 255));
    EXPECT_EQ(turned[2] >> 24, 0x40u);
    EXPECT_EQ(turned[4], Rgb(77, 77, 77));

    TdtpHSLAdjustEffect back, ahead;
    back.SetHue(-0.25f);
    ahead.SetHue(0.75f);
    EXPECT_EQ(ApplyTo(back, colors), ApplyTo(ahead, colors));
    // Whole turns, huge and non-finite shifts change nothing and end.
    for (const float hue : {0.0f, 1.0f, -3.0f, 1e30f, -1e30f, kInf, kNaN}) {
        // A float of 1e30 has no fraction, so it counts as whole turns. Wrapping it by repeated
        // subtraction of 1 would never finish, because the subtraction is lost in rounding.
        TdtpHSLAdjustEffect effect;
        effect.SetHue(hue);
        EXPECT_EQ(ApplyTo(effect, colors), colors) << hue;
    }
}

TEST(HSLAdjustEffect, SaturationAndLightnessClamp)
{
    // Both settings are added to the colour's own values and clamped to 0..1; opaque red starts at
    // saturation 1 and lightness 0.5. Saturation -0.5 leaves 0.5, giving channels of 0.75 and
    // 0.25, or 191 and 64. Settings that are not finite are ignored, so infinite lightness does
    // not turn red white.
    const struct {
        float saturation, lightness;
        TColor32 result; // of opaque red
    } cases[] = {
        {-1, 0, Rgb(128, 128, 128)},  {-0.5f, 0, Rgb(191, 64, 64)}, {5, 0, Rgb(255, 0, 0)},
        {0, 1, Rgb(255, 255, 255)},   {0, -1, Rgb(0, 0, 0)},        {0, 0.25f, Rgb(255, 128, 128)},
        {kNaN, kInf, Rgb(255, 0, 0)},
    };
    for (const auto& c : cases) {
        TdtpHSLAdjustEffect effect;
        effect.SetSaturation(c.saturation);
        effect.SetLightness(c.lightness);
        EXPECT_EQ(ApplyTo(effect, {Rgb(255, 0, 0), Rgb(255, 0, 0, 0)}),
                  (std::vector<TColor32>{c.result, Rgb(255, 0, 0, 0)}))
            << c.saturation << " " << c.lightness;
    }
}

TEST(SepiaEffect, GreyWithLiftedRedAndGreen)
{
    // The grey value gets twice the depth added in red, once in green and nothing in blue, each
    // clamped to 0..255. Depth -50 on grey 74 gives -26, cut to 0, then 24 and 74. The integer
    // extremes would overflow if doubled in 32 bits.
    const struct {
        std::int32_t depth;
        TColor32 pixel, result;
    } cases[] = {
        {35, Rgb(255, 255, 255), Rgb(255, 255, 255)},
        {35, Rgb(0, 0, 0), Rgb(70, 35, 0)},
        // (61 x 100 + 174 x 50 + 21 x 200) div 256 = 74.
        {35, Rgb(100, 50, 200, 0x33), Rgb(144, 109, 74, 0x33)},
        {35, Rgb(9, 9, 9, 0), Rgb(9, 9, 9, 0)},
        {0, Rgb(100, 50, 200), Rgb(74, 74, 74)},
        {-50, Rgb(100, 50, 200), Rgb(0, 24, 74)},
        {INT_MAX, Rgb(0, 0, 0), Rgb(255, 255, 0)},
        {INT_MIN, Rgb(255, 255, 255), Rgb(0, 0, 255)},
    };
    for (const auto& c : cases) {
        TdtpSepiaEffect effect;
        effect.SetDepth(c.depth);
        EXPECT_EQ(ApplyTo(effect, {c.pixel})[0], c.result) << c.depth << " " << std::hex << c.pixel;
    }
}

TEST(EmbossEffect, NeighbourDownAndRightInThePixelSequence)
{
    // 3 x 2: row 0 then row 1.
    const std::vector<TColor32> pixels = {Rgb(0x10, 0x20, 0x30), Rgb(255, 255, 255, 0x80),
                                          Rgb(0, 0, 0),          Rgb(0, 0, 0),
                                          Rgb(0x20, 0x40, 0x60), Rgb(255, 255, 255, 0)};
    // The neighbour sits width + emboss places further on, and each channel becomes (pixel + 255 -
    // neighbour) / 2, rounded down. With emboss 1, pixel 0 meets pixel 4, so red is (16 + 255 -
    // 32) / 2 = 119. The neighbour's alpha is ignored, and changed pixels become opaque.
    const struct {
        std::int32_t emboss;
        std::vector<TColor32> row0; // row 1 always stays
    } cases[] = {
        // Pixel 2's neighbour would be pixel 6, past the end.
        {1, {Rgb(119, 111, 103), Rgb(127, 127, 127), Rgb(0, 0, 0)}},
        {-1, {Rgb(135, 143, 151), Rgb(255, 255, 255), Rgb(111, 95, 79)}},
        // The neighbour is the pixel itself.
        {-3, {Rgb(127, 127, 127), Rgb(127, 127, 127), Rgb(127, 127, 127)}},
        {3, {pixels[0], pixels[1], pixels[2]}},
        {INT_MAX, {pixels[0], pixels[1], pixels[2]}},
        {INT_MIN, {pixels[0], pixels[1], pixels[2]}},
    };
    for (const auto& c : cases) {
        TdtpEmbossEffect effect;
        effect.SetEmboss(c.emboss);
        // Apply works in place, so each case needs a fresh copy of the source pixels.
        TBitmap32 bitmap(3, 2);
        std::copy(pixels.begin(), pixels.end(), bitmap.Bits());
        effect.Apply(bitmap, {});
        const std::vector<TColor32> got(bitmap.Bits(), bitmap.Bits() + 6);
        EXPECT_EQ(std::vector<TColor32>(got.begin(), got.begin() + 3), c.row0) << c.emboss;
        EXPECT_EQ(std::vector<TColor32>(got.begin() + 3, got.end()),
                  std::vector<TColor32>(pixels.begin() + 3, pixels.end()))
            << c.emboss;
    }
}

TEST(EmbossEffect, FlatAreaTurnsMidGreyAndOpaque)
{
    TdtpEmbossEffect effect;
    TBitmap32 bitmap(20, 10);
    bitmap.Clear(Rgb(200, 30, 90, 0x60));
    // A transparent first row shows that such pixels are skipped and not turned grey.
    bitmap.FillRect({0, 0, 20, 1}, 0);
    effect.Apply(bitmap, {});
    EXPECT_EQ(bitmap.Pixel(0, 0), 0u);
    // The last two pixels of the second-to-last row would reach past the end and stay.
    for (int y = 1; y < 9; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(bitmap.Pixel(x, y), y == 8 && x >= 18 ? Rgb(200, 30, 90, 0x60) : Rgb(127, 127, 127))
                << x << "," << y;
    EXPECT_EQ(bitmap.Pixel(5, 9), Rgb(200, 30, 90, 0x60));
    // A one-row bitmap has no row below: nothing changes.
    TBitmap32 row(5, 1);
    row.Clear(Rgb(1, 2, 3));
    effect.Apply(row, {});
    EXPECT_EQ(row.Pixel(0, 0), Rgb(1, 2, 3));
}

} // namespace
