// Resampling a shape cache into a target the size of a full-screen view.
#include "engine/bitmap/dtp_sampler.h"
#include "tests/support/random_bitmap.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>

namespace {

constexpr int kSize = 1500;

// Renders the cache through t onto a white target with the state's oversampling (second argument).
void RenderRepeatedly(benchmark::State& state, const TBitmap32& cache, const TdtpAffineTransform& t)
{
    TBitmap32 target(kSize, kSize);
    target.Clear(0xFFFFFFFFu);
    TdtpMapSampler sampler;
    sampler.SetDestination(&target);
    sampler.SetSource(&cache);
    sampler.SetTransform(t);
    sampler.SetOversampling(int(state.range(1)));
    for (auto _ : state) {
        sampler.Render(cache.BoundsRect());
        benchmark::DoNotOptimize(target.Bits());
    }
}

// Args: angle in degrees, oversampling.
void BM_MapSamplerRender(benchmark::State& state)
{
    const TBitmap32 cache = testsupport::RandomBitmap(kSize, kSize, 1);
    TdtpAffineTransform t;
    t.Rotate(kSize / 2.0, kSize / 2.0, double(state.range(0)));
    RenderRepeatedly(state, cache, t);
    state.SetItemsProcessed(state.iterations() * std::int64_t(kSize) * kSize);
}
BENCHMARK(BM_MapSamplerRender)
    ->Args({30, 2})
    ->Args({0, 1})
    ->Args({30, 1})
    ->Args({0, 2})
    ->Unit(benchmark::kMillisecond);

// A shape cache: an outlined ellipse with soft edges on a transparent background, turned and at
// 70 % opacity onto an opaque page, as the cached path of a shape draws it.
TBitmap32 EllipseCache(int w, int h)
{
    TBitmap32 cache(w, h);
    cache.Clear(0);
    const double rx = w / 2.0 - 4, ry = h / 2.0 - 4;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = (x + 0.5 - w / 2.0) / rx, v = (y + 0.5 - h / 2.0) / ry;
            // Distance from the rim in pixels, roughly.
            const double d = (1 - std::sqrt(u * u + v * v)) * std::min(rx, ry);
            if (d <= -1)
                continue;
            const unsigned coverage = d >= 0 ? 255 : unsigned(255 * (1 + d));
            cache.SetPixel(x, y, plat::SetAlpha(d < 6 ? 0x202020u : 0x3080C0u, coverage));
        }
    return cache;
}

// Args: angle in degrees, oversampling.
void BM_MapSamplerRenderShapeCache(benchmark::State& state)
{
    TBitmap32 cache = EllipseCache(480, 360);
    cache.SetMasterAlpha(178);
    TdtpAffineTransform t;
    t.Rotate(240, 180, double(state.range(0)));
    t.Translate(500, 400);
    RenderRepeatedly(state, cache, t);
    state.SetItemsProcessed(state.iterations() * cache.PixelCount());
}
BENCHMARK(BM_MapSamplerRenderShapeCache)
    ->Args({0, 2})
    ->Args({30, 2})
    ->Args({30, 3})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
