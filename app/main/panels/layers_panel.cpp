#include "app/main/control_index.h"
#include "app/main/control_table.h"
#include "app/main/panels/dock_panels.h"

#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace ctl;

namespace {
const TControlSpec kTop[] = {
    Check("chkAllLayer", "All"),
    Toggle("btnAllVisible", "V", "Show or hide all layers"),
    Toggle("btnAllLock", "L", "Lock or unlock all layers"),
    Break(),
};
const TControlSpec kGrid[] = {
    Grid("grdlayerOptions"),
};
// The opacity line has a table of its own: sharing columns with the buttons below made the panel
// wider than its dock.
const TControlSpec kOpacity[] = {
    Text("Opacity"),
    Slider("tbarOpacityCommon", 0, 255, 255),
};
const TControlSpec kButtons[] = {
    Button("btnAddLayer", "Add", "Add Layer"),
    Button("btnDeleteLayer", "Delete", "Delete Selected Layers"),
    Button("btnMoveUp", "Up", "Bring Closer 1 Layer"),
    Button("btnMoveDown", "Down", "Send Back 1 Layer"),
};
} // namespace

TLayersPanel::TLayersPanel(QMainWindow* window, TControlIndex& index)
    : TDockPanel(QStringLiteral("DockPanelRight1"), QStringLiteral("Layers"), window)
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("Panel2"));
    index.Add(content);
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    // The grid and its buttons sit on a panel of their own that the shape gallery moves here.
    auto* effectPanel = new QWidget(content);
    effectPanel->setObjectName(QStringLiteral("EffectPanel"));
    index.Add(effectPanel);
    auto* layout = new QVBoxLayout(effectPanel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(BuildControls(effectPanel, kTop, index));
    layout->addLayout(BuildControls(effectPanel, kGrid, index), 1);
    layout->addLayout(BuildControls(effectPanel, kOpacity, index));
    layout->addLayout(BuildControls(effectPanel, kButtons, index));
    outer->addWidget(effectPanel);
    SetContent(Scrolled(content));
    SetWidthLimits(kRightPanelMinWidth, kRightPanelMaxWidth);
}
