#include "app/main/frm_main.h"

#include "app/dialogs/frm_progress.h"
#include "app/main/help/help_system.h"
#include "app/main/help/help_viewer.h"
#include "app/main/help/tips_window.h"
#include "app/main/main_status_bar.h"
#include "app/main/panels/auto_hide_bar.h"
#include "app/main/panels/dock_panel.h"
#include "app/main/sync/shape_names.h"
#include "app/services/app_state.h"
#include "app/services/folders.h"
#include "app/services/outside_world.h"
#include "app/services/projects.h"
#include "app/services/registry_values.h"
#include "app/services/settings_files.h"
#include "app/services/shaded_window.h"
#include "app/services/small_services.h"
#include "engine/document/dtp_document.h"
#include "engine/view/rs_ruler.h"
#include "engine/view/rs_ruler_corner.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTimer>

namespace {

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

// Hourglass for a scope.
class TWaitCursor {
public:
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

constexpr int kMaxWindowWidth = 1280;
constexpr int kMaxWindowHeight = 800;

} // namespace

TfrmMain* MainForm()
{
    return Instance();
}

TfrmMain::TfrmMain(const TAppOptions& options, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), FOptions(options)
{
    setObjectName(QStringLiteral("frmMain"));
    Instance() = this;
    FShapeNames = std::make_unique<TShapeNames>();
    FHelp = std::make_unique<THelpSystem>(this);
    BuildWindow();
    svc::SetMainWindow(this);
    if (FOptions.QuitAfterShow)
        CloseModalsUntilPainted();
    FormCreate(arguments);
}

void TfrmMain::CloseModalsUntilPainted()
{
    // Boxes shown before the window paints would wait for a person forever.
    auto* timer = new QTimer(this);
    timer->setInterval(200);
    connect(timer, &QTimer::timeout, this, [this, timer] {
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

TfrmMain::~TfrmMain()
{
    if (svc::frmMain() == this)
        svc::SetMainWindow(nullptr);
    if (FDoc) {
        // The document's events reach into the window: none may run while the children go.
        FDoc->removeEventFilter(this);
        FDoc->viewport()->removeEventFilter(this);
    }
    if (Instance() == this)
        Instance() = nullptr;
}

void TfrmMain::BuildWindow()
{
    BuildCanvasArea();
    FStatus = new TMainStatusBar(this);
    setStatusBar(FStatus);
    FControls.Add(FStatus);
    FControls.Add(FStatus->pbFill());

    FLeftBar = new TAutoHideBar(QStringLiteral("barAutoHideLeft"), this);
    FRightBar = new TAutoHideBar(QStringLiteral("barAutoHideRight"), this);
    addToolBar(Qt::LeftToolBarArea, FLeftBar);
    addToolBar(Qt::RightToolBarArea, FRightBar);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);

    const QRect area =
        screen() ? screen()->availableGeometry() : QRect(0, 0, kMaxWindowWidth, kMaxWindowHeight);
    resize(std::min(kMaxWindowWidth, area.width()), std::min(kMaxWindowHeight, area.height()));
    move(area.topLeft());
}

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
    FDoc->viewport()->installEventFilter(this);
}

void TfrmMain::SplashStep(int amount)
{
    if (FSplash)
        FSplash->pbarLoad()->setValue(std::min(100, FSplash->pbarLoad()->value() + amount));
}

void TfrmMain::FormCreate(const QStringList& arguments)
{
    Q_UNUSED(arguments);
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
        svc::DownloadPublisherSettings();
        svc::DownloadProductSettings();
    }
    svc::ExtractSettingsFiles();
    svc::ReadPublisherSettings();
    // 5. The old registry key under the product name now known.
    svc::MigrateRegistryKey();
    // 6.
    FPickTarget = 0;
    FDesignDpi = 300;
    // 7. The application menu's recent list.
    FRecentList = svc::RecentFiles();
    // 8.
    state.VersionText = svc::GetVersionInfoText();

    // 10 to 33 are protected together: a failure skips the rest of them.
    try {
        TWaitCursor wait;
        // 11. Help.
        FHelp->InstallHelp();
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
        // 17, 18.
        SplashStep(8);
        SplashStep(8);
        SplashStep(8);
        LoadRecentMenu();
        SplashStep(8);
        // 21, 22, 23.
        SplashStep(8);
        SplashStep(8);
        SplashStep(8);
        // 25.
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
        SplashStep(8);
        // 30.
        FDoc->SetModified(false);
        RefreshCommandStates();
        if (TdtpPage* page = FDoc->GetCurrentPage())
            page->InvalidateThumbnail();
        SplashStep(8);
        FStartupCompleted = true;
    } catch (const std::exception& e) {
        qWarning("Start-up stopped: %s", e.what());
    } catch (...) {
        qWarning("Start-up stopped");
    }
    SplashStep(8);
    // 36.
    FSplash.reset();
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    FormShow();
}

void TfrmMain::FormShow()
{
    // 2 runs once the window is on screen: a modal start page may not run inside the show.
    QTimer::singleShot(0, this, &TfrmMain::RunStartPage);
}

void TfrmMain::RunStartPage()
{
    if (!FOptions.NoStartPage && StartPage)
        StartPage();
    // 3, 4, 5.
    if (screen())
        move(screen()->availableGeometry().topLeft());
    RefreshCommandStates();
    try {
        if (FDoc->PageCount() > 0)
            FDoc->ZoomToPage();
    } catch (...) {
    }
}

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
    if (watched == FDoc->viewport() && event->type() == QEvent::Paint && !FPainted) {
        FPainted = true;
        if (FOptions.QuitAfterShow)
            QTimer::singleShot(0, this, &TfrmMain::QuitAfterShow);
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TfrmMain::CloseQuery()
{
    try {
        if (FDoc->Modified()) {
            const int answer = svc::ConfirmSaveChanges(*FDoc);
            if (answer == svc::mrCancel)
                return false;
        }
    } catch (...) {
    }
    return true;
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    FClosing = true;
    event->accept();
    svc::SetApplicationTerminating(true);
    if (FHelp && FHelp->Window())
        FHelp->Window()->close();
}

// ---- The routine layer's calls ----

void TfrmMain::RenameLayerShape(const QString& name)
{
    FLayerName = name;
}

void TfrmMain::ShowHelpTopic(const QString& topic)
{
    FHelp->ShowHelpTopic(topic);
}

void TfrmMain::LoadRecentMenu()
{
    if (FControls.Contains(QStringLiteral("mnuRecentProjects")))
        svc::LoadRecentMenu(*Control<QMenu>(QStringLiteral("mnuRecentProjects")));
}

void TfrmMain::ClearRecentProjects()
{
    if (FControls.Contains(QStringLiteral("mnuRecentProjects")))
        Control<QMenu>(QStringLiteral("mnuRecentProjects"))->clear();
    FRecentList.clear();
}

void TfrmMain::ClearShapeNameCounters()
{
    FShapeNames->Clear();
}

// ---- Refreshes ----

void TfrmMain::RefreshShapeTools() {}

void TfrmMain::ShowShapePanels()
{
    RefreshCommandStates();
}

void TfrmMain::RefreshCommandStates() {}

// ---- Window routines ----

void TfrmMain::ResetDocument()
{
    try {
        FDoc->Clear();
        FDoc->NewDocument();
        if (TdtpBitmapResource* background = FDoc->DefaultBackground())
            background->Clear();
        FDoc->SetHelperMethod(hmNone);
        FDoc->SetDefaultPageColor(plat::clWhite);
        FDoc->SetShowMargins(false);
        svc::TAppState& state = svc::AppState();
        state.CurrentFileName.clear();
        state.ProjectInfo.FileName.clear();
        state.ProjectInfo.CompanyName.clear();
        state.ProjectInfo.LastSaveDate = QDateTime::currentDateTime();
        for (TRsBaseRuler* ruler : std::initializer_list<TRsBaseRuler*>{FRulerTop, FRulerLeft, FCorner})
            ruler->SetUnits(ruInch);
        FRulerTop->SetHairLine(true);
        FRulerLeft->SetHairLine(true);
    } catch (...) {
    }
}

void TfrmMain::ShowNoDocumentState() {}

void TfrmMain::SetStatusFile(const QString& fileText, const QString& dateText, const QString& timeText)
{
    FStatus->SetPanelText(0, svc::ShortenPath(fileText, 50));
    FStatus->SetPanelText(1, dateText);
    FStatus->SetPanelText(2, timeText);
}
