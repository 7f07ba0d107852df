// The Canvas page: the tools of the selected object and of the canvas.
#include "app/main/ribbon/ribbon.h"
#include "app/main/ribbon/ribbon_pages.h"

using namespace ctl;

namespace {

// The empty Text in the last group stands where the first two groups have their Color, so the
// opacity slider and its edit are third and fourth there as well.
const TControlSpec kShapeTools[] = {
    Text("Outline"),
    Color("CpbshapesOutlineColor"),
    Slider("XTBShapesOutlineWidth", 0, 25),
    Edit("txtShapesOWidthValue", 3),
    Check("CbShapesOutline", "Polygon Outline"),
    Button("AdvGlowButton29", "Mirror"),
    Break(),
    Text("Fill"),
    Color("CpbshapesFillColor"),
    Slider("XTBShapesfillOpacity", 0, 255, 255),
    Edit("txtshapesFillOpacityValue", 3),
    Check("CbShapesFillColor", "Polygon Fill"),
    Button("AdvGlowButton28", "Flip"),
    Break(),
    Text("Opacity"),
    Text(""),
    Slider("XTBShapesOpacity", 0, 255, 255),
    Edit("txtShapesOpacityValue", 3),
};

// Break() parts the four style toggles, the three alignments and the view buttons. The table
// itself does not tie the alignments together as alternatives.
const TControlSpec kTextTools[] = {
    Toggle("tbtnBoldN", "B", "Bold"),
    Toggle("tbtnItalicsN", "I", "Italics"),
    Toggle("tbtnUnderlineN", "U", "Underline"),
    Toggle("tbtnStrikeoutN", "S", "Strikeout"),
    Break(),
    Toggle("taLeftJustifyN", "Left", "Align Left"),
    Toggle("taCenterN", "Center", "Align Center"),
    Toggle("taRightJustifyN", "Right", "Align Right"),
    Break(),
    Button("tbtnZoomInN", "Zoom In"),
    Button("tBtnZoomOutN", "Zoom Out"),
    Button("dxBarButton7", "Fit to Screen"),
    Button("dxBarButton18", "Fit Page Width"),
};

// Both size sliders start at 1, so they cannot give an object a width or height of zero. In the
// opacity group the empty Text fills the place of the edit, which leaves Delete fourth, like
// Duplicate in the group before.
const TControlSpec kObjectTools[] = {
    Text("Width"),
    Slider("XTBObjectWidth", 1, 1400, 1),
    Edit("txtObjectWidthvalue", 3),
    Check("CbpreserveAspect", "Preserve Aspect Ratio"),
    Break(),
    Text("Height"),
    Slider("XTBObjectHeight", 1, 1400, 1),
    Edit("txtObjectHeightValue", 3),
    Button("AdvGlowButton11", "Duplicate"),
    Break(),
    Text("Opacity"),
    Slider("XTBObjectOpacity", 0, 255, 255),
    Text(""),
    Button("AdvGlowButton12", "Delete"),
};

// The frame must keep the name magPnl1, because BuildCanvasPage looks it up to put the magnifier's
// paint box inside.
const TControlSpec kCanvasTool[] = {
    Text("Canvas Color"),
    Color("cpbPicker1"),
    Frame("magPnl1", "Magnified image of pixels under the cursor "),
    Break(),
    Button("btncolPicker", "Color Picker"),
    Hidden(Slider("TrackR1", 0, 255)),
    Hidden(Slider("TrackG1", 0, 255)),
    Hidden(Slider("TrackB1", 0, 255)),
    Break(),
    Text("Work Space"),
    Color("cpbWindowColor"),
};

// The empty Text takes the place of a check box, so Rename is second in its group like Canvas and
// Resize.
const TControlSpec kLogoCanvas[] = {
    Check("ChkTransparent", "Transparent"),
    Button("AdvGlowButton15", "Canvas"),
    Break(),
    Check("chkShwGrid", "Show Grid "),
    Button("AdvGlowButton13", "Resize"),
    Break(),
    Text(""),
    Button("AdvGlowButton14", "Rename"),
};

// Each row refers to one of the tables above, so a new bar needs its control table defined before
// this point.
const TRibbonBarSpec kBars[] = {
    {"AdvFormatShape", "Shape Tools", true, 0, true, kShapeTools},
    {"AdvFormatText", "Text Tools", false, 0, true, kTextTools},
    {"AdvFormatObject", "Object Tools", false, 445, true, kObjectTools},
    {"AdvFormatCanvasTool", "Canvas Tool", false, 0, false, kCanvasTool},
    {"AdvToolBar4", "Logo Canvas", true, 0, false, kLogoCanvas},
};

} // namespace

void BuildCanvasPage(TRibbon& ribbon, TControlIndex& index)
{
    ribbon.AddPage(QStringLiteral("AdvToolBarPageCanvas"), QStringLiteral("Canvas"), kBars, index);
    // Has to follow AddPage, which creates the frame from kCanvasTool; before that the lookup
    // would have nothing to find.
    AddMagnifierBox(index, QStringLiteral("magPnl1"), QStringLiteral("magBox1"));
}
