/*
 * Fits the ribbon bars and the containers of the right-hand scroll box to the first selected
 * shape. UpdateRibbonForSelection sorts that shape into text, polygon or picture and sets the
 * bars; the containers are then chosen as a set of flags, which ShowToolBars turns into visibility
 * and a gapless vertical stack. ShowShapePanels is a separate path that moves the focus to the
 * first selected shape and updates the older side panels. Visibility is kept in the widgets
 * themselves, so later calls build on what earlier ones showed or hid, and the order of the
 * ShowBar calls matters.
 */
#include "app/main/sync/shape_panels.h"

#include "app/main/main_context.h"
#include "app/main/ribbon/ribbon.h"
#include "app/main/sync/shape_classes.h"
#include "app/services/small_services.h"
#include "app/widgets/track_bar.h"
#include "engine/document/dtp_document.h"
#include "engine/shapes/dtp_ellipse_shape.h"
#include "engine/shapes/dtp_freehand_shape.h"
#include "engine/shapes/dtp_line_shape.h"
#include "engine/shapes/dtp_pentagon_shape.h"
#include "engine/shapes/dtp_polygon_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_rhombus_shape.h"
#include "engine/shapes/dtp_round_rect_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/shapes/dtp_trapezoid_shape.h"
#include "engine/shapes/dtp_triangle_shape.h"

#include <QScrollArea>

namespace {

// The ShowToolBars argument order.
const char* const kFlagOrder[TShapePanels::kContainerCount] = {
    "ContainerpreAsRatio",   "ContainerDuplicate", "ContainerRorate",      "ContainerWavyText",
    "ContainertextOutlilne", "ContainerTextPro",   "containerCommTextPro", "ContainerAdvpale",
    "ContainerLine",         "ContainerRect",      "ContainerStar",        "ContainerPolOutLine",
    "containerPolFill",      "ContainerOpacity",   "Containerfilp",        "ContainerRotate",
};
// Stacking order from the top; ContainerRorate goes last.
const char* const kStackOrder[] = {
    "ContainerpreAsRatio", "ContainerDuplicate",    "ContainerRotate",     "Containerfilp",
    "ContainerOpacity",    "containerPolFill",      "ContainerPolOutLine", "ContainerStar",
    "ContainerRect",       "ContainerLine",         "ContainerAdvpale",    "containerCommTextPro",
    "ContainerTextPro",    "ContainertextOutlilne", "ContainerWavyText",   "ContainerRorate",
};

// Containers by name -> flag.
using TFlags = std::array<bool, TShapePanels::kContainerCount>;
// Turns names into positions in kFlagOrder, so "ContainerLine" sets flag 8. A name that is not in
// kFlagOrder sets nothing and raises no error, so a misspelt one simply leaves its container
// hidden.
TFlags Flags(std::initializer_list<const char*> shown)
{
    TFlags flags{};
    for (const char* name : shown)
        for (int i = 0; i < TShapePanels::kContainerCount; ++i)
            if (QLatin1String(kFlagOrder[i]) == QLatin1String(name))
                flags[std::size_t(i)] = true;
    return flags;
}

} // namespace

// A width of 0 or less leaves the bar's width alone. A fixed width stays in force after the call,
// so a bar shown later without a width keeps the last one it was given.
void TShapePanels::ShowBar(const char* name, bool shown, int width)
{
    QWidget* bar = FContext.Control<QWidget>(QString::fromLatin1(name));
    if (width > 0)
        bar->setFixedWidth(width);
    bar->setVisible(shown);
}

bool TShapePanels::BarShown(const char* name) const
{
    // isHidden reports the bar's own flag. isVisible would also be false whenever a parent is
    // hidden, for example on a ribbon page that is not in front.
    return !FContext.Control<QWidget>(QString::fromLatin1(name))->isHidden();
}

void TShapePanels::ShowShapePanels()
{
    svc::TWaitCursor wait;
    TdtpDocument& document = FContext.Document();
    if (document.GetSelectionCount() > 0) {
        FContext.SetFocusedShape(document.GetSelection(0));
        ShowSidePanels(*document.GetSelection(0));
    }
    // Runs without a selection too, so the commands can follow the loss of the last selected
    // shape. The test is needed because calling an empty std::function throws.
    if (RefreshCommandStates)
        RefreshCommandStates();
}

void TShapePanels::ShowSidePanels(const TdtpShape& shape)
{
    // The older panels are never on screen; they still follow the class for the tools that read them.
    const bool text = shapes::IsExactly(&shape, shapes::kTextClasses);
    // These casts also accept descendants of the class, unlike the exact name comparison used for
    // text.
    const bool line = dynamic_cast<const TdtpLineShape*>(&shape) != nullptr;
    const bool rounded = dynamic_cast<const TdtpRoundRectShape*>(&shape) != nullptr;
    const bool star = dynamic_cast<const TdtpStarShape*>(&shape) != nullptr;
    const std::pair<const char*, bool> panels[] = {
        {"panelToolObject", !text},
        {"panelToolsNormalText", text},
        {"panelToolsTextCommon", text},
        {"panelTextFormatToolbar", text},
        {"panelLineShape", line},
        {"panelRoundRentangle", rounded},
        {"panelStar", star},
    };
    for (const auto& [name, shown] : panels)
        FContext.Control<QWidget>(QString::fromLatin1(name))->setVisible(shown);
}

