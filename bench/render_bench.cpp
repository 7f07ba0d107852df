// The reference page: a busy logo page of 200 outlined polygon shapes on a 127 x 127 mm page
// rendered at 300 dpi (1500 x 1500 pixels) through the shape render pipeline. This is the yardstick
// the program's rendering speed is compared with.
//
// Variants: every shape on the direct path; a quarter of them turned and translucent (cached path)
// with caches made anew on every render, as after an edit; and the same with caches kept, as when
// the view is repainted without a change.
#include "bench/reference_page.h"
#include "platform/task_pool.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

using refpage::kPageMm;
using refpage::kShapes;
constexpr double kDpm = 300 / 25.4; // 11.811 dots per mm
constexpr int kPixels = 1500;

std::unique_ptr<TdtpShape> MakePage(bool transformed)
{
    auto page = std::make_unique<TdtpShape>();
    page->SetDocBounds(0, 0, float(kPageMm), float(kPageMm));
    refpage::AddFigures(*page, transformed);
    return page;
}

void RenderPage(benchmark::State& state, bool transformed, bool keepCaches)
{
    auto page = MakePage(transformed);
    TBitmap32 bitmap(kPixels, kPixels);
    TdtpRenderInfo info;
    info.Dpm = kDpm;
    for (auto _ : state) {
        if (!keepCaches)
            page->FreeCacheAll();
        bitmap.Clear(0xFFFFFFFFu);
        TdtpShape::PaintToBitmap(*page, bitmap, {0, 0, kPageMm, kPageMm}, false, info);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
    state.SetItemsProcessed(state.iterations() * kShapes);
}

void BM_ReferencePageDirect(benchmark::State& state)
{
    RenderPage(state, false, false);
}

void BM_ReferencePageQuarterTransformed(benchmark::State& state)
{
    RenderPage(state, true, false);
}

void BM_ReferencePageQuarterTransformedCachesKept(benchmark::State& state)
{
    RenderPage(state, true, true);
}

// The banded render of the page with a quarter turned and translucent: range(0) threads (0: all
// cores), range(1) 1 to keep caches, 0 to make them anew on every render, range(2) bands (0: as many as
// suit the threads).
void BM_ReferencePageBanded(benchmark::State& state)
{
    auto page = MakePage(true);
    TBitmap32 bitmap(kPixels, kPixels);
    TdtpRenderInfo info;
    info.Dpm = kDpm;
    const int threads = int(state.range(0));
    for (auto _ : state) {
        if (state.range(1) == 0)
            page->FreeCacheAll();
        bitmap.Clear(0xFFFFFFFFu);
        TdtpShape::PaintToBitmapBanded(*page, bitmap, {0, 0, kPageMm, kPageMm}, false, info,
                                       int(state.range(2)), threads);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
    state.SetLabel(std::to_string(threads > 0 ? threads : plat::EffectiveTaskThreads(kPixels)) + " threads");
    state.SetItemsProcessed(state.iterations() * kShapes);
}

} // namespace

BENCHMARK(BM_ReferencePageBanded)
    ->ArgNames({"threads", "keep", "bands"})
    ->Args({1, 0, 1})
    ->Args({0, 0, 0})
    ->Args({1, 1, 1})
    ->Args({0, 1, 0})
    ->Args({1, 1, 16})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ReferencePageDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferencePageQuarterTransformed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferencePageQuarterTransformedCachesKept)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
