/*
 * Builds the main window around one document canvas and ties the document's events to the ribbon,
 * menus, dock panels, rulers and status bar. The constructor makes the controls, binds the
 * document and its helpers, then runs the start-up sequence behind a splash. The first show sizes
 * the docks and queues the start page. After that, document events arrive through callbacks that
 * refresh tools and command states, while commands reach back into the window through callbacks it
 * hands out. The helpers hold references to each other, to the document and to the window, so the
 * order they are made in matters, and the destructor unhooks the callbacks before it frees them.
 * Closing asks about saving first, then marks the run as ending and queues the quit.
 */
#include "app/main/frm_main.h"

#include "app/dialogs/frm_progress.h"
#include "app/main/canvas_input.h"
#include "app/main/commands/app_menu_commands.h"
#include "app/main/commands/command_binding.h"
#include "app/main/commands/command_services.h"
#include "app/main/commands/file_commands.h"
#include "app/main/commands/insert_galleries.h"
#include "app/main/commands/layer_commands.h"
#include "app/main/commands/main_commands.h"
#include "app/main/commands/object_library.h"
#include "app/main/commands/output_commands.h"
#include "app/main/commands/view_commands.h"
#include "app/main/help/help_system.h"
#include "app/main/help/help_viewer.h"
#include "app/main/help/tips_window.h"
#include "app/main/main_hosts.h"
#include "app/main/main_status_bar.h"
#include "app/main/menus/classic_menus.h"
#include "app/main/menus/menu_keys.h"
#include "app/main/panels/auto_hide_bar.h"
#include "app/main/panels/dock_panels.h"
#include "app/main/panels/side_panels.h"
#include "app/main/ribbon/app_menus.h"
#include "app/main/ribbon/ribbon.h"
#include "app/main/ribbon/ribbon_pages.h"
#include "app/main/start_page/frm_home_page.h"
#include "app/main/sync/command_states.h"
#include "app/main/sync/document_events.h"
#include "app/main/sync/panel_states.h"
#include "app/main/sync/shape_names.h"
#include "app/main/sync/shape_panels.h"
#include "app/main/sync/tool_scopes.h"
#include "app/main/sync/tool_sync.h"
#include "app/main/tools/screen_picker.h"
#include "app/main/tools/shape_tools.h"
#include "app/main/tools/startup_tools.h"
#include "app/main/tools/tool_controls.h"
#include "app/main/tools/tool_conventions.h"
#include "app/main/window_keys.h"
#include "app/services/app_state.h"
#include "app/services/error_report.h"
#include "app/services/folders.h"
#include "app/services/general_preferences.h"
#include "app/services/outside_world.h"
#include "app/services/projects.h"
#include "app/services/registry_values.h"
#include "app/services/routines/effect_routines.h"
#include "app/services/routines/shape_factory.h"
#include "app/services/settings_files.h"
#include "app/services/shaded_window.h"
#include "app/services/small_services.h"
#include "app/widgets/color_picker_button.h"
#include "app/widgets/gradient_preview.h"
#include "app/widgets/track_bar.h"
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_editor.h"
#include "engine/document/dtp_document_scopes.h"
#include "engine/view/rs_ruler.h"
#include "engine/view/rs_ruler_corner.h"
#include "platform/numtext.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace {

// Holds the one window pointer and returns it by reference, so the constructor and destructor can
// assign it while MainForm hands out a plain copy. The static lives inside the function, so it is
// ready whenever the first caller asks.
TfrmMain*& Instance()
{
    static TfrmMain* instance = nullptr;
    return instance;
}

// The engine's notes to the user go through the message service: modal over the application until
// the window shows, then over the window.
class TDocumentMessages : public IdtpMessageService {
public:
    void ShowMessage(const QString& text) override { svc::ShowInformation(text); }
};

// Upper limits for the first size of the window. BuildWindow also uses them as the stand-by
// rectangle when Qt reports no screen.
constexpr int kMaxWindowWidth = 1280;
constexpr int kMaxWindowHeight = 800;

} // namespace

// Null before a window is constructed and after it is destroyed. The pointer is set at the start
// of the constructor, so a caller during start-up can get a window whose later members are still
// empty.
TfrmMain* MainForm()
{
    return Instance();
}

// The order is fixed by what each step uses. BuildWindow makes the controls and FDoc, BindDocument
// makes the helpers that work on them, and BindAppMenu makes FAppCommands, which FormCreate calls.
// Callbacks set in BindDocument that use FAppCommands capture only the window and read the member
// when they run, so none of them may fire before BindAppMenu.
TfrmMain::TfrmMain(const TAppOptions& options, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), FOptions(options)
{
    setObjectName(QStringLiteral("frmMain"));
    // Registered before anything is built, so that code running during construction can already
    // find the window through MainForm.
    Instance() = this;
    FShapeNames = std::make_unique<TShapeNames>();
    FHelp = std::make_unique<THelpSystem>(this);
    BuildWindow();
    BindDocument();
    FLibrary = std::make_unique<TObjectLibrary>(*this);
    // After the document's screen picker: the window's press filter installed later runs first, so
    // the press that ends a pick is the window's own press before the pick ends.
    FGalleries = std::make_unique<TInsertGalleries>(*this);
    // The first run shows the page made at start-up, every later one (the ribbon's New) a fresh page.
    StartPage = [this] {
        // ShowHomePage keeps its exceptions to itself, so the flag is set even when the page
        // fails, and the next call then asks for a fresh page.
        ShowHomePage(FHomePageRun);
        FHomePageRun = true;
    };
    BindAppMenu();
    svc::SetMainWindow(this);
    // Started before FormCreate, because a message box raised there would otherwise hold up an
    // unattended run.
    if (FOptions.QuitAfterShow)
        CloseModalsUntilPainted();
    try {
        FormCreate(arguments);
    } catch (...) {
        // A step outside the protected ones failed: shown, and the window still gets its start page.
        svc::ReportException(std::current_exception());
        // FormCreate may have failed before or after it made the page, so the page is made only if
        // it is absent. The inner try keeps a second failure from leaving the constructor, and the
        // splash goes in either case.
        try {
            if (!FHomePage)
                NewHomePage();
        } catch (...) {
        }
        FSplash.reset();
    }
}

