// Whole-bitmap helpers that every effect render runs, on a 1500 x 1500 picture.
#include "engine/bitmap/dtp_stretch.h"
#include "engine/bitmap/dtp_util.h"
#include "platform/resample.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int kSize = 1500;

// The fixed seed gives the same random pixels, alpha included, in every run.
TBitmap32 Picture()
{
    TBitmap32 b(kSize, kSize);
    std::mt19937 rng(1);
    for (std::int64_t i = 0; i < b.PixelCount(); ++i)
        b.Bits()[i] = rng();
    return b;
}

// A map as AlphaToMap makes it: alpha x 256.
TBitmap32 Map()
{
    TBitmap32 b = Picture();
    AlphaToMap(&b, 1.0);
    return b;
}

void BM_BlurBitmap(benchmark::State& state)
{
    const TBitmap32 source = Map();
    // Blurred in place and not refilled, so an iteration starts from the result of the one before.
    TBitmap32 map = source;
    for (auto _ : state) {
        BlurBitmap(map, double(state.range(0)));
        benchmark::DoNotOptimize(map.Bits());
    }
    state.SetItemsProcessed(state.iterations() * source.PixelCount());
}
// The benchmark runs in two variants: state.range(0) is 3 in one and 40 in the other.
BENCHMARK(BM_BlurBitmap)->Arg(3)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_BoxBlur(benchmark::State& state)
{
    TBitmap32 map = Map();
    for (auto _ : state) {
        BoxBlur(map, double(state.range(0)));
        benchmark::DoNotOptimize(map.Bits());
    }
    state.SetItemsProcessed(state.iterations() * map.PixelCount());
}
BENCHMARK(BM_BoxBlur)->Arg(3)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_BoxDownsample(benchmark::State& state)
{
    const TBitmap32 src = Picture();
    // Both bitmaps are made before the loop, so their creation is not timed.
    TBitmap32 dst(int(state.range(0)), int(state.range(0)));
    for (auto _ : state) {
        BoxDownsample(dst, dst.BoundsRect(), src, src.BoundsRect());
        benchmark::DoNotOptimize(dst.Bits());
    }
    // Counts source pixels, 2,250,000 for either destination size, so the two rates compare
    // directly.
    state.SetItemsProcessed(state.iterations() * src.PixelCount());
}
// From 1500 to 1000 a destination pixel covers 2.25 source pixels, to 500 it covers 9.
BENCHMARK(BM_BoxDownsample)->Arg(1000)->Arg(500)->Unit(benchmark::kMillisecond);

// Args: filter, destination size, combine.
void BM_StretchBitmap(benchmark::State& state)
{
    TBitmap32 src = Picture();
    src.SetCombineMode(TCombineMode::cmMerge);
    const int size = int(state.range(1));
    TBitmap32 dst(size, size);
    for (auto _ : state) {
        // Benchmark arguments are integers, so the combine flag becomes a bool by comparing it
        // with 0.
        StretchBitmap(dst, dst.BoundsRect(), src, src.BoundsRect(), int(state.range(0)), state.range(2) != 0);
        benchmark::DoNotOptimize(dst.Bits());
    }
    state.SetItemsProcessed(state.iterations() * src.PixelCount());
}
// A size of 1000 shrinks the picture by 1.5 and 2250 enlarges it by 1.5, so both filters are
// measured in both directions.
BENCHMARK(BM_StretchBitmap)
    ->ArgNames({"filter", "size", "combine"})
    ->Args({plat::kFilterLinear, 1000, 0})
    ->Args({plat::kFilterLinear, 1000, 1})
    ->Args({plat::kFilterLinear, 2250, 0})
    ->Args({plat::kFilterLanczos, 1000, 0})
    ->Args({plat::kFilterLanczos, 2250, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main, which runs the benchmarks registered above as the command-line flags select them.
BENCHMARK_MAIN();
