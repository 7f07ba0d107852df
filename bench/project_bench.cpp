// Project files: save and load of a 10-page project with 50 figures and 2 pictures a page, and the
// time until its first page is on screen (only that page is read; the others wait for lazy loading).
#include "bench/project_fixture.h"
#include "engine/document/dtp_document.h"
#include "engine/effects/dtp_effect.h"
#include "engine/raster/raster_formats.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using benchproject::Fill;

QString SavedProject(const QTemporaryDir& dir)
{
    const QString path = dir.filePath("bench.ywq");
    TdtpDocument doc;
    Fill(doc);
    doc.SaveToFile(path);
    return path;
}

void BM_SaveProject(benchmark::State& state)
{
    QTemporaryDir dir;
    TdtpDocument doc;
    doc.SetUndoEnabled(false);
    Fill(doc);
    const QString path = dir.filePath("save.ywq");
    for (auto _ : state) {
        // Every page and thumbnail is written each time.
        for (int p = 0; p < doc.PageCount(); ++p)
            doc.GetPages(p)->SetModified(true);
        doc.SaveToFile(path);
    }
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void BM_LoadProject(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = SavedProject(dir);
    TdtpDocument doc;
    for (auto _ : state) {
        doc.LoadFromFile(path);
        benchmark::DoNotOptimize(doc.PageCount());
    }
}
BENCHMARK(BM_LoadProject)->Unit(benchmark::kMillisecond);

void BM_LoadEveryPage(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = SavedProject(dir);
    TdtpDocument doc;
    for (auto _ : state) {
        doc.LoadFromFile(path);
        for (int p = 0; p < doc.PageCount(); ++p)
            doc.SetCurrentPageIndex(p);
    }
}
BENCHMARK(BM_LoadEveryPage)->Unit(benchmark::kMillisecond);

// Load, then the first page painted into an 800 x 600 view fitted to its width.
void BM_ShowFirstPage(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = SavedProject(dir);
    TdtpDocument doc;
    doc.resize(800, 600);
    QImage view(800, 600, QImage::Format_RGB32);
    for (auto _ : state) {
        doc.LoadFromFile(path);
        doc.ZoomToWidth();
        QPainter canvas(&view);
        doc.PaintToCanvas(canvas, view.rect());
    }
}
BENCHMARK(BM_ShowFirstPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    RegisterShapeClasses();
    RegisterEffectClasses();
    RegisterResourceClasses();
    RegisterRasterFormats();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
