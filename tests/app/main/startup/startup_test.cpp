// The window's state once started, its close, and the help and tips it offers.
#include "app/main/app_options.h"
#include "app/main/help/help_system.h"
#include "app/main/help/help_viewer.h"
#include "app/main/help/tips_window.h"
#include "app/main/main_status_bar.h"
#include "app/main/sync/document_events.h"
#include "app/services/form_support.h"
#include "app/services/small_services.h"
#include "engine/document/dtp_document.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/view/rs_ruler.h"
#include "engine/view/rs_ruler_corner.h"
#include "tests/app/main/support/main_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <tuple>

namespace {

using maintest::MainWindowTest;

// Nothing is done to the window before the checks, so they read what the constructor alone left
// behind.
TEST_F(MainWindowTest, StartsWithInchRulersA300DpiDesignAndTheDefaultPage)
{
    EXPECT_TRUE(Form->StartupCompleted());
    EXPECT_EQ(svc::frmMain(), Form.get());
    EXPECT_DOUBLE_EQ(Doc().RenderDPI(), 300.0);
    EXPECT_EQ(Doc().RulerUnits(), ruInch);
    for (const char* ruler : {"rsrTop", "rsrLeft"}) {
        EXPECT_EQ(C<TRsRuler>(ruler)->Units(), ruInch) << ruler;
        EXPECT_TRUE(C<TRsRuler>(ruler)->HairLine()) << ruler;
    }
    EXPECT_EQ(C<TRsRulerCorner>("rsrCorner")->Units(), ruInch);
    // An ASSERT, because the size checks go through GetCurrentPage() and mean nothing if the page
    // count is wrong.
    ASSERT_EQ(Doc().PageCount(), 1);
    // The page is 127 mm square only because the defaults resize it.
    EXPECT_FLOAT_EQ(Doc().GetCurrentPage()->DocWidth(), 127.0f);
    EXPECT_FLOAT_EQ(Doc().GetCurrentPage()->DocHeight(), 127.0f);
    // Resizing the page to the defaults must count neither as a change nor as an undo step. A
    // modified document would make the window ask about saving on close, even though the user had
    // done nothing.
    EXPECT_FALSE(Doc().Modified());
    EXPECT_EQ(Doc().UndoCount(), 0);
    EXPECT_LE(Form->width(), 1280);
    EXPECT_LE(Form->height(), 800);
}

TEST_F(MainWindowTest, TheOfflineOptionTakesTheNetworkForAbsent)
{
    // The fake network is online throughout, so the false at the end can come only from the
    // option.
    Network->Online = true;
    TAppOptions::Parse(QStringLiteral("no-splash-delay")).ApplyToServices();
    EXPECT_TRUE(svc::IsOnline());
    // The word stands second in the list, after a comma and a space, so the parse has to split the
    // list and cope with the blank.
    TAppOptions::Parse(QStringLiteral("no-start-page, Offline")).ApplyToServices();
    EXPECT_FALSE(svc::IsOnline());
}

TEST_F(MainWindowTest, StatusBarShowsAnUnsavedProject)
{
    TMainStatusBar* status = Form->statusMain();
    EXPECT_EQ(status->objectName(), "statusMain");
    EXPECT_EQ(status->PanelText(0), "File not saved...");
    EXPECT_EQ(status->PanelText(1), "Last save Date :");
    EXPECT_EQ(status->PanelText(2), "Time :");
    EXPECT_TRUE(C<QWidget>("pbFill")->isHidden());
    // Long paths are shortened around their folders.
    const QString path = "/home/someone/projects/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/Logo.ywq";
    Form->SetStatusFile(path, "d", "t");
    // Only the marks of shortening are checked, not the exact text: it is shorter than the path,
    // has dots where folders were dropped, and keeps the file name whole.
    EXPECT_LT(status->PanelText(0).size(), path.size());
    EXPECT_TRUE(status->PanelText(0).contains(".../")) << status->PanelText(0).toStdString();
    EXPECT_TRUE(status->PanelText(0).endsWith("/Logo.ywq"));
}

// Reports a fixed lock state, so the panel's text does not depend on the keyboard of the machine
// that runs the test.
class TFakeLocks : public plat::KeyboardLocks {
public:
    explicit TFakeLocks(plat::KeyboardLockState state) : FState(state) {}
    plat::KeyboardLockState State() override { return FState; }
    plat::KeyboardLockState FState;
};

TEST_F(MainWindowTest, KeyboardPanelShowsLocksAndTheInsertToggle)
{
    struct Case {
        plat::KeyboardLockState Locks;
        bool Overwrite;
        const char* Text;
    };
    // The locks come first, in the order CAPS, NUM, SCRL, and the insert mode is last, joined by
    // two spaces. A lock that is off leaves no gap: with only the second one on and overwrite set,
    // the text is "NUM  OVR".
    const Case cases[] = {
        {{false, false, false}, false, "INS"},
        {{true, false, false}, false, "CAPS  INS"},
        {{true, true, true}, true, "CAPS  NUM  SCRL  OVR"},
        {{false, true, false}, true, "NUM  OVR"},
    };
    TMainStatusBar* status = Form->statusMain();
    for (const Case& c : cases) {
        // The status bar takes ownership of the fake and gets a new one for each row. The second
        // row changes only the locks and toggles nothing, so the panel must follow from this call
        // alone, without waiting for a key or a timer.
        status->SetKeyboardLocks(std::make_unique<TFakeLocks>(c.Locks));
        // The same status bar serves all rows and its mode carries over, so it is toggled only
        // where the row wants the other one. Starting from insert mode, that happens once, at the
        // third row.
        if (status->Overwrite() != c.Overwrite)
            status->ToggleInsert();
        EXPECT_EQ(status->PanelText(3), c.Text);
    }
}

TEST_F(MainWindowTest, ClipboardKeepsOtherTextButLosesOurSelection)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText("text of another program");
    // The old window is destroyed before the new one is built. With the assignment alone,
    // make_unique would run first and two main windows would exist for a moment.
    Form.reset();
    Form = std::make_unique<TfrmMain>(maintest::TestOptions());
    EXPECT_EQ(clipboard->text(), "text of another program");

