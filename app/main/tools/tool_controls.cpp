/*
 * Joins the whole tool area to its operations by handing one context to each group's binding
 * function in turn. Qt runs the slots of a signal in the order they were connected, so the order
 * of the calls decides which group answers first when two listen to the same control. It is meant
 * to run once: another run would connect the value boxes and sliders again and repeat their work
 * on each signal.
 */
#include "app/main/tools/tool_controls.h"

#include "app/main/tools/canvas_tools.h"
#include "app/main/tools/colour_tools/brightness_bar.h"
#include "app/main/tools/colour_tools/colour_choose.h"
#include "app/main/tools/colour_tools/gradient_bar.h"
#include "app/main/tools/colour_tools/hsl_bar.h"
#include "app/main/tools/colour_tools/picture_bar.h"
#include "app/main/tools/colour_tools/solid_bar.h"
#include "app/main/tools/effect_tools/blur_bar.h"
#include "app/main/tools/effect_tools/effect_choose.h"
#include "app/main/tools/effect_tools/emboss_bar.h"
#include "app/main/tools/effect_tools/frame_bar.h"
#include "app/main/tools/effect_tools/mask_bar.h"
#include "app/main/tools/effect_tools/sepia_bar.h"
#include "app/main/tools/effect_tools/shadow_bar.h"
#include "app/main/tools/frame_controls.h"
#include "app/main/tools/object_tools.h"
#include "app/main/tools/shape_tools.h"
#include "app/main/tools/text_tools.h"
#include "app/main/tools/tool_conventions.h"
#include "app/main/tools/value_boxes.h"

void BindToolControls(IMainContext& context)
{
    // Value boxes first: a slider's box shows its position before the handler's mirrors move.
    BindValueBoxes(context);
    // Connects the shared opacity sliders before the groups below, so a handler that a later group
    // adds to one of them runs after the selection's opacity is set.
    tools::BindToolConventions(context);
    BindObjectTools(context);
    BindFrameControls(context);
    BindShapeTools(context);
    BindTextTools(context);
    BindColourChoose(context);
    BindSolidBar(context);
    BindHslBar(context);
    BindPictureBar(context);
    BindGradientBar(context);
    BindBrightnessBar(context);
    BindEffectChoose(context);
    BindShadowBar(context);
    BindFrameBar(context);
    BindBlurBar(context);
    BindEmbossBar(context);
    BindMaskBar(context);
    BindSepiaBar(context);
    BindCanvasTools(context);
}
