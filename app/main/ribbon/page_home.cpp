// The Home page: the frame commands.
#include "app/main/ribbon/ribbon.h"
#include "app/main/ribbon/ribbon_pages.h"

using namespace ctl;

namespace {

// AddPage turns each table like this one into the controls of a single tool bar.
const TControlSpec kProject[] = {
    Button("AdvGlowButton20", "New", "Start a new project from the start page"),
};

// The Break entries split the five buttons into groups of two, two and one, and the order of the
// entries is the order in which they are handed to BuildControls.
const TControlSpec kClipboard[] = {
    Button("AdvGlowButtonPaste", "Paste"), Button("AdvGlowButtonCut", "Cut"),   Break(),
    Button("AdvGlowButtonUndo", "Undo"),   Button("AdvGlowButtonCopy", "Copy"), Break(),
    Button("AdvGlowButtonRedo", "Redo"),
};

const TControlSpec kEdit[] = {
    Button("AdvGlowButtonDelete", "Delete"),     Button("AdvGlowButtonGroup", "Group"),    Break(),
    Button("AdvGlowButtonClone", "Clone"),       Button("AdvGlowButtonUGroup", "Ungroup"), Break(),
    Button("AdvGlowButtonSelect", "Select All"),
};

const TControlSpec kArrange[] = {
    MenuButton("AdvGlowMenuButtonLock", "Lock"), MenuButton("AdvGlowMenuButtonFront", "Front"), Break(),
    MenuButton("AdvGlowMenuButtonHide", "Hide"), MenuButton("AdvGlowMenuButtonBack", "Back"),   Break(),
    SplitButton("AdvGlowMenuButton3", "Align"),
};

const TControlSpec kTools[] = {
    Button("AdvGlowButton6", "Zoom In"),   Button("AdvGlowButton3", "Fit to Screen"),  Break(),
    Button("AdvGlowButton10", "Zoom Out"), Button("AdvGlowButton5", "Fit Page Width"), Break(),
    Wide(EditCombo("AdvcbZoom", ""), 80),
};

const TControlSpec kFont[] = {
    Wide(FontCombo("AdvHomeTextFont11"), 160),
};

const TControlSpec kLayers[] = {
    Text("Objects of the canvas,"),
    Break(),
    Text("front to back"),
};

// An array needs at least one element, so the bars without controls share this one-entry table.
const TControlSpec kNone[] = {Text("")};

// The bars stand on the page from left to right in this order. A width of 0 leaves a bar at its
// own width, and the option button is set for Tools and Layers. Each entry refers to its control
// table without copying it, so the tables have to be static like these.
const TRibbonBarSpec kBars[] = {
    {"AdvToolBarProject", "Project", false, 0, false, kProject},
    {"AdvToolBarClipboard", "Clipboard", false, 0, false, kClipboard},
    {"AdvToolBarEdit", "Edit", false, 0, false, kEdit},
    {"AdvToolBarArrange", "Arrange", false, 0, false, kArrange},
    {"AdvToolBarTools", "Tools", true, 0, false, kTools},
    {"AdvToolBarFont", "Font", false, 0, false, kFont},
    {"AdvToolBarLayers", "Layers", true, 0, false, kLayers},
    // Containers of the older layout; hidden at start and never shown.
    {"AdvToolBarContainer1", "", false, 0, true, kNone},
    {"AdvToolBarContainer2", "", false, 0, true, kNone},
    {"AdvToolBarContainer4", "", false, 0, true, kNone},
    {"AdvToolBarContainer6", "", false, 0, true, kNone},
    {"ContainerWH", "", false, 0, true, kNone},
};

} // namespace

// BuildRibbonPages must call this first: a page's index comes from the order of the AddPage calls,
// and TRibbon::kHome is 0.
void BuildHomePage(TRibbon& ribbon, TControlIndex& index)
{
    ribbon.AddPage(QStringLiteral("AdvToolBarPageHome"), QStringLiteral("Home"), kBars, index);
}
