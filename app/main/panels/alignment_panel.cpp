/*
 * Builds the dock panel for the position, size and alignment of the selection. Two constant tables
 * describe the controls, and the constructor has BuildControls turn each one into widgets inside
 * its own group box. The boxes then go into a scroll area that becomes the dock's content, so the
 * panel can be narrower than its captions. No signal is connected here.
 */
#include "app/main/control_index.h"
#include "app/main/control_table.h"
#include "app/main/panels/dock_panels.h"

#include <QGroupBox>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace ctl;

namespace {
const TControlSpec kPosition[] = {
    Text("Left"),   Spin("spinAlLeft", 0, 0),         Break(),
    Text("Top"),    Spin("spinAlTop", 0, 0),          Break(),
    Text("Width"),  Spin("spinAlWidth", 1, 1400, 1),  Break(),
    Text("Height"), Spin("spinAlHeight", 1, 1400, 1),
};
// The long captions one to a line: the panel is at most 240 pixels wide.
const TControlSpec kAlign[] = {
    Button("AdvBtnTop", "Top"),
    Button("AdvBtnBottom", "Bottom"),
    Break(),
    Button("AdvBtnLeft", "Left"),
    Button("AdvBtnRight", "Right"),
    Break(),
    Button("AdvBtnVCenter", "Vertical Center"),
    Break(),
    Button("AdvBtnHCenter", "Horizontal Center"),
    Break(),
    Button("AdvBtnAbsoluteCenter", "Absolute Center"),
    Break(),
    Button("AdvBtnVSpacing", "Vertical Spacing"),
    Break(),
    Button("AdvBtnHspacing", "Horizontal Spacing"),
};
} // namespace

TAlignmentPanel::TAlignmentPanel(QMainWindow* window, TControlIndex& index)
    : TDockPanel(QStringLiteral("DockPanelRight2"), QStringLiteral("Alignment"), window)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* advanced = new QGroupBox(tr("Advanced Alignment"), content);
    advanced->setObjectName(QStringLiteral("grpAdvancedAlignment"));
    BuildControls(advanced, kPosition, index);
    layout->addWidget(advanced);
    auto* align = new QGroupBox(tr("Align"), content);
    align->setObjectName(QStringLiteral("grpAlign"));
    BuildControls(align, kAlign, index);
    layout->addWidget(align);
    // The stretch takes the spare height, which keeps both boxes at the top.
    layout->addStretch(1);
    // Wrapped only now, because QScrollArea wants the content's layout in place before setWidget.
    SetContent(Scrolled(content));
    // The limits, 100 and 240, bind the docked panel and also the width that SlideOut picks.
    SetWidthLimits(kRightPanelMinWidth, kRightPanelMaxWidth);
}
