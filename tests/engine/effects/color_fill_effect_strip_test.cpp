// One star rendered with each fill and colour effect, saved as a strip for a person to look at.
#include "engine/effects/dtp_alpha_to_color_effect.h"
#include "engine/effects/dtp_bright_contr_effect.h"
#include "engine/effects/dtp_emboss_effect.h"
#include "engine/effects/dtp_gradient_effect.h"
#include "engine/effects/dtp_hsl_adjust_effect.h"
#include "engine/effects/dtp_sepia_effect.h"
#include "engine/effects/dtp_texture_effect.h"
#include "engine/shapes/dtp_star_shape.h"
#include "tests/engine/effects/effect_test_support.h"
#include "tests/support/test_support.h"

#include <functional>
#include <gtest/gtest.h>

using namespace effecttest;

namespace {

// Each tile is a function that attaches effects to a fresh star, and the loop paints every star
// into its own slot of one shared strip. The strip is saved before any pixel is checked, so the
// picture is there to look at even when a colour check fails. Painting and the centre lookup both
// work out positions from the pitch, the 2 mm gap and the resolution, so these have to change
// together. The checks name tiles by their place in the list; inserting a tile shifts those after
// it.
constexpr double kDpm = 4;
constexpr float kSize = 40, kPitch = 44;

TdtpGradientEffect* AddRainbow(TdtpEffectShape& shape)
{
    auto* rainbow = AddEffect<TdtpGradientEffect>(shape);
    rainbow->SetPaletteMethod(pmPreset);
    rainbow->SetPreset(kRainbowPreset);
    rainbow->SetDirection(gdDiagonalUp);
    return rainbow;
}

TEST(ColorFillEffectStrip, StarWithEachEffect)
{
    shapetest::RegisterTestClasses();
    RegisterEffectClasses();
    const std::vector<std::function<void(TdtpEffectShape&)>> tiles = {
        [](TdtpEffectShape&) {},
        [](TdtpEffectShape& s) {
            auto* g = AddEffect<TdtpGradientEffect>(s);
            g->SetColor1(0xFFFF8000u);
            g->SetColor2(0xFF0040FFu);
            g->SetDirection(gdFromCenter);
        },
        [](TdtpEffectShape& s) { AddRainbow(s); },
        [](TdtpEffectShape& s) {
            auto* g = AddRainbow(s);
            g->SetFillMethod(gfCol1Col2Col1);
            g->SetDirection(gdVertical);
        },
        [](TdtpEffectShape& s) {
            // Diagonal stripes 8 pixels wide, tiled at 2 pixels per mm.
            TBitmap32 picture(32, 32);
            // Pixels with x + y from 0 to 7 get the second colour, 8 to 15 the first, and so on.
            // The pattern repeats every 16 pixels, which divides 32, so neighbouring copies join
            // without a seam.
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    picture.SetPixel(x, y, ((x + y) / 8) % 2 ? 0xFFFFC000u : 0xFF8000A0u);
            auto* t = AddEffect<TdtpTextureEffect>(s);
            t->Texture().SetBitmap(&picture);
            t->SetRenderDpm(2);
        },
        [](TdtpEffectShape& s) { AddEffect<TdtpAlphaToColorEffect>(s); },
        [](TdtpEffectShape& s) {
            AddRainbow(s);
            auto* b = AddEffect<TdtpBrightContrEffect>(s);
            b->SetBrightness(60);
            b->SetContrast(0.5f);
        },
        [](TdtpEffectShape& s) {
            // The correction is added after the rainbow because it works on the bitmap as the
            // effects before it left it.
            AddRainbow(s);
            AddEffect<TdtpHSLAdjustEffect>(s)->SetHue(0.5f);
        },
        [](TdtpEffectShape& s) {
            AddRainbow(s);
            AddEffect<TdtpSepiaEffect>(s);
        },
        [](TdtpEffectShape& s) {
            AddRainbow(s);
            AddEffect<TdtpEmbossEffect>(s)->SetEmboss(3);
        },
    };
    const double width = kPitch * double(tiles.size());
    TBitmap32 strip(int(width * kDpm), int(kPitch * kDpm));
    strip.Clear(0xFFFFFFFFu);
    TdtpRenderInfo info;
    info.Dpm = kDpm;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        TdtpStarShape star;
        star.SetDocBounds(0, 0, kSize, kSize);
        tiles[i](star);
        // The view moves left by one pitch per tile while the star stays at the origin. For tile 1
        // left is -46, so document x 0 lands 46 mm into the strip, at pixel 184.
        const double left = -2 - kPitch * double(i);
        TdtpShape::PaintToBitmap(star, strip, {left, -2, left + width, kPitch - 2}, true, info);
    }
    ASSERT_TRUE(strip.ConstImageView().save(testsupport::OutputDir() + "/color_fill_effects.png"));

    // The middle of each star: blue, gradients, a texture stripe, black alpha, then corrections.
    auto centre = [&](int tile) {
        // For tile 1 this is x = (44 + 2 + 20) * 4 = 264 and y = 22 * 4 = 88.
        return strip.Pixel(int((kPitch * tile + 2 + kSize / 2) * kDpm), int((2 + kSize / 2) * kDpm));
    };
    EXPECT_EQ(centre(0), 0xFF0000FFu);
    EXPECT_EQ(centre(5), 0xFF000000u);
    const TColor32 sepia = centre(8);
    EXPECT_GE((sepia >> 16) & 0xFF, (sepia >> 8) & 0xFF);
    EXPECT_GE((sepia >> 8) & 0xFF, sepia & 0xFF);
    // Both tiles start from the same rainbow, so a difference here comes from the hue shift.
    EXPECT_NE(centre(2), centre(7));
    const TColor32 texture = centre(4);
    // Between the stripe colours: red above 0x80, no blue left from the shape's fill.
    EXPECT_EQ(texture >> 24, 0xFFu);
    EXPECT_GE((texture >> 16) & 0xFF, 0x80u);
    EXPECT_LE(texture & 0xFF, 0xA0u);
}

} // namespace
