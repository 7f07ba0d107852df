// The Effects page: one effect tool bar at a time, chosen from its Effects menu.
#include "app/main/ribbon/ribbon.h"
#include "app/main/ribbon/ribbon_pages.h"

using namespace ctl;

namespace {

// The choosing bar holds only this button; the effects' own controls are in the tables that
// follow.
const TControlSpec kChoose[] = {
    MenuButton("AdvGMbChooseEffect", "Effects"),
};

// The two opacity sliders use different scales: 255 is the top of the first but only about a
// quarter of the second, which ends at 1000. The empty Text in the second group brings Cancel to
// seventh place, the same as Apply in the first.
const TControlSpec kShadow[] = {
    Text("Opacity"),
    Slider("XTBShadowOpacity", 0, 255, 255),
    Edit("txtEffectShadowOpacity", 3),
    Text("Shadow Opacity"),
    Slider("XTBShadowOpacity2", 0, 1000, 700),
    Edit("txtEffectShadowSOpacity", 3),
    Button("AdvGbEShadowApply", "Apply"),
    Break(),
    Text("Shadow Color"),
    Color("CcbShadowColor"),
    Text(""),
    Text("Blur Radius"),
    Slider("XTBShadowBlurRadious", 0, 1000, 1),
    Edit("txtEffectShadowBlurRad", 4),
    Button("AdvGbEShadowCancel", "Cancel"),
    Break(),
    Text("Horizontal Position"),
    Slider("XTBShadowVPosition", -20, 20),
    Edit("txtEffectShadowVposition", 2),
    Text("Veritical Position"),
    Slider("XTBShadowHPosition", -20, 20),
    Edit("txtEffectShadowHposition", 2),
};

// The three sliders all start at 0 but end at 10, 20 and 25, so a value of one cannot be passed to
// another unchecked.
const TControlSpec kFrame[] = {
    Text("Color"),
    Color("CcbFrameColor"),
    Text("Width"),
    Slider("XiTrackBarFrameWidth", 0, 10),
    Edit("txtFrameWidthBox", 2),
    Button("AdvGBEFrameApply", "Apply"),
    Break(),
    Text("Spacing"),
    Slider("XiTrackBarFrameSpacing", 0, 20),
    Edit("txtFrameSpacingBox", 2),
    Text("Radius"),
    Slider("XiTrackBarFrameRadius", 0, 25),
    Edit("txtFrameRadiusBox", 2),
    Button("AdvGbEFrameCancel", "Cancel"),
};

// The radius starts at 1, so the slider cannot ask for a blur of zero. Two empty Texts stand in
// for the colour label and picker of the first group, which makes Cancel sixth like Apply.
const TControlSpec kBlur[] = {
    Text("Opacity"),
    Slider("XiTrackBarBlurOpacity", 0, 255, 255),
    Edit("txtEffectBlurOpacity", 3),
    Text("Blur Color"),
    Color("CcbBlurColor"),
    Button("AdvGbEBlurApply", "Apply"),
    Break(),
    Text("Blur Radius"),
    Slider("XiTrackBarBlurRadius", 1, 1000, 1),
    Edit("txtEffectBlurRadious", 4),
    Text(""),
    Text(""),
    Button("AdvGbEBlurCancel", "Cancel"),
};

// Three empty Texts match the label, slider and edit of the first group, so that Cancel is the
// fourth entry just as Apply is.
const TControlSpec kEmboss[] = {
    Text("Height"),
    Slider("XiTrackBarEmbossHeight", 0, 100),
    Edit("txtEffectEmbossHeight", 3),
    Button("AdvGbEmbossApply", "Apply"),
    Break(),
    Text(""),
    Text(""),
    Text(""),
    Button("AdvGbEmbossCancel", "Cancel"),
};

// The mask bar has no Apply, slider or edit: its buttons are three shapes and a Cancel, two in
// each group.
const TControlSpec kMask[] = {
    Button("btnStarMask", "Star"),           Button("btnEllipseMask", "Ellipse"), Break(),
    Button("btnRndMask", "Round Rectangle"), Button("AdvGlowButton16", "Cancel"),
};

// Apply and Cancel stand side by side in one group here, so no empty Text is needed to line them
// up.
const TControlSpec kSepia[] = {
    Text("Sepia"),
    Break(),
    Text("Depth"),
    Slider("SepiaTrackbar", 0, 100),
    Edit("txtSepiaWidth", 3),
    Button("btnSepiaApply", "Apply"),
    Button("btnSepiaCancel", "Cancel"),
};

// The names in the first column identify the bars; the captions are display text.
const TRibbonBarSpec kBars[] = {
    {"AdvToolBarEffectChoose", "Choose", false, 0, false, kChoose},
    {"AdvToolBarShadowTool", "Shadow Tools", false, 885, false, kShadow},
    {"AdvToolBarFrameTool", "Frame Tools", false, 589, true, kFrame},
    {"AdvToolBarBlurTools", "Blur Tools", false, 650, true, kBlur},
    {"AdvToolBarEmbossTool", "Emboss Tools", false, 400, true, kEmboss},
    {"AdvToolBarMaskTools", "Mask Tools", false, 345, true, kMask},
    {"AdvToolBarSepiaTool", "Caption Tools", false, 400, true, kSepia},
};

} // namespace

void BuildEffectsPage(TRibbon& ribbon, TControlIndex& index)
{
    // None of these tables holds a magnifier frame, so unlike the Canvas and Color pages nothing
    // has to be added once the page is built.
    ribbon.AddPage(QStringLiteral("AdvToolBarPageEffects"), QStringLiteral("Effects"), kBars, index);
}
