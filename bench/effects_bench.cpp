// Every effect on a 1500 x 1500 render cache of a design: flat figures with antialiased edges,
// translucent overlaps and transparent background. Each iteration copies the picture and runs the
// effect over the copy; BM_CopyOnly is that copy alone. BM_AllTwelveSlots renders one star with the
// application's twelve effect slots enabled, the way a fully styled shape is drawn.
#include "engine/effects/dtp_alpha_to_color_effect.h"
#include "engine/effects/dtp_blur_effect.h"
#include "engine/effects/dtp_bright_contr_effect.h"
#include "engine/effects/dtp_effect_shape.h"
#include "engine/effects/dtp_emboss_effect.h"
#include "engine/effects/dtp_feather_mask.h"
#include "engine/effects/dtp_frame_effect.h"
#include "engine/effects/dtp_gradient_effect.h"
#include "engine/effects/dtp_hsl_adjust_effect.h"
#include "engine/effects/dtp_mask_effect.h"
#include "engine/effects/dtp_polygon_mask.h"
#include "engine/effects/dtp_sepia_effect.h"
#include "engine/effects/dtp_shadow_effect.h"
#include "engine/effects/dtp_texture_effect.h"
#include "engine/shapes/dtp_star_shape.h"
#include "platform/raster_fill.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace {

constexpr int kSize = 1500;
constexpr double kDpm = 15;

plat::RasterPath Star(double cx, double cy, double outer, double inner, int tips)
{
    plat::RasterPath path;
    for (int i = 0; i < 2 * tips; ++i) {
        const double a = std::numbers::pi * i / tips, r = i % 2 ? inner : outer;
        path.Add(cx + r * std::sin(a), cy - r * std::cos(a));
    }
    return path;
}

const TBitmap32& Design()
{
    static const TBitmap32 picture = [] {
        TBitmap32 b(kSize, kSize);
        b.Clear(0);
        plat::FillPath(b, Star(750, 780, 720, 300, 5), plat::FillRule::NonZero, {0xFF0000FFu});
        plat::FillPath(b, Star(400, 400, 300, 280, 40), plat::FillRule::NonZero, {0xFF0000FFu, 200});
        plat::FillPath(b, Star(1100, 1100, 350, 340, 60), plat::FillRule::NonZero, {0x80FF8000u});
        plat::FillPath(b, Star(1150, 350, 250, 120, 7), plat::FillRule::NonZero, {0xFF20A040u});
        return b;
    }();
    return picture;
}

