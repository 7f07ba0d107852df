/*
 * Draws a frame around the selected shapes from one colour and three measurements. Every control
 * leads to the same helper, which reads all four settings and sends them in one call; the buttons
 * then apply or cancel the frame.
 */
#include "app/main/tools/effect_tools/frame_bar.h"

#include "app/main/main_context.h"
#include "app/main/tools/tool_binding.h"
#include "app/main/tools/tool_conventions.h"
#include "app/services/routines/effect_routines.h"
#include "app/services/routines/routine_state.h"

using namespace tools;

namespace {
// Slider positions are whole numbers and are converted to float for the routine. Its three float
// arguments go by position, width, spacing, radius, so swapping two of them would still compile.
void ApplyFrame(IMainContext& context)
{
    svc::SetSelectionFrame(context.Document(), ColorOf(context, "CcbFrameColor"),
                           float(Position(context, "XiTrackBarFrameWidth")),
                           float(Position(context, "XiTrackBarFrameSpacing")),
                           float(Position(context, "XiTrackBarFrameRadius")));
}
} // namespace

void BindFrameBar(IMainContext& context)
{
    OnColor(context, "CcbFrameColor", [&context](TColor) { ApplyFrame(context); });
    for (const char* name : {"XiTrackBarFrameWidth", "XiTrackBarFrameSpacing", "XiTrackBarFrameRadius"})
        OnSlider(context, name, [&context](int) { ApplyFrame(context); });
    OnClick(context, "AdvGBEFrameApply", [&context] { ApplyBar(context, -1); });
    OnClick(context, "AdvGbEFrameCancel",
            [&context] { CancelBar(context, svc::kSlotFrame, TRestore::None); });
}
