// The fill, colour and relief effects on a 1500 x 1500 render cache of a design: flat blue figures
// with antialiased edges, translucent colour overlaps and transparent background. Each iteration
// copies the picture and runs the effect over the copy; BM_CopyOnly is that copy alone.
#include "engine/dtp_effect_shape.h"
#include "engine/effects/dtp_alpha_to_color_effect.h"
#include "engine/effects/dtp_bright_contr_effect.h"
#include "engine/effects/dtp_emboss_effect.h"
#include "engine/effects/dtp_gradient_effect.h"
#include "engine/effects/dtp_hsl_adjust_effect.h"
#include "engine/effects/dtp_sepia_effect.h"
#include "engine/effects/dtp_texture_effect.h"
#include "platform/raster_fill.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

namespace {

constexpr int kSize = 1500;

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

} // namespace

BENCHMARK_MAIN();