    // Copied shapes of an earlier run are removed.
    TdtpDocument source;
    // This document serves only to ask whether the clipboard text counts as copied shapes; the
    // clipboard is expected to be emptied only when it does.
    source.NewDocument();
    clipboard->setText(QStringLiteral("<?xml version=\"1.0\"?><Selection/>"));
    if (source.CanPaste()) {
        Form.reset();
        Form = std::make_unique<TfrmMain>(maintest::TestOptions());
        EXPECT_TRUE(clipboard->text().isEmpty());
    }
}

TEST_F(MainWindowTest, ClosingAnUnmodifiedProjectAsksNothingAndEndsWaits)
{
    QCloseEvent close;
    // sendEvent runs the close handler before it returns and leaves the event with the caller, so
    // the accepted flag can be read on the next line.
    QApplication::sendEvent(Form.get(), &close);
    EXPECT_TRUE(close.isAccepted());
    EXPECT_TRUE(Messages->Boxes.empty());
    EXPECT_TRUE(svc::ApplicationTerminating());
}

TEST_F(MainWindowTest, CancelInTheSaveQuestionKeepsTheWindowOpen)
{
    Doc().SetModified(true);
    // The answer has to be queued before the close is sent, because the question is asked and
    // answered inside sendEvent.
    Messages->Answers = {svc::mrCancel};
    QCloseEvent close;
    QApplication::sendEvent(Form.get(), &close);
    EXPECT_FALSE(close.isAccepted());
    ASSERT_EQ(Messages->Boxes.size(), 1u);
    // A cancelled close must not set the flag that an accepted one sets, as the program goes on
    // running.
    EXPECT_FALSE(svc::ApplicationTerminating());
}

// ---- Help ----

class TRecordingViewer : public IHelpViewer {
public:
    // File and topic are joined by a bar, so a single comparison checks both and also tells an
    // empty topic from a call that never came.
    void ShowTopic(const QString& file, const QString& topic) override { Shown << file + "|" + topic; }
    QStringList Shown;
};

