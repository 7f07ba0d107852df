/*
 * Fills a dock panel from one control table: a grid, an icon list and a hidden button, one to a
 * row.
 */
#include "app/main/control_index.h"
#include "app/main/control_table.h"
#include "app/main/panels/dock_panels.h"

#include <QGridLayout>

using namespace ctl;

namespace {
const TControlSpec kControls[] = {
    Grid("AdvSGObjectList"),
    Break(),
    IconList("ListViewObjectView"),
    Break(),
    Hidden(Button("btnDownloadContent", "Check For Updates...")),
};
} // namespace

TObjectsPanel::TObjectsPanel(QMainWindow* window, TControlIndex& index)
    : TDockPanel(QStringLiteral("DockpanelLeft2"), QStringLiteral("Objects"), window)
{
    auto* content = new QWidget;
    QGridLayout* grid = BuildControls(content, kControls, index);
    // Row 1, counting from 0, is the icon list; it takes the spare height.
    grid->setRowStretch(1, 1);
    SetContent(content);
}
