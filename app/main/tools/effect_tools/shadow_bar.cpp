/*
 * Connects the shadow settings of the selected shapes to their controls. Each control passes its
 * own value to a routine of its own, so no handler has to read the others, and the buttons apply
 * or cancel the shadow as a whole.
 */
#include "app/main/tools/effect_tools/shadow_bar.h"

#include "app/main/main_context.h"
#include "app/main/tools/tool_binding.h"
#include "app/main/tools/tool_conventions.h"
#include "app/services/routines/effect_routines.h"
#include "app/services/routines/routine_state.h"

using namespace tools;

void BindShadowBar(IMainContext& context)
{
    OnSlider(context, "XTBShadowOpacity2",
             [&context](int value) { svc::SetSelectionShadowIntensity(context.Document(), value); });
    OnColor(context, "CcbShadowColor",
            [&context](TColor color) { svc::SetSelectionShadowColor(context.Document(), color); });
    OnSlider(context, "XTBShadowBlurRadious",
             [&context](int value) { svc::SetSelectionShadowBlur(context.Document(), value); });
    // The slider of the "Horizontal Position" row moves the shadow across.
    OnSlider(context, "XTBShadowVPosition",
             [&context](int value) { svc::SetSelectionShadowDeltaX(context.Document(), value); });
    // The counterpart of the slider above: despite the H in its name it sets DeltaY, so the two
    // must not be swapped to match their names.
    OnSlider(context, "XTBShadowHPosition",
             [&context](int value) { svc::SetSelectionShadowDeltaY(context.Document(), value); });
    OnClick(context, "AdvGbEShadowApply", [&context] { ApplyBar(context, -1); });
    // One Cancel covers all five settings through the shadow slot, and asks for the opacity to be
    // restored too.
    OnClick(context, "AdvGbEShadowCancel",
            [&context] { CancelBar(context, svc::kSlotShadow, TRestore::Opacity); });
}
