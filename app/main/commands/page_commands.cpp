/*
 * Connects menus, ribbon buttons and the thumbnail list to page operations on the document, and
 * keeps the list's selection in step with the current page. Bind must run once, after the list has
 * its TThumbListModel. Commands that add, delete or switch pages change the document first, then
 * call SelectCurrentThumbnail, and refresh the tools last. In the other direction, a new current
 * row in the list goes through PageSelected to the document. Drags end in Drop, which moves or
 * copies a page, or hands shapes to MoveShapesToPage.
 */
#include "app/main/commands/page_commands.h"

#include "app/dialogs/frm_preference_panel.h"
#include "app/main/commands/command_binding.h"
#include "app/main/commands/command_services.h"
#include "app/main/commands/shape_move.h"
#include "app/main/main_context.h"
#include "app/main/panels/dock_panel.h"
#include "app/main/panels/thumb_list_model.h"
#include "app/main/sync/document_events.h"
#include "app/services/form_support.h"
#include "app/services/outside_world.h"
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_editor.h"
#include "engine/page/dtp_page.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <algorithm>
#include <limits>

namespace cmd {

// The main window is the QObject parent and deletes this object along with itself. The context and
// the events are held by reference and must outlive it.
TPageCommands::TPageCommands(IMainContext& context, TDocumentEvents& events)
    : QObject(context.MainWindow()), FContext(context), FEvents(events)
{
}

// The list is looked up by name on each call and dereferenced at once, so lvThumbs must exist
// before a method that uses it runs.
QListView& TPageCommands::List() const
{
    return *FContext.Control<QListView>(QStringLiteral("lvThumbs"));
}

void TPageCommands::Refreshed()
{
    FContext.RefreshShapeTools();
    FContext.ShowShapePanels();
    // The dock shows the selection of the page now current, or nothing; never the last page's shape.
    FContext.UpdateToolsForPage();
    FContext.RefreshCommandStates();
}

void TPageCommands::ShowConceptPanel()
{
    FContext.Control<TDockPanel>(QStringLiteral("dockpanelLeft1"))->ShowPanel();
}

void TPageCommands::Bind()
{
    // The callbacks outlive this call. Capturing &c stays valid, since c is itself a reference and
    // the lambdas bind to the context behind it.
    IMainContext& c = FContext;
    BindCommand(c, {"mnuAddPageEnd"}, [this] { AddPageAtEnd(); });
    BindCommand(c, {"AdvGBtnNew"}, [this] {
        AddPageAtEnd();
        ShowConceptPanel();
    });
    BindCommand(c, {"mnuAddPageCurrentLocation"}, [this] { InsertPage(); });
    BindCommand(c, {"mnuEditPageName", "AdvGlowButton14"}, [this] { RenamePage(); });
    BindCommand(c, {"AdvGBtnEditName"}, [this] {
        RenamePage();
        ShowConceptPanel();
    });
    BindCommand(c, {"mnuDeletePage"}, [this] { DeletePages(); });
    BindCommand(c, {"AdvGBtnDelete"}, [this] {
        DeleteSelectedPages();
        ShowConceptPanel();
    });
    BindCommand(c, {"mnuPreviousPage"}, [this] { PreviousPage(); });
    BindCommand(c, {"AdvGBtnPrevious"}, [this] {
        PreviousPage();
        ShowConceptPanel();
    });
    BindCommand(c, {"mnuNextPage"}, [this] { NextPage(); });
    BindCommand(c, {"AdvGBtnNext"}, [this] {
        NextPage();
        ShowConceptPanel();
    });
    BindCommand(c, {"AdvGBtnResize"}, [this] { ShowConceptPanel(); });
    BindToggle(c, {"mnuAutomaticThumbnail"}, [&c](bool on) { c.Document().SetAutoPageUpdate(on); });
    BindCommand(c, {"AdvGlowButton15"}, [this] { CanvasSettings(); });

    QListView& list = List();
    auto* model = qobject_cast<TThumbListModel*>(list.model());
    // The model's callbacks take a row as a page index and ask the document each time, so no names
    // are kept here. A row without a page gets an empty caption.
    model->Caption = [&c](int index) {
        TdtpPage* page = c.Document().GetPages(index);
        return page ? page->GetName() : QString();
    };
    model->Picture = [this](int index) {
        // A row outside the thumbnail vector gets an empty pixmap, so the list may hold more rows
        // than there are pictures.
        const QVector<QPixmap>& thumbs = FEvents.Thumbnails();
        return index >= 0 && index < thumbs.size() ? thumbs[index] : QPixmap();
    };
    model->Rename = [this, &c](int index, const QString& text) {
        TdtpPage* page = c.Document().GetPages(index);
        if (!page)
            return false;
        page->SetName(text);
        c.Document().FocusControl();
        return true;
    };
    // F2 edits through the view; Insert, Delete and the drops through the filter.
    list.setEditTriggers(QAbstractItemView::EditKeyPressed);
    list.setDragEnabled(true);
    list.setAcceptDrops(true);
    list.setDragDropMode(QAbstractItemView::DragDrop);
    list.setDefaultDropAction(Qt::MoveAction);
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    // Keys and focus changes reach the list itself, drag and drop events reach its viewport, so
    // the filter goes on both.
    list.installEventFilter(this);
    list.viewport()->installEventFilter(this);
    // Keyboard moves arrive here. The connection belongs to this selection model: setting another
    // model on the list would create a new one, and this handler would fall silent.
    connect(list.selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    PageSelected(current.row());
            });
    // A click on the row already current raises no currentChanged, so clicks are handled too. A
    // click on another row runs PageSelected twice, and the second run finds the page already
    // current.
    connect(&list, &QListView::clicked, this,
            [this](const QModelIndex& index) { PageSelected(index.row()); });
    // A scroll area reports this point in viewport coordinates, hence the mapping from the
    // viewport and not from the list.
    connect(&list, &QWidget::customContextMenuRequested, this, [this, &c](QPoint point) {
        if (c.Document().GetCurrentPage())
            c.Control<QMenu>(QStringLiteral("popupPages"))->popup(List().viewport()->mapToGlobal(point));
    });
}

