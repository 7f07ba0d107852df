/*
 * Turns a menu item's text into the one tool bar to show. The bind function attaches the menu,
 * whose callback looks the text up in a table of captions, bar names and widths; the first
 * selected shape can then swap the bar for another.
 */
#include "app/main/tools/colour_tools/colour_choose.h"

#include "app/main/main_context.h"
#include "app/main/tools/tool_binding.h"
#include "engine/document/dtp_document.h"
#include "engine/shapes/dtp_polygon_shape.h"

namespace {

using tools::TBarChoice;

// Solid has to stay the first row, because ChooseColorTool recognises it by comparing the found
// row's address with that of kTools[0].
constexpr TBarChoice kTools[] = {
    {"Solid", "AdvToolBarSolid", 430},
    {"Hue/Saturation/Lightness", "AdvToolBarHSlight", 490},
    {"Fill With Picture", "AdvToolBarPiture", 650},
    {"Gradient", "AdvToolBarGradient", 880},
    {"Brightness/Contrast", "AdvToolBarBrightness", 455},
    {"Color Picker", "AdvToolBarCPicker", 205},
};

// Holds one bar more than kTools: AdvToolBarSolid2 has no menu item of its own, but must be listed
// to be hidden when another bar is chosen.
constexpr const char* kBars[] = {"AdvToolBarSolid",  "AdvToolBarSolid2",   "AdvToolBarHSlight",
                                 "AdvToolBarPiture", "AdvToolBarGradient", "AdvToolBarBrightness",
                                 "AdvToolBarCPicker"};

} // namespace

void ChooseColorTool(IMainContext& context, const QString& item)
{
    // An unknown item gives null and leaves the bars as they are. With nothing selected the cast
    // further down yields null too, so Solid then shows its ordinary bar.
    const TBarChoice* choice = tools::FindChoice(kTools, item);
    if (!choice)
        return;
    // Polygons have a Solid bar of their own.
    if (choice == &kTools[0] && dynamic_cast<TdtpPolygonShape*>(context.Document().GetSelection(0)))
        tools::ShowOneBar(context, kBars, "AdvToolBarSolid2", 605);
    else
        tools::ShowOneBar(context, kBars, choice->Bar, choice->Width);
}

void BindColourChoose(IMainContext& context)
{
    tools::AttachChooseMenu(context, "ColorButton", "AdvPopupMenuColor", kTools,
                            [&context](const QString& item) { ChooseColorTool(context, item); });
}
