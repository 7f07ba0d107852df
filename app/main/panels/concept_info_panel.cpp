/*
 * Fills a dock panel with a thumbnail list above a group box of project figures. The list is built
 * by hand, with its own model and view settings, while the labels come from a table through
 * BuildControls; both use the same control index. The value labels begin with fixed text such as
 * "0" or "No" and carry object names; nothing here updates them.
 */
#include "app/main/control_index.h"
#include "app/main/control_table.h"
#include "app/main/panels/dock_panels.h"
#include "app/main/panels/thumb_list_model.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QListView>
#include <QVBoxLayout>

using namespace ctl;

namespace {
const TControlSpec kInfo[] = {
    Text("Objects :"),
    Text("0", "lblNoOfObjectValue"),
    Break(),
    Text("Texts :"),
    Text("0", "lblNoofTextsValue"),
    Break(),
    Text("Canvas Size :"),
    Text("", "lblCanvasSizeValue"),
    Break(),
    Text("Resolution :"),
    Text("", "lblResolutionValue"),
    Break(),
    Text("Saved :"),
    Text("No", "lblWorkingFileSavedValue"),
    Break(),
    Text("X :"),
    Text("", "lblPositionX"),
    Break(),
    Text("Y :"),
    Text("", "lblPositionY"),
};
} // namespace

TConceptInfoPanel::TConceptInfoPanel(QMainWindow* window, TControlIndex& index)
    : TDockPanel(QStringLiteral("dockpanelLeft1"), QStringLiteral("Concept & Info"), window)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(2, 2, 2, 2);
    // The page thumbnails: a list that holds only a count and asks the window for each item.
    auto* thumbs = new QListView(content);
    thumbs->setObjectName(QStringLiteral("lvThumbs"));
    thumbs->setViewMode(QListView::IconMode);
    thumbs->setIconSize(QSize(80, 60));
    thumbs->setResizeMode(QListView::Adjust);
    // Icon mode lets items be dragged by default; Static pins them in their places.
    thumbs->setMovement(QListView::Static);
    thumbs->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // With equal sizes the view need not ask the model for each item's size during layout.
    thumbs->setUniformItemSizes(true);
    thumbs->setModel(new TThumbListModel(thumbs));
    index.Add(thumbs);
    // The list takes the spare height; the info box below keeps what it needs.
    layout->addWidget(thumbs, 1);
    auto* info = new QGroupBox(tr("Info"), content);
    info->setObjectName(QStringLiteral("pnlInfo"));
    BuildControls(info, kInfo, index);
    layout->addWidget(info);
    SetContent(content);
}
