/*
 * Fills a grid with object categories and a list with the thumbnails of the current one, then
 * turns a chosen thumbnail into a new shape or into a new picture inside the selected bitmap
 * shapes. LoadObjectCategories fills the grid and the menu and ends by reading the thumbnails;
 * their file names are kept in FFileNames, which is indexed by list row. A click on the list
 * inserts a shape, while arrow keys and the right button replace pictures. The content downloads
 * work on the same grid through the view methods, which count the header as row 0, so their rows
 * are one above the grid's own.
 */
#include "app/main/commands/object_library.h"

#include "app/main/commands/library_thumbnails.h"
#include "app/main/main_context.h"
#include "app/main/panels/dock_panel.h"
#include "app/services/app_state.h"
#include "app/services/content/content_download.h"
#include "app/services/outside_world.h"
#include "app/services/routines/routine_state.h"
#include "app/services/routines/shape_factory.h"
#include "app/services/small_services.h"
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_scopes.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_exposed_metafile.h"

#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTableWidget>
#include <QToolButton>

namespace {

// ContentFolder has to end with a slash, as none is added after it: "/c/" and "Birds" give
// "/c/Objects/Birds", without a slash at the end.
QString ObjectFolder(const QString& category)
{
    return svc::AppState().ContentFolder + QStringLiteral("Objects/") + category;
}

// The same name with another extension.
QString WithExtension(const QString& fileName, const QString& extension)
{
    // Only the last dot counts: "a.b.jpg" with "png" becomes "a.b.png". A name without a dot just
    // gets the extension appended.
    const qsizetype dot = fileName.lastIndexOf('.');
    return (dot < 0 ? fileName : fileName.left(dot)) + '.' + extension;
}

} // namespace

TObjectLibrary::TObjectLibrary(IMainContext& context) : FContext(context)
{
    QTableWidget* grid = Grid();
    grid->setColumnCount(1);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // More categories from the content store: the grid's pop-up menu.
    grid->addAction(FContext.Action(QStringLiteral("mnuDownloadObjects")));
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    // A click on a category reads its thumbnails again and replaces FFileNames, so that list rows
    // and names keep matching. Exceptions end here because they must not travel out of a slot into
    // Qt's event loop.
    connect(grid, &QTableWidget::cellClicked, this, [this] {
        try {
            FFileNames = LoadObjectThumbnails();
        } catch (...) {
        }
    });
    QListWidget* list = List();
    list->setWordWrap(true);
    list->setGridSize(QSize(72, 64));
    connect(list, &QListWidget::itemClicked, this, [this] { InsertClickedObject(); });
    // Both objects are watched because Qt delivers key events to the list itself but mouse presses
    // to its viewport.
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    connect(FContext.Control<QToolButton>(QStringLiteral("AdvGlowButtonObject")), &QToolButton::clicked, this,
            [this] { FContext.Control<TDockPanel>(QStringLiteral("DockpanelLeft2"))->ShowPanel(); });
    // "Check For Updates...": new object categories through the start page's lists, then the
    // library read again.
    connect(FContext.Control<QToolButton>(QStringLiteral("btnDownloadContent")), &QToolButton::clicked, this,
            [this] {
                try {
                    if (!ReadyToDownload())
                        return;
                    svc::DownloadNewCategories(svc::TContentKind::Objects);
                    LoadObjectCategories();
                } catch (...) {
                }
            });
    // From here on the content downloads can call this object, so the grid and the list are set up
    // first.
    svc::SetContentViews(this);
}

TObjectLibrary::~TObjectLibrary()
{
    // Another view may have registered since; only this object's own registration is taken back.
    if (svc::ContentViews() == this)
        svc::SetContentViews(nullptr);
}

QTableWidget* TObjectLibrary::Grid() const
{
    return FContext.Control<QTableWidget>(QStringLiteral("AdvSGObjectList"));
}

QListWidget* TObjectLibrary::List() const
{
    return FContext.Control<QListWidget>(QStringLiteral("ListViewObjectView"));
}

QString TObjectLibrary::CurrentCategory() const
{
    // There is no current item in an empty grid or on a cell that was never filled; the category
    // is then an empty string.
    const QTableWidgetItem* cell = Grid()->currentItem();
    return cell ? cell->text().trimmed() : QString();
}