// Polls with a timer, since a modal box runs its own event loop in which timers still fire. Each
// tick closes at most one box, so stacked boxes go on successive ticks.
void TfrmMain::CloseModalsUntilPainted()
{
    // Boxes shown before the window paints would wait for a person forever.
    auto* timer = new QTimer(this);
    timer->setInterval(200);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        // eventFilter sets the flag at the first paint of the canvas. From then on QuitAfterShow
        // does the closing, so this timer stops and removes itself.
        if (FPainted) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    timer->start();
}

// FDoc is a child widget, so Qt deletes it only after this body and the members are gone. Its
// callbacks capture the window and use the helpers, hence they are detached first. A new callback
// set on the document in BindDocument needs its own line here.
TfrmMain::~TfrmMain()
{
    // Cleared only if this window is still the registered one, so another window that has taken
    // its place keeps the registration.
    if (svc::frmMain() == this)
        svc::SetMainWindow(nullptr);
    if (FDoc) {
        // The document's events reach into the window: none may run while the children go.
        FDoc->removeEventFilter(this);
        FDoc->viewport()->removeEventFilter(this);
        FDoc->OnDocumentChanged = nullptr;
        FDoc->OnSelectionChanged = nullptr;
        FDoc->OnFocusShape = nullptr;
        FDoc->OnShapeChanged = nullptr;
        FDoc->OnShapeInsertClosed = nullptr;
        FDoc->OnPageChanged = nullptr;
        FDoc->OnProgress = nullptr;
        FDoc->OnLoadAdditionalInfo = nullptr;
        FDoc->OnSaveAdditionalInfo = nullptr;
        FDoc->OnMouseDown = nullptr;
        FDoc->OnMouseUp = nullptr;
        // Replaced rather than cleared: shapes are still destroyed when the document goes, and the
        // services must drop their pointers to them. The lambda captures nothing, so it can run
        // after the window's own members are gone.
        FDoc->OnShapeDestroy = [](TdtpDocument*, TdtpShape* shape) { svc::ForgetDestroyedShape(shape); };
        FDoc->Editor().DragStarter = nullptr;
        FDoc->OnKeyDown = nullptr;
        FDoc->OnKeyUp = nullptr;
        FDoc->OnPageLoaded = nullptr;
        FDoc->OnLoadError = nullptr;
    }
    // Users go before what they use. The commands were given FKeys by reference, and FAppCommands
    // was given FOutput, so each is freed ahead of the other. The start page is deleted here
    // instead of being left to Qt's child clean-up, while the command objects below still exist.
    FCommands.reset();
    FKeys.reset();
    delete FHomePage;
    FAppCommands.reset();
    FOutput.reset();
    FGalleries.reset();
    FLibrary.reset();
    if (Instance() == this)
        Instance() = nullptr;
}

// Makes each part and adds it to FControls, through which other code finds controls by object
// name. A part left out of it cannot be fetched by the name-based lookups used throughout this
// class.
void TfrmMain::BuildWindow()
{
    FRibbon = new TRibbon(this);
    FControls.Add(FRibbon);
    BuildRibbonPages(*FRibbon, FControls);
    BuildAppMenus(*FRibbon, FControls);
    setMenuWidget(FRibbon);
    BuildMenus(this, FControls);
    AddViewMenuCommands(FControls);
    BuildCanvasArea();
    // Takes the central widget as parent, which BuildCanvasArea has just set, so the two calls
    // cannot be swapped.
    BuildSidePanels(centralWidget(), FControls);
    FStatus = new TMainStatusBar(this);
    setStatusBar(FStatus);
    FControls.Add(FStatus);
    FControls.Add(FStatus->pbFill());

    FLeftBar = new TAutoHideBar(QStringLiteral("barAutoHideLeft"), this);
    FRightBar = new TAutoHideBar(QStringLiteral("barAutoHideRight"), this);
    addToolBar(Qt::LeftToolBarArea, FLeftBar);
    addToolBar(Qt::RightToolBarArea, FRightBar);
    FControls.Add(FLeftBar);
    FControls.Add(FRightBar);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    // No pop-up of the window's own listing panels and bars: it would show a panel past its
    // auto-hide and a bar past its View menu toggle. The View menu lists them.
    setContextMenuPolicy(Qt::NoContextMenu);
    // Gives both bottom corners to the side areas, so the left and right docks run the full height
    // and a bottom dock would fit between them.
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    // Comes after both auto-hide bars are made, because AddDock hands one of them to each panel.
    BuildDocks();

    // The available area leaves out task bars and the like. On an area of 1920 by 1040 the window
    // gets 1280 by 800; on 1024 by 728 it shrinks to 1024 by 728 and fills it.
    const QRect area =
        screen() ? screen()->availableGeometry() : QRect(0, 0, kMaxWindowWidth, kMaxWindowHeight);
    resize(std::min(kMaxWindowWidth, area.width()), std::min(kMaxWindowHeight, area.height()));
    move(area.topLeft());
}