// Carries a row of the list over to the document. The return inside the lambda leaves only the
// lambda, so Refreshed runs even for a row without a page.
void TPageCommands::PageSelected(int index)
{
    Quietly([this, index] {
        TdtpDocument& document = FContext.Document();
        TdtpPage* page = document.GetPages(index);
        if (!page)
            return;
        if (index != document.CurrentPageIndex())
            document.SetCurrentPageIndex(index);
        // GetThumbnail is called for its effect alone, as its result is dropped. A page that is
        // not dirty costs neither this call nor a PageChanged notice.
        if (page->ThumbnailDirty()) {
            page->GetThumbnail();
            FEvents.PageChanged(page);
        }
    });
    Refreshed();
}

std::vector<int> TPageCommands::SelectedThumbnails() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : List().selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    // Qt promises no order for the selected indexes, while deletion relies on ascending rows: 4,
    // 1, 3 becomes 1, 3, 4.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TPageCommands::SelectCurrentThumbnail()
{
    QListView& list = List();
    auto* model = qobject_cast<TThumbListModel*>(list.model());
    const TdtpDocument& document = FContext.Document();
    // The rows must match the pages before an index is built: after a fifth page is added, a list
    // of 4 rows has no valid index for row 4.
    if (model->Count() != document.PageCount())
        model->SetCount(document.PageCount());
    const QModelIndex index = model->index(document.CurrentPageIndex());
    // With signals on, the new current row would run PageSelected in the middle of a command. The
    // view is not told of the change either, which is why the viewport is updated by hand at the
    // end.
    const QSignalBlocker block(list.selectionModel());
    list.selectionModel()->clearSelection();
    if (index.isValid())
        list.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    list.viewport()->update();
}

void TPageCommands::AddPageAtEnd(bool showPanels)
{
    Quietly([this] {
        TdtpDocument& document = FContext.Document();
        // AddPage returns the new page's index. It has to be current before the next call, which
        // reads the current index to find the row.
        document.SetCurrentPageIndex(document.AddPage());
        SelectCurrentThumbnail();
    });
    // The tool reload also fills the Layers grid from the new page.
    FContext.RefreshShapeTools();
    // The Insert key in the list passes false, which leaves out this step alone; the others are
    // those of Refreshed.
    if (showPanels)
        FContext.ShowShapePanels();
    FContext.UpdateToolsForPage();
    FContext.RefreshCommandStates();
}

