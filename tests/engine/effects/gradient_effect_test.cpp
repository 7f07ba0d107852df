// Gradient fills and the replacement channel: directions and cell maps, fill methods, palettes,
// replacement amounts and sources; alpha as grey.
#include "engine/effects/dtp_alpha_to_color_effect.h"
#include "engine/effects/dtp_gradient_effect.h"
#include "tests/engine/effects/effect_test_support.h"

#include <gtest/gtest.h>
#include <vector>

using namespace effecttest;

namespace {

constexpr TColor32 kOpaqueBlue = 0xFF0000FFu;

TColor32 Grey(unsigned v)
{
    return 0xFF000000u | v << 16 | v << 8 | v;
}

// A gradient of the given direction over a bitmap of opaque blue, from black to white, so that a
// pixel's grey level is round(j x 255 / (n - 1)) of its array index j.
std::vector<unsigned> GreyLevels(int w, int h, std::int32_t direction)
{
    TdtpGradientEffect effect;
    effect.SetColor1(0xFF000000u);
    effect.SetColor2(0xFFFFFFFFu);
    effect.SetDirection(direction);
    TBitmap32 bitmap(w, h);
    bitmap.Clear(kOpaqueBlue);
    effect.Apply(bitmap, {});
    std::vector<unsigned> levels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TColor32 p = bitmap.Pixel(x, y);
            EXPECT_EQ(p, Grey(p & 0xFF)) << x << "," << y;
            levels.push_back(p & 0xFF);
        }
    return levels;
}

