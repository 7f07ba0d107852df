// The document view: repainting a whole 1280 x 800 view of the reference page at 100 % (the page
// width fills the view) and at 400 %, repainting after one shape moved, and scrolling the view by
// 50 pixels, which renders only the uncovered strip. Shapes render from their caches, as on every
// repaint without an edit.
#include "bench/reference_page.h"
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_view_overlay.h"
#include "engine/document/dtp_virt_scroll_box.h"
#include "engine/page/dtp_page.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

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

// One shape in the middle of the view moved by 2 mm and back: only its old and new bounds are
// rendered again.
void MoveOneShape(benchmark::State& state)
{
    auto doc = MakeView(double(state.range(0)));
    TdtpPage& page = *doc->GetCurrentPage();
    // The figure nearest the view's centre.
    const QPointF centre = doc->ScreenToDoc(QPointF(kViewWidth / 2.0, kViewHeight / 2.0));
    TdtpShape* shape = page.GetShapes(0);
    double best = 1e300;
    for (int i = 0; i < page.GetShapeCount(); ++i) {
        TdtpShape* s = page.GetShapes(i);
        const double dx = s->DocLeft() + s->DocWidth() / 2 - centre.x();
        const double dy = s->DocTop() + s->DocHeight() / 2 - centre.y();
        if (dx * dx + dy * dy < best)
            best = dx * dx + dy * dy, shape = s;
    }
    float step = 2;
    for (auto _ : state) {
        shape->MoveTo(shape->DocLeft() + step, shape->DocTop());
        step = -step;
        QCoreApplication::processEvents();
    }
    state.SetLabel(std::to_string(int(shape->GetScreenBounds().width())) + " px wide shape");
}

} // namespace

BENCHMARK(FullRepaint)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(MoveOneShape)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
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
