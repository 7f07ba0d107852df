// The document view: repainting a whole 1280 x 800 view of the reference page at 100 % (the page
// width fills the view) and at 400 %, and scrolling the view by 50 pixels, which renders only the
// uncovered strip. Shapes render from their caches, as on every repaint without an edit.
#include "bench/reference_page.h"
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_view_overlay.h"
#include "engine/document/dtp_virt_scroll_box.h"
#include "engine/page/dtp_page.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kViewWidth = 1280;
constexpr int kViewHeight = 800;

// A shown document whose viewport is 1280 x 800 pixels, holding the reference page.
std::unique_ptr<TdtpDocument> MakeView(double zoomPercent)
{
    auto doc = std::make_unique<TdtpDocument>();
    doc->resize(kViewWidth, kViewHeight);
    doc->show();
    QCoreApplication::processEvents();
    const QSize extra = doc->size() - doc->viewport()->size();
    doc->resize(kViewWidth + extra.width(), kViewHeight + extra.height());
    TdtpPage& page = *doc->GetCurrentPage();
    doc->SetPageWidth(float(refpage::kPageMm));
    doc->SetPageHeight(float(refpage::kPageMm));
    refpage::AddFigures(page, true);
    doc->SetZoomPercent(zoomPercent);
    // Into the middle of the page.
    int dx = int(doc->ScrollBox().VirtualWidth() / 2 - kViewWidth / 2);
    int dy = int(doc->ScrollBox().VirtualHeight() / 2 - kViewHeight / 2);
    doc->ScrollBy(dx, dy);
    doc->viewport()->repaint();
    QCoreApplication::processEvents();
    return doc;
}

void FullRepaint(benchmark::State& state)
{
    auto doc = MakeView(double(state.range(0)));
    for (auto _ : state) {
        doc->Overlay().InvalidateAll();
        doc->viewport()->repaint();
    }
    state.SetLabel(std::to_string(doc->viewport()->width()) + " x " +
                   std::to_string(doc->viewport()->height()));
}

void Scroll50(benchmark::State& state)
{
    auto doc = MakeView(double(state.range(0)));
    int direction = 1;
    for (auto _ : state) {
        int dx = 0, dy = 50 * direction;
        doc->ScrollBy(dx, dy);
        if (dy == 0) {
            direction = -direction;
            continue;
        }
        QCoreApplication::processEvents();
    }
}

} // namespace

BENCHMARK(FullRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(Scroll50)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
