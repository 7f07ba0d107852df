/*
 * Ties two sliders and a pair of buttons to the selected shapes. Moving either slider sends both
 * current positions to the effect routine, while Apply and Cancel act on the one slot the two
 * settings share.
 */
#include "app/main/tools/colour_tools/brightness_bar.h"

#include "app/main/main_context.h"
#include "app/main/tools/tool_binding.h"
#include "app/main/tools/tool_conventions.h"
#include "app/services/routines/effect_routines.h"
#include "app/services/routines/routine_state.h"

using namespace tools;

void BindBrightnessBar(IMainContext& context)
{
    // The value handed to the callback is ignored and both sliders are read afresh, since the
    // routine takes the pair: a move of one has to carry the other's setting along.
    for (const char* name : {"XTBBrightness", "XTBContrast"})
        OnSlider(context, name, [&context](int) {
            svc::SetSelectionBrightnessContrast(context.Document(), Position(context, "XTBBrightness"),
                                                Position(context, "XTBContrast"));
        });
    OnClick(context, "AdvGbBrigthApply", [&context] { ApplyBar(context, svc::kSlotBrightContr); });
    OnClick(context, "AdvGbBrightCancel",
            [&context] { CancelBar(context, svc::kSlotBrightContr, TRestore::None); });
}
