/*
 * Forwards one slider's value to the sepia routine for the selected shapes, and binds the buttons
 * that apply or cancel it.
 */
#include "app/main/tools/effect_tools/sepia_bar.h"

#include "app/main/main_context.h"
#include "app/main/tools/tool_binding.h"
#include "app/main/tools/tool_conventions.h"
#include "app/services/routines/effect_routines.h"
#include "app/services/routines/routine_state.h"

using namespace tools;

void BindSepiaBar(IMainContext& context)
{
    OnSlider(context, "SepiaTrackbar",
             [&context](int value) { svc::SetSelectionSepia(context.Document(), value); });
    OnClick(context, "btnSepiaApply", [&context] { ApplyBar(context, -1); });
    // Cancel names only the sepia slot and, with TRestore::None, asks for nothing further to be
    // restored.
    OnClick(context, "btnSepiaCancel", [&context] { CancelBar(context, svc::kSlotSepia, TRestore::None); });
}