TEST_F(MainWindowTest, HelpTopicsOpenByPathAndTopic)
{
    auto viewer = std::make_shared<TRecordingViewer>();
    // The test keeps its own shared pointer, so it can read the recorded calls after handing the
    // viewer over.
    Form->Help().SetViewer(viewer);
    const QString file = svc::AppState().HelpFilePath;
    EXPECT_TRUE(file.endsWith("/YWQHelp.chm"));
    EXPECT_TRUE(file.startsWith(svc::AppState().ProgramFolder));

    struct Case {
        QString Topic;
        QString Shown;
    };
    // The text is split at "::": what stands before it is the file, and the rest, with its leading
    // slash, is the topic. Without "::" the whole text is the file and the topic stays empty. An
    // empty text must not reach the viewer at all.
    const Case cases[] = {
        {file + "::/Saving_your_logo.htm", file + "|/Saving_your_logo.htm"},
        {file, file + "|"},
        {file + "::/Introduction/Welcome.htm", file + "|/Introduction/Welcome.htm"},
        {"", ""},
    };
    for (const Case& c : cases) {
        viewer->Shown.clear();
        svc::frmMain()->ShowHelpTopic(c.Topic);
        // value(0) gives an empty string for an empty list, so the last row passes only if the
        // viewer was not called; a call with two empty strings would have recorded "|".
        EXPECT_EQ(viewer->Shown.value(0), c.Shown) << c.Topic.toStdString();
    }
}

TEST_F(MainWindowTest, ShippedHelpFileOpensItsTopicsInTheHelpWindow)
{
    const QString file = svc::AppState().HelpFilePath;
    THelpWindow window;
    window.ShowTopic(file, "/Saving_your_logo.htm");
    EXPECT_TRUE(window.Browser()->toPlainText().contains("Saving your logo"));
    // A click places a shape at its default size; a box is dragged only after choosing By Drag.
    window.ShowTopic(file, "/Creating_your_first_Logo.htm");
    // simplified() turns line breaks and runs of blanks into single spaces, so the sentences match
    // however the page wraps them.
    const QString first = window.Browser()->toPlainText().simplified();
    EXPECT_TRUE(
        first.contains("click on the canvas where it should go; it is placed there at its default size"))
        << first.toStdString();
    EXPECT_TRUE(first.contains("set Insert Objects & Texts to By Drag")) << first.toStdString();
    window.ShowTopic(file, "");
    EXPECT_TRUE(window.Browser()->toPlainText().contains("Welcome to Frescola"));
    // A topic the file does not hold falls back to the start page.
    window.ShowTopic(file, "/No_such_page.htm");
    EXPECT_TRUE(window.Browser()->toPlainText().contains("Welcome to Frescola"));
    apptest::SaveScreenshot(window, "help-window");
}

TEST_F(MainWindowTest, HelpWindowOpensOverTheMainWindowWhollyOnScreen)
{
    const QRect screen = Form->screen()->availableGeometry();
    // The main window fills the lower right quarter of the screen. A help window taller than that
    // quarter would run past the bottom edge if it were simply centred, so the placement has to
    // push it back.
    Form->setGeometry(QRect(screen.topLeft() + QPoint(screen.width() / 2, screen.height() / 2),
                            QSize(screen.width() / 2, screen.height() / 2)));
    Form->show();
    svc::frmMain()->ShowHelpTopic(svc::AppState().HelpFilePath);
    THelpWindow* help = Form->Help().Window();
    ASSERT_TRUE(help->isVisible());
    EXPECT_TRUE(screen.contains(help->frameGeometry())) << screen.width() << "x" << screen.height();
    // As near the main window's centre as the screen allows.
    const QRect expected = svc::PlaceFrame(help->frameGeometry().size(), Form->frameGeometry(), screen);
    // The expected place is worked out from the real frame, title bar and borders included, so the
    // check holds for any window style and screen size.
    EXPECT_EQ(help->frameGeometry().topLeft(), expected.topLeft());
    help->close();
}

