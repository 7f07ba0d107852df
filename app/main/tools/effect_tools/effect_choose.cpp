/*
 * Shows one effect tool bar at a time, chosen by the text of a menu item. The bind function
 * attaches the menu, and its callback finds the item's row and passes the bar's name and width on.
 */
#include "app/main/tools/effect_tools/effect_choose.h"

#include "app/main/main_context.h"
#include "app/main/tools/tool_binding.h"

namespace {

using tools::TBarChoice;

constexpr TBarChoice kTools[] = {
    {"Shadow", "AdvToolBarShadowTool", 885},      {"Frame", "AdvToolBarFrameTool", 589},
    {"Blur", "AdvToolBarBlurTools", 650},         {"Emboss", "AdvToolBarEmbossTool", 400},
    {"Polygon Mask", "AdvToolBarMaskTools", 345}, {"Sepia", "AdvToolBarSepiaTool", 400},
};

// Repeats the bar names of kTools; a bar added there has to be added here too, or it would not be
// hidden when another is chosen.
constexpr const char* kBars[] = {"AdvToolBarShadowTool", "AdvToolBarFrameTool", "AdvToolBarBlurTools",
                                 "AdvToolBarEmbossTool", "AdvToolBarMaskTools", "AdvToolBarSepiaTool"};

} // namespace

void ChooseEffectTool(IMainContext& context, const QString& item)
{
    // Text that matches no row changes nothing, so the bar shown before stays.
    if (const TBarChoice* choice = tools::FindChoice(kTools, item))
        tools::ShowOneBar(context, kBars, choice->Bar, choice->Width);
}

void BindEffectChoose(IMainContext& context)
{
    tools::AttachChooseMenu(context, "AdvGMbChooseEffect", "AdvPMEffectSelect", kTools,
                            [&context](const QString& item) { ChooseEffectTool(context, item); });
}
