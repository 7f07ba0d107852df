/*
 * Passes one slider's value straight to the emboss routine for the selected shapes, with buttons
 * to apply or cancel the change.
 */
#include "app/main/tools/effect_tools/emboss_bar.h"

#include "app/main/main_context.h"
#include "app/main/tools/tool_binding.h"
#include "app/main/tools/tool_conventions.h"
#include "app/services/routines/effect_routines.h"
#include "app/services/routines/routine_state.h"

using namespace tools;

void BindEmbossBar(IMainContext& context)
{
    OnSlider(context, "XiTrackBarEmbossHeight",
             [&context](int value) { svc::SetSelectionEmboss(context.Document(), value); });
    OnClick(context, "AdvGbEmbossApply", [&context] { ApplyBar(context, -1); });
    // Cancel works on the emboss slot and also requests the opacity back, which the slider handler
    // here does not set.
    OnClick(context, "AdvGbEmbossCancel",
            [&context] { CancelBar(context, svc::kSlotEmboss, TRestore::Opacity); });
}