// PlaceFrame centres the frame on the owner, then moves it inside the available area. For the
// owner low and right, the left edge is 800 + (800 - 768) / 2 = 816. Centring would put the top
// near 504, but the frame must end at 1000, so it becomes 1000 - 593 = 407. Where the frame is
// larger than the area, the top left corner wins: a height of 980 in 970 starts at 30, just below
// the panel.
TEST(WindowPlace, AFrameGoesOverItsOwnerAndStaysOnScreen)
{
    const QRect wide(0, 0, 1600, 1000), small(0, 0, 1280, 800), panel(0, 30, 1600, 970);
    const struct {
        const char* name;
        QSize frame;
        QRect owner, available;
        QPoint topLeft;
    } cases[] = {
        {"help over the main window", {768, 593}, {0, 0, 1280, 800}, wide, {256, 103}},
        {"on a 1280 x 800 screen", {768, 593}, small, small, {256, 103}},
        {"owner low and right", {768, 593}, {800, 600, 800, 400}, wide, {816, 407}},
        {"owner high and left", {768, 593}, {-300, -200, 400, 300}, wide, {0, 0}},
        {"below a panel", {768, 980}, {0, 0, 1280, 800}, panel, {256, 30}},
        {"larger than the screen", {2000, 1200}, {0, 0, 1280, 800}, wide, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = svc::PlaceFrame(c.frame, c.owner, c.available);
        // The size is never reduced, not even for a frame larger than the screen; only the
        // position changes.
        EXPECT_EQ(placed.size(), c.frame);
        EXPECT_EQ(placed.topLeft(), c.topLeft);
    }
}

TEST_F(MainWindowTest, UnreadableHelpFileOpensAPageSayingSo)
{
    QTemporaryDir dir;
    const QString bad = dir.path() + "/YWQHelp.chm";
    // The file exists but has the wrong content, which is a different case from a missing file:
    // the window still opens and explains itself in its page.
    apptest::WriteFile(bad, "this is no compiled help file");
    THelpWindow window;
    window.ShowTopic(bad, "/Saving_your_logo.htm");
    EXPECT_TRUE(window.Browser()->toPlainText().contains("cannot be read"));
}

TEST_F(MainWindowTest, MissingHelpFileIsReportedAtStart)
{
    QTemporaryDir dir;
    // The first call runs with the program folder as it was and must stay silent, so the box
    // counted later belongs to the second call.
    Form->Help().InstallHelp();
    EXPECT_TRUE(Messages->Boxes.empty());
    // The folder carries its closing slash because file names are appended to it directly. The
    // second call must look in the new folder, so the path cannot be one remembered from the
    // start-up.
    svc::AppState().ProgramFolder = dir.path() + "/";
    Form->Help().InstallHelp();
    ASSERT_EQ(Messages->Boxes.size(), 1u);
    EXPECT_EQ(Messages->Boxes[0].Text, "Help file not found\n" + dir.path() + "/YWQHelp.chm");
}

// ---- Tips ----

TEST_F(MainWindowTest, TipsComeFromTheIniFileBesideTheProgram)
{
    QTemporaryDir dir;
    svc::AppState().ProgramFolder = dir.path() + "/";
    struct Case {
        const char* Ini; // null: no file
        QStringList Tips;
    };
    // The count decides how many tips are read, not the keys present: with 0, the key 1 is
    // ignored, and a count that is no number gives the same fallback. With 3 and no key 2, an
    // empty tip holds the second place, so the third keeps its position.
    const Case cases[] = {
        {nullptr, {"No tips available"}},
        {"[tip]\r\nTotal count=0\r\n1=hidden\r\n", {"No tips available"}},
        {"[tip]\r\nTotal count=junk\r\n", {"No tips available"}},
        {"[tip]\r\nTotal count=3\r\n1=first\r\n3=third\r\n", {"first", "", "third"}},
    };
    for (const Case& c : cases) {
        // Removes the file of the row before, so that each row sees its own file or none. ShowTips
        // has to read the file anew on every call for the rows to differ.
        QFile::remove(dir.path() + "/Tips.ini");
        if (c.Ini)
            apptest::WriteFile(dir.path() + "/Tips.ini", c.Ini);
        Form->Help().ShowTips();
        EXPECT_EQ(Form->Help().alertTips()->Messages(), c.Tips) << (c.Ini ? c.Ini : "none");
        EXPECT_FALSE(Form->Help().alertTips()->isHidden());
        EXPECT_FALSE(Form->Help().alertTips()->isModal());
    }
}

TEST_F(MainWindowTest, ShippedTipsLoad)
{
    Form->Help().LoadTips();
    // The fallback is a single entry, so more than one message already shows that the tips were
    // read from the file.
    EXPECT_GT(Form->Help().alertTips()->Messages().size(), 1);
    EXPECT_NE(Form->Help().alertTips()->Messages().first(), "No tips available");
}

} // namespace