TEST(GradientEffect, DirectionsLayTheArrayOverCellMaps)
{
    // 4 x 2 pixels: c = 4, xm = 0 1 2 3, ym = 0 2.
    const struct {
        std::int32_t direction;
        std::vector<unsigned> levels; // row 0, then row 1
    } cases[] = {
        {gdHorizontal, {0, 85, 170, 255, 0, 85, 170, 255}},
        {gdVertical, {0, 0, 0, 0, 255, 255, 255, 255}},
        {gdDiagonalUp, {0, 36, 73, 109, 73, 109, 146, 182}},
        {gdDiagonalDown, {109, 73, 36, 0, 182, 146, 109, 73}},
        {gdFromLeftTop, {0, 85, 170, 255, 170, 170, 170, 255}},
        {gdFromRightTop, {255, 170, 85, 0, 255, 170, 170, 170}},
        {gdFromLeftBottom, {170, 170, 170, 255, 0, 85, 170, 255}},
        {gdFromRightBottom, {255, 170, 170, 170, 255, 170, 85, 0}},
        {gdFromCenter, {255, 255, 255, 255, 255, 255, 0, 255}},
        {9, {0, 0, 0, 0, 0, 0, 0, 0}},
        {-1, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GreyLevels(4, 2, c.direction), c.levels) << "direction " << c.direction;
}

TEST(GradientEffect, HorizontalGivesEachColumnItsEntryAndOneColumnTheFirst)
{
    std::vector<unsigned> wide = GreyLevels(256, 1, gdHorizontal);
    for (unsigned x = 0; x < 256; ++x)
        ASSERT_EQ(wide[x], x);
    EXPECT_EQ(GreyLevels(1, 5, gdHorizontal), std::vector<unsigned>(5, 0));
    // Tall and thin: the diagonal cell maps split 7 units over 1 and 7 cells.
    EXPECT_EQ(GreyLevels(1, 7, gdDiagonalUp), (std::vector<unsigned>{0, 20, 39, 59, 78, 98, 118}));
    EXPECT_EQ(GreyLevels(1, 1, gdFromCenter), std::vector<unsigned>{0});
}

TEST(GradientEffect, FillMethodsRunThePaletteFourWays)
{
    // Base palette entry i is grey i.
    const struct {
        std::int32_t method;
        unsigned first, middle, last; // entries 0, 127, 255
    } cases[] = {
        {gfCol1ToCol2, 0, 127, 255},
        {gfCol2ToCol1, 255, 128, 0},
        {gfCol1Col2Col1, 0, 254, 0},
        {gfCol2Col1Col2, 255, 1, 255},
        {7, 0, 127, 255},
    };
    for (const auto& c : cases) {
        TdtpGradientEffect effect;
        effect.SetColor1(0xFF000000u);
        effect.SetColor2(0xFFFFFFFFu);
        effect.SetFillMethod(c.method);
        const TGradientPalette& palette = effect.Palette();
        EXPECT_EQ(palette[0], Grey(c.first)) << c.method;
        EXPECT_EQ(palette[127], Grey(c.middle)) << c.method;
        EXPECT_EQ(palette[255], Grey(c.last)) << c.method;
    }
    // Col1-Col2-Col1 over 256 columns: both ends take Color1, the middle the entry next to Color2.
    TdtpGradientEffect effect;
    effect.SetFillMethod(gfCol1Col2Col1);
    TBitmap32 bitmap(256, 1);
    bitmap.Clear(kOpaqueBlue);
    effect.Apply(bitmap, {});
    EXPECT_EQ(bitmap.Pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(bitmap.Pixel(255, 0), 0xFFFFFFFFu);
    EXPECT_EQ(bitmap.Pixel(127, 0), Grey(1));
    EXPECT_EQ(bitmap.Pixel(128, 0), Grey(1));
}

TEST(GradientEffect, TwoColourPaletteBlendsEveryChannelIncludingAlpha)
{
    TdtpGradientEffect effect;
    effect.SetColor1(0x00FF0000u);
    effect.SetColor2(0xFF0000FFu);
    const TGradientPalette& palette = effect.Palette();
    EXPECT_EQ(palette[0], 0x00FF0000u);
    EXPECT_EQ(palette[255], 0xFF0000FFu);
    // t = 51 / 255 = 0.2: 0.8 x 255 = 204 red, 0.2 x 255 = 51 alpha and blue.
    EXPECT_EQ(palette[51], 0x33CC0033u);
}

TEST(GradientEffect, PresetsUseTheTwoColoursExceptTheRainbow)
{
    TdtpGradientEffect twoColors;
    twoColors.SetColor1(0xFF102030u);
    twoColors.SetColor2(0x80FFEEDDu);
    TdtpGradientEffect fire;
    fire.SetColor1(0xFF102030u);
    fire.SetColor2(0x80FFEEDDu);
    fire.SetPaletteMethod(pmPreset);
    fire.SetPreset(8);
    EXPECT_EQ(fire.Palette(), twoColors.Palette());

    TdtpGradientEffect rainbow;
    rainbow.SetPaletteMethod(pmPreset);
    rainbow.SetPreset(kRainbowPreset);
    const TGradientPalette& palette = rainbow.Palette();
    // 255 x 0.3 ^ 0.8 = 97.3: violet and red at 30 % intensity.
    EXPECT_EQ(palette[0], 0xFF610061u);
    EXPECT_EQ(palette[255], 0xFF610000u);
    for (const TColor32 entry : palette)
        EXPECT_EQ(entry >> 24, 0xFFu);
    // The rainbow ignores the two colours but follows the fill method.
    rainbow.SetFillMethod(gfCol2ToCol1);
    EXPECT_EQ(rainbow.Palette()[0], 0xFF610000u);
}

TEST(GradientEffect, SpectrumBandsAndIntensity)
{
    const struct {
        double wavelength;
        TColor32 color;
    } cases[] = {
        {379, 0xFF000000u}, {380, 0xFF610061u}, {440, 0xFF0000FFu},   {465, 0xFF0092FFu}, {490, 0xFF00FFFFu},
        {510, 0xFF00FF00u}, {580, 0xFFFFFF00u}, {644.5, 0xFFFF0500u}, {700, 0xFFFF0000u}, {781, 0xFF000000u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpectrumColor(c.wavelength), c.color) << c.wavelength;
}

TEST(GradientEffect, StoredPaletteIsUsedAsItStands)
{
    TGradientPalette stored;
    for (std::size_t i = 0; i < stored.size(); ++i)
        stored[i] = 0xFF000000u | TColor32(i * 3);
    TdtpGradientEffect effect;
    EXPECT_EQ(effect.StoredPalette(), effect.Palette());
    effect.SetStoredPalette(stored);
    EXPECT_NE(effect.Palette(), stored);
    effect.SetPaletteMethod(pmStored);
    effect.SetFillMethod(gfCol2ToCol1);
    effect.SetColor1(0xFF123456u);
    EXPECT_EQ(effect.Palette(), stored);
}

TEST(GradientEffect, ReplaceChoosesAmountAndAlpha)
{
    // A 1 x 1 bitmap takes palette entry 0, i.e. Color1.
    constexpr TColor32 kColor = 0xC0FF0000u; // red, alpha 192
    constexpr TColor32 kPixel = 0x80204080u; // alpha 128, blue 128
    const TColor32 merged = MergeColor32(kColor, kPixel, 128) & 0x00FFFFFFu;
    const struct {
        std::uint8_t replace;
        TColor32 pixel, result;
    } cases[] = {
        // Blue 128 merges half the colour; alpha 192 x 128 / 255 = 96.
        {rpBlue, kPixel, merged | 0x60000000u},
        {rpGreen, kPixel, (MergeColor32(kColor, kPixel, 0x40) & 0x00FFFFFFu) | 0x60000000u},
        {rpRed, 0x80004080u, 0x80004080u},
        {rpAlpha, kPixel, 0x60FF0000u},
        {rpAny, kPixel, 0xC0FF0000u},
        {rpRed, 0x80FF0000u, 0x60FF0000u},
        {rpAny, 0x00FFFFFFu, 0x00FFFFFFu},
        {rpAlpha, 0x00FFFFFFu, 0x00FFFFFFu},
        {5, kPixel, kPixel},
        {255, kPixel, kPixel},
    };
    for (const auto& c : cases) {
        TdtpGradientEffect effect;
        effect.SetColor1(kColor);
        effect.SetReplace(c.replace);
        TBitmap32 bitmap(1, 1);
        bitmap.Clear(c.pixel);
        effect.Apply(bitmap, {});
        EXPECT_EQ(bitmap.Pixel(0, 0), c.result) << int(c.replace) << " " << std::hex << c.pixel;
    }
}

TEST(GradientEffect, AmountComesFromTheSourceBitmap)
{
    TdtpEffectShape shape;
    // Effect 0 paints everything transparent; the gradient reads the plain copy for its amounts.
    auto* clear = AddEffect<TFillEffect>(shape);
    clear->Color = 0x00000000u;
    auto* gradient = AddEffect<TdtpGradientEffect>(shape);
    gradient->SetSource(kSourcePlain);
    gradient->SetColor1(0xFF00FF00u);
    TBitmap32 bitmap(2, 1);
    bitmap.SetPixel(0, 0, kOpaqueBlue);
    bitmap.SetPixel(1, 0, 0xFF000000u);
    shape.ApplyEffects(bitmap, {});
    EXPECT_EQ(bitmap.Pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(bitmap.Pixel(1, 0), 0u);

    // A source that names the effect itself has no bitmap: nothing happens.
    TdtpGradientEffect alone;
    alone.SetSource(0);
    TBitmap32 untouched(2, 2);
    untouched.Clear(kOpaqueBlue);
    alone.Apply(untouched, {});
    EXPECT_EQ(untouched.Pixel(1, 1), kOpaqueBlue);
}

TEST(AlphaToColorEffect, AlphaBecomesOpaqueGrey)
{
    TdtpAlphaToColorEffect effect;
    TBitmap32 bitmap(4, 1);
    bitmap.SetPixel(0, 0, 0xFF123456u);
    bitmap.SetPixel(1, 0, 0x00FFFFFFu);
    bitmap.SetPixel(2, 0, 0x80000000u);
    bitmap.SetPixel(3, 0, 0x01FF00FFu);
    effect.Apply(bitmap, {});
    EXPECT_EQ(bitmap.Pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(bitmap.Pixel(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(bitmap.Pixel(2, 0), Grey(127));
    EXPECT_EQ(bitmap.Pixel(3, 0), Grey(254));
}

} // namespace