void TPageCommands::InsertPage()
{
    Quietly([this] {
        TdtpDocument& document = FContext.Document();
        // A current index of -1, meaning no page, becomes 0, so the same index serves both the
        // insertion and the switch.
        const int index = std::max(document.CurrentPageIndex(), 0);
        document.InsertPage(index);
        document.SetCurrentPageIndex(index);
        SelectCurrentThumbnail();
    });
    Refreshed();
}

void TPageCommands::RenamePage()
{
    Quietly([this] {
        TdtpDocument& document = FContext.Document();
        TdtpPage* page = document.GetCurrentPage();
        // The current page must also have a row in the list. This is tested before the question,
        // so no name is asked for in vain.
        if (!page || document.CurrentPageIndex() >= List().model()->rowCount())
            return;
        const std::optional<QString> answer = CommandServices().Input->Ask(
            QStringLiteral("Page name"), QStringLiteral("Enter Page name"), page->GetName());
        // Cancel and a blank answer both keep the old name. Trimming serves this test alone; the
        // name is stored as typed.
        if (!answer || answer->trimmed().isEmpty())
            return;
        page->SetName(*answer);
        qobject_cast<TThumbListModel*>(List().model())->Repaint();
        document.FocusControl();
    });
}

void TPageCommands::DeletePages()
{
    const int pages = FContext.Document().PageCount();
    // Refused when the selection covers the whole document, such as 3 of 3, and when there is one
    // page, even with nothing selected. Without pages both counts are 0, which is refused as well.
    if (int(SelectedThumbnails().size()) == pages || pages == 1) {
        svc::ShowInformation(QStringLiteral("Cannot delete these pages.There is atleast one page!."));
        return;
    }
    DeleteSelectedPages();
}

void TPageCommands::DeleteSelectedPages()
{
    Quietly([this] {
        TdtpDocument& document = FContext.Document();
        // Pages are kept as pointers because a deletion shifts the indexes behind it: with rows 1
        // and 3 chosen, removing 1 first would move the other to 2. Rows without a page are
        // dropped.
        std::vector<TdtpPage*> pages;
        for (int row : SelectedThumbnails())
            if (TdtpPage* page = document.GetPages(row))
                pages.push_back(page);
        if (pages.empty())
            return;
        const QString question =
            pages.size() == 1
                ? QStringLiteral("Do you really want to delete %1?").arg(pages.front()->GetName())
                : QStringLiteral("Do you really want to delete %1 pages?").arg(pages.size());
        if (svc::MessageBox(svc::TMsgKind::Confirmation, question, svc::TMsgButtons::YesNoCancel) !=
            svc::mrYes)
            return;
        // Last first: the earlier pages keep their indexes.
        for (auto it = pages.rbegin(); it != pages.rend(); ++it)
            if (const int index = document.IndexOfPage(*it); index >= 0)
                document.DeletePage(index);
        // The list still has its old row count here; this call brings it down and selects the page
        // that is current after the deletions.
        SelectCurrentThumbnail();
    });
    Refreshed();
}

void TPageCommands::PreviousPage()
{
    Quietly([this] {
        TdtpDocument& document = FContext.Document();
        // At index 0, or -1 without pages, nothing moves, but Refreshed still runs.
        if (document.CurrentPageIndex() > 0) {
            document.SetCurrentPageIndex(document.CurrentPageIndex() - 1);
            SelectCurrentThumbnail();
        }
    });
    Refreshed();
}

void TPageCommands::NextPage()
{
    Quietly([this] {
        TdtpDocument& document = FContext.Document();
        // With 5 pages the last possible step is from 3 to 4; at 4 the test 4 < 4 fails. An empty
        // document compares -1 with -1 and stays put.
        if (document.CurrentPageIndex() < document.PageCount() - 1) {
            document.SetCurrentPageIndex(document.CurrentPageIndex() + 1);
            SelectCurrentThumbnail();
        }
    });
    Refreshed();
}

void TPageCommands::CanvasSettings()
{
    // Its OK refreshes the command states, which the Canvas page's boxes follow.
    Quietly([] {
        TfrmPreferencePanel dialog(svc::DialogParent());
        dialog.ShowPage(0);
        RunDialog(dialog);
    });
}