// Docks the panel and tells it which bar serves its side. Any side other than the left gets the
// right bar, so a top or bottom dock would be tied to that one too.
void TfrmMain::AddDock(TDockPanel* panel, Qt::DockWidgetArea side)
{
    addDockWidget(side, panel);
    panel->SetSide(side, side == Qt::LeftDockWidgetArea ? FLeftBar : FRightBar);
    FControls.Add(panel);
}

// Leaves two columns. On the left, objects and taglines share tabs above the concept info; on the
// right, the advanced tools stand above layers and alignment, which share tabs. Splitting and
// tabbing work on panels already docked, so each AddDock comes before the call that arranges its
// panel.
void TfrmMain::BuildDocks()
{
    auto* objects = new TObjectsPanel(this, FControls);
    auto* taglines = new TTaglinesPanel(this, FControls);
    auto* conceptInfo = new TConceptInfoPanel(this, FControls);
    auto* layers = new TLayersPanel(this, FControls);
    auto* alignment = new TAlignmentPanel(this, FControls);
    auto* advanced = new TAdvancedToolsPanel(this, FControls);
    auto* preview = new TTemplatePreviewPanel(this, FControls);
    AddDock(objects, Qt::LeftDockWidgetArea);
    AddDock(conceptInfo, Qt::LeftDockWidgetArea);
    // Split before the taglines are tabbed in: once objects is part of a tab group, Qt would add
    // concept info as one more tab instead of placing it below.
    splitDockWidget(objects, conceptInfo, Qt::Vertical);
    AddDock(taglines, Qt::LeftDockWidgetArea);
    tabifyDockWidget(objects, taglines);
    // Puts objects back in front of the taglines tab that has just joined it. The layers panel
    // gets the same treatment further down.
    objects->raise();
    AddDock(advanced, Qt::RightDockWidgetArea);
    AddDock(layers, Qt::RightDockWidgetArea);
    AddDock(alignment, Qt::RightDockWidgetArea);
    splitDockWidget(advanced, layers, Qt::Vertical);
    tabifyDockWidget(layers, alignment);
    layers->raise();
    // Docked like the others so that it has a place and a side to return to, then hidden until
    // something shows it.
    AddDock(preview, Qt::LeftDockWidgetArea);
    preview->HidePanel();
    // Nothing is selected at start: the Advanced Tools hold nothing.
    advanced->ScrollBox()->hide();
}

// Asks for widths of 230 and 240 for the two columns, then shares the right column's height. Qt
// treats the sizes as weights when they do not fill the space: 420 and 300 in a column 600 high
// come to about 350 and 250. FormShow calls it, as sizes set before the window is laid out would
// not hold.
void TfrmMain::SizeDocks()
{
    resizeDocks({Dock(QStringLiteral("DockpanelLeft2")), Dock(QStringLiteral("dockPanelRight3"))}, {230, 240},
                Qt::Horizontal);
    resizeDocks({Dock(QStringLiteral("dockPanelRight3")), Dock(QStringLiteral("DockPanelRight1"))},
                {420, 300}, Qt::Vertical);
}

TDockPanel* TfrmMain::Dock(const QString& name) const
{
    return Control<TDockPanel>(name);
}

