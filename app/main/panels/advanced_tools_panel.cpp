/*
 * Builds the Advanced Tools dock panel, a scroll area with a stack of captioned containers full of
 * controls. The control lists are data; kContainers gives each list a name, a caption and its
 * place in the stack, and the constructor passes them to BuildControls one after another. The host
 * of the stack has no layout, so the constructor sets the positions by hand and an event filter
 * keeps the widths in step with the view. ContainerNames gives out the names under which the
 * containers are built.
 */
#include "app/main/control_index.h"
#include "app/main/control_table.h"
#include "app/main/panels/dock_panels.h"
#include "app/widgets/wheel_guard.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <span>

using namespace ctl;

namespace {

// A row of the grid runs up to the next Break(), so the order of the entries is the layout. Here
// caption, slider and box share a row, for the width and again for the height.
const TControlSpec kAspect[] = {
    Text("Width"),
    Slider("XTBShapesWidth", 1, 1400, 1),
    Edit("TxtShapesWidthValue", 3),
    Break(),
    Text("Height"),
    Slider("XTBShapesHeight", 1, 1400, 1),
    Edit("TxtShapesHeightValue", 3),
    Break(),
    Check("CbAspectRatioShapes", "Preserve Aspect Ratio"),
};
const TControlSpec kDuplicate[] = {
    Button("AdvGlowButton7", "Duplicate"),
    Button("AdvGlowButton8", "Delete"),
};
const TControlSpec kRotate[] = {
    Dial("RadioDialAdvToolPanel"),
    // The dial starts at 180, angle 0, which its box shows as 0.
    Edit("txtAdvTPRotateValue", 3, "0"),
};
const TControlSpec kFlip[] = {
    Button("AdvGlowButton1", "Flip Horizontal"),
    Button("AdvGlowButton2", "Flip Vertical"),
};
const TControlSpec kOpacity[] = {
    Text("Opacity"),
    Slider("XTBAdvTPOpacity", 0, 255, 255),
    Edit("txtAdvTPOpacityValue", 3),
};
// The boxes on a line of their own: beside a slider's column their captions would not fit.
const TControlSpec kPolFill[] = {
    Check("cbAdvTPolFill", "Polygon Fill"),
    Break(),
    Color("cpbAdvPolFillCol"),
    Slider("XTBPolFillOpac", 0, 255, 255),
    Edit("txtAdvTOpacValue", 3),
};
const TControlSpec kPolOutline[] = {
    Check("CbAdvTpolyOut", "Polygon Outline"),
    Break(),
    Color("cpbAdvTOutCol"),
    Slider("XTBAdvTwidth", 0, 25),
    Edit("txtAdvTWidthV", 2),
};
const TControlSpec kStar[] = {
    Text("Edge Count"), Slider("XtbStarEdgeUnit", 5, 100, 5),      Edit("txtEdgeunitvalue", 3),  Break(),
    Text("Outer Edge"), Slider("XTBstarouterUnit", 1, 1000, 1000), Edit("TxtStarOutervalue", 4), Break(),
    Text("Inner Edge"), Slider("XTBStarInnnerUnit", 1, 1000, 384), Edit("txtInnerUnitValue", 4),
};
const TControlSpec kRect[] = {
    Text("Width"),  Slider("XTBCornerWidth", 0, 200),  Edit("txtCornerWidthVAlue", 3),  Break(),
    Text("Height"), Slider("XTBCornerHeight", 0, 200), Edit("TxtCornerHeightValue", 3),
};
// One list for both arrow boxes, so that a position in either stands for the same arrow.
#define FRESCOLA_ARROWS "NoArrow|Arrow|OpenArrow|StealthArrow|Diamond|Oval"
const TControlSpec kLine[] = {
    Text("Width"),
    Slider("XTBlinewidth", 0, 25),
    Edit("txtLineWidthValue", 2),
    Break(),
    Text("Arrow1"),
    Combo("CbArrowOne", FRESCOLA_ARROWS),
    Break(),
    Text("Width"),
    Slider("XTBArrowOneWidth", 0, 200),
    Edit("txtArrowOneWValue", 3),
    Break(),
    Text("Length"),
    Slider("XTBArrowOneLenght", 0, 200),
    Edit("txtArrowOneLValue", 3),
    Break(),
    Text("Arrow2"),
    Combo("CbArrowtwo", FRESCOLA_ARROWS),
    Break(),
    Text("Width"),
    Slider("XTBArrowTwoWidth", 0, 200),
    Edit("txtArrowTwoWValue", 3),
    Break(),
    Text("Length"),
    Slider("XTBArrowTwoLength", 0, 200),
    Edit("txtArrowTwoLValue", 3),
};
#undef FRESCOLA_ARROWS
const TControlSpec kPalette[] = {
    Color("CcoObjectColor"),
    Button("AdvGlowButton32", "Advanced  Palettes"),
};
const TControlSpec kCommonText[] = {
    Wide(FontCombo("AdvHomeTextFont"), 140),
    Wide(EditCombo("AdvComboBoxFontSize", "8|9|10|11|12|14|16|18|20|22|24|26|28|36|48|72"), 56),
    Break(),
    Wide(Slider("XiTrackBar1", 1, 400, 1), 200),
    Break(),
    Toggle("btnBold", "B", "Bold"),
    Toggle("btnItai", "I", "Italics"),
    Break(),
    Toggle("btnUnderLine", "U", "Underline"),
    Toggle("btnstr", "S", "Strikeout"),
    Break(),
    Toggle("btnLAlign", "Left", "Align Left"),
    Toggle("btnCAlign", "Center", "Allign Center"),
    Break(),
    Toggle("btnRAlign", "Right", "Align Right"),
};
const TControlSpec kTextPro[] = {
    Wide(Edit("txtAdvTTextCaption", 0, "Type Your Text"), 200),
    Break(),
    Button("btnAdvTReplace", "Replace"),
    Button("btnAdvTDelete", "Delete"),
    Break(),
    Check("cbAdvTAutoSize", "Auto Size"),
    Hidden(Check("CbWordWrap", "Word Wrap")),
};
const TControlSpec kTextOutline[] = {
    Check("CheckBox5", "Text Outline Color"),
    Break(),
    Color("ccbOutLineTextColor"),
    Slider("XTBOutlineWidth", 0, 100),
    Edit("txtOutlineColorWidth", 2),
};
// The first row's three captions and empty fourth text match the second row's three upright
// sliders and empty text, so W, A and S stand above their sliders. The same three follow on rows
// of their own, with equal ranges: 0 to 20, 0 to 10, 0 to 20.
const TControlSpec kWavy[] = {
    Text("W"),
    Text("A"),
    Text("S"),
    Text(""),
    Break(),
    VSlider("XTBWavyTextVertW", 0, 20),
    VSlider("XTBWavyTextVertA", 0, 10),
    VSlider("XTBWavyTextVertS", 0, 20),
    Text(""),
    Break(),
    Text("W"),
    Slider("XTBWavyTextHorW", 0, 20),
    Break(),
    Text("A"),
    Slider("XTBWavyTextHorA", 0, 10),
    Break(),
    Text("S"),
    Slider("XTBWavyTextHorS", 0, 20),
};
const TControlSpec kCurve[] = {
    Text("Circle Angle", "Label36"), Slider("XTBCircleAngle", -360, 360), Break(), Text("Spacing"),
    Slider("XTBCharSpace", 0, 50),
};

// Controls is a view of one of the arrays above, which must outlive it. Hint stays null for a
// container without a tool tip, and the constructor tests for that before it makes a string.
struct TContainerSpec {
    const char* Name;
    const char* Caption;
    std::span<const TControlSpec> Controls;
    const char* Hint = nullptr;
};

// In stacking order from the top.
const TContainerSpec kContainers[] = {
    {"ContainerpreAsRatio", "Size", kAspect},
    {"ContainerDuplicate", "Duplicate", kDuplicate},
    {"ContainerRotate", "Rotate", kRotate},
    {"Containerfilp", "Flip", kFlip},
    {"ContainerOpacity", "Opacity", kOpacity},
    {"containerPolFill", "Fill", kPolFill},
    {"ContainerPolOutLine", "Outline", kPolOutline},
    {"ContainerStar", "Star", kStar},
    {"ContainerRect", "Corners", kRect},
    {"ContainerLine", "Line", kLine},
    {"ContainerAdvpale", "Color", kPalette},
    {"containerCommTextPro", "Font", kCommonText},
    {"ContainerTextPro", "Selected Text", kTextPro},
    {"ContainertextOutlilne", "Text Outline", kTextOutline},
    {"ContainerWavyText", "Wavy Text", kWavy,
     "Adjust the Wavelength,\r\n Amplitude and Shift values for the corresponding wavy text"},
    {"ContainerRorate", "Curve and Spacing", kCurve},
};

// Keeps the stacked containers as wide as the view.
class THostWidthFilter : public QObject {
public:
    // The host is also the QObject parent, so the filter is deleted along with it.
    explicit THostWidthFilter(QWidget* host) : QObject(host), FHost(host) {}
    // Must be installed on a widget, as the cast is unchecked. With a view 230 wide the host and
    // its direct children become 230 wide, the children keeping their heights and positions;
    // deeper controls are left to the containers' layouts. Returning false lets the view handle
    // the resize itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            const int width = static_cast<QWidget*>(watched)->width();
            FHost->setFixedWidth(width);
            for (QWidget* child : FHost->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                child->resize(width, child->height());
        }
        return false;
    }

private:
    QWidget* FHost;
};

} // namespace

