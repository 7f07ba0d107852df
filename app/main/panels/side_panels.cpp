/*
 * Builds the tool frames for shapes, text, colors and effects from data. A control table describes
 * the contents of each frame, kPanels pairs the tables with frame names, and BuildSidePanels walks
 * that list to make the frames inside one hidden host. The frames are added to the control index,
 * which BuildControls also receives for their controls. A new frame needs a control table and a
 * row in kPanels.
 */
#include "app/main/panels/side_panels.h"

#include "app/main/control_index.h"
#include "app/main/control_table.h"

#include <QFrame>
#include <QVBoxLayout>
#include <span>

using namespace ctl;

namespace {

// Both scale sliders begin their range at 1, so 0 cannot be chosen.
const TControlSpec kToolObject[] = {
    Check("chkPreserveAspect", "Preserve Aspect Ratio"),
    Button("btnObjectFlipH", "Flip Horizontal"),
    Button("btnObjectFlipV", "Flip Vertical"),
    Dial("dialNewRotateObject"),
    Slider("tbarOpacitygeneral", 0, 255, 255),
    Slider("tbarObjectOPacity3", 0, 255, 255),
    Slider("tbarScaleWidth", 1, 1400, 1),
    Slider("tbarScaleHeight", 1, 1400, 1),
};
const TControlSpec kNormalText[] = {
    Dial("dialTextNormalNewRotate"),    Slider("tbarTextopacity", 0, 255, 155),
    Slider("tbarTextscale", 0, 96, 12), Slider("tbarTextXdip", -20, 20),
    Slider("tbarTextYdisp", -20, 20),
};
const TControlSpec kTextOutline[] = {
    Check("chkTextOutline", "Text Outline"),
};
const TControlSpec kCharWidth[] = {
    Text("Character Width"),
};
const TControlSpec kCurvedText[] = {
    Text("Curved Text"),
};
const TControlSpec kMemoText[] = {
    Check("chkWordWrap", "Word Wrap"),
};
const TControlSpec kProjectiveText[] = {
    Text("Projective Text"),
};
const TControlSpec kWavyText[] = {
    Slider("tbarWavyTextVertW", 0, 20), Slider("tbarWavyTextVertA", 0, 10),
    Slider("tbarWavyTextVertS", 0, 20), Slider("tbarWavyTextHorW", 0, 20),
    Slider("tbarWavyTextHorA", 0, 10),  Slider("tbarWavyTextHorS", 0, 20),
};
// The choices of a combo box are given as one string, parted by vertical bars.
const TControlSpec kTextCommon[] = {
    Combo("cmbSpecialfonts", "System Fonts|Special Fonts"),
    Check("chkTextautosize", "Auto Size"),
};
// The captions Mirror and Flip occur twice under different names, so only the object name tells
// these buttons apart.
const TControlSpec kTextFormat[] = {
    Toggle("btnTextBold", "B"),           Toggle("btnTextItalic", "I"),
    Toggle("btnTextUnderline", "U"),      Toggle("btnTextStrikeOut", "S"),
    Toggle("btnTextLeftAlign", "Left"),   Toggle("btnTextCenterAlign", "Center"),
    Toggle("btnTextRightAlign", "Right"), Toggle("btnTextHFlip", "Mirror"),
    Toggle("btnTextVFlip", "Flip"),       Toggle("btnTextFlipH", "Mirror"),
    Toggle("btnTextFlipV", "Flip"),
};
const TControlSpec kAdvAlignment[] = {
    Text("Alignment"),
};
const TControlSpec kLineShape[] = {
    Text("Line"),
};
const TControlSpec kRoundRect[] = {
    Text("Rounded Rectangle"),
};
const TControlSpec kStar[] = {
    Text("Star"),
};
const TControlSpec kPolygonColor[] = {
    Color("cpbFillColor"),
};
const TControlSpec kColorSolid[] = {
    Slider("tbarOpacity", 0, 255, 255),
};
const TControlSpec kColorGradient[] = {
    Combo("cmbGradientpreset", nullptr),
    Slider("tbarGradientalpha1", 0, 255, 255),
    Slider("tbarGradientalpha2", 0, 255, 255),
};
const TControlSpec kColorImage[] = {
    Text("Picture"),
};
const TControlSpec kBrightnessContrast[] = {
    Text("Brightness and Contrast"),
};
const TControlSpec kHsl[] = {
    Text("Hue, Saturation and Lightness"),
};
// This opacity runs to 1000 while the other opacity sliders run to 255, so values cannot pass
// between them unscaled: 255, the full value there, is about a quarter here.
const TControlSpec kShadow[] = {
    Slider("tbarShadowopacity", 0, 1000, 700),
    Slider("tbarShadowhdisp", -20, 20),
    Slider("tbarShadowvdisp", -20, 20),
};
const TControlSpec kFrames[] = {
    Slider("tbarObjectFrameWidth", 0, 10),
    Slider("tbarObjectFrameSpacing", 0, 20),
    Slider("tbarObjectFrameRadius", 0, 25),
};
const TControlSpec kBlur[] = {
    Slider("tbarBlurradius", 1, 1000, 1),
};
const TControlSpec kEmboss[] = {
    Slider("tbarEmbossHeight", 0, 100),
};
const TControlSpec kOutline[] = {
    Text("Outline"),
};

// The span only refers to a table and carries its length, so tables of different sizes fit one
// list: kToolObject gives 8 entries, kStar gives 1. The tables must outlive it, which holds as
// they are constants of this file.
struct TPanelSpec {
    const char* Name;
    std::span<const TControlSpec> Controls;
};

// The order here is the order of the frames from the top. Each name becomes an object name letter
// for letter, so a changed spelling breaks any lookup by the old one.
const TPanelSpec kPanels[] = {
    {"panelToolObject", kToolObject},
    {"panelToolsNormalText", kNormalText},
    {"panelToolsTextOutLine", kTextOutline},
    {"PanelToolsCharWidth", kCharWidth},
    {"panelToolsCurvedText", kCurvedText},
    {"panelToolsMemoText", kMemoText},
    {"panelToolsProjectiveText", kProjectiveText},
    {"panelToolsWavyText", kWavyText},
    {"panelToolsTextCommon", kTextCommon},
    {"panelTextFormatToolbar", kTextFormat},
    {"panelToolsAdvAllignment", kAdvAlignment},
    {"panelLineShape", kLineShape},
    {"panelRoundRentangle", kRoundRect},
    {"panelStar", kStar},
    {"panelPolygonColor", kPolygonColor},
    {"panelColorSolid", kColorSolid},
    {"panelColorGradient", kColorGradient},
    {"panelColorImage", kColorImage},
    {"panelBrightnessContrast", kBrightnessContrast},
    {"panelHSL", kHsl},
    {"panelObjectShadow", kShadow},
    {"panelObjectFrames", kFrames},
    {"panelObjectBlur", kBlur},
    {"panelObjectEmboss", kEmboss},
    {"panelObjectOutline", kOutline},
};

} // namespace

QWidget* BuildSidePanels(QWidget* parent, TControlIndex& index)
{
    auto* host = new QWidget(parent);
    host->setObjectName(QStringLiteral("pnlSideTools"));
    // An explicit hide keeps the host out of sight when its parent is shown, and the frames with
    // it while they stay inside.
    host->hide();
    auto* layout = new QVBoxLayout(host);
    for (const TPanelSpec& spec : kPanels) {
        auto* panel = new QFrame(host);
        panel->setObjectName(QString::fromLatin1(spec.Name));
        index.Add(panel);
        BuildControls(panel, spec.Controls, index);
        layout->addWidget(panel);
    }
    // The parent, if there is one, owns the host and deletes it.
    return host;
}