// Lays out a grid of two rows: the corner and top ruler span both columns of the first, and the
// left ruler and the document share the second. Only the document's cell stretches, so the rulers
// keep their thickness when the window grows.
void TfrmMain::BuildCanvasArea()
{
    auto* scroll = new QWidget(this);
    scroll->setObjectName(QStringLiteral("scrollMainDocument"));
    auto* grid = new QGridLayout(scroll);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    auto* top = new QWidget(scroll);
    top->setObjectName(QStringLiteral("pnlRulerTop"));
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    FCorner = new TRsRulerCorner(top);
    FCorner->setObjectName(QStringLiteral("rsrCorner"));
    FRulerTop = new TRsRuler(top);
    FRulerTop->setObjectName(QStringLiteral("rsrTop"));
    FRulerTop->SetDirection(rdTop);
    topLayout->addWidget(FCorner);
    topLayout->addWidget(FRulerTop, 1);

    auto* left = new QWidget(scroll);
    left->setObjectName(QStringLiteral("pnlRulerLeft"));
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    FRulerLeft = new TRsRuler(left);
    FRulerLeft->setObjectName(QStringLiteral("rsrLeft"));
    FRulerLeft->SetDirection(rdLeft);
    leftLayout->addWidget(FRulerLeft);

    FDoc = new TdtpDocument(scroll);
    FDoc->setObjectName(QStringLiteral("FDocument"));
    FDoc->SetMessageService(std::make_shared<TDocumentMessages>());
    FDoc->SetRulerTop(FRulerTop);
    FDoc->SetRulerLeft(FRulerLeft);
    FDoc->SetRulerCorner(FCorner);
    // The corner takes the left ruler's width and the top ruler's height, so the top ruler begins
    // exactly where the document's left edge does.
    FCorner->setFixedSize(FRulerLeft->sizeHint().width(), FRulerTop->sizeHint().height());

    grid->addWidget(top, 0, 0, 1, 2);
    grid->addWidget(left, 1, 0);
    grid->addWidget(FDoc, 1, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    setCentralWidget(scroll);
    for (QObject* obj :
         std::initializer_list<QObject*>{scroll, top, left, FCorner, FRulerTop, FRulerLeft, FDoc})
        FControls.Add(obj);
    // Lets eventFilter see the first paint of the canvas. The viewport is watched because a
    // scrolling area paints its content there, not on the outer widget.
    FDoc->viewport()->installEventFilter(this);
}

// Makes the helpers and joins them with callbacks instead of letting them know each other. Objects
// passed by reference, such as FEvents to the canvas input and FToolSync and FKeys to the
// commands, have to exist before the constructor that takes them.
void TfrmMain::BindDocument()
{
    FToolSync = std::make_unique<TToolSync>(*this);
    FCommandStates = std::make_unique<TCommandStates>(*this);
    FCommandStates->SetStatusFile = [this](const QString& file, const QString& date, const QString& time) {
        SetStatusFile(file, date, time);
    };
    FShapePanels = std::make_unique<TShapePanels>(*this);
    FShapePanels->RefreshCommandStates = [this] { RefreshCommandStates(); };
    FEvents = std::make_unique<TDocumentEvents>(*this, *FShapeNames);
    FEvents->ShowNoDocumentState = [this] { ShowNoDocumentState(); };
    FEvents->RefreshShapeTools = [this] { RefreshShapeTools(); };
    FEvents->ShowShapePanels = [this] { ShowShapePanels(); };
    FEvents->RefreshCommandStates = [this] { RefreshCommandStates(); };
    // The rebuild is itself a callback that another part fills in, so it is tested first; until
    // then the request does nothing.
    FEvents->RebuildLayerGrid = [this] {
        if (FToolSync->RebuildLayerGrid)
            FToolSync->RebuildLayerGrid();
    };
    FEvents->UpdateRibbonForSelection = [this] { FShapePanels->UpdateRibbonForSelection(); };
    FEvents->EnableAllToolPanels = [this] { EnableAllToolPanels(*this); };
    FEvents->SlideOutAdvancedTools = [this] {
        // A pinned panel is left as it is. For an auto-hiding one, the mode is set again after
        // ShowPanel, so the panel is in auto-hide mode when it slides out.
        TDockPanel* advanced = Dock(QStringLiteral("dockPanelRight3"));
        if (!advanced->AutoHide())
            return;
        advanced->ShowPanel();
        advanced->SetAutoHide(true);
        advanced->SlideOut();
    };
    FEvents->Bind(*FDoc);
    FCanvasInput = std::make_unique<TCanvasInput>(*FDoc, *FEvents);
    FCanvasInput->OnDropped = [this] {
        RefreshShapeTools();
        ShowShapePanels();
    };
    FCanvasInput->OnClick = [this](QPoint) { FShapePanels->UpdateRibbonForSelection(); };
    // A failure (the busy guard) ends the double click before the document sees it.
    FCanvasInput->OnDblClick = [this](QPoint) {
        try {
            CanvasDoubleClick(*this);
            return true;
        } catch (...) {
            return false;
        }
    };
    FDoc->OnMouseUp = [this](TdtpDocument*, Qt::MouseButton, unsigned, int, int) {
        // Exceptions stop here, so a failing tool cannot break the document's mouse handling. If
        // CanvasMouseUp throws, the reset of the tool controls is skipped as well.
        try {
            tools::CanvasMouseUp(*this);
            // Nothing left on the page: no tool shows an old shape's values.
            TdtpPage* page = FDoc->GetCurrentPage();
            if (page && page->GetShapeCount() == 0)
                FAppCommands->ResetToolControls();
        } catch (...) {
        }
    };
    BindToolControls(*this);
    new TScreenPicker(*this);
    FKeys = std::make_unique<TWindowKeys>(*this, *FDoc, *FStatus);
    BindMenuKeys(*this, *FKeys, *FHelp);
    // Bundles what the project commands need from the window. Events and Names are plain pointers
    // to objects the window owns, so FCommands has to be freed before them; the destructor resets
    // it first.
    cmd::TProjectWindow project;
    project.Context = this;
    project.Events = FEvents.get();
    project.Names = FShapeNames.get();
    project.ResetDocument = [this] { ResetDocument(); };
    project.ShowNoDocumentState = [this] { ShowNoDocumentState(); };
    project.ClearShapeTools = [this] {
        FShapePanels->UpdateRibbonForSelection();
        FAppCommands->ResetToolControls();
    };
    project.SetStatusFile = [this](const QString& file, const QString& date, const QString& time) {
        SetStatusFile(file, date, time);
    };
    FCommands = std::make_unique<cmd::TMainCommands>(project, *FToolSync, *FKeys,
                                                     [this] { FCommandStates->UpdateZoomCommands(); });
    // The ribbon's New runs the start page again.
    cmd::BindCommand(*this, {"AdvGlowButton20"}, [this] {
        if (StartPage)
            StartPage();
    });
    // The first argument asks for a fresh page, the second opens it at its objects view.
    cmd::BindCommand(*this, {"mnuDownloadObjects"}, [this] { ShowHomePage(true, true); });
    FCanvasInput->OnWheelUp = [this] { FCommands->View().ZoomIn(); };
    FCanvasInput->OnWheelDown = [this] { FCommands->View().ZoomOut(); };
    // Pages the document loads lazily get their effect slots and their shapes' names as they come.
    FDoc->OnPageLoaded = [this](TdtpDocument* document, TdtpPage* page) {
        // The document or page may come as null, in which case there is nothing to repair or name.
        if (!document || !page)
            return;
        // One notice for the whole repair: the tools are not reloaded for every slot of every shape.
        const TUpdateScope update(*document);
        svc::RepairPageEffectSlots(*document, *page);
        // Read after the repair and put back after PageLoaded, so naming the shapes of a page that
        // was merely opened does not mark the project as changed. Whatever the repair did to the
        // flag stays.
        const bool modified = document->Modified();
        FCommands->PageLoaded(*page);
        document->SetModified(modified);
    };
    // A page that cannot be read shows why; the message waits for the running event to end.
    FDoc->OnLoadError = [this](TdtpDocument*, TdtpShape*, const QString& error) {
        QTimer::singleShot(0, this, [error] { svc::MessageBox(svc::TMsgKind::Error, error); });
    };
}

// Does nothing once the splash is gone and stops at 100. A full start adds 4 and then twelve steps
// of 8, which makes 4 + 96 = 100, so a new step in FormCreate would fill the bar too early.
void TfrmMain::SplashStep(int amount)
{
    if (FSplash)
        FSplash->pbarLoad()->setValue(std::min(100, FSplash->pbarLoad()->value() + amount));
}

// Runs the start-up in a fixed order: folders before the settings files put in them, settings
// before the product name they supply, and that name before the registry key, captions and
// projects folder. Exceptions from the first steps go to the constructor; from step 10 on they are
// caught here.
void TfrmMain::FormCreate(const QStringList& arguments)
{
    svc::TAppState& state = svc::AppState();
    // 2. Splash and a second's wait.
    FSplash = ShowSplash();
    if (!FOptions.NoSplashDelay)
        svc::DelayMs(1000);
    SplashStep(4);
    // 3. Folders.
    svc::CreateAppFolders();
    if (!QFileInfo(state.ContentFolder + "Data").isDir())
        svc::ForceFolders(state.ContentFolder + "Data");
    // 4. Settings files.
    if (!FOptions.Offline) {
        // Only the downloads depend on the Offline option. Extracting and reading follow in both
        // cases, so an offline start works from what is already on disk.
        svc::DownloadPublisherSettings();
        svc::DownloadProductSettings();
    }
    svc::ExtractSettingsFiles();
    svc::ReadPublisherSettings();
    // 5. The old registry key under the product name now known.
    svc::MigrateRegistryKey();
    // The General preferences of the last run; the document's own come with every reset.
    svc::RoutineState().InsertMode = svc::ReadGeneralPreferences().InsertMode;
    // 6.
    FPickTarget = 0;
    FDesignDpi = 300;
    // 7. The application menu's recent list.
    FAppCommands->LoadAppMenuRecent();
    // 8.
    state.VersionText = svc::GetVersionInfoText();
    // 9.
    for (const char* name : {"AdvToolBarContainer1", "AdvToolBarContainer2", "AdvToolBarContainer4",
                             "AdvToolBarContainer6", "ContainerWH"})
        Control<QWidget>(QString::fromLatin1(name))->hide();
    Control<TGradientPreview>(QStringLiteral("GradientTextpatten"))->SetStyle(QStringLiteral("gsLinearH"));

    // 10 to 33 are protected together: a failure skips the rest of them.
    try {
        svc::TWaitCursor wait;
        // 11. Help and the shape-menu switch.
        FHelp->InstallHelp();
        for (const char* name : {"mnuTriangle", "mnuPentagon", "mnuStar"})
            Action(QString::fromLatin1(name))->setVisible(true);
        SplashStep(8);
        // 12.
        state.ImportFilter = svc::BuildImportFilter();
        // 13.
        QApplication::setApplicationDisplayName(QString());
        QApplication::setApplicationName(state.AppProductName);
        setWindowTitle(state.AppProductName);
        // 14. The projects folder.
        state.ProjectsFolder = svc::DefaultProjectsFolder(state.AppProductName);
        svc::ForceFolders(state.ProjectsFolder);
        // 15. Captions.
        Action(QStringLiteral("mnuAboutUs"))->setText(QStringLiteral("About ") + state.AppProductName);
        Action(QStringLiteral("mnuOpenLogoTemplate"))->setText(QStringLiteral("Open ") + state.TemplateWord);
        Control<QMenu>(QStringLiteral("mnuObjects"))->setTitle(state.ObjectWord);
        // Qt takes a single ampersand in an action's text as the mark of a shortcut letter, so
        // each one is doubled: "News & Tips" is passed as "News && Tips" and shows as written.
        Action(QStringLiteral("mnuWWW"))
            ->setText(QString(state.HomePageCaption).replace('&', QStringLiteral("&&")));
        // 16. The layer grid's double click: bound with the layers panel's commands.
        // 17. The taglines.
        SplashStep(8);
        SplashStep(8);
        LoadSlogans(*Control<QListWidget>(QStringLiteral("AdvListViewTagline")),
                    state.ProgramFolder + QStringLiteral("Slogans/General.slo"), FStatus->pbFill());
        SplashStep(8);
        // 18.
        LoadRecentMenu();
        SplashStep(8);
        // 19. The zoom list.
        Control<QComboBox>(QStringLiteral("AdvcbZoom"))
            ->addItems({"10%", "25%", "50%", "75%", "100%", "125%", "150%", "200%", "400%", "800%", "1000%"});
        // 20.
        svc::RoutineState().ToolSyncEnabled = true;
        svc::RoutineState().ActiveFillSlot = svc::kNoEffectSlot;
        state.ProjectInfo = svc::TItemObject{};
        Control<QComboBox>(QStringLiteral("cmbSpecialfonts"))->setCurrentIndex(0);
        // 21.
        svc::FillGradientLists(*Control<QComboBox>(QStringLiteral("cmbGradientpreset")),
                               *Control<QComboBox>(QStringLiteral("CbgradientDirection")),
                               *Control<QComboBox>(QStringLiteral("cbGradientFillmethod")));
        SplashStep(8);
        // 22.
        InitialiseSliders(*this);
        SplashStep(8);
        // 23.
        InitLayerGrid(*Control<QTableWidget>(QStringLiteral("grdlayerOptions")));
        SplashStep(8);
        // 24. The side panels (never shown) as the tools expect them.
        for (const char* name :
             {"panelPolygonColor", "panelColorSolid", "panelColorImage", "panelBrightnessContrast",
              "panelHSL", "panelObjectFrames", "panelObjectBlur", "panelObjectEmboss", "panelObjectOutline"})
            Control<QWidget>(QString::fromLatin1(name))->hide();
        // 25.
        initialiseAllignmentControls(*this);
        ShowNoDocumentState();
        SetStatusFile(QStringLiteral("File not saved..."), QStringLiteral("Last save Date :"),
                      QStringLiteral("Time :"));
        SplashStep(8);
        // 26.
        ResetDocument();
        // 27. Document defaults.
        FDoc->SetRenderDPI(300);
        FDoc->SetDefaultPageWidth(127);
        FDoc->SetDefaultPageHeight(127);
        FDoc->SetRulerUnits(ruInch);
        for (TRsBaseRuler* ruler : std::initializer_list<TRsBaseRuler*>{FRulerTop, FRulerLeft, FCorner})
            ruler->SetUnits(ruInch);
        FRulerTop->SetHairLine(true);
        FRulerLeft->SetHairLine(true);
        // 28. Undo cleared; our own selection text leaves the clipboard, other programs' text stays.
        FDoc->ClearUndo();
        if (FDoc->CanPaste())
            QGuiApplication::clipboard()->clear();
        // 29. A project named by the first argument.
        if (const QString project = arguments.value(0).trimmed(); !project.isEmpty()) {
            // A list without arguments yields an empty string, so a plain start keeps the empty
            // document from ResetDocument. The project is opened after the document defaults are
            // set and before the modified flag is cleared, so loading it does not count as an
            // edit.
            FCommands->Files().OpenProject(project, false);
            SetStatusFile(project, QStringLiteral("Last save Date :"), QStringLiteral("Time :"));
        }
        SplashStep(8);
        // 30.
        FDoc->SetModified(false);
        RefreshCommandStates();
        // Has the thumbnail drawn anew from the page as start-up leaves it. There may be no
        // current page.
        if (TdtpPage* page = FDoc->GetCurrentPage())
            page->InvalidateThumbnail();
        SplashStep(8);
        // 32. The object library.
        FLibrary->LoadObjectCategories();
        // 33.
        for (const char* name :
             {"AdvFormatText", "AdvFormatObject", "AdvFormatShape", "AdvToolBarCPicker", "AdvToolBarSolid2",
              "AdvToolBarPiture", "AdvToolBarGradient", "AdvToolBarBrightness", "AdvToolBarHSlight"})
            Control<QWidget>(QString::fromLatin1(name))->hide();
        Control<QWidget>(QStringLiteral("AdvToolBarSolid"))->setFixedWidth(430);
        // Reached only when all the protected steps above have passed; after a failure the flag
        // stays as it was.
        FStartupCompleted = true;
    } catch (...) {
        // Reports the failure and carries on, so the start page is still made and the splash still
        // taken down.
        svc::ReportException(std::current_exception());
    }
    SplashStep(8);
    // 35. The start page.
    NewHomePage();
    // 36.
    FSplash.reset();
}

// Qt sends this event on later shows as well, so the flag limits FormShow to the first. It is set
// before the call, and Window() relies on it too.
void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    FormShow();
}

