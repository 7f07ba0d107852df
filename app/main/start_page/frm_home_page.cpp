/*
 * Runs the program's start page, a fixed-size dialog of category grids, item lists, recent
 * projects and choices that lead into the main window. BuildPage creates the widgets under object
 * names, and the other methods find them again by those names. A category picked in a grid fills
 * an item list; a double click on an item or project closes the page and hands the work to the
 * host callbacks. While it lives, the page normally serves as the content views too, through which
 * the download services read and change its grids and lists.
 */
#include "app/main/start_page/frm_home_page.h"

#include "app/main/commands/library_thumbnails.h"
#include "app/main/main_context.h"
#include "app/services/app_state.h"
#include "app/services/content/content_download.h"
#include "app/services/content_migration.h"
#include "app/services/form_support.h"
#include "app/services/outside_world.h"
#include "app/services/projects.h"
#include "app/services/routines/routine_state.h"
#include "app/services/small_services.h"
#include "engine/document/dtp_document.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/view/rs_ruler.h"
#include "engine/view/rs_ruler_corner.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using svc::TContentKind;

namespace {

constexpr int kWidth = 814;
constexpr int kHeight = 601;
// The big buttons, in the order of their "down" states.
enum { kTemplatesBig, kObjectsBig, kMyProjectsBig, kResourcesBig, kBlankBig };
// The order must match the enum above and the captions in BuildPage, since SetView compares the
// position in this array with the enum value.
const char* const kBigButtons[] = {"btnTemplatesBig", "btnObjectsBig", "btnMyLogoProjectsBig",
                                   "btnResourceBig", "btnBlankLogoCanvasBig"};
const char* const kDownloadHint = "Download Templates\\Objects Content";

// The callers append names such as "Templates/" directly, so the stored folder has to end with a
// separator.
QString ContentFolder()
{
    return svc::AppState().ContentFolder;
}

QTableWidget* CategoryGrid(const QString& name, QWidget* parent)
{
    auto* grid = new QTableWidget(parent);
    grid->setObjectName(name);
    grid->setColumnCount(1);
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    // The hidden header still governs the column width, so the single column fills the grid.
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setShowGrid(false);
    return grid;
}

QListWidget* ItemView(const QString& name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setViewMode(QListView::IconMode);
    list->setResizeMode(QListView::Adjust);
    list->setMovement(QListView::Static);
    list->setWordWrap(true);
    list->setSpacing(6);
    return list;
}

QPushButton* Button(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// Each pair holds the action's object name and its text. BuildPage connects the commands by
// looking up that object name.
QMenu* Popup(const QString& name, std::initializer_list<std::pair<const char*, const char*>> items,
             QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(name);
    for (const auto& [item, text] : items) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setObjectName(QString::fromLatin1(item));
    }
    return menu;
}

// The categories of folder into a one-column grid: at least one row, blank when there is none.
void FillCategoryGrid(QTableWidget& grid, const QStringList& categories)
{
    grid.clearContents();
    // With no categories the grid keeps one row without an item, which GridIsEmpty recognises;
    // with 12 categories it has 12 rows.
    grid.setRowCount(std::max(1, int(categories.size())));
    for (int i = 0; i < categories.size(); ++i)
        grid.setItem(i, 0, new QTableWidgetItem(categories[i]));
    // The first category becomes current, so that Category gives a name to the thumbnail loading
    // that follows. Without categories there is no current item and the name is empty.
    grid.setCurrentCell(0, 0);
}

// Empty means at most one row, with a missing or blank first cell. Two rows count as content even
// when the first is blank.
bool GridIsEmpty(const QTableWidget& grid)
{
    const QTableWidgetItem* first = grid.item(0, 0);
    return grid.rowCount() <= 1 && (!first || first->text().trimmed().isEmpty());
}

QIcon DownloadIcon()
{
    QPixmap pixmap(12, 12);
    // A new pixmap holds undefined pixels, so it is cleared before the small downward triangle is
    // drawn on it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x1F, 0x6F, 0xD1));
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(10, 4), QPointF(6, 10)}));
    return QIcon(pixmap);
}

} // namespace

// The views registered before this page are remembered while the members are initialised, before
// the page puts itself in their place, so the destructor can bring them back.
TfrmHomePage::TfrmHomePage(IMainContext& context, THomePageHost host, QWidget* parent)
    : QDialog(parent), FContext(context), FHost(std::move(host)), FPreviousViews(svc::ContentViews())
{
    setObjectName(QStringLiteral("frmHomePage"));
    setWindowTitle(svc::AppState().AppProductName);
    setFixedSize(kWidth, kHeight);
    BuildPage();
    // The widgets must exist by now, because a service that calls the views reaches straight into
    // the grids and lists.
    svc::SetContentViews(this);
    // 1. Create.
    LoadTemplateCategories();
    LoadObjectCategories();
    findChild<QTabWidget*>(QStringLiteral("PagerCategories"))->setCurrentIndex(0);
    findChild<QPushButton*>(QStringLiteral("btnDownloadContent"))
        ->setToolTip(QString::fromLatin1(kDownloadHint));
    // Brings the pager, category tab, heading and big buttons into one agreed state before the
    // first show.
    ShowTemplatesView();
}

