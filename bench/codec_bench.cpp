// Picture codecs on a 1500 x 1500 design: saving and loading through the image filer, as
// resources and exports use them.
#include "engine/raster/dtp_image_filer.h"
#include "engine/raster/raster_formats.h"
#include "engine/raster/raster_save_settings.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// Side of both test pictures, 2,250,000 pixels each; the size limits given to LoadBench are to be
// read against it.
constexpr int kSide = 1500;

// What a logo design looks like: a flat background, gradient panels, flat shapes and a soft,
// partly transparent highlight.
const TBitmap32& Design()
{
    // Built on the first call and kept, so the benchmarks share one picture that is drawn once.
    static const TBitmap32 design = [] {
        TBitmap32 bmp(kSide, kSide);
        bmp.Clear(0xFFF6F3EEu);
        // The painter draws into bmp through this view, so the returned bitmap holds the shapes.
        QImage view = bmp.ImageView();
        QPainter p(&view);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QLinearGradient panel(0, 0, kSide, kSide * 0.6);
        panel.setColorAt(0, QColor(18, 74, 168));
        panel.setColorAt(1, QColor(96, 190, 230));
        p.setBrush(panel);
        p.drawRoundedRect(QRectF(100, 120, 1300, 700), 80, 80);
        p.setBrush(QColor(232, 64, 52));
        p.drawEllipse(QRectF(180, 900, 480, 480));
        p.setBrush(QColor(40, 40, 46));
        p.drawRect(QRectF(760, 1000, 600, 120));
        p.drawRect(QRectF(760, 1180, 420, 80));
        // The alpha falls from 200 at the centre to 0 at radius 300, which is also the ellipse's
        // radius, so the highlight ends without an edge.
        QRadialGradient glow(QPointF(1050, 400), 300);
        glow.setColorAt(0, QColor(255, 255, 255, 200));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        p.setBrush(glow);
        p.drawEllipse(QPointF(1050, 400), 300, 300);
        p.setPen(QPen(QColor(250, 200, 40), 24));
        p.setBrush(Qt::NoBrush);
        // QPainter takes angles in sixteenths of a degree: the arc starts at 30 degrees and spans
        // 200 counter-clockwise.
        p.drawArc(QRectF(240, 960, 360, 360), 30 * 16, 200 * 16);
        return bmp;
    }();
    return design;
}

// What a photograph looks like to a codec: smooth gradients in every channel under fine noise,
// opaque, the same every run.
const TBitmap32& Photo()
{
    static const TBitmap32 photo = [] {
        TBitmap32 bmp(kSide, kSide);
        std::uint32_t seed = 12345;
        for (int y = 0; y < kSide; ++y) {
            TColor32* row = bmp.ScanLine(y);
            for (int x = 0; x < kSide; ++x) {
                // A linear congruential step that relies on unsigned wrap-around. The top four
                // bits give 0 to 15, so the noise is -8 to 7.
                seed = seed * 1664525u + 1013904223u;
                const int noise = int(seed >> 28) - 8;
                // One noise value serves all three channels of a pixel. Clamping keeps a channel
                // within its eight bits; a sum outside 0 to 255 would spill into its neighbours.
                auto channel = [noise](double v) { return TColor32(std::clamp(int(v) + noise, 0, 255)); };
                // Red runs from 40 to just under 220 across, green from 60 to just under 210 down,
                // and blue swings between 28 and 228.
                const double r = 40 + 180.0 * x / kSide, g = 60 + 150.0 * y / kSide,
                             b = 128 + 100 * std::sin((x + y) * 0.004);
                row[x] = 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
            }
        }
        return bmp;
    }();
    return photo;
}

// Encodes into memory, so no disk time is measured. The stream is declared before the filer that
// gets its address and so outlives it.
QByteArray Save(const char* format, const TBitmap32& bitmap)
{
    plat::MemoryStream stream;
    TdtpImageFiler filer;
    filer.SetFormat(format);
    filer.SetStream(&stream);
    filer.SaveBitmap(&bitmap);
    return stream.TakeData();
}

// maxSide bounds width and height alike; both limits are set before LoadBitmap runs.
TBitmap32 Load(const char* format, const QByteArray& data, int maxSide)
{
    plat::MemoryStream stream(data);
    TdtpImageFiler filer;
    filer.SetFormat(format);
    filer.SetStream(&stream);
    filer.SetMaxWidth(maxSide);
    filer.SetMaxHeight(maxSide);
    TBitmap32 bitmap;
    filer.LoadBitmap(&bitmap);
    return bitmap;
}

// The default argument is evaluated before the body is entered, so drawing the design is not part
// of the timing.
void SaveBench(benchmark::State& state, const char* format, const TBitmap32& design = Design())
{
    std::int64_t size = 0;
    for (auto _ : state) {
        const QByteArray data = Save(format, design);
        size = data.size();
        benchmark::DoNotOptimize(data.constData());
    }
    state.counters["bytes"] = double(size);
    state.SetItemsProcessed(state.iterations() * design.PixelCount());
}

void LoadBench(benchmark::State& state, const char* format, int maxSide)
{
    // Encoded once before the loop, so the timed part is the decoding.
    const QByteArray data = Save(format, Design());
    int width = 0;
    for (auto _ : state) {
        const TBitmap32 bitmap = Load(format, data, maxSide);
        width = bitmap.Width();
        benchmark::DoNotOptimize(bitmap.Bits());
    }
    state.counters["width"] = width;
    // Counts the design's pixels even when a smaller picture comes out, so full and reduced loads
    // share one base.
    state.SetItemsProcessed(state.iterations() * Design().PixelCount());
}

void BM_PngSave(benchmark::State& state)
{
    SaveBench(state, ".png"); // zlib level 9
}
// A photograph-like picture, where row filters may pay.
void BM_PngSavePhoto(benchmark::State& state)
{
    SaveBench(state, ".png", Photo());
}
void BM_PngLoad(benchmark::State& state)
{
    // 4000 is above the design's 1500, so the limit asks for no reduction.
    LoadBench(state, ".png", 4000);
}
void BM_JpegSave(benchmark::State& state)
{
    // Save passes no quality of its own, so it is set here beforehand.
    SetJpegQuality(90);
    SaveBench(state, ".jpg");
}
void BM_JpegLoadFull(benchmark::State& state)
{
    LoadBench(state, ".jpg", 4000);
}
void BM_JpegLoadHalf(benchmark::State& state)
{
    LoadBench(state, ".jpg", 750);
}
void BM_JpegLoadEighth(benchmark::State& state)
{
    // 150 is a tenth of 1500 and so below an eighth, 187.5; the width counter reports what came
    // out.
    LoadBench(state, ".jpg", 150);
}

BENCHMARK(BM_PngSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngSavePhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegLoadFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegLoadHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegLoadEighth)->Unit(benchmark::kMillisecond);

// The engine's own format, beside PNG: resources store undecodable pictures in it.
void BM_VzqSave(benchmark::State& state)
{
    SaveBench(state, ".vzq");
}
void BM_VzqLoad(benchmark::State& state)
{
    LoadBench(state, ".vzq", 4000);
}
BENCHMARK(BM_VzqSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VzqLoad)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The formats must be registered before a benchmark asks the filer for one by its extension.
    RegisterRasterFormats();
    benchmark::Initialize(&argc, argv);
    // An unknown flag ends the program with 1 before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