// Does the layout that needs a shown window and leaves the rest to RunStartPage through a zero
// timer, which fires once control is back in the event loop.
void TfrmMain::FormShow()
{
    FRibbon->SetActivePage(TRibbon::kHome);
    SizeDocks();
    // 2 runs once the window is on screen: a modal start page may not run inside the show.
    QTimer::singleShot(0, this, &TfrmMain::RunStartPage);
}

// The NoStartPage option skips only the page. Placing the window, setting up the alignment
// controls and zooming follow either way, so they work on the document present after the page has
// run.
void TfrmMain::RunStartPage()
{
    if (!FOptions.NoStartPage && StartPage)
        StartPage();
    // 3, 4, 5.
    if (screen())
        move(screen()->availableGeometry().topLeft());
    initialiseAllignmentControls(*this);
    RefreshCommandStates();
    ZoomToPageShown();
}

void TfrmMain::ZoomToPageShown()
{
    try {
        if (FDoc->PageCount() > 0)
            FDoc->ZoomToPage();
        for (const char* name : {"mnuZoomIn", "tbtnZoomIn", "mnuZoomOut", "tbtnZoomOut"})
            Action(QString::fromLatin1(name))->setEnabled(true);
        const QString zoom = QString::number(plat::RoundInt(FDoc->ZoomPercent())) + '%';
        Control<QComboBox>(QStringLiteral("cmbZoom"))->setEditText(zoom);
        Control<QComboBox>(QStringLiteral("AdvcbZoom"))->setEditText(zoom);
    } catch (...) {
    }
}

