// The pictures of the colour palettes dialog: the charts page builds its two charts once; the HSV
// page repaints its circle on the 100 ms timer and its strips and preview on every slider move; the
// picker repaints its gradients on every change.
#include "app/services/colour/colour_conversions.h"
#include "app/services/colour/colour_pictures.h"

#include <benchmark/benchmark.h>

namespace {

void BM_GretagChart(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(svc::CreateGretagPicture(467, 309));
}
BENCHMARK(BM_GretagChart)->Unit(benchmark::kMicrosecond);

void BM_NamedChart(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(svc::CreateNamedPicture(466, 311));
}
BENCHMARK(BM_NamedChart)->Unit(benchmark::kMicrosecond);

void BM_HSVCircle(benchmark::State& state)
{
    const int size = int(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(svc::CreateHSVCircle(size, 200, 180, 230, 0xF0F0F0, 0xC0C0C0, 0));
    state.SetItemsProcessed(state.iterations() * size * size);
}
BENCHMARK(BM_HSVCircle)->Arg(89)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_GradFill3Colors(benchmark::State& state)
{
    QImage picture = svc::NewPicture(326, 328);
    for (auto _ : state) {
        svc::GradFill3Colors(0xFFFFFF, 0x3080E0, 0x000000, picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_GradFill3Colors)->Unit(benchmark::kMicrosecond);

// What one slider move repaints: the three HSV strips and the preview (the RGB strips are painted
// once, included here for the six).
void BM_SixStripsAndPreview(benchmark::State& state)
{
    QImage strips[6] = {svc::NewPicture(65, 8), svc::NewPicture(65, 8), svc::NewPicture(65, 8),
                        svc::NewPicture(65, 8), svc::NewPicture(65, 8), svc::NewPicture(65, 8)};
    QImage preview = svc::NewPicture(274, 19);
    for (auto _ : state) {
        for (int channel = 0; channel < 3; ++channel)
            svc::PaintChannelStrip(strips[channel], channel);
        svc::PaintHueStrip(strips[3], 180, 230);
        svc::PaintSaturationStrip(strips[4], 200, 230);
        svc::PaintValueStrip(strips[5], 200, 180);
        svc::FillPicture(preview, preview.rect(), 0x3080E0);
        benchmark::DoNotOptimize(strips[5].constBits());
    }
}
BENCHMARK(BM_SixStripsAndPreview)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
