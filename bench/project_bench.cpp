// Project files: save and load of a 10-page project with 50 figures and 2 pictures a page, and the
// time until its first page is on screen (only that page is read; the others wait for lazy loading).
#include "engine/document/dtp_document.h"
#include "engine/effects/dtp_effect.h"
#include "engine/raster/raster_formats.h"
#include "engine/resource/dtp_resource.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_ellipse_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_star_shape.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int kPages = 10;
constexpr int kShapesPerPage = 50;
constexpr int kPicturesPerPage = 2;

// A 400 x 300 photo-like picture: smooth gradients with some texture, so it does not pack to nothing.
const TBitmap32& Picture(int seed)
{
    static TBitmap32 pictures[kPicturesPerPage];
    TBitmap32& b = pictures[seed % kPicturesPerPage];
    if (b.Empty()) {
        b.SetSize(400, 300);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                const unsigned noise = (x * 7919u + y * 104729u + unsigned(seed) * 31u) % 23u;
                b.SetPixel(x, y,
                           plat::MakeColor32((x * 255 / 400 + noise) & 0xFF, (y * 255 / 300) & 0xFF,
                                             ((x + y) / 3 + noise) & 0xFF));
            }
    }
    return b;
}

std::unique_ptr<TdtpShape> MakePicture(int i)
{
    auto shape = std::make_unique<TdtpBitmapShape>();
    shape->Image().SetBitmap(&Picture(i));
    shape->SetImageStorage(smArchive);
    shape->SetDocBounds(float(10 + i * 60), 170, 50, 37.5f);
    return shape;
}

std::unique_ptr<TdtpShape> MakeFigure(int i)
{
    std::unique_ptr<TdtpShape> shape;
    switch (i % 3) {
    case 0:
        shape = std::make_unique<TdtpStarShape>();
        break;
    case 1:
        shape = std::make_unique<TdtpEllipseShape>();
        break;
    default:
        shape = std::make_unique<TdtpRectangleShape>();
        break;
    }
    shape->SetDocBounds(float(5 + (i % 10) * 19), float(5 + (i / 10) * 40), 17, 30);
    if (i % 4 == 0)
        shape->SetDocAngle(float(i * 7 % 360));
    return shape;
}

void Fill(TdtpDocument& doc)
{
    while (doc.PageCount() < kPages)
        doc.AddPage();
    for (int p = 0; p < kPages; ++p)
        for (int i = 0; i < kShapesPerPage; ++i)
            doc.GetPages(p)->AddShape(MakeFigure(i + p));
    for (int p = 0; p < kPages; ++p)
        for (int i = 0; i < kPicturesPerPage; ++i)
            doc.GetPages(p)->AddShape(MakePicture(i));
}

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
