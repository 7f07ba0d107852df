/*
 * Sends a blur radius and colour to the selection whenever either control changes. Both handlers
 * go through one helper, and the buttons then apply or cancel the result.
 */
#include "app/main/tools/effect_tools/blur_bar.h"

#include "app/main/main_context.h"
#include "app/main/tools/tool_binding.h"
#include "app/main/tools/tool_conventions.h"
#include "app/services/routines/effect_routines.h"
#include "app/services/routines/routine_state.h"

using namespace tools;

namespace {
// Rereads both controls because the routine takes them together; a new colour therefore keeps the
// current radius, and a new radius the current colour.
void ApplyBlur(IMainContext& context)
{
    svc::SetSelectionBlur(context.Document(), Position(context, "XiTrackBarBlurRadius"),
                          ColorOf(context, "CcbBlurColor"));
}
} // namespace

void BindBlurBar(IMainContext& context)
{
    OnColor(context, "CcbBlurColor", [&context](TColor) { ApplyBlur(context); });
    OnSlider(context, "XiTrackBarBlurRadius", [&context](int) { ApplyBlur(context); });
    OnClick(context, "AdvGbEBlurApply", [&context] { ApplyBar(context, -1); });
    // Cancel names the blur slot and asks for the opacity to be restored as well.
    OnClick(context, "AdvGbEBlurCancel",
            [&context] { CancelBar(context, svc::kSlotBlur, TRestore::Opacity); });
}