void TShapePanels::UpdateRibbonForSelection(TRibbonPage ribbonPage)
{
    TdtpDocument& document = FContext.Document();
    auto* scroll = FContext.Control<QScrollArea>(QStringLiteral("ScrollBoxRight"));
    TdtpShape* first = document.GetSelection(0);
    // With nothing selected the scroll box and the shape-specific bars go away, while the solid
    // colour and shadow bars stay on screen.
    if (!first) {
        scroll->hide();
        for (const char* name : {"AdvToolBarGradient", "AdvToolBarHSlight", "AdvToolBarSolid2",
                                 "AdvToolBarPiture", "AdvToolBarBrightness", "AdvToolBarCPicker",
                                 "AdvFormatShape", "AdvFormatObject", "AdvFormatText"})
            ShowBar(name, false);
        ShowBar("AdvToolBarSolid", true, 430);
        ShowBar("AdvToolBarShadowTool", true);
        FContext.Control<TTrackBar>(QStringLiteral("XiTrackBar1"))->SetPosition(1);
        return;
    }
    // Each of the three branches below hides the gradient bar again, so it remains only for a
    // shape that none of them takes. Such a shape also keeps the containers of the previous
    // selection.
    ShowBar("AdvToolBarGradient", true);
    ShowBar("AdvToolBarShadowTool", true);
    scroll->show();
    if (ribbonPage == TRibbonPage::Home)
        FContext.Control<TRibbon>(QStringLiteral("AdvToolBarPager"))->SetActivePage(TRibbon::kHome);
    if (shapes::IsExactly(first, shapes::kTextClasses)) {
        ShowBar("AdvFormatShape", false);
        ShowBar("AdvFormatObject", false);
        // These three calls set defaults and must come before UpdateRibbonForText, which hides the
        // angle controls for TdtpTextShape and shows CbWordWrap for TdtpMemoShape.
        ShowBar("Label36", true);
        ShowBar("XTBCircleAngle", true);
        ShowBar("CbWordWrap", false);
        UpdateRibbonForText();
        ShowBar("AdvToolBarGradient", false);
        ShowBar("AdvToolBarHSlight", false);
        ShowBar("AdvToolBarSolid", true, 430);
        SolidBarRule();
    } else if (dynamic_cast<TdtpPolygonShape*>(first)) {
        ShowBar("AdvFormatObject", false);
        ShowBar("AdvFormatText", false);
        UpdateAdvancedToolsForShape();
        for (const char* name : {"AdvToolBarGradient", "AdvToolBarHSlight", "AdvToolBarSolid"})
            ShowBar(name, false);
        // Polygons use this wider solid bar in place of AdvToolBarSolid, which was hidden just
        // above.
        ShowBar("AdvToolBarSolid2", true, 605);
        for (const char* name : {"AdvToolBarPiture", "AdvToolBarBrightness", "AdvToolBarCPicker"})
            ShowBar(name, false);
    } else if (shapes::IsExactly(
                   first, {"TdtpBitmapShape", "TdtpSnapBitmap", "TdtpGroupShape", "TdtpExposedMetafile"})) {
        ShowBar("AdvFormatShape", false);
        ShowBar("AdvFormatObject", true, 445);
        ShowToolBars(Flags({"ContainerpreAsRatio", "ContainerDuplicate", "ContainerRotate", "Containerfilp",
                            "ContainerOpacity", "ContainerAdvpale"}));
        ShowBar("AdvToolBarGradient", false);
        ShowBar("AdvToolBarHSlight", true, 490);
        ShowBar("AdvToolBarSolid", false);
        // AdvToolBarSolid has just been hidden, so the rule leaves no solid bar for pictures and
        // groups. In the text branch it was just shown, so there it stays at width 430.
        SolidBarRule();
    }
}

void TShapePanels::SolidBarRule()
{
    for (const char* name :
         {"AdvToolBarSolid2", "AdvToolBarPiture", "AdvToolBarBrightness", "AdvToolBarCPicker"})
        ShowBar(name, false);
    if (BarShown("AdvToolBarSolid") || BarShown("AdvToolBarSolid2")) {
        ShowBar("AdvToolBarSolid2", false);
        ShowBar("AdvToolBarSolid", true, 430);
    }
}