namespace {

using maintest::MainWindowTest;

TEST_F(MainWindowTest, StartUpLeavesControlsAndCommandsAsTheDocumentNeedsThem)
{
    // The bars hidden by the start-up, and the solid bar at its width.
    for (const char* bar : {"AdvToolBarContainer1", "AdvToolBarContainer2", "AdvToolBarContainer4",
                            "AdvToolBarContainer6", "ContainerWH", "AdvFormatText", "AdvFormatObject",
                            "AdvFormatShape", "AdvToolBarCPicker", "AdvToolBarSolid2", "AdvToolBarPiture",
                            "AdvToolBarGradient", "AdvToolBarBrightness", "AdvToolBarHSlight"})
        EXPECT_TRUE(C<QWidget>(bar)->isHidden()) << bar;
    // isHidden() tells whether a control was hidden itself. isVisible() would be false for all of
    // them as long as the window has not been shown.
    EXPECT_FALSE(C<QWidget>("AdvToolBarSolid")->isHidden());
    EXPECT_EQ(C<QWidget>("AdvToolBarSolid")->width(), 430);
    EXPECT_FALSE(C<QWidget>("AdvToolBarShadowTool")->isHidden());

    // Side panels stay disabled until a shape is selected; their labels do not count.
    for (const char* panel :
         {"panelToolObject", "panelObjectShadow", "panelToolsWavyText", "panelColorGradient"})
        for (QWidget* child : C<QWidget>(panel)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Direct children are enough, since Qt reports a widget as disabled whenever its
            // parent is.
            if (!qobject_cast<QLabel*>(child)) {
                EXPECT_FALSE(child->isEnabled()) << panel << "/" << child->objectName().toStdString();
            }
        }

    // One unmodified page.
    for (const char* name : {"mnuClose", "tbtnClose", "mnuPrint", "mnuSaveAs", "tbtnSaveAs", "mnuImportImage",
                             "mnuAddPageEnd", "mnuZoomIn"})
        EXPECT_TRUE(Form->Action(name)->isEnabled()) << name;
    // These wait for something a fresh document lacks, such as a change to save or undo, a
    // selection, or a second page.
    for (const char* name :
         {"mnuSave", "tbtnSave", "mnuUndo", "tbtnUndo", "mnuRedo", "tbtnRedo", "mnuRevert", "mnuCut",
          "mnuGroup", "mnuSelectAll", "mnuNextPage", "mnuPreviousPage", "mnuCancelPlacement"})
        EXPECT_FALSE(Form->Action(name)->isEnabled()) << name;
    for (const char* name : {"tbarOpacityCommon", "btnDeleteLayer", "chkAllLayer", "btnAllVisible"})
        EXPECT_FALSE(C<QWidget>(name)->isEnabled()) << name;
    EXPECT_TRUE(C<QWidget>("btnAddLayer")->isEnabled());
    // The shape-menu switch and the captions from the product name.
    for (const char* name : {"mnuTriangle", "mnuPentagon", "mnuStar"})
        EXPECT_TRUE(Form->Action(name)->isVisible()) << name;
    EXPECT_EQ(Form->Action("mnuAboutUs")->text(), "About " + svc::AppState().AppProductName);
    EXPECT_EQ(C<QLabel>("lblCanvasSizeValue")->text(), "127 X 127 Mm");
    EXPECT_EQ(C<QLabel>("lblResolutionValue")->text(), "300 DPI");
}

TEST_F(MainWindowTest, LayerGridAndAlignmentRanges)
{
    auto* grid = C<QTableWidget>("grdlayerOptions");
    // An ASSERT, because horizontalHeaderItem() returns null for a column that does not exist and
    // the loop below dereferences it.
    ASSERT_EQ(grid->columnCount(), 6);
    const std::tuple<const char*, int> columns[] = {
        {"S", 20}, {"V", 25}, {"L", 25}, {"Name", 100}, {"Opacity", 50}};
    // The sixth column is left out and checked separately, because Qt gives a hidden column the
    // width 0.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(grid->horizontalHeaderItem(i)->text(), std::get<0>(columns[i]));
        EXPECT_EQ(grid->columnWidth(i), std::get<1>(columns[i]));
    }
    EXPECT_EQ(grid->horizontalHeaderItem(5)->text(), "Order");
    EXPECT_TRUE(grid->isColumnHidden(5));
    EXPECT_EQ(grid->rowCount(), 1);
    // Set from the page when the window first shows.
    Form->show();
    // Lets the events raised by showing the window be handled before the limits are read.
    Pump();
    EXPECT_EQ(C<QSpinBox>("spinAlLeft")->maximum(), 127);
    EXPECT_EQ(C<QSpinBox>("spinAlTop")->maximum(), 127);
    EXPECT_EQ(C<QSpinBox>("spinAlWidth")->maximum(), 1400);
    EXPECT_EQ(C<QSpinBox>("spinAlHeight")->minimum(), 1);
}