int TPageCommands::TargetAt(QPoint point) const
{
    QListView& list = List();
    const QModelIndex under = list.indexAt(point);
    if (under.isValid())
        return under.row();
    int best = -1;
    // Squared distances order the rows as true distances would, without a root, and 64 bits keep
    // the squares from overflowing. For centres (50,40) and (50,140), the point (50,100) gives
    // 3600 and 1600, so row 1 wins. On a tie the earlier row stays.
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int row = 0; row < list.model()->rowCount(); ++row) {
        const QPoint centre = list.visualRect(list.model()->index(row, 0)).center();
        const QPoint d = centre - point;
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = row;
        }
    }
    return best;
}

bool TPageCommands::Drop(const QMimeData& data, QPoint point, bool ctrl)
{
    TdtpDocument& document = FContext.Document();
    const int target = TargetAt(point);
    bool dropped = false;
    try {
        if (data.hasFormat(TThumbListModel::PageMimeType())) {
            bool ok = false;
            // The payload is the source row as decimal text. Text that is no number, a row outside
            // the document and a drop on an empty list, where target is -1, are all ignored.
            const int source = data.data(TThumbListModel::PageMimeType()).toInt(&ok);
            if (ok && source >= 0 && source < document.PageCount() && target >= 0) {
                if (ctrl)
                    document.CopyPage(source, target);
                else
                    document.MovePage(source, target);
                dropped = true;
                QListView& list = List();
                // A copy adds a page, so the row count is brought up to date before the target row
                // is selected.
                qobject_cast<TThumbListModel*>(list.model())->SetCount(document.PageCount());
                list.selectionModel()->clearSelection();
                // Signals stay on here, unlike in SelectCurrentThumbnail: a changed current row
                // runs PageSelected, which makes the target page current in the document.
                list.selectionModel()->setCurrentIndex(list.model()->index(target, 0),
                                                       QItemSelectionModel::ClearAndSelect);
            }
        } else if (data.hasFormat(TdtpDocumentEditor::ShapesMimeType()) &&
                   FEvents.Drag().Kind == TDragKind::Shape) {
            document.Editor().SetInteractionMode(imIdle);
            // Read before the move, because MoveShapesToPage changes the current page and ends on
            // the target. A drop on the shapes' own page is skipped, with ctrl too.
            const int from = document.CurrentPageIndex();
            if (target >= 0 && target != from)
                dropped = MoveShapesToPage(document, from, target, ctrl) > 0;
            SelectCurrentThumbnail();
        }
    } catch (const std::exception& e) {
        svc::MessageBox(svc::TMsgKind::Error, QString::fromUtf8(e.what()));
    }
    // Reached after success, refusal and a reported exception alike, so a finished drag cannot
    // leave its Shape kind behind for the next one.
    FEvents.Drag().Clear();
    Refreshed();
    return dropped;
}

bool TPageCommands::eventFilter(QObject* watched, QEvent* event)
{
    QListView& list = List();
    if (watched == &list && event->type() == QEvent::FocusOut) {
        FContext.RefreshShapeTools();
        FContext.ShowShapePanels();
        return false;
    }
    if (watched == &list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Combinations such as Shift+Delete are left to the list view.
        if (key->modifiers() != Qt::NoModifier)
            return false;
        if (key->key() == Qt::Key_Insert) {
            // In an empty document the key adds no page, but it is still consumed.
            if (FContext.Document().PageCount() > 0)
                AddPageAtEnd(false);
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            DeletePages();
            return true;
        }
        return false;
    }
    if (watched != list.viewport())
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const QMimeData* data = drag->mimeData();
        // Shapes need both the format and a shape drag recorded in the events object. Drop makes
        // the same test, and the two must agree or an accepted drag would do nothing.
        const bool accepted = data && (data->hasFormat(TThumbListModel::PageMimeType()) ||
                                       (data->hasFormat(TdtpDocumentEditor::ShapesMimeType()) &&
                                        FEvents.Drag().Kind == TDragKind::Shape));
        if (accepted) {
            drag->setDropAction((drag->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData()) {
            const bool ctrl = drop->modifiers() & Qt::ControlModifier;
            Drop(*drop->mimeData(), drop->position().toPoint(), ctrl);
            // Qt's own move of the item is not wanted: the page list decides the order.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace cmd
