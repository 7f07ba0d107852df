// The Insert page: shapes, text, pictures and the canvases of the project.
#include "app/main/ribbon/ribbon.h"
#include "app/main/ribbon/ribbon_pages.h"

using namespace ctl;

namespace {

const TControlSpec kShapes[] = {
    Wide(IconList("LvShapesList", "Shapes&Images"), 330),
};

// The gallery is an entry of the table like the buttons, so it is built together with the bar and
// merely starts hidden, with its width of 200 already set.
const TControlSpec kText[] = {
    Button("BtnTxtSimple", "Simple"),
    Button("BtnTxtCircular", "Circular"),
    Button("BtnTxtProjective", "Projective"),
    // The text gallery, shown by the bar's option button.
    Hidden(Wide(IconList("ListViewText"), 200)),
    Break(),
    Button("BtnTxtWavy", "Wavy"),
    Button("BtnTxtOutlline", "Outline"),
    Button("BtnTxtMemo", "Memo"),
    Break(),
    Text("Text"),
    Wide(Edit("txtCommonText", 0, "Type your text"), 150),
};

const TControlSpec kInsert[] = {
    Button("AdvGlowButtonPicture", "Picture"), SplitButton("AdvGlowButtonObject", "Object"), Break(),
    Button("GMBtnTagline", "Tagline"),         Button("btnInsertSymbol", "Symbol"),
};

const TControlSpec kCanvas[] = {
    Button("AdvGBtnNew", "New"),           Button("AdvGBtnEditName", " Edit Name"),
    Button("AdvGBtnPrevious", "Previous"), Break(),
    Button("AdvGBtnResize", "Resize"),     Button("AdvGBtnDelete", "Delete"),
    Button("AdvGBtnNext", "Next"),
};

// Parts of the older layout the shape gallery hides.
const TControlSpec kHidden[] = {
    Hidden(Frame("AdvPageControl1")),
    Hidden(Frame("ConceptInfoPanel")),
};

// The last bar is marked hidden, yet AddPage still builds its two frames and hands them the
// control index, so code that looks them up by name does not depend on their being visible.
const TRibbonBarSpec kBars[] = {
    {"AdvToolBarShapes", "Shapes", false, 0, false, kShapes},
    {"AdvToolBarText", "Text", true, 0, false, kText},
    {"AdvToolBarInsert", "Insert", false, 0, false, kInsert},
    {"AdvToolBarNCCanvas", "New Concept Canvas", true, 0, false, kCanvas},
    {"AdvToolBarInsertHidden", "", false, 0, true, kHidden},
};

} // namespace

// This has to be the second page added, because TRibbon::kInsert is 1 and AddPage numbers the
// pages in the order of its calls.
void BuildInsertPage(TRibbon& ribbon, TControlIndex& index)
{
    ribbon.AddPage(QStringLiteral("AdvToolBarPageInsert"), QStringLiteral("Insert"), kBars, index);
}
