// The selection routines on the 200 figures of the reference page, all selected and carrying their
// effect slots, against the same setters called shape by shape: what the routine adds (one undo group,
// one burst of notices, the hourglass) should be small beside the setters themselves.
#include "app/services/engine_startup.h"
#include "app/services/routines/effect_routines.h"
#include "app/services/routines/routine_state.h"
#include "app/services/routines/shape_factory.h"
#include "bench/reference_page.h"
#include "engine/document/dtp_document.h"
#include "engine/effects/dtp_gradient_effect.h"
#include "engine/effects/dtp_shadow_effect.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct TSelectedPage {
    TSelectedPage()
    {
        refpage::AddFigures(*Document.GetCurrentPage(), false);
        TdtpPage* page = Document.GetCurrentPage();
        for (int i = 0; i < page->GetShapeCount(); ++i) {
            svc::InitEffectSlots(page->GetShapes(i));
            page->GetShapes(i)->SetSelected(true);
        }
        Document.ClearUndo();
        // What the main window's handlers would do on each burst of notices, kept trivial.
        Document.OnShapeChanged = [this](TdtpDocument*, TdtpShape*) { ++Notices; };
    }
    TdtpDocument Document;
    long Notices = 0;
};

TSelectedPage& Page()
{
    static TSelectedPage page;
    return page;
}

// Two values taken in turn, so that every setter really changes something.
TColor ColorOf(std::int64_t i)
{
    return i % 2 ? svc::clRed : svc::clBlue;
}
int BlurOf(std::int64_t i)
{
    return i % 2 ? 300 : 700;
}

void BM_SolidColorRoutine(benchmark::State& state)
{
    TSelectedPage& page = Page();
    std::int64_t i = 0;
    for (auto _ : state)
        svc::SetSelectionSolidColor(page.Document, ColorOf(i++));
    state.counters["notices/call"] = benchmark::Counter(double(page.Notices) / double(state.iterations()));
    page.Notices = 0;
}
BENCHMARK(BM_SolidColorRoutine)->Unit(benchmark::kMicrosecond);

void BM_SolidColorSettersAlone(benchmark::State& state)
{
    TSelectedPage& page = Page();
    std::int64_t i = 0;
    for (auto _ : state) {
        const TColor32 color = plat::Color32(ColorOf(i++));
        for (TdtpShape* shape : page.Document.SelectedShapes()) {
            auto* gradient = svc::EffectSlot<TdtpGradientEffect>(shape, svc::kSlotGradient);
            gradient->SetPaletteMethod(pmTwoColors);
            gradient->SetColor1(color);
            gradient->SetColor2(color);
        }
    }
    page.Notices = 0;
}
BENCHMARK(BM_SolidColorSettersAlone)->Unit(benchmark::kMicrosecond);

void BM_ShadowBlurRoutine(benchmark::State& state)
{
    TSelectedPage& page = Page();
    std::int64_t i = 0;
    for (auto _ : state)
        svc::SetSelectionShadowBlur(page.Document, BlurOf(i++));
    state.counters["notices/call"] = benchmark::Counter(double(page.Notices) / double(state.iterations()));
    page.Notices = 0;
}
BENCHMARK(BM_ShadowBlurRoutine)->Unit(benchmark::kMicrosecond);

void BM_ShadowBlurSettersAlone(benchmark::State& state)
{
    TSelectedPage& page = Page();
    std::int64_t i = 0;
    for (auto _ : state) {
        const float blur = float(BlurOf(i++)) / 1000 * 15;
        for (TdtpShape* shape : page.Document.SelectedShapes()) {
            auto* shadow = svc::EffectSlot<TdtpShadowEffect>(shape, svc::kSlotShadow);
            shadow->SetEnabled(true);
            shadow->SetBlur(blur);
        }
    }
    page.Notices = 0;
}
BENCHMARK(BM_ShadowBlurSettersAlone)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    svc::TEngineStartup engine;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