// FOutput comes first because the application menu's commands are given a reference to it.
void TfrmMain::BindAppMenu()
{
    FOutput = std::make_unique<TOutputCommands>(*this);
    FAppCommands = std::make_unique<TAppMenuCommands>(*this, MakeAppMenuHost(*this), *FOutput);
    FAppCommands->Bind();
}

TfrmHomePage* TfrmMain::HomePage() const
{
    return FHomePage.data();
}

// Deletes the old page before making the new one, so at most one exists and a pointer taken
// earlier from HomePage is no longer valid. Deleting a null pointer on the first call does
// nothing.
TfrmHomePage* TfrmMain::NewHomePage()
{
    delete FHomePage;
    FHomePage = new TfrmHomePage(*this, MakeHomePageHost(*this), this);
    return FHomePage;
}

// With fresh false it reuses the page made at start-up, or makes one if there is none. Errors from
// making or running the page end here, and the window carries on without it.
void TfrmMain::ShowHomePage(bool fresh, bool objectsView)
{
    try {
        TfrmHomePage* page = fresh || !FHomePage ? NewHomePage() : FHomePage.data();
        if (objectsView)
            page->ShowObjectsView();
        cmd::RunDialog(*page);
    } catch (...) {
    }
}

// Each tick closes the active modal window, if there is one, and looks again 50 ms later, since
// boxes may lie on top of each other. The timer is stopped before close(), so it cannot call it a
// second time.
void TfrmMain::QuitAfterShow()
{
    // A modal window goes first; the window then closes by its normal path.
    auto* timer = new QTimer(this);
    timer->setInterval(50);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            return;
        }
        timer->stop();
        timer->deleteLater();
        close();
    });
    timer->start();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Only the first paint counts. It ends the polling in CloseModalsUntilPainted and, for a run
    // that should quit, queues the closing so that the paint is finished first. The event itself
    // goes on to the base class.
    if (watched == FDoc->viewport() && event->type() == QEvent::Paint && !FPainted) {
        FPainted = true;
        if (FOptions.QuitAfterShow)
            QTimer::singleShot(0, this, &TfrmMain::QuitAfterShow);
    }
    return QMainWindow::eventFilter(watched, event);
}

