// The histogram of a 4000 x 4000 bitmap (one pass over 64 MB) and one paint of the chart.
#include "app/dialogs/histogram/histogram_chart.h"
#include "app/dialogs/histogram/histogram_counts.h"
#include "platform/bitmap32.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

const TBitmap32& Picture()
{
    static const TBitmap32 picture = [] {
        TBitmap32 b(4000, 4000);
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) {
                // Noise runs from 0 to 30 and depends only on x and y, so every run counts the
                // same picture. It can lift red to 254 + 30 = 284, which the mask wraps to 28; in
                // blue an unmasked carry would spill into the green bits.
                const unsigned noise = (unsigned(x) * 7919u + unsigned(y) * 104729u) % 31u;
                b.SetPixel(x, y,
                           0xFF000000u | ((x * 255 / 4000 + noise) & 0xFF) << 16 |
                               ((y * 255 / 4000) & 0xFF) << 8 | (((x + y) / 32 + noise) & 0xFF));
            }
        return b;
    }();
    return picture;
}

void BM_Histogram4000(benchmark::State& state)
{
    const TBitmap32& picture = Picture();
    for (auto _ : state) {
        const THistogram h = ComputeHistogram(picture);
        benchmark::DoNotOptimize(h.Grey.data());
    }
    // At 4 bytes a pixel one pass reads 4000 * 4000 * 4 = 64,000,000 bytes.
    state.SetBytesProcessed(state.iterations() * std::int64_t(picture.Width()) * picture.Height() * 4);
}
BENCHMARK(BM_Histogram4000)->Unit(benchmark::kMillisecond);

void BM_ChartPaint(benchmark::State& state)
{
    // Counted once outside the loop, so only painting is timed. Being declared before chart, h
    // outlives the widget that is given its address.
    const THistogram h = ComputeHistogram(Picture());
    THistogramChart chart;
    chart.resize(443, 186);
    chart.SetHistogram(&h);
    QImage target(chart.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        chart.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_ChartPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication, which reads it on construction and which the chart widget
    // needs.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
