/*
 * Shows the shapes of the current page as grid rows and turns clicks on the grid and its buttons
 * into changes of those shapes. The document holds the truth: handlers change the shapes and then
 * refresh, and RebuildLayerGrid writes the grid anew from the page. Rows are sorted in reverse of
 * the page's shape order, so ShapeOfRow goes through the order number stored in each row.
 * FRebuilding keeps the filling of the grid from being taken for a user's click. Bind must run
 * before any control has an effect.
 */
#include "app/main/commands/layer_commands.h"

#include "app/dialogs/frm_layer1.h"
#include "app/main/commands/command_binding.h"
#include "app/main/commands/command_services.h"
#include "app/main/commands/edit_commands.h"
#include "app/main/main_context.h"
#include "app/main/panels/dock_panel.h"
#include "app/main/ribbon/ribbon.h"
#include "app/main/tools/startup_tools.h"
#include "app/services/form_support.h"
#include "app/services/outside_world.h"
#include "app/services/routines/selection_routines.h"
#include "app/services/routines/selection_update.h"
#include "engine/document/dtp_document.h"
#include "engine/page/dtp_page.h"
#include "platform/numtext.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QMainWindow>
#include <QTableWidget>
#include <QToolButton>

namespace cmd {
namespace {

// Values are grid column numbers. kColOrder holds the shape's place on the page counted from 1,
// the only link from a row back to its shape, and the row colouring runs from kColSelect to
// kColOrder, so these two must stay first and last.
enum { kColSelect, kColVisible, kColLock, kColName, kColOpacity, kColOrder };

const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

// Numbers sort as numbers, so rows keep the stacking order past nine shapes.
QTableWidgetItem* OrderItem(int order)
{
    auto* item = new QTableWidgetItem;
    item->setData(Qt::DisplayRole, order);
    return item;
}

// The alpha runs from 0 to 255 and is shown as a whole percentage: 255 gives "100%", and 128 gives
// 50.2, shown as "50%".
QString OpacityText(int alpha)
{
    return QString::number(plat::RoundInt(alpha / 255.0 * 100)) + '%';
}

} // namespace

// The main window becomes the Qt parent and deletes this object. The context and the edit commands
// are held by reference and must outlive it.
TLayerCommands::TLayerCommands(IMainContext& context, TEditCommands& edit)
    : QObject(context.MainWindow()), FContext(context), FEdit(edit)
{
}

QTableWidget& TLayerCommands::Grid() const
{
    return *FContext.Control<QTableWidget>(QStringLiteral("grdlayerOptions"));
}

void TLayerCommands::Refreshed()
{
    FContext.RefreshShapeTools();
    FContext.ShowShapePanels();
}

void TLayerCommands::SelectionRefreshed()
{
    Refreshed();
    // Whichever way a layer was chosen, the dock and the ribbon show its tools.
    FContext.UpdateRibbonForSelection();
}

// Call it once. A second call would connect each handler again, and one click on a visibility cell
// would then toggle the layer twice.
void TLayerCommands::Bind()
{
    // The handlers capture c by reference. That stays valid after Bind returns, because c names
    // the context object itself and not a local copy.
    IMainContext& c = FContext;
    QTableWidget& grid = Grid();
    connect(&grid, &QTableWidget::cellClicked, this,
            [this](int row, int column) { CellClicked(row, column); });
    connect(&grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == kColName)
            NameDoubleClicked(row);
    });
    connect(&grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // itemChanged is also sent for changes made by code and for other columns; only a tick in
        // the selection column counts as a user's choice.
        if (FRebuilding || item->column() != kColSelect)
            return;
        TdtpShape* shape = ShapeOfRow(item->row());
        if (!shape)
            return;
        // The row is copied out now because the item may be deleted by a grid rebuild before the
        // queued call runs.
        const int row = item->row();
        Quietly([&] { shape->SetSelected(item->checkState() == Qt::Checked); });
        // The grid is rebuilt once the item's own change is over.
        QMetaObject::invokeMethod(
            this,
            [this, row] {
                SelectionRefreshed();
                Grid().setCurrentCell(row, kColName);
            },
            Qt::QueuedConnection);
    });
    auto* all = c.Control<QCheckBox>(QStringLiteral("chkAllLayer"));
    // This must be clicked and not toggled: RebuildLayerGrid sets the box to match the page, and
    // toggled would answer that by selecting or deselecting all the layers.
    connect(all, &QCheckBox::clicked, this, [this, all, &c](bool) {
        Quietly([&] {
            TdtpPage* page = c.Document().GetCurrentPage();
            // This leaves only the inner function; the rebuild below still runs and brings the box
            // back in line with an absent page.
            if (!page)
                return;
            svc::TSelectionUpdate update(&c.Document());
            for (int i = 0; i < page->GetShapeCount(); ++i)
                page->GetShapes(i)->SetSelected(all->isChecked());
            update.Close();
        });
        RebuildLayerGrid();
        c.UpdateRibbonForSelection();
    });
    auto* visible = c.Control<QToolButton>(QStringLiteral("btnAllVisible"));
    // Qt flips a checkable button before sending clicked, so the state read here is the new one,
    // and checked means hide. With some layers visible the button was unchecked, and the click
    // hides them all; with none visible it was checked, and the click shows them all.
    connect(visible, &QToolButton::clicked, this, [this, visible, &c] {
        Quietly([&] {
            TdtpPage* page = c.Document().GetCurrentPage();
            if (!page || page->GetShapeCount() == 0)
                return;
            svc::TSelectionUpdate update(&c.Document());
            for (int i = 0; i < page->GetShapeCount(); ++i)
                page->GetShapes(i)->SetVisible(!visible->isChecked());
            update.Close();
        });
        RebuildLayerGrid();
    });
    auto* lock = c.Control<QToolButton>(QStringLiteral("btnAllLock"));
    // Works like the visibility button: checked after the click means that no layer may be
    // selected on the canvas.
    connect(lock, &QToolButton::clicked, this, [this, lock, &c] {
        Quietly([&] {
            if (TdtpPage* page = c.Document().GetCurrentPage())
                for (int i = 0; i < page->GetShapeCount(); ++i)
                    page->GetShapes(i)->SetAllowSelect(!lock->isChecked());
        });
        Refreshed();
    });
    BindCommand(c, {"btnAddLayer"}, [this] {
        FEdit.Duplicate();
        RebuildLayerGrid();
    });
    BindCommand(c, {"btnDeleteLayer"}, [this, &c] {
        Quietly([&c] {
            TdtpPage* page = c.Document().GetCurrentPage();
            if (page && page->GetShapeCount() > 0)
                c.Document().DeleteSelection();
        });
        RebuildLayerGrid();
    });
    BindCommand(c, {"btnMoveUp"}, [this] { FEdit.BringCloser(); });
    BindCommand(c, {"btnMoveDown"}, [this] { FEdit.SendFarther(); });
    connect(c.Control<TRibbonToolBar>(QStringLiteral("AdvToolBarLayers")), &TRibbonToolBar::OptionClicked,
            this, [&c] { c.Control<TDockPanel>(QStringLiteral("DockPanelRight1"))->ShowPanel(); });
}

