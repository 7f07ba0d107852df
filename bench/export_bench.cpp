// Exporting the reference page at 1500 x 1500 (Original Size of its 127 mm at 300 dpi) to PNG, JPEG
// and PDF through the export routine, without its pauses; beside them the page render and the
// writers alone, which together the export should cost no more than.
#include "app/dialogs/export/export_job.h"
#include "app/dialogs/export/pdf_output.h"
#include "app/services/engine_startup.h"
#include "app/services/main_window_link.h"
#include "app/services/outside_world.h"
#include "bench/reference_page.h"
#include "engine/document/dtp_document.h"
#include "engine/page/dtp_page.h"
#include "engine/raster/dtp_image_filer.h"
#include "platform/stream.h"
#include "tests/app/support/main_window_double.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kPixels = 1500;

// Wait returns at once; main swaps this in before the services are installed, so the loops time
// work and not waiting.
class TNoWait : public svc::IDelayService {
public:
    void Wait(int) override {}
};

// Main keeps a raw pointer to Document, and declaring Document first makes it outlive Main. The
// constructor publishes Main only once the page has its figures, and the destructor withdraws it
// before either member goes, so the link never points at a dead window.
struct TReferenceDocument {
    TReferenceDocument()
    {
        Main.Document = &Document;
        // 300 dpi on a 127 mm page gives 127 / 25.4 * 300 = 1500 pixels a side, which is kPixels.
        Document.SetRenderDPI(300);
        Document.SetDefaultPageSize(float(refpage::kPageMm), float(refpage::kPageMm));
        refpage::AddFigures(*Document.GetCurrentPage(), false);
        svc::SetMainWindow(&Main);
    }
    ~TReferenceDocument() { svc::SetMainWindow(nullptr); }
    TdtpDocument Document;
    apptest::TMainWindowDouble Main;
};

// Built on the first call, which comes from a benchmark and so after main has installed the
// services; later benchmarks share it.
TReferenceDocument& Reference()
{
    static TReferenceDocument reference;
    return reference;
}

void ExportBench(benchmark::State& state, const char* format)
{
    // Called for its side effect: the main window link must be set before procExport runs.
    Reference();
    QTemporaryDir dir;
    // The job outlives this call, so the fields below are written again for each format.
    TExportJob& job = ExportJob();
    job.ExportFolder = dir.path();
    job.ExportFileName = QStringLiteral("logo");
    job.ExportFormat = QLatin1String(format);
    job.ExportWidth = kPixels;
    job.ExportHeight = kPixels;
    for (auto _ : state) {
        procExport();
        if (job.ExportFailed != 0)
            state.SkipWithError("the export failed");
    }
}

void BM_ExportPng(benchmark::State& state)
{
    ExportBench(state, "png");
}
void BM_ExportJpeg(benchmark::State& state)
{
    ExportBench(state, "jpeg");
}
void BM_ExportPdf(benchmark::State& state)
{
    ExportBench(state, "pdf");
}

void BM_RenderPageAlone(benchmark::State& state)
{
    TdtpPage& page = *Reference().Document.GetCurrentPage();
    for (auto _ : state) {
        auto bitmap = page.CreateRenderedBitmap(kPixels, kPixels, dtPrinter, 0);
        benchmark::DoNotOptimize(bitmap->Bits());
    }
}

void EncoderBench(benchmark::State& state, const char* format)
{
    // Rendered once before the loop, so only encoding is timed; stream and filer are new on each
    // pass, so no output piles up. The format has a dot here, unlike the one the export job takes.
    auto bitmap = Reference().Document.GetCurrentPage()->CreateRenderedBitmap(kPixels, kPixels, dtPrinter, 0);
    for (auto _ : state) {
        plat::MemoryStream stream;
        TdtpImageFiler filer;
        filer.SetFormat(QLatin1String(format));
        filer.SetStream(&stream);
        filer.SaveBitmap(bitmap.get());
        benchmark::DoNotOptimize(stream.Data().constData());
    }
}

void BM_EncodePngAlone(benchmark::State& state)
{
    EncoderBench(state, ".png");
}
void BM_EncodeJpegAlone(benchmark::State& state)
{
    EncoderBench(state, ".jpeg");
}

void BM_SavePdfAlone(benchmark::State& state)
{
    auto bitmap = Reference().Document.GetCurrentPage()->CreateRenderedBitmap(kPixels, kPixels, dtPrinter, 0);
    QTemporaryDir dir;
    // The size is in inches: 1500 pixels at 300 dpi make 5, the 127 mm of the page.
    for (auto _ : state)
        SavePDF(dir.path() + "/logo.pdf", *bitmap, QSizeF(5, 5));
}

BENCHMARK(BM_ExportPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderPageAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodePngAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeJpegAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePdfAlone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this comes first;
    // offscreen needs no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    svc::TEngineStartup engine;
    svc::TServices services = svc::RealServices();
    services.Delays = std::make_shared<TNoWait>();
    svc::InstallServices(services);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