// Reads the selection again instead of taking a shape, and so has its own check for an empty one.
// The exact class decides which containers appear and whether the angle control is usable, which
// is the case for TdtpCurvedText alone.
void TShapePanels::UpdateRibbonForText()
{
    TdtpShape* first = FContext.Document().GetSelection(0);
    if (!first)
        return;
    const QString cls = first->ClassName();
    bool rotate = false, wavy = false;
    if (cls == QLatin1String("TdtpTextShape")) {
        ShowBar("Label36", false);
        ShowBar("XTBCircleAngle", false);
        ShowBar("AdvFormatText", false);
    } else if (cls == QLatin1String("TdtpMemoShape")) {
        ShowBar("CbWordWrap", true);
        FContext.Control<QWidget>(QStringLiteral("XTBCircleAngle"))->setEnabled(false);
        ShowBar("AdvFormatText", false);
    } else if (cls == QLatin1String("TdtpCurvedText")) {
        FContext.Control<QWidget>(QStringLiteral("XTBCircleAngle"))->setEnabled(true);
        rotate = true;
    } else if (cls == QLatin1String("TdtpProjectiveText") || cls == QLatin1String("TdtpOutLineText")) {
        FContext.Control<QWidget>(QStringLiteral("XTBCircleAngle"))->setEnabled(false);
        rotate = true;
    } else if (cls == QLatin1String("TdtpWavyText")) {
        FContext.Control<QWidget>(QStringLiteral("XTBCircleAngle"))->setEnabled(false);
        rotate = wavy = true;
    } else {
        // Any other class leaves the containers as they are.
        return;
    }
    TFlags flags = Flags(
        {"ContainerTextPro", "containerCommTextPro", "ContainerOpacity", "Containerfilp", "ContainerRotate"});
    // These indices are positions in kFlagOrder and must move with it. TdtpTextShape shows the
    // five common containers, TdtpCurvedText seven, and TdtpWavyText eight.
    flags[2] = flags[4] = rotate; // ContainerRorate, ContainertextOutlilne
    flags[3] = wavy;              // ContainerWavyText
    ShowToolBars(flags);
}

// The flags follow kFlagOrder, but the placing follows kStackOrder. Visibility is set for all
// containers first, since the second loop relies on it to skip hidden ones. With visible heights
// of 40 and 60, the containers land at 0 and 40 and the host becomes 100 high.
void TShapePanels::ShowToolBars(const std::array<bool, kContainerCount>& shown)
{
    QWidget* host = FContext.Control<QScrollArea>(QStringLiteral("ScrollBoxRight"))->widget();
    for (int i = 0; i < kContainerCount; ++i)
        FContext.Control<QWidget>(QString::fromLatin1(kFlagOrder[i]))->setVisible(shown[std::size_t(i)]);
    int top = 0;
    for (const char* name : kStackOrder) {
        QWidget* container = FContext.Control<QWidget>(QString::fromLatin1(name));
        // Tests the container's own flag, so the stacking also works while the scroll box itself
        // is not on screen.
        if (container->isHidden())
            continue;
        container->move(0, top);
        top += container->height();
    }
    // The scroll range follows the host's height, which is kept at 1 or more even when no
    // container is shown.
    host->resize(host->width(), std::max(top, 1));
}

void TShapePanels::UpdateAdvancedToolsForShape()
{
    FContext.Control<QScrollArea>(QStringLiteral("ScrollBoxRight"))->show();
    TdtpDocument& document = FContext.Document();
    TdtpShape* focused = FContext.FocusedShape();
    // A focused shape that is no longer selected is dropped. The assignment inside the call keeps
    // the local pointer and the context in step.
    if (focused && !focused->Selected())
        FContext.SetFocusedShape(focused = nullptr);
    // The first selected shape takes the focus even if another selected shape had it.
    if (document.GetSelectionCount() > 0)
        FContext.SetFocusedShape(focused = document.GetSelection(0));
    if (!focused)
        return;
    const bool polygonKind =
        dynamic_cast<TdtpLineShape*>(focused) || dynamic_cast<TdtpStarShape*>(focused) ||
        dynamic_cast<TdtpRoundRectShape*>(focused) || dynamic_cast<TdtpEllipseShape*>(focused) ||
        dynamic_cast<TdtpRectangleShape*>(focused) || dynamic_cast<TdtpTriangleShape*>(focused) ||
        dynamic_cast<TdtpPentagonShape*>(focused) || dynamic_cast<TdtpTrapezoidShape*>(focused) ||
        dynamic_cast<TdtpRhombusShape*>(focused) || dynamic_cast<TdtpFreehandShape*>(focused);
    // For other classes the containers stay as they were, though the scroll box is already shown
    // and the focus already updated.
    if (!polygonKind)
        return;
    TFlags flags = Flags({"ContainerpreAsRatio", "ContainerDuplicate", "ContainerRotate", "Containerfilp",
                          "ContainerOpacity", "containerPolFill", "ContainerPolOutLine"});
    // Seven containers are common to all these shapes, and the casts add the class's own: a shape
    // that passes only the star cast gets eight, with ContainerStar at index 10.
    flags[8] = dynamic_cast<TdtpLineShape*>(focused) != nullptr;      // ContainerLine
    flags[9] = dynamic_cast<TdtpRoundRectShape*>(focused) != nullptr; // ContainerRect
    flags[10] = dynamic_cast<TdtpStarShape*>(focused) != nullptr;     // ContainerStar
    ShowToolBars(flags);
}
