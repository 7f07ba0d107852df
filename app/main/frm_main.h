#pragma once
// The main window: the start-up in its order, the docks, and the wiring of the parts that live in
// ribbon/, panels/, menus/, sync/, help/ and tools/. It is the routine layer's main window and the
// context the parts see.
#include "app/main/app_options.h"
#include "app/main/main_context.h"
#include "app/services/main_window_link.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QMenu;
class QScrollArea;
class TAppMenu;
class TAutoHideBar;
class TColorPickerButton;
class TDockPanel;
class TCanvasInput;
class TCommandStates;
class TDocumentEvents;
class TShapePanels;
class TToolSync;
class THelpSystem;
class TMainStatusBar;
class TRibbon;
class TShapeNames;
class TWindowKeys;
class TfrmProgress;
class TAppMenuCommands;
class TInsertGalleries;
class TOutputCommands;
class TfrmHomePage;
class TObjectLibrary;
namespace cmd {
class TMainCommands;
}
class TRsRuler;
class TRsRulerCorner;

class TfrmMain : public QMainWindow, public svc::IMainWindow, public IMainContext {
    Q_OBJECT
public:
    // Runs the whole start-up (FormCreate); the window registers itself with the routine layer.
    explicit TfrmMain(const TAppOptions& options = {}, const QStringList& arguments = {},
                      QWidget* parent = nullptr);
    ~TfrmMain() override;

    // ---- The routine layer's main window ----
    // Dialogs are modal over the window once it shows, over the whole application before.
    QWidget* Window() override;
    TdtpDocument* FDocument() override { return FDoc; }
    TRsRulerCorner* rsrCorner() override { return FCorner; }
    TRsRuler* rsrTop() override { return FRulerTop; }
    TRsRuler* rsrLeft() override { return FRulerLeft; }
    QString FEditLayerName() override;
    void RenameLayerShape(const QString& name) override;
    void ShowHelpTopic(const QString& topic) override;
    void LoadRecentMenu() override;
    void ClearRecentProjects() override;
    void ClearShapeNameCounters() override;
    int SelectionCount() override;
    TColorPickerButton* CbMonoColor() override;
    TColorPickerButton* CcbGradientColor1() override;
    TColorPickerButton* CcbGradientColor2() override;
    void EnableCancelPlacement() override;
    void SetDesignResolution(int dpi) override;
    void SetAlignmentSteps(int step) override;

    // ---- The context of the parts ----
    QMainWindow* MainWindow() override { return this; }
    TdtpDocument& Document() override { return *FDoc; }
    TdtpShape* FocusedShape() const override { return FFocusedShape; }
    void SetFocusedShape(TdtpShape* shape) override { FFocusedShape = shape; }
    void RefreshShapeTools() override;
    void ShowShapePanels() override;
    void RefreshCommandStates() override;
    void UpdateRibbonForSelection() override;
    void UpdateToolsForPage() override;
    const TControlIndex& Controls() const override { return FControls; }

    // ---- Window routines ----
    // Back to a blank project (exceptions dropped).
    void ResetDocument();
    // Every tool panel and document command disabled.
    void ShowNoDocumentState();
    // The status bar's file, date and time panels.
    void SetStatusFile(const QString& fileText, const QString& dateText, const QString& timeText);
    int DesignDpi() const { return FDesignDpi; }
    TMainStatusBar* statusMain() const { return FStatus; }
    TRibbon* Ribbon() const { return FRibbon; }
    THelpSystem& Help() { return *FHelp; }
    TDocumentEvents& Events() { return *FEvents; }
    TCanvasInput& CanvasInput() { return *FCanvasInput; }
    TShapePanels& ShapePanels() { return *FShapePanels; }
    TToolSync& ToolSync() { return *FToolSync; }
    TCommandStates& CommandStates() { return *FCommandStates; }
    TWindowKeys& Keys() { return *FKeys; }
    TShapeNames& ShapeNames() { return *FShapeNames; }
    cmd::TMainCommands& Commands() { return *FCommands; }
    TObjectLibrary& Library() { return *FLibrary; }
    TInsertGalleries& Galleries() { return *FGalleries; }
    TOutputCommands& Output() { return *FOutput; }
    TAppMenuCommands& AppMenuCommands() { return *FAppCommands; }
    // The start page made at start-up (null when start-up stopped before it).
    TfrmHomePage* HomePage() const;
    // A fresh start page in place of the last one.
    TfrmHomePage* NewHomePage();
    // Runs the start page modally (a fresh one unless it is the first run), on its Objects view when
    // asked.
    void ShowHomePage(bool fresh, bool objectsView = false);
    // The whole page in view; both zoom commands usable; the zoom boxes show the zoom.
    void ZoomToPageShown();
    const TAppOptions& Options() const { return FOptions; }
    TDockPanel* Dock(const QString& name) const;
    // Whether the protected part of the start-up ran to its end.
    bool StartupCompleted() const { return FStartupCompleted; }

    // What FormShow runs as its second step, once the window is shown; the start page by default.
    std::function<void()> StartPage;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    void BuildCanvasArea();
    void BuildDocks();
    // The panels' first sizes, once the window has its own.
    void SizeDocks();
    void AddDock(TDockPanel* panel, Qt::DockWidgetArea side);
    void BindDocument();
    void FormCreate(const QStringList& arguments);
    void FormShow();
    void RunStartPage();
    // The application menu, Help and View menus and the quick-access buttons.
    void BindAppMenu();
    void QuitAfterShow();
    void CloseModalsUntilPainted();
    void SplashStep(int amount);
    // The close query: false keeps the window open.
    bool CloseQuery();

    TAppOptions FOptions;
    TControlIndex FControls;
    TdtpDocument* FDoc = nullptr;
    TRsRuler* FRulerTop = nullptr;
    TRsRuler* FRulerLeft = nullptr;
    TRsRulerCorner* FCorner = nullptr;
    TRibbon* FRibbon = nullptr;
    TMainStatusBar* FStatus = nullptr;
    TAutoHideBar* FLeftBar = nullptr;
    TAutoHideBar* FRightBar = nullptr;
    TdtpShape* FFocusedShape = nullptr;
    std::unique_ptr<THelpSystem> FHelp;
    std::unique_ptr<TShapeNames> FShapeNames;
    std::unique_ptr<TToolSync> FToolSync;
    std::unique_ptr<TCommandStates> FCommandStates;
    std::unique_ptr<TShapePanels> FShapePanels;
    std::unique_ptr<TDocumentEvents> FEvents;
    std::unique_ptr<TCanvasInput> FCanvasInput;
    std::unique_ptr<TWindowKeys> FKeys;
    std::unique_ptr<TfrmProgress> FSplash;
    std::unique_ptr<cmd::TMainCommands> FCommands;
    std::unique_ptr<TObjectLibrary> FLibrary;
    std::unique_ptr<TInsertGalleries> FGalleries;
    std::unique_ptr<TOutputCommands> FOutput;
    std::unique_ptr<TAppMenuCommands> FAppCommands;
    QPointer<TfrmHomePage> FHomePage;
    bool FHomePageRun = false;
    int FDesignDpi = 300;
    int FPickTarget = 0;
    bool FStartupCompleted = false;
    bool FShown = false;
    bool FPainted = false;
    bool FClosing = false;
};

// The one main window while it exists.
TfrmMain* MainForm();