void TObjectLibrary::LoadObjectCategories()
{
    FCategories = LibraryCategories(svc::AppState().ContentFolder + QStringLiteral("Thumbnails/Objects"));
    QTableWidget* grid = Grid();
    grid->clearContents();
    // One row stays even without categories. It holds no item, so CurrentCategory still returns an
    // empty string.
    grid->setRowCount(std::max(1, int(FCategories.size())));
    grid->setHorizontalHeaderLabels({QStringLiteral("Choose Object Category ") + svc::AppState().ObjectWord});
    for (int i = 0; i < FCategories.size(); ++i)
        grid->setItem(i, 0, new QTableWidgetItem(FCategories[i]));
    // The Objects menu lists the categories; choosing one does nothing.
    auto* menu = FContext.Control<QMenu>(QStringLiteral("mnuObjects"));
    menu->clear();
    for (int i = 0; i < FCategories.size(); ++i) {
        // A single ampersand in a menu text marks the shortcut letter, so it is doubled: "Arts &
        // Crafts" is passed as "Arts && Crafts" and shown with one.
        QAction* item = menu->addAction(QString(FCategories[i]).replace('&', QStringLiteral("&&")));
        item->setObjectName(QStringLiteral("_mnuObjects%1").arg(i));
    }
    // After a reload the current cell stays current by position, not by name, if it has an item
    // again. Only otherwise is the first category chosen.
    if (!FCategories.isEmpty() && !grid->currentItem())
        grid->setCurrentCell(0, 0);
    // This has to follow the choice of the current cell, since the thumbnails are read for
    // CurrentCategory.
    FFileNames = LoadObjectThumbnails();
    // The download button shows only while the library has no category.
    FContext.Control<QWidget>(QStringLiteral("btnDownloadContent"))->setHidden(!FCategories.isEmpty());
}

// The caller must store the result in FFileNames: the insert methods use a list row as an index
// into it, and stale names would pick the wrong file.
QStringList TObjectLibrary::LoadObjectThumbnails()
{
    return LoadCategoryThumbnails(*List(), svc::TContentKind::Objects, CurrentCategory(),
                                  FContext.Control<QProgressBar>(QStringLiteral("pbFill")));
}

// Works in two steps: first the PNG named after the item's caption is fetched if it is not on
// disk, then the file to insert is found through FFileNames, with a metafile as the second choice.
void TObjectLibrary::InsertClickedObject()
{
    try {
        TdtpDocument& document = FContext.Document();
        QListWidget* list = List();
        QListWidgetItem* item = list->currentItem();
        if (!document.GetCurrentPage() || !item)
            return;
        const int index = list->row(item);
        const QString category = CurrentCategory();
        const QString picture = ObjectFolder(category) + '/' + item->text() + QStringLiteral(".png");
        if (!QFileInfo::exists(picture)) {
            FetchWhenMissing(picture, [] { svc::DownloadObjectImage(); });
            // The file is looked for again after the download: "0" marks an item whose picture is
            // now on disk, "1" one that is still missing.
            SetItemSubItem(*item, QFileInfo::exists(picture) ? QStringLiteral("0") : QStringLiteral("1"));
            list->viewport()->update();
        }
        // The list and FFileNames are separate containers, so the row is checked before it is used
        // as an index.
        if (FFileNames.isEmpty() || index >= FFileNames.size())
            return;
        // The first three characters of the thumbnail's name are not part of the object's name:
        // "abcRose.jpg" with the extension "png" leads to "Rose.png" in the category's folder.
        const QString file =
            ObjectFolder(category) + '/' + WithExtension(FFileNames[index].mid(3), ObjectImageExt);
        // Held as the base type so that a bitmap and a metafile are placed by the same call at the
        // end.
        std::unique_ptr<TdtpShape> shape;
        if (QFileInfo::exists(file)) {
            auto bitmap = std::make_unique<TdtpBitmapShape>();
            // A JPEG 2000 picture stays in its file; the project refers to it.
            if (file.endsWith(QLatin1String(".jp2"), Qt::CaseInsensitive))
                bitmap->Image().SetStorage(smExternal);
            bitmap->Image().LoadFromFile(file);
            shape = std::move(bitmap);
        } else {
            // Only the extension changes for the second try: "Rose.png" becomes "Rose.wmf". When
            // neither file exists the user is told and no shape is made.
            const QString metafile = WithExtension(file, QStringLiteral("wmf"));
            if (!QFileInfo::exists(metafile)) {
                svc::ShowInformation(QStringLiteral("Cannot find this Picture!"));
                return;
            }
            auto exposed = std::make_unique<TdtpExposedMetafile>();
            exposed->Image().LoadFromFile(metafile);
            shape = std::move(exposed);
        }
        // Ownership of the shape passes on here; it must not be used afterwards.
        svc::PlacePictureShape(document, std::move(shape), 40);
    } catch (...) {
    }
}