// Row and shape index run in opposite directions. With three shapes, row 0 holds order number 3
// and so stands for GetShapes(2). A negative row, a row past the end, or one without an order item
// gives null.
TdtpShape* TLayerCommands::ShapeOfRow(int row) const
{
    TdtpPage* page = FContext.Document().GetCurrentPage();
    QTableWidgetItem* order = row >= 0 ? Grid().item(row, kColOrder) : nullptr;
    if (!page || !order)
        return nullptr;
    // The order number is used as stored, so the grid must have been rebuilt since shapes were
    // last added, deleted or restacked.
    return page->GetShapes(order->data(Qt::DisplayRole).toInt() - 1);
}

void TLayerCommands::RebuildLayerGrid()
{
    QTableWidget& grid = Grid();
    FRebuilding = true;
    const QSignalBlocker block(&grid);
    // With sorting on, setting an item could move its row at once, and the remaining cells of that
    // shape would land in another row.
    grid.setSortingEnabled(false);
    InitLayerGrid(grid);
    TdtpPage* page = FContext.Document().GetCurrentPage();
    const int count = page ? page->GetShapeCount() : 0;
    // Starting from count > 0 keeps the select-all box clear on an empty page, where "all
    // selected" would otherwise hold trivially.
    bool allSelected = count > 0, anyVisible = false, anySelectable = false;
    // The grid keeps one row even without shapes; the loop puts no items in it.
    grid.setRowCount(std::max(count, 1));
    for (int i = 0; i < count; ++i) {
        TdtpShape* shape = page->GetShapes(i);
        allSelected = allSelected && shape->Selected();
        anyVisible = anyVisible || shape->Visible();
        anySelectable = anySelectable || shape->AllowSelect();
        auto* select = new QTableWidgetItem;
        // Neither selectable nor editable, so the tick is the only thing a user can change in this
        // cell.
        select->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        select->setCheckState(shape->Selected() ? Qt::Checked : Qt::Unchecked);
        select->setToolTip(QStringLiteral("Select Layer"));
        grid.setItem(i, kColSelect, select);
        auto* view =
            new QTableWidgetItem(shape->Visible() ? QStringLiteral("\u25C9") : QStringLiteral("\u25CB"));
        view->setToolTip(QStringLiteral("View or hide a layer on the canvas"));
        grid.setItem(i, kColVisible, view);
        auto* locked =
            new QTableWidgetItem(shape->AllowSelect() ? QStringLiteral("\u25A1") : QStringLiteral("\u25A0"));
        locked->setToolTip(QStringLiteral("Lock or unlock a layer from further changes"));
        grid.setItem(i, kColLock, locked);
        auto* name = new QTableWidgetItem(shape->GetName());
        name->setToolTip(QStringLiteral("Layer Name"));
        grid.setItem(i, kColName, name);
        auto* opacity = new QTableWidgetItem(OpacityText(shape->MasterAlpha()));
        opacity->setToolTip(QStringLiteral("Layer Opacity"));
        grid.setItem(i, kColOpacity, opacity);
        grid.setItem(i, kColOrder, OrderItem(i + 1));
        // Runs after the row's six items are set, since item() returns null for a cell that has
        // none.
        if (shape->Selected())
            for (int column = kColSelect; column <= kColOrder; ++column)
                grid.item(i, column)->setBackground(kSkyBlue);
    }
    // The last shape of the page comes to the top: three shapes give order numbers 3, 2, 1 from
    // row 0 down.
    if (count > 0)
        grid.sortItems(kColOrder, Qt::DescendingOrder);
    FContext.Control<QCheckBox>(QStringLiteral("chkAllLayer"))->setChecked(allSelected);
    auto* visible = FContext.Control<QToolButton>(QStringLiteral("btnAllVisible"));
    // On a page without shapes both flags are false, so this button and the lock button show as
    // checked. These states decide what the next click on them does.
    visible->setChecked(!anyVisible);
    visible->setToolTip(anyVisible ? QStringLiteral("Hide all layers") : QStringLiteral("Show all layers"));
    auto* lock = FContext.Control<QToolButton>(QStringLiteral("btnAllLock"));
    lock->setChecked(!anySelectable);
    FRebuilding = false;
}

