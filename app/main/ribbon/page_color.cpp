// The Color page: one fill tool bar at a time, chosen from its Color menu.
#include "app/main/ribbon/ribbon.h"
#include "app/main/ribbon/ribbon_pages.h"

using namespace ctl;

namespace {

// The choosing bar holds this one button. The table gives it a name and a text, but no menu
// entries.
const TControlSpec kChoose[] = {
    MenuButton("ColorButton", "Color"),
};

// Control names are lookup keys exactly as spelled, capitals included: Apply is AdvGbSolidApply
// here but AdvGBSolid2Apply on the next bar. Changing a spelling breaks every lookup that uses it.
const TControlSpec kSolid[] = {
    Text("Select Color"),
    Color("CbMonoColor"),
    Break(),
    Button("AdvGlowMenuButtonColor", " Advanced  Palettes"),
    Break(),
    Button("AdvGbSolidApply", "Apply"),
    Button("AdvGbSilidCancel", "Cancel"),
};

// The outline and fill groups have the same six kinds of entry in the same order, so matching
// controls stand at matching places. Their scales differ: the outline width ends at 25, the fill
// opacity at 255.
const TControlSpec kSolid2[] = {
    Text("Outline Color"),
    Color("CcbOutlineColor"),
    Text("Outline Width"),
    Slider("XTROutlineWidth", 0, 25),
    Edit("TxtOutLineWidthValue", 3),
    Check("CbOutLine", "Polygon Outline"),
    Break(),
    Text("Fill Color"),
    Color("CcbFillColor"),
    Text("Fill Opacity"),
    Slider("XTRFillOpacity", 0, 255, 255),
    Edit("txtFillOpacityValue", 3),
    Check("cbfill", "Polygon Fill"),
    Break(),
    Button("AdvGBSolid2Apply", "Apply"),
    Button("AdvGBSolid2Cancel", "Cancel"),
};

// All three sliders reach equally far to both sides of 0, from -1000 to 1000. Apply and Cancel are
// the fourth entries of the first two groups; the lightness group has no button.
const TControlSpec kHsl[] = {
    Text("Hue"),
    Slider("XTBHue", -1000, 1000),
    Edit("txtHueValue", 4),
    Button("AdvGbHULApply", "Apply"),
    Break(),
    Text("Saturation"),
    Slider("XTBSaturation", -1000, 1000),
    Edit("txtSaturationValue", 4),
    Button("AdvGbHSlCancel", "Cancel"),
    Break(),
    Text("Lightness"),
    Slider("XTBLightness", -1000, 1000),
    Edit("txtLightnessValue", 4),
};

// The opacity has an edit beside its slider, while the two displacements, each from 0 to 100, have
// sliders only.
const TControlSpec kPicture[] = {
    Button("btnBroewsImage", "Add Texture"),
    Button("btnBroewsImage2", "Browse Image"),
    Wide(Edit("txtFileName", 0), 180),
    Check("CbImageTiled", "Tiled"),
    Break(),
    Text("Opacity"),
    Slider("XTBImageOpacity", 0, 255, 255),
    Edit("txtImageOpacityValue", 3),
    Button("AdvGbPitureApply", "Apply"),
    Break(),
    Text("H Disp"),
    Slider("XTBImageHdisp", 0, 100),
    Text("V Disp"),
    Slider("XTBImageVdisp", 0, 100),
    Button("AdvGbpitureCancel", "Cancel"),
};

// The first two groups hold eleven entries each, one group for each colour, and end with Apply and
// Cancel. An entry added to one needs a partner in the other, or an empty Text, to keep the two
// buttons at the same place.
const TControlSpec kGradient[] = {
    Text("Color1"),
    Color("CcbGradientColor1", "Custom"),
    Text("Saturation"),
    Slider("XTBgradientAlpha1", 0, 255, 255),
    Combo("CbgradientDirection", nullptr, 120),
    Text("Preview"),
    Swatch("PanelGradientC1"),
    Swatch("PanelGradientC2"),
    Radio("RepRed", "Red"),
    Radio("RepGreen", "Green"),
    Button("AdvGbGradientApply", "Apply"),
    Break(),
    Text("Color2"),
    Color("CcbGradientColor2", "Custom"),
    Text("Saturation"),
    Slider("XTBgradientAlpha2", 0, 255, 255),
    Combo("cbGradientFillmethod", nullptr, 120),
    Wide(Gradient("GradientTextpatten"), 60),
    Swatch("PanelGradientC3"),
    Swatch("PanelGradientC4"),
    Radio("RepBlue", "Blue"),
    Radio("RepAlpha", "Alpha"),
    Button("AdvGbGradientCancel", "Cancel"),
    Break(),
    Text("Replace"),
    Radio("RepAny", "Any"),
};

// Laid out like the hue bar: label, slider, edit and button, with the same range of -1000 to 1000.
const TControlSpec kBrightness[] = {
    Text("Brightness"),
    Slider("XTBBrightness", -1000, 1000),
    Edit("txtbrightnessValue", 4),
    Button("AdvGbBrigthApply", "Apply"),
    Break(),
    Text("Contrast"),
    Slider("XTBContrast", -1000, 1000),
    Edit("txtContrastValue", 4),
    Button("AdvGbBrightCancel", "Cancel"),
};

// MagPnl is looked up by BuildColorPage and must stay a frame. The entries wrapped in Hidden keep
// their names and ranges like visible ones.
const TControlSpec kPicker[] = {
    Button("bColorPicker", "Color Picker"),
    Frame("MagPnl", "Magnified image of pixels under the cursor "),
    Break(),
    Hidden(Slider("TrackR", 0, 255)),
    Hidden(Slider("TrackG", 0, 255)),
    Hidden(Slider("TrackB", 0, 255)),
    Hidden(Color("cpbPicker")),
};

// Two bars share the caption Solid, so only the name in the first column tells them apart.
const TRibbonBarSpec kBars[] = {
    {"AdvToolBarColorChoose", "Choose", false, 0, false, kChoose},
    {"AdvToolBarSolid", "Solid", true, 430, false, kSolid},
    {"AdvToolBarSolid2", "Solid", false, 605, true, kSolid2},
    {"AdvToolBarHSlight", "Hue/Saturation/Lightness", false, 490, true, kHsl},
    {"AdvToolBarPiture", "Fill with Picture", false, 650, true, kPicture},
    {"AdvToolBarGradient", "Gradient", false, 880, true, kGradient},
    {"AdvToolBarBrightness", "Brightness/Contrast", false, 455, true, kBrightness},
    {"AdvToolBarCPicker", "Color Picker", false, 205, true, kPicker},
};

} // namespace

void BuildColorPage(TRibbon& ribbon, TControlIndex& index)
{
    ribbon.AddPage(QStringLiteral("AdvToolBarPageColor"), QStringLiteral("Color"), kBars, index);
    // The frame comes from kPicker through AddPage, so this call must stay second.
    AddMagnifierBox(index, QStringLiteral("MagPnl"), QStringLiteral("MagBox"));
}
