/*
 * Applies one plain colour to the selection from two separate colour buttons. The bar's button
 * changes the shapes and leaves the finish to Apply or Cancel, while the dock's button completes
 * an undo step at once. Either can also open the palettes dialog, which is started through a
 * replaceable function after the picked colour has been set from the button.
 */
#include "app/main/tools/colour_tools/solid_bar.h"

#include "app/dialogs/colour/frm_solid_colors.h"
#include "app/main/main_context.h"
#include "app/main/ribbon/ribbon.h"
#include "app/main/tools/tool_binding.h"
#include "app/main/tools/tool_conventions.h"
#include "app/services/colour/picked_color.h"
#include "app/services/routines/effect_routines.h"
#include "app/services/routines/effect_steps.h"
#include "app/services/routines/routine_state.h"
#include "engine/document/dtp_document.h"

namespace {

using namespace tools;

void OpenPalettes(IMainContext& context, const char* colorButton)
{
    // Target and starting colour are shared state and have to be set before the runner, which
    // blocks until the modal dialog closes.
    svc::SetPickedColorTarget(0);
    svc::SetPickedColor(ColorOf(context, colorButton));
    // An empty std::function throws when called, so a runner that has been cleared simply opens
    // nothing.
    if (PalettesRunner())
        PalettesRunner()(1);
}

} // namespace

std::function<int(int page)>& PalettesRunner()
{
    // Built on the first call and kept for the whole run. As a reference to it is returned,
    // assigning to the result replaces the dialog for later callers.
    static std::function<int(int)> runner = [](int page) { return ShowPalettes(page); };
    return runner;
}

void BindSolidBar(IMainContext& context)
{
    OnColor(context, "CbMonoColor",
            [&context](TColor color) { svc::SetSelectionSolidColor(context.Document(), color); });
    // The dock's colour has no Apply or Cancel: each colour is an undo step of its own.
    OnColor(context, "CcoObjectColor", [&context](TColor color) {
        // Fetched when the colour changes, not at binding time, so the step and the colour routine
        // both work on the document that is current then.
        TdtpDocument& document = context.Document();
        svc::SingleEffectStep(document, [&] { svc::SetSelectionSolidColor(document, color); });
    });
    OnClick(context, "AdvGlowMenuButtonColor", [&context] { OpenPalettes(context, "CbMonoColor"); });
    OnClick(context, "AdvGlowButton32", [&context] { OpenPalettes(context, "CcoObjectColor"); });
    // The bar's option button opens the palettes as AdvGlowMenuButtonColor does. It is connected
    // directly, so the handler adds Quietly itself; with the bar as context object the connection
    // ends when the bar is destroyed.
    auto* bar = context.Control<TRibbonToolBar>(QStringLiteral("AdvToolBarSolid"));
    QObject::connect(bar, &TRibbonToolBar::OptionClicked, bar,
                     [&context] { Quietly([&] { OpenPalettes(context, "CbMonoColor"); }); });
    OnClick(context, "AdvGbSolidApply", [&context] {
        // The baselines are recorded for the shapes selected at this moment, before ApplyBar
        // finishes the edit.
        RecordSolidBaselines(context, context.Document().SelectedShapes());
        ApplyBar(context, svc::kSlotMonoGradient);
    });
    OnClick(context, "AdvGbSilidCancel",
            [&context] { CancelBar(context, svc::kSlotGradient, TRestore::Solid); });
}