// False means that the window must stay open; closeEvent then ignores the event.
bool TfrmMain::CloseQuery()
{
    return FCommands->Files().SavePrompt();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    // Set only once the save prompt has agreed. From here Window() returns null, so dialogs no
    // longer take the closing window as their parent.
    FClosing = true;
    event->accept();
    svc::SetApplicationTerminating(true);
    // Help has its own window, which would otherwise stay up beside a closed main window. It may
    // not have been opened at all.
    if (FHelp && FHelp->Window())
        FHelp->Window()->close();
    // The run ends with this window, also while a download's window is still up: quitting on the
    // last window closed would wait for that one.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// ---- The routine layer's calls ----

QWidget* TfrmMain::Window()
{
    // Null before the first show and again once closing has been accepted, so callers must be
    // ready for no window.
    return FShown && !FClosing ? this : nullptr;
}

QString TfrmMain::FEditLayerName()
{
    return FCommands->Layers().EditLayerName;
}

void TfrmMain::RenameLayerShape(const QString& name)
{
    FCommands->Layers().RenameLayerShape(name);
}

void TfrmMain::ShowHelpTopic(const QString& topic)
{
    FHelp->ShowHelpTopic(topic);
}

void TfrmMain::LoadRecentMenu()
{
    // The menu may not be registered and FAppCommands is empty until BindAppMenu has run, so both
    // are tested and the call can come early in start-up.
    if (FControls.Contains(QStringLiteral("mnuRecentProjects")))
        svc::LoadRecentMenu(*Control<QMenu>(QStringLiteral("mnuRecentProjects")));
    // The application menu's pane lists the same projects.
    if (FAppCommands)
        FAppCommands->LoadAppMenuRecent();
}

void TfrmMain::ClearRecentProjects()
{
    if (FControls.Contains(QStringLiteral("mnuRecentProjects")))
        Control<QMenu>(QStringLiteral("mnuRecentProjects"))->clear();
    // Used without a test, unlike in LoadRecentMenu, so this method may only be called after
    // BindAppMenu.
    FAppCommands->ClearRecent();
}

void TfrmMain::ClearShapeNameCounters()
{
    FShapeNames->Clear();
}

int TfrmMain::SelectionCount()
{
    return FDoc->GetSelectionCount();
}

TColorPickerButton* TfrmMain::CbMonoColor()
{
    return Control<TColorPickerButton>(QStringLiteral("CbMonoColor"));
}

TColorPickerButton* TfrmMain::CcbGradientColor1()
{
    return Control<TColorPickerButton>(QStringLiteral("CcbGradientColor1"));
}

TColorPickerButton* TfrmMain::CcbGradientColor2()
{
    return Control<TColorPickerButton>(QStringLiteral("CcbGradientColor2"));
}

// Turned off again by ResetDocument, since a new document has no placement under way.
void TfrmMain::EnableCancelPlacement()
{
    Action(QStringLiteral("mnuCancelPlacement"))->setEnabled(true);
}

// Keeps the stored resolution and both rulers in step. Setting FDesignDpi alone, as FormCreate
// does for its first value, does not reach the rulers.
void TfrmMain::SetDesignResolution(int dpi)
{
    FDesignDpi = dpi;
    FRulerTop->SetDesignResolution(dpi);
    FRulerLeft->SetDesignResolution(dpi);
}

// Gives the size and position boxes and the two scale sliders the same step, so typing and
// dragging move in equal amounts. ResetDocument returns the four boxes to 1.
void TfrmMain::SetAlignmentSteps(int step)
{
    for (const char* name : {"spinAlLeft", "spinAlTop", "spinAlHeight", "spinAlWidth"})
        Control<QSpinBox>(QString::fromLatin1(name))->setSingleStep(step);
    for (const char* name : {"tbarScaleHeight", "tbarScaleWidth"}) {
        auto* slider = Control<TTrackBar>(QString::fromLatin1(name));
        slider->setSingleStep(step);
        slider->setTickInterval(step);
    }
}

// ---- Refreshes ----

void TfrmMain::RefreshShapeTools()
{
    // This and the refreshes below run from document and mouse callbacks, so an exception is
    // dropped here instead of passing through the event loop. The controls may then be only partly
    // updated until the next refresh.
    try {
        FToolSync->RefreshShapeTools();
    } catch (...) {
    }
}

void TfrmMain::ShowShapePanels()
{
    try {
        FShapePanels->ShowShapePanels();
    } catch (...) {
    }
}

void TfrmMain::UpdateRibbonForSelection()
{
    try {
        FShapePanels->UpdateRibbonForSelection();
    } catch (...) {
    }
}

// Passes Keep, so the tools follow the page while the ribbon stays on its current tab, unlike
// UpdateRibbonForSelection with its default.
void TfrmMain::UpdateToolsForPage()
{
    try {
        FShapePanels->UpdateRibbonForSelection(TShapePanels::TRibbonPage::Keep);
    } catch (...) {
    }
}

void TfrmMain::RefreshCommandStates()
{
    try {
        FCommandStates->RefreshCommandStates();
    } catch (...) {
    }
}

// ---- Window routines ----

void TfrmMain::ResetDocument()
{
    // One try covers the whole reset: a step that throws ends it quietly and the later ones do not
    // run. Steps added here should therefore come before those that may fail if they have to
    // happen.
    try {
        FDoc->Clear();
        FDoc->NewDocument();
        // The document may have no default background, so the pointer is tested before it is
        // cleared.
        if (TdtpBitmapResource* background = FDoc->DefaultBackground())
            background->Clear();
        FDoc->SetHelperMethod(hmNone);
        FCommandStates->ShowBackgroundSwitches();
        FDoc->SetDefaultPageColor(plat::clWhite);
        FDoc->SetShowMargins(false);
        // Follows the fixed settings above, so where both touch the same setting, the user's
        // preference is the one that stays.
        svc::ApplyGeneralPreferences(*FDoc);
        svc::TAppState& state = svc::AppState();
        // Drops the link to the previous project, so the new document does not carry its file name
        // or company. The save date becomes the present time although nothing has been saved yet.
        state.CurrentFileName.clear();
        state.ProjectInfo.FileName.clear();
        state.ProjectInfo.CompanyName.clear();
        state.ProjectInfo.LastSaveDate = QDateTime::currentDateTime();
        for (TRsBaseRuler* ruler : std::initializer_list<TRsBaseRuler*>{FRulerTop, FRulerLeft, FCorner})
            ruler->SetUnits(ruInch);
        FRulerTop->SetHairLine(true);
        FRulerLeft->SetHairLine(true);
        for (const char* name : {"spinAlLeft", "spinAlTop", "spinAlHeight", "spinAlWidth"})
            Control<QSpinBox>(QString::fromLatin1(name))->setSingleStep(1);
        for (const char* name : {"XTBShapesHeight", "XTBShapesWidth", "XTBObjectHeight", "XTBObjectWidth"})
            Control<TTrackBar>(QString::fromLatin1(name))->setTickInterval(1);
        Action(QStringLiteral("mnuCancelPlacement"))->setEnabled(false);
    } catch (...) {
    }
}

// The leading :: calls the free function that takes the window. Inside the class the bare name
// would find this member, which takes no argument.
void TfrmMain::ShowNoDocumentState()
{
    ::ShowNoDocumentState(*this);
}

// Fills the first three status panels. The first text goes through ShortenPath with a limit of 50
// even when it is a notice such as "File not saved..."; the other two are shown as given.
void TfrmMain::SetStatusFile(const QString& fileText, const QString& dateText, const QString& timeText)
{
    FStatus->SetPanelText(0, svc::ShortenPath(fileText, 50));
    FStatus->SetPanelText(1, dateText);
    FStatus->SetPanelText(2, timeText);
}
