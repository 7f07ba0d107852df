/*
 * Feeds three sliders into one colour adjustment of the selection. Any move sends all three
 * positions together, and Apply and Cancel act on the slot that belongs to this adjustment.
 */
#include "app/main/tools/colour_tools/hsl_bar.h"

#include "app/main/main_context.h"
#include "app/main/tools/tool_binding.h"
#include "app/main/tools/tool_conventions.h"
#include "app/services/routines/effect_routines.h"
#include "app/services/routines/routine_state.h"

using namespace tools;

void BindHslBar(IMainContext& context)
{
    // One handler serves all three sliders and ignores its own argument: the routine wants the
    // full triple, so the two sliders that did not move are read again.
    for (const char* name : {"XTBHue", "XTBSaturation", "XTBLightness"})
        OnSlider(context, name, [&context](int) {
            svc::SetSelectionHSL(context.Document(), Position(context, "XTBHue"),
                                 Position(context, "XTBSaturation"), Position(context, "XTBLightness"));
        });
    OnClick(context, "AdvGbHULApply", [&context] { ApplyBar(context, svc::kSlotHSL); });
    OnClick(context, "AdvGbHSlCancel", [&context] { CancelBar(context, svc::kSlotHSL, TRestore::None); });
}