// Built on the first call and kept for the program's life, so the returned reference stays valid.
// The order is that of the stack, top first.
const QStringList& TAdvancedToolsPanel::ContainerNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const TContainerSpec& spec : kContainers)
            list << QString::fromLatin1(spec.Name);
        return list;
    }();
    return names;
}

TAdvancedToolsPanel::TAdvancedToolsPanel(QMainWindow* window, TControlIndex& index)
    : TDockPanel(QStringLiteral("dockPanelRight3"), QStringLiteral("Advanced Tools"), window)
{
    FScroll = new QScrollArea;
    FScroll->setObjectName(QStringLiteral("ScrollBoxRight"));
    // The width filter fits the host to the view, so there is nothing to scroll sideways.
    FScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FScroll->setFrameShape(QFrame::NoFrame);
    index.Add(FScroll);
    FHost = new QWidget;
    FHost->setObjectName(QStringLiteral("ScrollBoxRightHost"));
    // top is where the next container starts: with heights of 80 and 50 the first sits at 0, the
    // second at 80, and a stack of just these two would make the host 130 high.
    int top = 0;
    for (const TContainerSpec& spec : kContainers) {
        auto* container = new QFrame(FHost);
        container->setObjectName(QString::fromLatin1(spec.Name));
        container->setFrameShape(QFrame::StyledPanel);
        if (spec.Hint)
            container->setToolTip(QString::fromLatin1(spec.Hint));
        index.Add(container);
        auto* layout = new QVBoxLayout(container);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->setSpacing(1);
        auto* caption = new QLabel(QString::fromLatin1(spec.Caption), container);
        caption->setStyleSheet(
            QStringLiteral("background: #d6e4f5; color: #15428b; font-weight: bold; padding: 1px 4px;"));
        layout->addWidget(caption);
        QGridLayout* grid = BuildControls(container, spec.Controls, index);
        // Keeps the controls packed at the top left when the container is wider than they need.
        grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout->addLayout(grid);
        container->adjustSize();
        // The height comes from the filled layout, so this must follow the adding of the controls.
        // The width is a starting value that the filter replaces when the view is resized.
        container->setGeometry(0, top, kRightPanelMaxWidth, container->sizeHint().height());
        top += container->height();
    }
    FHost->resize(kRightPanelMaxWidth, top);
    FScroll->setWidget(FHost);
    // The host keeps the height summed up above instead of being stretched to the view, and the
    // filter sees to its width.
    FScroll->setWidgetResizable(false);
    // The filter sits on the viewport, not on the scroll area, whose width would include a
    // vertical scroll bar.
    FScroll->viewport()->installEventFilter(new THostWidthFilter(FHost));
    new TWheelGuard(FScroll);
    // ScrollBoxRight comes and goes with the selection; the panel keeps its place meanwhile.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    // FScroll was made without a parent; adding it here makes content its owner.
    layout->addWidget(FScroll);
    SetContent(content);
    SetWidthLimits(kRightPanelMinWidth, kRightPanelMaxWidth);
}
