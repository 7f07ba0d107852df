// Glyph outlines: fetching and flattening a line of characters in a fresh font manager (the system
// font library started, the face opened, every outline loaded), and laying out a cached line.
#include "engine/text/dtp_font_manager.h"
#include "engine/text/dtp_font_renderer.h"

#include <benchmark/benchmark.h>

namespace {

// 60 characters, 38 distinct.
const QString kText = QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789 AWgy!");

void BM_FetchGlyphsColdManager(benchmark::State& state)
{
    for (auto _ : state) {
        TdtpFontManager manager;
        TdtpFont* font = manager.GetFont("Arial", 0, nullptr);
        for (const QChar ch : kText)
            benchmark::DoNotOptimize(font->GetGlyph(ch.unicode()));
    }
    state.SetItemsProcessed(state.iterations() * kText.size());
}

// The same without starting the library: a manager that already holds the face, new glyph caches.
void BM_FetchGlyphsOpenFace(benchmark::State& state)
{
    TdtpFontManager manager;
    for (auto _ : state) {
        state.PauseTiming();
        manager.Clear();
        TdtpFont* font = manager.GetFont("Arial", 0, nullptr);
        state.ResumeTiming();
        for (const QChar ch : kText)
            benchmark::DoNotOptimize(font->GetGlyph(ch.unicode()));
    }
    state.SetItemsProcessed(state.iterations() * kText.size());
}

void BM_LayOutCachedText(benchmark::State& state)
{
    TdtpFontManager manager;
    TdtpFontRenderer renderer(manager.GetFont("Arial", 0, nullptr));
    renderer.SetSize(10);
    renderer.SetSegmentLength(double(state.range(0)) / 10);
    TdtpGlyphPlacementList placements;
    renderer.SetPlacementList(&placements);
    TPolygon32 polygon;
    renderer.RenderText(kText, polygon, 1, 0, 0);
    for (auto _ : state) {
        polygon.Clear();
        renderer.RenderText(kText, polygon, 1, renderer.GetAscent(), 0);
        benchmark::DoNotOptimize(polygon.ContourCount());
    }
    state.SetItemsProcessed(state.iterations() * kText.size());
    state.counters["points"] = double(polygon.PointCount());
}

} // namespace

BENCHMARK(BM_FetchGlyphsColdManager)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchGlyphsOpenFace)->Unit(benchmark::kMicrosecond);
// Segment length in tenths of a millimetre: 0 keeps edges whole, 10 cuts them at 1 mm.
BENCHMARK(BM_LayOutCachedText)->Arg(0)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