TEST_F(MainWindowTest, Screenshots)
{
    Form->resize(1280, 800);
    Form->show();
    Pump();
    apptest::SaveScreenshot(*Form, "main-start");

    auto* star = Add<TdtpStarShape>(false, 50, 50);
    star->SetDocPosition(30, 30);
    // Selection and focus are set in the document first, then the window is told through Events();
    // FocusedShape() below reads what the window itself took over.
    star->SetSelected(true);
    Doc().SetFocusedShape(star);
    Form->Events().FocusShape(star);
    Pump();
    EXPECT_EQ(Form->FocusedShape(), star);
    EXPECT_FALSE(C<QWidget>("ScrollBoxRight")->isHidden());
    apptest::SaveScreenshot(*Form, "main-shape-selected");
}

} // namespace

namespace {

using maintest::MainWindowTest;

TEST_F(MainWindowTest, CanvasClaimsItsKeysAndInsertTogglesOnce)
{
    struct Case {
        QKeyCombination Keys;
        bool Claimed;
    };
    // Both the key and the modifier count: Ctrl+A is claimed, but Alt+A is not.
    const Case cases[] = {
        {Qt::CTRL | Qt::Key_A, true},  {Qt::CTRL | Qt::Key_Z, true}, {Qt::CTRL | Qt::Key_Y, true},
        {Qt::CTRL | Qt::Key_B, false}, {Qt::ALT | Qt::Key_A, false},
    };
    for (const Case& c : cases) {
        // Qt sends ShortcutOverride before it looks for a matching shortcut. A widget that accepts
        // it gets the key as an ordinary key press instead.
        QKeyEvent override(QEvent::ShortcutOverride, c.Keys.key(), c.Keys.keyboardModifiers());
        // A new event starts out accepted, so without this the unclaimed keys would look claimed
        // too.
        override.ignore();
        QApplication::sendEvent(&Doc(), &override);
        EXPECT_EQ(override.isAccepted(), c.Claimed) << QKeySequence(c.Keys).toString().toStdString();
    }

    Form->show();
    QApplication::setActiveWindow(Form.get());
    Doc().setFocus();
    Pump();
    // Stops here if the canvas did not get the focus, because the key clicks are meant to test the
    // canvas as the focused widget.
    ASSERT_EQ(QApplication::focusWidget(), &Doc());
    // One click is a press and a release and must toggle exactly once. If two handlers answered
    // the same key, the mode would flip twice and still read as insert.
    QTest::keyClick(&Doc(), Qt::Key_Insert);
    EXPECT_TRUE(Form->statusMain()->Overwrite());
    QTest::keyClick(&Doc(), Qt::Key_Insert);
    EXPECT_FALSE(Form->statusMain()->Overwrite());
}

} // namespace