// A click outside the selection box makes its layer the only selected one. In the visibility and
// lock columns it also toggles that property; in the name, opacity and order columns it does
// nothing more.
void TLayerCommands::CellClicked(int row, int column)
{
    TdtpShape* shape = ShapeOfRow(row);
    // The selection box has its own handler.
    if (!shape || column == kColSelect)
        return;
    QTableWidget& grid = Grid();
    // Painting is held back until the refresh is over and the current cell is set again, so the
    // steps between do not show.
    grid.setUpdatesEnabled(false);
    Quietly([&] {
        // Needs no null check: ShapeOfRow found the shape on this same page.
        TdtpPage* page = FContext.Document().GetCurrentPage();
        for (int i = 0; i < page->GetShapeCount(); ++i)
            page->GetShapes(i)->SetSelected(false);
        if (column == kColVisible)
            shape->SetVisible(!shape->Visible());
        else if (column == kColLock)
            shape->SetAllowSelect(!shape->AllowSelect());
        shape->SetSelected(true);
    });
    SelectionRefreshed();
    grid.setCurrentCell(row, column);
    grid.setUpdatesEnabled(true);
}

void TLayerCommands::NameDoubleClicked(int row)
{
    QTableWidgetItem* item = Grid().item(row, kColName);
    if (!item || item->text().isEmpty())
        return;
    // Both are set before the dialog runs, because RenameLayerShape, called while it is open,
    // finds its shape through LayerGridRow.
    LayerGridRow = row;
    EditLayerName = item->text();
    Quietly([] {
        TfrmLayer1 dialog(svc::DialogParent());
        RunDialog(dialog);
    });
}

void TLayerCommands::RenameLayerShape(const QString& name)
{
    // The row is looked up again at this point; the initial -1 yields no shape, and the call then
    // changes nothing.
    TdtpShape* shape = ShapeOfRow(LayerGridRow);
    if (!shape)
        return;
    Quietly([&] {
        TdtpPage* page = FContext.Document().GetCurrentPage();
        // Comparing pointers selects the renamed shape and deselects the others in one pass.
        for (int i = 0; i < page->GetShapeCount(); ++i)
            page->GetShapes(i)->SetSelected(page->GetShapes(i) == shape);
        shape->SetName(name);
    });
    SelectionRefreshed();
}

} // namespace cmd