TfrmHomePage::~TfrmHomePage()
{
    // The earlier views return only if this page is still the registered one; views set by someone
    // else in the meantime are left alone.
    if (svc::ContentViews() == this)
        svc::SetContentViews(FPreviousViews);
}

// Creates the widgets first, then the menus, then the connections. The order matters, because the
// connections look up buttons and menu actions by name and need them to exist already.
void TfrmHomePage::BuildPage()
{
    setStyleSheet(QStringLiteral(
        "TfrmHomePage { background: #eef3fa; }"
        "QPushButton[big=\"true\"] {"
        " min-height: 44px; font-size: 14px; font-weight: bold; color: #15428b; text-align: left;"
        " padding-left: 14px; border: 1px solid #9ebbdd; border-radius: 4px; background: #ffffff; }"
        "QPushButton[big=\"true\"]:checked { background: #ffd66b; border-color: #c29b2a; }"
        "QPushButton[big=\"true\"]:hover { border-color: #15428b; }"
        "QTabBar::tab { padding: 4px 8px; margin-right: 2px; color: #15428b; background: #dde8f6;"
        " border: 1px solid #9ebbdd; border-bottom: none; border-top-left-radius: 3px;"
        " border-top-right-radius: 3px; }"
        "QTabBar::tab:selected { background: #ffffff; }"
        "QTabWidget::pane { border: 1px solid #9ebbdd; background: #ffffff; }"
        "QLabel#lblDesc1 { font-size: 20px; font-weight: bold; color: #15428b; }"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(10);

    // The big buttons and the file and download buttons at the left.
    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    const char* const bigTexts[] = {"Templates", "Objects", "My Projects", "Resources", "Blank Canvas"};
    for (int i = 0; i < int(std::size(kBigButtons)); ++i) {
        QPushButton* big =
            Button(QString::fromLatin1(kBigButtons[i]), QString::fromLatin1(bigTexts[i]), this);
        // The buttons are checkable but belong to no exclusive group; the view methods clear the
        // other four themselves.
        big->setCheckable(true);
        // The style rules for the big buttons select on this property, so it is set before the
        // button is shown and its style is worked out.
        big->setProperty("big", true);
        big->setFixedWidth(150);
        left->addWidget(big);
    }
    left->addSpacing(12);
    QPushButton* open = Button(QStringLiteral("AdvGbOpen"), QStringLiteral("Open a  Frescola File"), this);
    left->addWidget(open);
    QPushButton* check =
        Button(QStringLiteral("btnCheckForUpdates"), QStringLiteral("Download Content"), this);
    left->addWidget(check);
    QPushButton* update =
        Button(QStringLiteral("btnUpdateLogoContent"), QStringLiteral("Update Content"), this);
    update->setToolTip(QStringLiteral("Click Here to Update Logo Content"));
    left->addWidget(update);
    left->addStretch(1);
    QPushButton* cancel = Button(QStringLiteral("AdvGlowButton3"), QStringLiteral("Cancel"), this);
    left->addWidget(cancel);
    outer->addLayout(left);

    // The categories.
    auto* middle = new QVBoxLayout;
    auto* categories = new QTabWidget(this);
    categories->setObjectName(QStringLiteral("PagerCategories"));
    categories->setFixedWidth(280);
    categories->setUsesScrollButtons(false);
    categories->setElideMode(Qt::ElideNone);
    auto* templateGrid = CategoryGrid(QStringLiteral("AdvHomeTemplatePack"), categories);
    auto* objectGrid = CategoryGrid(QStringLiteral("AdvObjectList"), categories);
    categories->addTab(templateGrid, QStringLiteral("Template Categories"));
    categories->addTab(objectGrid, QStringLiteral("Object Categories"));
    middle->addWidget(categories, 1);
    QPushButton* download =
        Button(QStringLiteral("btnDownloadContent"), QStringLiteral("Check for new content"), this);
    middle->addWidget(download);
    outer->addLayout(middle);

    // The view: its name above the pages of items.
    auto* right = new QVBoxLayout;
    auto* description = new QLabel(QStringLiteral("Create a New Graphic Design "), this);
    description->setObjectName(QStringLiteral("lblDesc1"));
    right->addWidget(description);
    auto* pager = new QTabWidget(this);
    pager->setObjectName(QStringLiteral("ToolBarPager"));
    auto* templates = ItemView(QStringLiteral("LvTemplateView"), pager);
    auto* objects = ItemView(QStringLiteral("LvObjectsView"), pager);
    auto* projects = new QTableWidget(pager);
    projects->setObjectName(QStringLiteral("AdvSGMyProjects"));
    projects->horizontalHeader()->hide();
    projects->verticalHeader()->hide();
    projects->setEditTriggers(QAbstractItemView::NoEditTriggers);
    projects->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* resources = new QWidget(pager);
    resources->setObjectName(QStringLiteral("Resources"));
    auto* resourceLayout = new QVBoxLayout(resources);
    auto* image = new QLabel(resources);
    image->setObjectName(QStringLiteral("Image1"));
    image->setText(QStringLiteral("<b>Legal help for your business</b>"));
    image->setAlignment(Qt::AlignCenter);
    image->setMinimumHeight(120);
    image->setStyleSheet(QStringLiteral("background: #ffffff; border: 1px solid #9ebbdd; color: #15428b;"));
    image->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so eventFilter watches it for the mouse release that opens the
    // link.
    image->installEventFilter(this);
    resourceLayout->addWidget(image);
    for (const char* text :
         {"Protect your new logo: register it as a trademark.",
          "Forms, contracts and advice for small businesses.", "Click the picture above to learn more."}) {
        auto* label = new QLabel(QString::fromUtf8(text), resources);
        label->setWordWrap(true);
        resourceLayout->addWidget(label);
    }
    resourceLayout->addStretch(1);
    // The page numbers used by SetPagerPage and ShowToolBarPage come from the order of these tabs:
    // 0 templates, 1 objects, 2 projects, 3 resources.
    pager->addTab(templates, QStringLiteral("Templates"));
    pager->addTab(objects, QStringLiteral("Objects"));
    pager->addTab(projects, QStringLiteral("My Projects"));
    pager->addTab(resources, QStringLiteral("Resources"));
    right->addWidget(pager, 1);
    outer->addLayout(right, 1);

    // The pop-up menus of the grids and lists.
    QMenu* templateCategory =
        Popup(QStringLiteral("PopupMenuTemplateCategory"),
              {{"mnuDownloadTemplateCategory", "Download all content in this folder to my Hard Drive"},
               {"mnuCancel1", "Cancel"}},
              this);
    QMenu* templateItem =
        Popup(QStringLiteral("PopupMenuTemplate"),
              {{"mnuDownloadTemplate", "Download Template from server"}, {"mnuCancel2", "Cancel"}}, this);
    QMenu* objectCategory =
        Popup(QStringLiteral("PopupMenuObjects"),
              {{"Downloadobjectsfromserver1", "Download all content in this folder to my Hard Drive"},
               {"MenuItem2", "Cancel"}},
              this);
    QMenu* objectItem = Popup(QStringLiteral("PopupMenuobject"),
                              {{"MenuItem1", "Download Object from server"}, {"", "Cancel"}}, this);

    // Wiring.
    connect(cancel, &QPushButton::clicked, this, &TfrmHomePage::CancelPage);
    connect(open, &QPushButton::clicked, this, &TfrmHomePage::OpenProjectFile);
    // Shared by the update button and the button under the categories. ReadyToDownload is asked
    // once, and a refusal stops both kinds.
    auto both = [] {
        if (!ReadyToDownload())
            return;
        svc::DownloadNewCategories(TContentKind::Templates);
        svc::DownloadNewCategories(TContentKind::Objects);
    };
    connect(update, &QPushButton::clicked, this, both);
    connect(download, &QPushButton::clicked, this, both);
    connect(check, &QPushButton::clicked, this, [] { svc::DownloadTemplateCategories(); });
    // The view methods set this tab widget again, but with its signals blocked, so the change does
    // not come back here.
    connect(categories, &QTabWidget::currentChanged, this, [this, download](int index) {
        if (index == 0)
            ShowTemplatesView();
        else
            ShowObjectsView();
        download->setToolTip(QString::fromLatin1(kDownloadHint));
    });
    // The page is switched before the thumbnails load. A click on the category that is already
    // current loads them again, since cellClicked does not need a change of cell.
    connect(templateGrid, &QTableWidget::cellClicked, this, [this] {
        ShowToolBarPage(0);
        LoadTemplateThumbnails();
    });
    connect(objectGrid, &QTableWidget::cellClicked, this, [this] {
        ShowToolBarPage(1);
        LoadObjectThumbnails();
    });
    // ShowToolBarPage sets the pager once more through SetPagerPage, which blocks the pager's
    // signals; without that the two would call each other.
    connect(pager, &QTabWidget::currentChanged, this, [this](int index) { ShowToolBarPage(index); });
    connect(findChild<QPushButton*>(QStringLiteral("btnTemplatesBig")), &QPushButton::clicked, this,
            &TfrmHomePage::ShowTemplatesView);
    connect(findChild<QPushButton*>(QStringLiteral("btnObjectsBig")), &QPushButton::clicked, this,
            &TfrmHomePage::ShowObjectsView);
    connect(findChild<QPushButton*>(QStringLiteral("btnMyLogoProjectsBig")), &QPushButton::clicked, this,
            &TfrmHomePage::ShowMyProjects);
    connect(findChild<QPushButton*>(QStringLiteral("btnResourceBig")), &QPushButton::clicked, this,
            &TfrmHomePage::ShowResources);
    connect(findChild<QPushButton*>(QStringLiteral("btnBlankLogoCanvasBig")), &QPushButton::clicked, this,
            &TfrmHomePage::BlankCanvas);
    // The slot takes no item: it reads the list's current item, which the double click has just
    // set.
    connect(templates, &QListWidget::itemDoubleClicked, this, &TfrmHomePage::OpenTemplate);
    connect(objects, &QListWidget::itemDoubleClicked, this, &TfrmHomePage::InsertObject);
    connect(projects, &QTableWidget::cellDoubleClicked, this, [this](int row) { OpenRecentProject(row); });
    // A whole category is fetched only after ReadyToDownload agrees; the commands for a single
    // item call the service directly.
    auto category = [](TContentKind kind) {
        if (ReadyToDownload())
            svc::DownloadCategory(kind);
    };
    connect(findChild<QAction*>(QStringLiteral("mnuDownloadTemplateCategory")), &QAction::triggered, this,
            [category] { category(TContentKind::Templates); });
    connect(findChild<QAction*>(QStringLiteral("mnuDownloadTemplate")), &QAction::triggered, this,
            [] { svc::DownloadItem(TContentKind::Templates); });
    connect(findChild<QAction*>(QStringLiteral("Downloadobjectsfromserver1")), &QAction::triggered, this,
            [category] { category(TContentKind::Objects); });
    connect(findChild<QAction*>(QStringLiteral("MenuItem1")), &QAction::triggered, this,
            [] { svc::DownloadItem(TContentKind::Objects); });
    // Item views receive mouse events on their viewport, so the right-click menus need the filter
    // there.
    for (QWidget* watched :
         {templateGrid->viewport(), objectGrid->viewport(), templates->viewport(), objects->viewport()})
        watched->installEventFilter(this);
    // Key events arrive at the grid itself and not at its viewport, so the grids are watched as
    // well.
    templateGrid->installEventFilter(this);
    objectGrid->installEventFilter(this);
    Q_UNUSED(templateCategory);
    Q_UNUSED(templateItem);
    Q_UNUSED(objectCategory);
    Q_UNUSED(objectItem);
}

// Handles three things the widgets have no fitting signal for: a category chosen by keyboard, a
// click on the resource picture, and the right-click menus. The event is passed on in each case,
// so the widgets still react in their usual way.
bool TfrmHomePage::eventFilter(QObject* watched, QEvent* event)
{
    auto* templateGrid = Grid(TContentKind::Templates);
    auto* objectGrid = Grid(TContentKind::Objects);
    auto* templates = ItemList(TContentKind::Templates);
    auto* objects = ItemList(TContentKind::Objects);
    // The cell moves on the key press, so by the release the current item is already the new
    // category.
    if (event->type() == QEvent::KeyRelease && watched == templateGrid) {
        LoadTemplateThumbnails();
    } else if (event->type() == QEvent::KeyRelease && watched == objectGrid) {
        ShowToolBarPage(1);
        LoadObjectThumbnails();
    } else if (event->type() == QEvent::MouseButtonRelease && watched == findChild<QLabel*>("Image1")) {
        svc::OpenWebLink(svc::AppState().CompanyLink);
    } else if (event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // The menu opens without waiting for a choice, so this handler returns and the press still
        // reaches the view.
        auto popup = [&](const char* name) { findChild<QMenu*>(QString::fromLatin1(name))->popup(global); };
        // A menu opens only where it has something to act on: a grid needs a named current
        // category, a list a current item. A grid holding nothing but its blank row shows no menu.
        if (watched == templateGrid->viewport() && !Category(TContentKind::Templates).isEmpty())
            popup("PopupMenuTemplateCategory");
        else if (watched == objectGrid->viewport() && !Category(TContentKind::Objects).isEmpty())
            popup("PopupMenuObjects");
        else if (watched == templates->viewport() && templates->currentItem())
            popup("PopupMenuTemplate");
        else if (watched == objects->viewport() && objects->currentItem())
            popup("PopupMenuobject");
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmHomePage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    setWindowTitle(svc::AppState().AppProductName);
    // Without a parent there is nothing to centre on, and the window system places the page.
    if (parentWidget())
        svc::CentreWindow(this, parentWidget());
    // The flag is set before the timer starts, so hiding and showing the page again does not
    // repeat the start-up work.
    if (!FFirstActivation) {
        FFirstActivation = true;
        // Downloads and messages run once the page is on screen, never inside its show.
        QTimer::singleShot(0, this, &TfrmHomePage::FirstActivation);
    }
}

// Start-up work after the first show: convert older content when needed, then fetch the category
// lists that are still empty. An exception ends this work quietly, and the grids are repainted in
// either case.
void TfrmHomePage::FirstActivation()
{
    try {
        if (svc::IsContentMigrationNeeded()) {
            svc::ShowInformation(QStringLiteral(
                "This version of Frescola has detected that you have Templates and Objects from a previous "
                "version\n\rWe will now update the previously installed Templates and Object so that they "
                "can be "
                "used with the newer version of Frescola.\n\rThis may take a few minutes, please be patient "
                "while "
                "we finish the upgrade process."));
            svc::MigrateContent();
            // The conversion can change what is in the content folder, so both grids are read
            // again before they are tested for emptiness.
            LoadTemplateCategories();
            LoadObjectCategories();
        }
        // Each kind is judged separately: with templates present and no objects, just the object
        // categories are fetched.
        const bool noTemplates = GridIsEmpty(*Grid(TContentKind::Templates));
        const bool noObjects = GridIsEmpty(*Grid(TContentKind::Objects));
        // Without a content store there is nothing to fetch: the page is ready at once, and the download
        // commands say what is missing.
        if ((noTemplates || noObjects) && svc::ContentStoreProblem().isEmpty()) {
            // Being offline matters only when something is missing, so a page with both category
            // lists filled shows no message.
            if (svc::IsOnline()) {
                if (noTemplates)
                    svc::DownloadNewCategories(TContentKind::Templates);
                // The program may be ending meanwhile.
                if (noObjects && !svc::ApplicationTerminating())
                    svc::DownloadNewCategories(TContentKind::Objects);
            } else {
                ShowOfflineMessage();
            }
        }
    } catch (...) {
    }
    Grid(TContentKind::Templates)->viewport()->update();
    Grid(TContentKind::Objects)->viewport()->update();
}

// Any kind other than Templates gives the object grid. The result is used without a null test, so
// the names here must match those in BuildPage.
QTableWidget* TfrmHomePage::Grid(TContentKind kind) const
{
    return findChild<QTableWidget*>(kind == TContentKind::Templates ? QStringLiteral("AdvHomeTemplatePack")
                                                                    : QStringLiteral("AdvObjectList"));
}

QListWidget* TfrmHomePage::ItemList(TContentKind kind) const
{
    return findChild<QListWidget*>(kind == TContentKind::Templates ? QStringLiteral("LvTemplateView")
                                                                   : QStringLiteral("LvObjectsView"));
}

// The category as a folder name: the cell text without its size suffix, or empty when no cell is
// current. CurrentCategoryCell, by contrast, returns the text with the suffix.
QString TfrmHomePage::Category(TContentKind kind) const
{
    const QTableWidgetItem* cell = Grid(kind)->currentItem();
    return cell ? svc::StripSizeSuffix(cell->text().trimmed()) : QString();
}

// ---- Categories and thumbnails ----

void TfrmHomePage::LoadTemplateCategories()
{
    FillCategoryGrid(*Grid(TContentKind::Templates),
                     LibraryCategories(ContentFolder() + "Thumbnails/Templates"));
    // Must follow the filling of the grid, because the thumbnails are loaded for the category that
    // has just become current.
    LoadTemplateThumbnails();
}

void TfrmHomePage::LoadObjectCategories()
{
    FillCategoryGrid(*Grid(TContentKind::Objects), LibraryCategories(ContentFolder() + "Thumbnails/Objects"));
    LoadObjectThumbnails();
}

void TfrmHomePage::LoadTemplateThumbnails()
{
    const svc::TWaitCursor wait;
    // OpenTemplate uses a list row as an index into these files, so the list and the files must be
    // replaced together and keep the same order.
    FTemplateFiles = LoadCategoryThumbnails(*ItemList(TContentKind::Templates), TContentKind::Templates,
                                            Category(TContentKind::Templates), nullptr);
}

void TfrmHomePage::LoadObjectThumbnails()
{
    const svc::TWaitCursor wait;
    FObjectFiles = LoadCategoryThumbnails(*ItemList(TContentKind::Objects), TContentKind::Objects,
                                          Category(TContentKind::Objects), nullptr);
}

// ---- Views ----

void TfrmHomePage::SetView(int bigButton, const QString& description)
{
    // Sets the heading, then checks exactly one big button: for kObjectsBig, which is 1, the
    // second is checked and the other four are cleared.
    findChild<QLabel*>(QStringLiteral("lblDesc1"))->setText(description);
    for (int i = 0; i < int(std::size(kBigButtons)); ++i)
        findChild<QPushButton*>(QString::fromLatin1(kBigButtons[i]))->setChecked(i == bigButton);
}

void TfrmHomePage::ShowTemplatesView()
{
    // The pager moves through SetPagerPage, which keeps its signals quiet.
    SetPagerPage(0);
    const QSignalBlocker blocker(findChild<QTabWidget*>(QStringLiteral("PagerCategories")));
    // Blocked as well, because the tab widget's change signal would call this method a second
    // time.
    findChild<QTabWidget*>(QStringLiteral("PagerCategories"))->setCurrentIndex(0);
    SetView(kTemplatesBig, QStringLiteral("Templates"));
}

// The counterpart of ShowTemplatesView for page 1 and category tab 1. Neither loads thumbnails;
// the lists keep what was loaded last.
void TfrmHomePage::ShowObjectsView()
{
    SetPagerPage(1);
    const QSignalBlocker blocker(findChild<QTabWidget*>(QStringLiteral("PagerCategories")));
    findChild<QTabWidget*>(QStringLiteral("PagerCategories"))->setCurrentIndex(1);
    SetView(kObjectsBig, QStringLiteral("Objects"));
}

void TfrmHomePage::ShowMyProjects()
{
    SetPagerPage(2);
    // The list is rebuilt on each visit, so projects saved since the last one appear.
    LoadRecentProjects();
    SetView(kMyProjectsBig, QStringLiteral("My Projects"));
}

void TfrmHomePage::ShowResources()
{
    SetPagerPage(3);
    findChild<QPushButton*>(QString::fromLatin1(kBigButtons[kResourcesBig]))->setChecked(true);
    // The clicked button has toggled itself already, so the state of all five is set outright here
    // and above.
    for (int i : {kTemplatesBig, kObjectsBig, kMyProjectsBig, kBlankBig})
        findChild<QPushButton*>(QString::fromLatin1(kBigButtons[i]))->setChecked(false);
    svc::OpenWebLink(svc::AppState().HomePageUrl);
}

// ---- My Projects ----

QString TfrmHomePage::LastModifiedText(const QString& path, const QString& storedDate)
{
    // The entry keeps the day of the save only; the file knows its time as well.
    const QFileInfo file(path);
    if (file.isFile())
        return QLocale::system().toString(file.lastModified(), QLocale::ShortFormat);
    // Reached when the project file is gone or the path is not a file.
    return storedDate;
}

// File name and date are escaped, so a name such as "a<b.ywq" shows as written and is not read as
// markup.
QString TfrmHomePage::RecentProjectHtml(const QString& fileName, const QString& lastModified)
{
    // The stray closing tags stay as written; the cell text colour is red.
    return QStringLiteral("<p></p><p align=\"left\"></font>File:  <font color=\"red\">") +
           fileName.toHtmlEscaped() +
           QStringLiteral(" </p><p align=\"left\"></font>Comments:  <font color=\"red\">Completed</p><p "
                          "align=\"left\"></font>Last modified:  <font color=\"red\">") +
           lastModified.toHtmlEscaped() + QStringLiteral("</p>");
}

// Builds the table from the recent files. Row 0 is the heading and the file at index i belongs to
// row i + 1, a rule that OpenRecentProject relies on.
void TfrmHomePage::LoadRecentProjects()
{
    auto* grid = findChild<QTableWidget*>(QStringLiteral("AdvSGMyProjects"));
    grid->clear();
    // Clearing the contents keeps the heading's span, so it is removed separately before the table
    // is laid out again.
    grid->clearSpans();
    FRecentFiles.clear();
    for (const QString& path : svc::RecentFiles())
        if (!path.isEmpty())
            FRecentFiles << path;
    grid->setColumnCount(2);
    // One row for each file and one for the heading, but at least two: no files give 2 rows, three
    // files give 4.
    grid->setRowCount(std::max(2, int(FRecentFiles.size()) + 1));
    grid->setColumnWidth(0, 85);
    grid->setColumnWidth(1, 100);
    grid->horizontalHeader()->setStretchLastSection(true);
    // The fixed row: one heading over both columns.
    auto* heading = new QTableWidgetItem(QStringLiteral("Choose a Project"));
    heading->setTextAlignment(Qt::AlignCenter);
    // Enabled but not selectable, so the heading cannot be picked like a project.
    heading->setFlags(Qt::ItemIsEnabled);
    heading->setBackground(QColor(0xdd, 0xe8, 0xf6));
    grid->setItem(0, 0, heading);
    grid->setSpan(0, 0, 1, 2);
    grid->setRowHeight(0, 25);
    // Every project row starts with height 0, and the loop below opens those that have a preview
    // picture.
    for (int row = 1; row < grid->rowCount(); ++row)
        grid->setRowHeight(row, 0);
    for (int i = 0; i < FRecentFiles.size(); ++i) {
        const QString& path = FRecentFiles[i];
        const QFileInfo info(path);
        // The preview lies beside the project under the same base name. Only the last suffix is
        // replaced, so "card.v2.ywq" leads to "card.v2.png".
        const QString preview = info.path() + '/' + info.completeBaseName() + QStringLiteral(".png");
        // A project without a preview keeps its closed row instead of being dropped, which leaves
        // the match between rows and files intact.
        if (!QFileInfo::exists(preview))
            continue;
        const int row = i + 1;
        grid->setRowHeight(row, 85);
        auto* picture = new QLabel(grid);
        picture->setAlignment(Qt::AlignCenter);
        // Fitted into 83 by 83 with its proportions kept, just inside the 85-pixel row: a picture
        // of 830 by 200 becomes 83 by 20.
        picture->setPixmap(svc::ReadFormPicture(preview, QSize())
                               .scaled(QSize(83, 83), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        grid->setCellWidget(row, 0, picture);
        auto* text = new QLabel(
            RecentProjectHtml(info.fileName(), LastModifiedText(path, svc::RecentFileDate(path))), grid);
        text->setTextFormat(Qt::RichText);
        text->setWordWrap(true);
        // The label covers its cell, so mouse events have to pass through it for a double click on
        // the text to reach the grid.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        grid->setCellWidget(row, 1, text);
    }
}

// ---- The choices ----

void TfrmHomePage::OpenProjectFile()
{
    // The callback is optional; when it is set and returns false, the page stays open and nothing
    // has changed. It is asked before the file dialog appears.
    if (FHost.SaveChanges && !FHost.SaveChanges())
        return;
    const svc::TAppState& state = svc::AppState();
    const QString file = svc::Services().Files->OpenFile(state.AppProductName, state.ProjectsFolder,
                                                         state.AppProductName + " Files (*.ywq)|*.ywq");
    if (file.isEmpty())
        return;
    const svc::TWaitCursor wait;
    try {
        // The page closes before the main window appears and the project is opened there. If
        // opening throws, the exception stops here and the page remains closed.
        accept();
        FHost.ShowMainWindow();
        FHost.OpenProject(file, false);
    } catch (...) {
    }
}

void TfrmHomePage::OpenRecentProject(int row)
{
    auto* grid = findChild<QTableWidget*>(QStringLiteral("AdvSGMyProjects"));
    // The heading and hidden rows hold no project.
    if (row < 1 || row > FRecentFiles.size() || grid->rowHeight(row) == 0)
        return;
    if (FHost.SaveChanges && !FHost.SaveChanges())
        return;
    try {
        accept();
        FHost.ShowMainWindow();
        FHost.InitialiseAlignment();
        // Row 1 is the first project because of the heading, so row 3 opens the file at index 2.
        FHost.OpenProject(FRecentFiles[row - 1], false);
    } catch (...) {
    }
}

// Puts the document back to the defaults of a new canvas and sets the rulers to match. The current
// document is discarded without a question, so a caller asks about unsaved changes first, as
// StartBlankCanvas does.
void TfrmHomePage::ResetToBlankCanvas()
{
    FHost.ResetDocument();
    TdtpDocument& document = FContext.Document();
    document.SetRenderDPI(300);
    document.SetDefaultPageWidth(127);
    document.SetDefaultPageHeight(127);
    document.SetRulerUnits(ruInch);
    // The rulers belong to the main window and are used at once, so they must be registered there
    // before this runs.
    auto* top = FContext.Control<TRsRuler>(QStringLiteral("rsrTop"));
    auto* left = FContext.Control<TRsRuler>(QStringLiteral("rsrLeft"));
    // The list names the base type because the corner is of another class than the two rulers, and
    // a plain braced list could not settle on one type.
    for (TRsBaseRuler* ruler : std::initializer_list<TRsBaseRuler*>{
             top, left, FContext.Control<TRsRulerCorner>(QStringLiteral("rsrCorner"))})
        ruler->SetUnits(ruInch);
    top->SetHairLine(true);
    left->SetHairLine(true);
    // Comes after the settings above, so that undo cannot step back into the old document or the
    // half-set defaults.
    document.ClearUndo();
    // A blank canvas holds no work yet.
    document.SetModified(false);
}

// Returns false when the user keeps the current work, in which case the document and the page are
// untouched. InsertObject uses the result to decide whether it may go on.
bool TfrmHomePage::StartBlankCanvas()
{
    if (FHost.SaveChanges && !FHost.SaveChanges())
        return false;
    // The document is reset while the page is still open, so the main window appears with the
    // blank canvas already in place.
    ResetToBlankCanvas();
    accept();
    FHost.InitialiseAlignment();
    FHost.LoadObjectCategories();
    FHost.ShowMainWindow();
    return true;
}

void TfrmHomePage::BlankCanvas()
{
    try {
        // The result is not needed here: after a refusal the page simply stays open.
        StartBlankCanvas();
    } catch (...) {
    }
}

void TfrmHomePage::OpenTemplate()
{
    QListWidget* list = ItemList(TContentKind::Templates);
    const int index = list->currentItem() ? list->row(list->currentItem()) : -1;
    // No current item gives -1. The upper test covers a list that has more rows than there are
    // known files.
    if (index < 0 || index >= FTemplateFiles.size())
        return;
    try {
        const QString folder = ContentFolder() + "Templates/" + Category(TContentKind::Templates);
        // The list knows the thumbnail files, while the template itself has the same base name in
        // the category folder: the thumbnail "rose.png" leads to "rose.jqz".
        const QString file =
            folder + '/' + QFileInfo(FTemplateFiles[index]).completeBaseName() + QStringLiteral(".jqz");
        // Runs before the page closes, while the category and item to fetch are still selected on
        // it.
        FetchWhenMissing(file, [] { svc::DownloadItem(TContentKind::Templates); });
        accept();
        FHost.ShowMainWindow();
        // The template is passed as its folder and its thumbnail file, not as the path built
        // above, which serves only the check for a missing file.
        FHost.LoadTemplate(folder, FTemplateFiles[index]);
        FHost.InitialiseAlignment();
        FHost.ZoomToPage();
    } catch (...) {
    }
}

void TfrmHomePage::InsertObject()
{
    QListWidgetItem* item = ItemList(TContentKind::Objects)->currentItem();
    if (!item)
        return;
    try {
        // Unlike a template, the object is found by the item's caption, so the caption must equal
        // the file's base name.
        const QString file = ContentFolder() + "Objects/" + Category(TContentKind::Objects) + '/' +
                             item->text() + QStringLiteral(".png");
        FetchWhenMissing(file, [] { svc::DownloadItem(TContentKind::Objects); });
        // The file is tested first. If it is still missing after the fetch, the user is not asked
        // about unsaved work and the current document stays as it is.
        if (!QFileInfo::exists(file) || !StartBlankCanvas())
            return;
        TdtpDocument& document = FContext.Document();
        // Without a current page the new canvas remains open, but no object is placed on it.
        if (!document.GetCurrentPage())
            return;
        auto shape = std::make_unique<TdtpBitmapShape>();
        shape->Image().LoadFromFile(file);
        // The document takes ownership in the calls below, so a plain pointer is kept for
        // selecting the shape afterwards.
        TdtpShape* placed = shape.get();
        // With a nonzero insert mode the shape is reduced to 40 by 40, placed at once and
        // selected; otherwise it is handed over at its own size to be placed by dragging.
        if (svc::RoutineState().InsertMode != 0) {
            shape->Resize(40, 40);
            document.InsertShapeByClick(std::move(shape));
            document.ToggleSelected(placed);
        } else {
            document.InsertShapeByDrag(std::move(shape));
        }
    } catch (...) {
    }
}

void TfrmHomePage::CancelPage()
{
    // The main window is shown before the page goes, so there is a window on the screen
    // throughout.
    FHost.ShowMainWindow();
    reject();
    FHost.LoadObjectCategories();
}

// ---- svc::IContentViews ----

QWidget* TfrmHomePage::Owner()
{
    // While the page is hidden, messages and dialogs need another owner, and the main window takes
    // that part.
    return isVisible() ? static_cast<QWidget*>(this) : FContext.MainWindow();
}

// The services count a heading as row 0, which these grids do not have, so a grid of 4 categories
// reports 5 rows, numbered 0 to 4.
int TfrmHomePage::CategoryRowCount(TContentKind kind)
{
    return Grid(kind)->rowCount() + 1;
}

QString TfrmHomePage::CategoryRowText(TContentKind kind, int row)
{
    if (row == 0)
        return kind == TContentKind::Templates ? QStringLiteral("Template Categories")
                                               : QStringLiteral("Choose Object Category ");
    // Service row 1 is grid row 0. A row without an item gives an empty text.
    const QTableWidgetItem* cell = Grid(kind)->item(row - 1, 0);
    return cell ? cell->text() : QString();
}

void TfrmHomePage::SetCategoryRow(TContentKind kind, int row, const QString& text, bool withImage)
{
    // The heading and rows beyond the grid are ignored, so a new category needs AppendCategoryRow
    // first.
    if (row < 1 || row > Grid(kind)->rowCount())
        return;
    QTableWidgetItem* cell = Grid(kind)->item(row - 1, 0);
    // A row that has just been appended has no item yet.
    if (!cell) {
        cell = new QTableWidgetItem;
        Grid(kind)->setItem(row - 1, 0, cell);
    }
    cell->setText(text);
    // Without the flag an icon set earlier stays in place.
    if (withImage)
        cell->setIcon(DownloadIcon());
}

int TfrmHomePage::AppendCategoryRow(TContentKind kind)
{
    QTableWidget* grid = Grid(kind);
    grid->setRowCount(grid->rowCount() + 1);
    // The new count is also the new row's number for the services: a grid growing from 4 to 5 rows
    // returns 5, which SetCategoryRow turns into grid row 4.
    return grid->rowCount();
}

QString TfrmHomePage::CurrentCategoryCell(TContentKind kind)
{
    const QTableWidgetItem* cell = Grid(kind)->currentItem();
    return cell ? cell->text() : QString();
}

void TfrmHomePage::SortCategories(TContentKind kind)
{
    // Sorting moves the texts between rows, so row numbers obtained before it may name other
    // categories afterwards.
    Grid(kind)->sortItems(0);
}

void TfrmHomePage::SelectCategoryRow(TContentKind kind, int row)
{
    // Row 0 is the heading and cannot be selected. The selection alone loads no thumbnails, since
    // the grids react to clicks and keys; ReloadThumbnails does that.
    if (row >= 1)
        Grid(kind)->setCurrentCell(row - 1, 0);
}

void TfrmHomePage::ReloadThumbnails(TContentKind kind)
{
    if (kind == TContentKind::Templates)
        LoadTemplateThumbnails();
    else
        LoadObjectThumbnails();
}

void TfrmHomePage::ShowToolBarPage(int page)
{
    // A page of items comes with its view: heading, category tab and big buttons agree with it.
    if (page == 0)
        ShowTemplatesView();
    else if (page == 1)
        ShowObjectsView();
    else
        ShowMyProjects();
}

void TfrmHomePage::SetPagerPage(int page)
{
    auto* pager = findChild<QTabWidget*>(QStringLiteral("ToolBarPager"));
    // The blocker keeps the pager's change signal from calling ShowToolBarPage, so the caller
    // decides what else is updated.
    const QSignalBlocker blocker(pager);
    pager->setCurrentIndex(page);
}

QString TfrmHomePage::SelectedItemCaption(TContentKind kind)
{
    const QListWidgetItem* item = ItemList(kind)->currentItem();
    return item ? item->text() : QString();
}

void TfrmHomePage::SetSelectedItemSubItem(TContentKind kind, const QString& value)
{
    // Does nothing when the list has no current item.
    if (QListWidgetItem* item = ItemList(kind)->currentItem())
        SetItemSubItem(*item, value);
}

void TfrmHomePage::RepaintItemLists()
{
    // The items are painted on the viewport, so that is the widget to update.
    ItemList(TContentKind::Templates)->viewport()->update();
    ItemList(TContentKind::Objects)->viewport()->update();
}

QString TfrmHomePage::MainObjectCategory()
{
    // Asks the main window's library and not this page's grid; without a library the answer is
    // empty.
    return FHost.MainLibrary ? FHost.MainLibrary->MainObjectCategory() : QString();
}

QString TfrmHomePage::MainSelectedObjectCaption()
{
    return FHost.MainLibrary ? FHost.MainLibrary->MainSelectedObjectCaption() : QString();
}
