// The shadow, frame, blur and mask effects on a 1500 x 1500 render cache of a design: flat figures
// with antialiased edges, translucent overlaps and transparent background, the shape's box 1200
// pixels square at 15 pixels per mm in the middle. Each iteration copies the picture and runs the
// effect over the copy; BM_CopyOnly is that copy alone.
#include "engine/dtp_effect_shape.h"
#include "engine/effects/dtp_blur_effect.h"
#include "engine/effects/dtp_feather_mask.h"
#include "engine/effects/dtp_frame_effect.h"
#include "engine/effects/dtp_mask_effect.h"
#include "engine/effects/dtp_polygon_mask.h"
#include "engine/effects/dtp_shadow_effect.h"
#include "platform/raster_fill.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr int kSize = 1500;
constexpr double kDpm = 15;

plat::RasterPath Figure(double cx, double cy, double outer, double inner, int tips)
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
        plat::FillPath(b, Figure(750, 760, 600, 250, 5), plat::FillRule::NonZero, {0xFFFFC000u});
        plat::FillPath(b, Figure(500, 500, 250, 240, 48), plat::FillRule::NonZero, {0xFF0040FFu, 220});
        plat::FillPath(b, Figure(1000, 1000, 300, 290, 64), plat::FillRule::NonZero, {0x80FF2000u});
        return b;
    }();
    return picture;
}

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

void RunEffect(benchmark::State& state, TdtpEffect& effect)
{
    effect.Prepare();
    TdtpRenderInfo info;
    info.Dpm = kDpm;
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

// Arg: blur in tenths of a mm (15 is the default 1.5 mm, 150 the application's largest).
void BM_Shadow(benchmark::State& state)
{
    auto shape = Owner();
    auto* effect = Add<TdtpShadowEffect>(*shape);
    effect->SetBlur(float(state.range(0)) / 10);
    RunEffect(state, *effect);
}
BENCHMARK(BM_Shadow)->Arg(0)->Arg(15)->Arg(150)->Unit(benchmark::kMillisecond);

// Arg: corner radius, mm.
void BM_Frame(benchmark::State& state)
{
    auto shape = Owner();
    auto* effect = Add<TdtpFrameEffect>(*shape);
    effect->SetFrameRadius(float(state.range(0)));
    RunEffect(state, *effect);
}
BENCHMARK(BM_Frame)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);

// Arg: blur in tenths of a mm.
void BM_Blur(benchmark::State& state)
{
    auto shape = Owner();
    auto* effect = Add<TdtpBlurEffect>(*shape);
    effect->SetOBlur(float(state.range(0)) / 10);
    RunEffect(state, *effect);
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
    RunEffect(state, *effect);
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
    RunEffect(state, *effect);
}
BENCHMARK(BM_FeatherMask)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
