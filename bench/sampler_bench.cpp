// Resampling a shape cache into a target the size of a full-screen view.
#include "engine/dtp_sampler.h"
#include "tests/support/random_bitmap.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSize = 1500;

// Args: angle in degrees, oversampling.
void BM_MapSamplerRender(benchmark::State& state)
{
    const TBitmap32 cache = testsupport::RandomBitmap(kSize, kSize, 1);
    TBitmap32 target(kSize, kSize);
    target.Clear(0xFFFFFFFFu);
    TdtpAffineTransform t;
    t.Rotate(kSize / 2.0, kSize / 2.0, double(state.range(0)));
    TdtpMapSampler sampler;
    sampler.SetDestination(&target);
    sampler.SetSource(&cache);
    sampler.SetTransform(t);
    sampler.SetOversampling(int(state.range(1)));
    for (auto _ : state) {
        sampler.Render(cache.BoundsRect());
        benchmark::DoNotOptimize(target.Bits());
    }
    state.SetItemsProcessed(state.iterations() * target.PixelCount());
}
BENCHMARK(BM_MapSamplerRender)
    ->Args({30, 2})
    ->Args({0, 1})
    ->Args({30, 1})
    ->Args({0, 2})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