void RunEffect(benchmark::State& state, TdtpEffect& effect, const TdtpRenderInfo& info = {})
{
    effect.Prepare();
    TBitmap32 bitmap;
    for (auto _ : state) {
        bitmap = Design();
        effect.Apply(bitmap, info);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
    state.SetItemsProcessed(state.iterations() * Design().PixelCount());
}

void BM_CopyOnly(benchmark::State& state)
{
    TBitmap32 bitmap;
    for (auto _ : state) {
        bitmap = Design();
        benchmark::DoNotOptimize(bitmap.Bits());
    }
    state.SetItemsProcessed(state.iterations() * Design().PixelCount());
}
BENCHMARK(BM_CopyOnly)->Unit(benchmark::kMillisecond);

// Arg: direction.
void BM_Gradient(benchmark::State& state)
{
    TdtpGradientEffect effect;
    effect.SetColor1(0xFFFF8000u);
    effect.SetColor2(0xC00040FFu);
    effect.SetDirection(std::int32_t(state.range(0)));
    RunEffect(state, effect);
}
BENCHMARK(BM_Gradient)
    ->Arg(gdHorizontal)
    ->Arg(gdDiagonalUp)
    ->Arg(gdFromCenter)
    ->Unit(benchmark::kMillisecond);

// Arg: Replace.
void BM_GradientReplace(benchmark::State& state)
{
    TdtpGradientEffect effect;
    effect.SetReplace(std::uint8_t(state.range(0)));
    effect.SetPaletteMethod(pmPreset);
    effect.SetPreset(kRainbowPreset);
    RunEffect(state, effect);
}
BENCHMARK(BM_GradientReplace)->Arg(rpRed)->Arg(rpAlpha)->Arg(rpAny)->Unit(benchmark::kMillisecond);

// Arg: tiled. A 200 x 200 picture tiled at 2 pixels per mm, or stretched over a 127 mm box; the
// tile is resampled on every run.
void BM_Texture(benchmark::State& state)
{
    TdtpEffectShape shape;
    shape.SetDocBounds(0, 0, 127, 127);
    auto owned = std::make_unique<TdtpTextureEffect>();
    TdtpTextureEffect& effect = *owned;
    shape.AddEffect(std::move(owned));
    TBitmap32 picture(200, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            picture.SetPixel(x, y, 0xFF000000u | TColor32(x) << 16 | TColor32(y) << 8 | TColor32(x ^ y));
    effect.Texture().SetBitmap(&picture);
    effect.SetRenderDpm(2);
    effect.SetTiled(state.range(0) != 0);
    TdtpRenderInfo info;
    info.Dpm = kSize / 127.0;
    RunEffect(state, effect, info);
}
BENCHMARK(BM_Texture)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_AlphaToColor(benchmark::State& state)
{
    TdtpAlphaToColorEffect effect;
    RunEffect(state, effect);
}
BENCHMARK(BM_AlphaToColor)->Unit(benchmark::kMillisecond);

void BM_BrightContr(benchmark::State& state)
{
    TdtpBrightContrEffect effect;
    effect.SetBrightness(40);
    effect.SetContrast(1.5f);
    RunEffect(state, effect);
}
BENCHMARK(BM_BrightContr)->Unit(benchmark::kMillisecond);

void BM_HSLAdjust(benchmark::State& state)
{
    TdtpHSLAdjustEffect effect;
    effect.SetHue(0.3f);
    effect.SetSaturation(-0.2f);
    effect.SetLightness(0.1f);
    RunEffect(state, effect);
}
BENCHMARK(BM_HSLAdjust)->Unit(benchmark::kMillisecond);

void BM_Sepia(benchmark::State& state)
{
    TdtpSepiaEffect effect;
    RunEffect(state, effect);
}
BENCHMARK(BM_Sepia)->Unit(benchmark::kMillisecond);

void BM_Emboss(benchmark::State& state)
{
    TdtpEmbossEffect effect;
    RunEffect(state, effect);
}
BENCHMARK(BM_Emboss)->Unit(benchmark::kMillisecond);

// An 80 x 80 mm shape rendered at 15 pixels per mm with 10 mm all round.
std::unique_ptr<TdtpEffectShape> Owner()
{
    auto shape = std::make_unique<TdtpEffectShape>();
    shape->SetDocSize(80, 80);
    shape->SetRenderInfo({kDpm, 0, 0, kDpm, 150, 150});
    return shape;
}

template <class T> T* Add(TdtpEffectShape& shape)
{
    auto effect = std::make_unique<T>();
    T* raw = effect.get();
    shape.AddEffect(std::move(effect));
    return raw;
}

// Arg: blur in tenths of a mm (15 is the default 1.5 mm, 150 the application's largest).
void BM_Shadow(benchmark::State& state)
{
    auto shape = Owner();
    auto* effect = Add<TdtpShadowEffect>(*shape);
    effect->SetBlur(float(state.range(0)) / 10);
    TdtpRenderInfo info;
    info.Dpm = kDpm;
    RunEffect(state, *effect, info);
}
BENCHMARK(BM_Shadow)->Arg(0)->Arg(15)->Arg(150)->Unit(benchmark::kMillisecond);

// Arg: corner radius, mm.
void BM_Frame(benchmark::State& state)
{
    auto shape = Owner();
    auto* effect = Add<TdtpFrameEffect>(*shape);
    effect->SetFrameRadius(float(state.range(0)));
    TdtpRenderInfo info;
    info.Dpm = kDpm;
    RunEffect(state, *effect, info);
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

// Arg: blur in tenths of a mm.
void BM_Blur(benchmark::State& state)
{
    auto shape = Owner();
    auto* effect = Add<TdtpBlurEffect>(*shape);
    effect->SetOBlur(float(state.range(0)) / 10);
    TdtpRenderInfo info;
    info.Dpm = kDpm;
    RunEffect(state, *effect, info);
}
BENCHMARK(BM_Blur)->Arg(10)->Arg(150)->Unit(benchmark::kMillisecond);

// Arg: built-in outline.
void BM_PolygonMask(benchmark::State& state)
{
    auto shape = Owner();
    auto* effect = Add<TdtpMaskEffect>(*shape);
    auto mask = std::make_unique<TdtpPolygonMask>();
    mask->SetShape(std::uint8_t(state.range(0)));
    effect->AddMask(std::move(mask));
    TdtpRenderInfo info;
    info.Dpm = kDpm;
    RunEffect(state, *effect, info);
}
BENCHMARK(BM_PolygonMask)->Arg(mshEllipse)->Arg(mshStar)->Unit(benchmark::kMillisecond);

// Arg: feather in thousandths of the box.
void BM_FeatherMask(benchmark::State& state)
{
    auto shape = Owner();
    auto* effect = Add<TdtpMaskEffect>(*shape);
    auto mask = std::make_unique<TdtpFeatherMask>();
    mask->SetFeather(float(state.range(0)) / 1000);
    effect->AddMask(std::move(mask));
    TdtpRenderInfo info;
    info.Dpm = kDpm;
    RunEffect(state, *effect, info);
}
BENCHMARK(BM_FeatherMask)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond);

// A 100 x 100 mm star with all twelve effect slots of the application enabled (0 gradient, 1 shadow,
// 2 texture, 3 frame, 4 blur, 5 brightness and contrast, 6 hue, saturation and lightness, 7 and 8
// gradients, 9 emboss, 10 mask, 11 sepia), rendered into 1500 x 1500 pixels. The cache is remade on
// every run, as after an edit.
void BM_AllTwelveSlots(benchmark::State& state)
{
    TdtpStarShape star;
    star.SetDocSize(100, 100);
    star.SetFillColor(0x0080FF);
    star.SetOutlineWidth(1);
    auto* gradient = Add<TdtpGradientEffect>(star);
    gradient->SetColor1(0xFFFF8000u);
    gradient->SetColor2(0xC00040FFu);
    Add<TdtpShadowEffect>(star);
    auto* texture = Add<TdtpTextureEffect>(star);
    TBitmap32 tile(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            tile.SetPixel(x, y, 0x80000000u | TColor32(x * 4) << 16 | TColor32(y * 4) << 8);
    texture->Texture().SetBitmap(&tile);
    Add<TdtpFrameEffect>(star);
    Add<TdtpBlurEffect>(star)->SetOBlur(1);
    Add<TdtpBrightContrEffect>(star)->SetBrightness(20);
    Add<TdtpHSLAdjustEffect>(star)->SetHue(0.1f);
    Add<TdtpGradientEffect>(star)->SetDirection(gdFromCenter);
    Add<TdtpGradientEffect>(star)->SetDirection(gdDiagonalUp);
    Add<TdtpEmbossEffect>(star);
    auto* mask = Add<TdtpMaskEffect>(star);
    mask->AddMask(std::make_unique<TdtpPolygonMask>());
    Add<TdtpSepiaEffect>(star);
    for (int i = 0; i < star.GetEffectCount(); ++i)
        star.GetEffects(i)->SetEnabled(true);
    for (auto _ : state) {
        star.InvalidateCache();
        auto bitmap = star.CreateRenderedBitmap(kSize, kSize, dtScreen, 0);
        benchmark::DoNotOptimize(bitmap.get());
    }
}
BENCHMARK(BM_AllTwelveSlots)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
