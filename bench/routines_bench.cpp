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

// Times call(document, i) for i = 0, 1, ...; with notices, reports the notices per call.
template <class F> void Run(benchmark::State& state, F call, bool notices)
{
    TSelectedPage& page = Page();
    page.Notices = 0;
    std::int64_t i = 0;
    for (auto _ : state)
        call(page.Document, i++);
    if (notices)
        state.counters["notices/call"] = double(page.Notices) / double(state.iterations());
}

void BM_SolidColorRoutine(benchmark::State& state)
{
    Run(
        state,
        [](TdtpDocument& document, std::int64_t i) { svc::SetSelectionSolidColor(document, ColorOf(i)); },
        true);
}
BENCHMARK(BM_SolidColorRoutine)->Unit(benchmark::kMicrosecond);

void BM_SolidColorSettersAlone(benchmark::State& state)
{
    Run(
        state,
        [](TdtpDocument& document, std::int64_t i) {
            const TColor32 color = plat::Color32(ColorOf(i));
            for (TdtpShape* shape : document.SelectedShapes()) {
                auto* gradient = svc::EffectSlot<TdtpGradientEffect>(shape, svc::kSlotGradient);
                gradient->SetPaletteMethod(pmTwoColors);
                gradient->SetColor1(color);
                gradient->SetColor2(color);
            }
        },
        false);
}
BENCHMARK(BM_SolidColorSettersAlone)->Unit(benchmark::kMicrosecond);

void BM_ShadowBlurRoutine(benchmark::State& state)
{
    Run(
        state,
        [](TdtpDocument& document, std::int64_t i) { svc::SetSelectionShadowBlur(document, BlurOf(i)); },
        true);
}
BENCHMARK(BM_ShadowBlurRoutine)->Unit(benchmark::kMicrosecond);

void BM_ShadowBlurSettersAlone(benchmark::State& state)
{
    Run(
        state,
        [](TdtpDocument& document, std::int64_t i) {
            const float blur = float(BlurOf(i)) / 1000 * 15;
            for (TdtpShape* shape : document.SelectedShapes()) {
                auto* shadow = svc::EffectSlot<TdtpShadowEffect>(shape, svc::kSlotShadow);
                shadow->SetEnabled(true);
                shadow->SetBlur(blur);
            }
        },
        false);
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
