// One star with each shadow, frame, blur and mask effect, side by side in a picture for a person to
// look at; each differs from the plain star.
#include "engine/effects/dtp_bitmap_mask.h"
#include "engine/effects/dtp_blur_effect.h"
#include "engine/effects/dtp_feather_mask.h"
#include "engine/effects/dtp_frame_effect.h"
#include "engine/effects/dtp_mask_effect.h"
#include "engine/effects/dtp_polygon_mask.h"
#include "engine/effects/dtp_shadow_effect.h"
#include "engine/raster/raster_formats.h"
#include "engine/resource/dtp_resource.h"
#include "engine/shapes/dtp_star_shape.h"
#include "tests/engine/effects/effect_test_support.h"
#include "tests/support/test_support.h"

#include <functional>
#include <gtest/gtest.h>

using namespace effecttest;

namespace {

// Paints a fresh star for each table row after the row's setup has added its effects, and blends
// the cells side by side into one white strip saved as a picture. The first row is the reference
// the later cells are compared with, so the plain star must stay first. The comparison only
// catches an effect that changes nothing; how it looks is left to the viewer.
constexpr double kDpm = 6;
// Each cell shows the star's box with 12 mm all round.
constexpr double kPad = 12;

// The effect is new, so the polygon mask is its mask 0, which callers rely on when they cast
// GetMasks(0) back. The star owns the effect.
TdtpMaskEffect* AddMaskEffect(TdtpStarShape& star, std::uint8_t shape)
{
    auto* effect = AddEffect<TdtpMaskEffect>(star);
    auto mask = std::make_unique<TdtpPolygonMask>();
    mask->SetShape(shape);
    effect->AddMask(std::move(mask));
    return effect;
}

TEST(ReachEffectStrip, StarWithEachEffect)
{
    RegisterTestEffects();
    RegisterRasterFormats();
    const struct {
        const char* name;
        std::function<void(TdtpStarShape&)> setup;
    } cells[] = {
        {"plain", [](TdtpStarShape&) {}},
        {"shadow", [](TdtpStarShape& s) { AddEffect<TdtpShadowEffect>(s); }},
        {"frame",
         [](TdtpStarShape& s) {
             auto* f = AddEffect<TdtpFrameEffect>(s);
             f->SetFrameRadius(5);
             f->SetFrameColor(0x804000);
         }},
        {"blur", [](TdtpStarShape& s) { AddEffect<TdtpBlurEffect>(s)->SetOBlur(2); }},
        {"ellipse mask",
         [](TdtpStarShape& s) {
             // The cast holds because AddMaskEffect puts a polygon mask first.
             auto* m = static_cast<TdtpPolygonMask*>(AddMaskEffect(s, mshEllipse)->GetMasks(0));
             m->SetLeft(0.2f);
             m->SetWidth(0.6f);
         }},
        {"round rectangle hole",
         [](TdtpStarShape& s) {
             auto* m = static_cast<TdtpPolygonMask*>(AddMaskEffect(s, mshRoundRect)->GetMasks(0));
             m->SetLeft(0.35f);
             m->SetTop(0.35f);
             m->SetWidth(0.3f);
             m->SetHeight(0.3f);
             // Coverage becomes 0 inside the centred rectangle and 255 outside, which cuts the
             // hole.
             m->SetFlipAlphaChannel(true);
         }},
        {"star mask, feathered",
         [](TdtpStarShape& s) {
             auto* e = AddMaskEffect(s, mshStar);
             auto feather = std::make_unique<TdtpFeatherMask>();
             feather->SetFeather(0.05f);
             // Added after the star mask so that it softens that mask's edges.
             e->AddMask(std::move(feather));
         }},
        {"picture mask fading to the right",
         [](TdtpStarShape& s) {
             TBitmap32 ramp(64, 8);
             // The grey runs from 255 at x = 0 to 3 at x = 63; one more column would go below 0.
             // Multiplying by 0x010101 copies it into all three colour channels without touching
             // the alpha.
             for (int x = 0; x < 64; ++x)
                 for (int y = 0; y < 8; ++y)
                     ramp.SetPixel(x, y, 0xFF000000u | 0x010101u * TColor32(255 - x * 4));
             auto mask = std::make_unique<TdtpBitmapMask>();
             mask->Image().SetBitmap(&ramp);
             AddEffect<TdtpMaskEffect>(s)->AddMask(std::move(mask));
         }},
    };
    // (40 + 24) x 6 = 384 by (30 + 24) x 6 = 324 pixels, matching the 64 x 54 mm rectangle painted
    // below.
    const int cw = int((40 + 2 * kPad) * kDpm), ch = int((30 + 2 * kPad) * kDpm);
    TBitmap32 strip(cw * int(std::size(cells)), ch);
    strip.Clear(0xFFFFFFFFu);
    TBitmap32 plain;
    for (std::size_t i = 0; i < std::size(cells); ++i) {
        TdtpStarShape star;
        star.SetFillColor(0x00C0FF);
        star.SetOutlineColor(0x202020);
        cells[i].setup(star);
        TBitmap32 cell(cw, ch);
        TdtpRenderInfo info;
        info.Dpm = kDpm;
        TdtpShape::PaintToBitmap(star, cell, {-kPad, -kPad, 40 + kPad, 30 + kPad}, true, info);
        if (i == 0)
            plain = cell;
        else
            EXPECT_FALSE(std::equal(cell.Bits(), cell.Bits() + cell.PixelCount(), plain.Bits()))
                << cells[i].name;
        // Blending lets the strip's white show through where the cell is not opaque.
        cell.SetDrawMode(TDrawMode::dmBlend);
        cell.SetCombineMode(TCombineMode::cmMerge);
        cell.DrawTo(strip, cw * int(i), 0);
    }
    const QString path = testsupport::OutputDir() + "/reach_effects_strip.png";
    EXPECT_TRUE(strip.ImageView().save(path));
}

} // namespace