// Unlike a click, this downloads nothing and shows no message: when the file is not on disk the
// selected pictures stay as they are.
void TObjectLibrary::InsertSelectedObject()
{
    try {
        TdtpDocument& document = FContext.Document();
        QListWidget* list = List();
        QListWidgetItem* item = list->currentItem();
        if (!document.GetCurrentPage() || !item || FFileNames.isEmpty())
            return;
        const int index = list->row(item);
        if (index >= FFileNames.size())
            return;
        const QString file =
            ObjectFolder(CurrentCategory()) + '/' + WithExtension(FFileNames[index].mid(3), ObjectImageExt);
        if (!QFileInfo::exists(file))
            return;
        // No undo step for a new picture in the selected pictures: a deliberate choice.
        const TUndoSuspend suspended(document);
        for (TdtpShape* shape : document.SelectedShapes()) {
            // The selection may hold other kinds of shapes; these are passed over.
            auto* bitmap = dynamic_cast<TdtpBitmapShape*>(shape);
            if (!bitmap)
                continue;
            // The frame's size is read before the load and set again after it, so the new picture
            // fills the old frame. Aspect keeping is switched off first, because the picture's
            // proportions may differ from the frame's. Sizes are rounded: 71.6 by 40.2 becomes 72
            // by 40.
            const float width = bitmap->DocWidth(), height = bitmap->DocHeight();
            bitmap->Image().LoadFromFile(file);
            bitmap->SetPreserveAspect(false);
            bitmap->Resize(float(std::nearbyint(width)), float(std::nearbyint(height)));
        }
    } catch (...) {
    }
}

// Watches without consuming: the base class returns false, so the list still handles the event
// itself.
bool TObjectLibrary::eventFilter(QObject* watched, QEvent* event)
{
    QListWidget* list = List();
    // The release is used, not the press, because by then the list has moved its current item to
    // the one the arrow key chose.
    if (watched == list && event->type() == QEvent::KeyRelease) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            InsertSelectedObject();
            break;
        default:
            break;
        }
    } else if (watched == list->viewport() && event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // The item under the pointer becomes the selected one first, as the list does on a press.
        if (QListWidgetItem* item = list->itemAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
            list->setCurrentItem(item);
        // A press on empty space leaves the current item unchanged, and that item's picture is
        // used.
        InsertSelectedObject();
    }
    return QObject::eventFilter(watched, event);
}

// ---- The downloads' views: the object grid stands for both kinds ----

QWidget* TObjectLibrary::Owner()
{
    return FContext.MainWindow();
}

int TObjectLibrary::CategoryRowCount(svc::TContentKind)
{
    // One more than the grid's rows, for the header: three categories give 4.
    return Grid()->rowCount() + 1;
}

QString TObjectLibrary::CategoryRowText(svc::TContentKind, int row)
{
    // The header item can be null until labels are set, hence the test.
    if (row == 0)
        return Grid()->horizontalHeaderItem(0) ? Grid()->horizontalHeaderItem(0)->text() : QString();
    const QTableWidgetItem* cell = Grid()->item(row - 1, 0);
    return cell ? cell->text() : QString();
}

void TObjectLibrary::SetCategoryRow(svc::TContentKind, int row, const QString& text, bool)
{
    // Row 0, the header, cannot be changed here, and rows past the end are ignored. The grid owns
    // the new item and deletes the one it replaces.
    if (row > 0 && row <= Grid()->rowCount())
        Grid()->setItem(row - 1, 0, new QTableWidgetItem(text));
}

int TObjectLibrary::AppendCategoryRow(svc::TContentKind)
{
    Grid()->setRowCount(Grid()->rowCount() + 1);
    // The new count is also the new row's number in the callers' counting: going from 3 to 4 grid
    // rows returns 4, which the other methods turn into grid row 3.
    return Grid()->rowCount();
}

QString TObjectLibrary::CurrentCategoryCell(svc::TContentKind)
{
    const QTableWidgetItem* cell = Grid()->currentItem();
    // The text is returned as it stands in the cell, not trimmed as in CurrentCategory.
    return cell ? cell->text() : QString();
}

void TObjectLibrary::SortCategories(svc::TContentKind)
{
    Grid()->sortItems(0);
}

void TObjectLibrary::SelectCategoryRow(svc::TContentKind, int row)
{
    // The header cannot be selected, so row 0 leaves the current cell alone.
    if (row > 0)
        Grid()->setCurrentCell(row - 1, 0);
}

void TObjectLibrary::ReloadThumbnails(svc::TContentKind)
{
    FFileNames = LoadObjectThumbnails();
}

void TObjectLibrary::ShowToolBarPage(int) {}

QString TObjectLibrary::SelectedItemCaption(svc::TContentKind)
{
    return MainSelectedObjectCaption();
}

void TObjectLibrary::SetSelectedItemSubItem(svc::TContentKind, const QString& value)
{
    if (QListWidgetItem* item = List()->currentItem())
        SetItemSubItem(*item, value);
}

void TObjectLibrary::RepaintItemLists()
{
    // The viewport draws the items, so it is the widget to update, not the list's frame.
    List()->viewport()->update();
}

QString TObjectLibrary::MainObjectCategory()
{
    return CurrentCategory();
}

QString TObjectLibrary::MainSelectedObjectCaption()
{
    const QListWidgetItem* item = List()->currentItem();
    return item ? item->text() : QString();
}
