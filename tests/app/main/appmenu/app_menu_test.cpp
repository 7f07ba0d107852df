// The application menu, the Help and View menus and the buttons handled with them, driven by their
// controls: the recent pane, the questions before work is lost, Exit through the close query, the
// output entries' save rule, and the Advanced Tools dock's text buttons.
#include "app/dialogs/frm_new.h"
#include "app/dialogs/frm_save.h"
#include "app/main/commands/app_menu_commands.h"
#include "app/main/commands/command_services.h"
#include "app/main/panels/dock_panel.h"
#include "app/main/ribbon/app_menus.h"
#include "app/services/projects.h"
#include "app/services/registry_values.h"
#include "app/widgets/track_bar.h"
#include "engine/text/dtp_text_shape.h"
#include "platform/registry_store.h"
#include "tests/app/main/support/command_doubles.h"
#include "tests/app/main/support/main_test_support.h"
#include "tests/app/support/desktop_doubles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

const QString kSaveQuestion =
    QStringLiteral("The current Graphic Design has been changed. Do you wish to save changes?");

// Tests share the registry and the desktop folder, so both are cleared before and after each one.
// The window is driven through its controls, while message boxes, dialogs, file choosers, links
// and processes are answered and recorded by doubles.
class AppMenuTest : public maintest::MainWindowTest {
protected:
    void SetUp() override
    {
        // Done before the base sets up, so nothing that starts there can find the recent files of
        // an earlier test.
        ClearRecentList();
        MainWindowTest::SetUp();
        Desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        QDir(Desktop).removeRecursively();
    }
    void TearDown() override
    {
        // The base goes first, so whatever it still writes while closing down is cleared as well.
        MainWindowTest::TearDown();
        ClearRecentList();
        QDir(Desktop).removeRecursively();
    }
    static void ClearRecentList()
    {
        plat::RegistryStore reg = svc::ProductRegistry();
        if (reg.OpenKey(svc::ProductKeyPath(), true))
            reg.DeleteKey("Recent Files");
    }
    TAppMenu* Menu() const { return C<TAppMenu>("AdvPreviewMainMenu"); }
    static std::shared_ptr<cmdtest::TScriptedDialogs> Dialogs()
    {
        // The services hold the dialogs by their interface and the cast gives null for any other
        // implementation, so the scripted double has to be installed before a test calls this.
        return std::dynamic_pointer_cast<cmdtest::TScriptedDialogs>(cmd::CommandServices().Dialogs);
    }
    // Writes an empty design with a document of its own, so the one in the window and its modified
    // flag stay untouched.
    QString Project(const QString& name)
    {
        const QString path = Temp.path() + "/" + name + ".ywq";
        TdtpDocument document;
        document.NewDocument();
        document.SaveToFile(path);
        return path;
    }
    // Adds one shape and sets the flag itself, so the save question is due in any case. Tests also
    // use the shape count of 1 to see whether the design was kept.
    void Modify()
    {
        Add<TdtpTextShape>(false);
        Doc().SetModified(true);
    }
    // The texts of the message boxes in the order they appeared, since Boxes was last cleared.
    QStringList Shown() const
    {
        QStringList texts;
        for (const auto& box : Messages->Boxes)
            texts << box.Text;
        return texts;
    }

    // Desktop is the path of the desktop folder, while Desktop2 records what would be run or
    // opened.
    QTemporaryDir Temp;
    QString Desktop;
    apptest::TDesktopDoubles Desktop2;
};

TEST_F(AppMenuTest, TheRecentPaneListsAtMostTen)
{
    // The order of the rows counts. With an empty list the menu is left as it was, so the last row
    // still finds the 3 entries of the row before it.
    const struct {
        int Count;
        int Listed;
    } cases[] = {{12, 10}, {3, 3}, {0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Count);
        ClearRecentList();
        // Added from the highest number down, so Logo 1 is the newest and comes first. Of twelve,
        // Logo 12 and Logo 11 are the oldest and drop out.
        for (int i = c.Count; i >= 1; --i)
            svc::AddRecentFile(QStringLiteral("/projects/Logo %1.ywq").arg(i));
        Form->AppMenuCommands().LoadAppMenuRecent();
        ASSERT_EQ(Menu()->RecentCount(), c.Listed);
        for (int i = 0; i < c.Listed; ++i)
            EXPECT_EQ(Menu()->RecentItem(i)->text(), QStringLiteral("%1\nLogo %1.ywq").arg(i + 1));
        if (c.Count == 12) {
            Form->show();
            Menu()->Popup(QPoint(0, 0));
            apptest::SaveScreenshot(*Menu(), QStringLiteral("app-menu-recent"));
            Menu()->hide();
        }
    }
}

TEST_F(AppMenuTest, ARecentEntryAsksBeforeReplacingAModifiedDesign)
{
    const QString project = Project("Recent");
    svc::AddRecentFile(project);
    Form->AppMenuCommands().LoadAppMenuRecent();
    const struct {
        int Answer;
        bool Opened;
    } cases[] = {{svc::mrCancel, false}, {svc::mrNo, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Answer);
        // Brings back a nameless, unmodified design for each answer; the empty file name expected
        // after Cancel depends on it.
        Form->ResetDocument();
        Modify();
        Messages->Boxes.clear();
        Messages->Answers = {c.Answer};
        Menu()->RecentItem(0)->click();
        EXPECT_EQ(Shown(), QStringList({kSaveQuestion}));
        EXPECT_EQ(svc::AppState().CurrentFileName, c.Opened ? project : QString());
        // An opened project starts unmodified, while Cancel must leave the flag as well as the
        // shape.
        EXPECT_EQ(Doc().Modified(), !c.Opened);
    }
}

TEST_F(AppMenuTest, ExitGoesThroughTheCloseQuery)
{
    Form->show();
    Modify();
    // Cancel comes first because the window has to survive it for the second click.
    Messages->Answers = {svc::mrCancel};
    Menu()->ExitButton()->click();
    EXPECT_EQ(Shown(), QStringList({kSaveQuestion}));
    EXPECT_TRUE(Form->isVisible()) << "Cancel keeps the work";
    Messages->Answers = {svc::mrNo};
    Menu()->ExitButton()->click();
    EXPECT_FALSE(Form->isVisible());
}

TEST_F(AppMenuTest, EntriesOfTheMenus)
{
    svc::AppState().TutorialsUrl = "https://example.com/tutorials";
    svc::AppState().HomePageUrl = "https://example.com/home";
    svc::AppState().LogoDesignUrl = "https://example.com/design";
    svc::AppState().TrademarkUrl = "https://example.com/trademark";
    // The numbers have gaps, but the order of the clicks is the order of the links expected below.
    for (int i : {1, 2, 3, 6})
        Form->Action(QStringLiteral("AdvPreviewHelpMenuItem%1").arg(i))->trigger();
    EXPECT_EQ(Urls->Opened, QStringList({"https://example.com/tutorials", "https://example.com/home",
                                         "https://example.com/design", "https://example.com/trademark"}));
    Form->Action("AdvPreviewHelpMenuItem8")->trigger();
    // The export wizard in each start mode, About by the dialog runner.
    for (int k = 0; k < 3; ++k)
        Menu()->SubItem(6, k)->click();
    C<QToolButton>("AdvShapeButton6")->click();
    // About is first because its entry was triggered first. The three sub-items and the button
    // after them make four export dialogs.
    EXPECT_EQ(Dialogs()->Shown,
              QStringList({"TfrmAboutUs", "TfrmExport", "TfrmExport", "TfrmExport", "TfrmExport"}));

    // View: each dock shows again.
    const char* const docks[] = {"DockpanelLeft2",  "DockPanelLeft3",  "dockpanelLeft1",
                                 "DockPanelRight2", "DockPanelRight1", "dockPanelRight3"};
    // The array follows the menu: entry i must show docks[i]. Each dock is hidden first, or a
    // trigger that did nothing would pass.
    for (int i = 0; i < 6; ++i) {
        auto* dock = C<TDockPanel>(docks[i]);
        dock->HidePanel();
        Form->Action(QStringLiteral("AdvPreviewViewMenuItem%1").arg(i))->trigger();
        EXPECT_FALSE(dock->isHidden()) << docks[i];
    }

    // The tagline notice.
    C<TDockPanel>("DockPanelLeft3")->HidePanel();
    // Cleared so that the count below covers this click alone. It is an ASSERT because the next
    // line reads the first box.
    Messages->Boxes.clear();
    C<QToolButton>("GMBtnTagline")->click();
    EXPECT_FALSE(C<TDockPanel>("DockPanelLeft3")->isHidden());
    ASSERT_EQ(Messages->Boxes.size(), 1u);
    EXPECT_TRUE(Messages->Boxes[0].Text.startsWith("These Slogans & Taglines are general examples"));

    // Import Image asks for a picture; Fit Page Width makes both zoom commands usable.
    Menu()->Item(5)->click();
    // The recorded title shows that the file chooser was opened; what follows a choice is not
    // tested here.
    EXPECT_EQ(Files->Titles.size(), 1);
    // Switched off first, so that the button must be what enables it.
    Form->Action("mnuZoomIn")->setEnabled(false);
    C<QToolButton>("AdvShapeButton7")->click();
    EXPECT_TRUE(Form->Action("mnuZoomIn")->isEnabled());
}

TEST_F(AppMenuTest, OutputOfAModifiedDesignNeedsASaveFirst)
{
    // A nameless design has no file to save to: the output does not run.
    Modify();
    Messages->Answers.clear();
    // The results are checked once after all four clicks, so a single entry that got through would
    // show. A desktop folder that does not exist also lists no files.
    for (const std::pair<int, int>& entry : {std::pair{7, 1}, {7, 2}, {8, 0}, {8, 1}})
        Menu()->SubItem(entry.first, entry.second)->click();
    EXPECT_TRUE(QDir(Desktop).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(Desktop2.Processes->Runs.empty());

    // Saved, the PDF goes to the desktop.
    const QString project = Project("Saved");
    // The design is still modified. Having a file name is what lets the output save it and go on,
    // and the title gives the PDF its name.
    svc::AppState().CurrentFileName = project;
    svc::AppState().ProjectFileTitle = "Saved";
    Menu()->SubItem(7, 1)->click();
    // The cleared flag shows that the design was saved and not just exported.
    EXPECT_FALSE(Doc().Modified());
    EXPECT_EQ(Desktop2.Opener->Opened, QStringList({Desktop + "/Saved.pdf"}));
}

TEST_F(AppMenuTest, CloseRevertAndNew)
{
    // Close without changes asks nothing and leaves no page.
    Menu()->Item(9)->click();
    EXPECT_TRUE(Messages->Boxes.empty());
    EXPECT_EQ(Doc().PageCount(), 0);
    EXPECT_FALSE(Form->Action("mnuSave")->isEnabled());

    // New: the question first, then the dialog; Cancel in either changes nothing.
    Form->ResetDocument();
    // Close left no page, so a fresh document is needed before a shape can be added.
    Modify();
    Messages->Answers = {svc::mrCancel};
    Menu()->Item(0)->click();
    // Cancel at the question must stop everything before the dialog appears.
    EXPECT_TRUE(Dialogs()->Shown.isEmpty());
    Messages->Answers = {svc::mrNo};
    Menu()->Item(0)->click();
    // No answer is scripted for this dialog, which counts as Cancel: the one shape stays. Once an
    // OK is queued below, the same click gives an empty page.
    EXPECT_EQ(Dialogs()->Shown, QStringList({"TfrmNew"}));
    EXPECT_EQ(Doc().GetCurrentPage()->GetShapeCount(), 1);
    Messages->Answers = {svc::mrNo};
    Dialogs()->Answers.push_back([](QDialog&) { return svc::mrOk; });
    Menu()->Item(0)->click();
    EXPECT_EQ(Doc().GetCurrentPage()->GetShapeCount(), 0);

    // Revert without changes does nothing.
    Messages->Boxes.clear();
    Menu()->Item(4)->click();
    EXPECT_TRUE(Messages->Boxes.empty());
}

TEST_F(AppMenuTest, TheFirstSaveAsOffersTheNameAndFolderChosenInNew)
{
    for (const bool otherFolder : {false, true}) {
        SCOPED_TRACE(otherFolder ? "another folder" : "the default folder");
        // An older title is planted so that the name offered later can come only from the New
        // dialog. The folder is cleared because the round before may have left one.
        svc::AppState().ProjectFileTitle = "Previous";
        svc::AppState().NewProjectFolder.clear();
        // Answers are used in the order they are queued: this one for New, the next for Save As.
        // Both must be queued before the first click.
        Dialogs()->Answers.push_back([&](QDialog& shown) {
            auto& dialog = dynamic_cast<TfrmNew&>(shown);
            dialog.cmbCompanies()->setEditText("Acme");
            dialog.txtFileName()->setText("Mark");
            if (otherFolder) {
                // The folder the file chooser double will return, so it has to be set before
                // Browse is clicked.
                Files->NextFolder = Temp.path();
                dialog.btnBrowseFolder()->click();
            }
            // Goes through the dialog's own OK handling. Input it refuses leaves the result short
            // of Accepted and is passed on as Cancel.
            dialog.OkClick();
            return dialog.result() == QDialog::Accepted ? int(svc::mrOk) : int(svc::mrCancel);
        });
        QStringList offered;
        // Notes what the dialog offers and cancels, so nothing is written and the next round
        // starts alike.
        Dialogs()->Answers.push_back([&offered](QDialog& shown) {
            auto& dialog = dynamic_cast<TfrmSave&>(shown);
            offered << dialog.txtFileName()->text() << dialog.txtFileLocation()->text()
                    << (dialog.chkOriginalLocation()->isChecked() ? "default" : "chosen");
            return int(svc::mrCancel);
        });
        Menu()->Item(0)->click();
        Form->Action("mnuSaveAs")->trigger();
        // Shown keeps growing over the rounds, so only the last two dialogs are compared.
        ASSERT_EQ(Dialogs()->Shown.mid(Dialogs()->Shown.size() - 2), QStringList({"TfrmNew", "TfrmSave"}));
        EXPECT_EQ(offered, QStringList({"Mark", otherFolder ? Temp.path() : svc::AppState().ProjectsFolder,
                                        otherFolder ? "chosen" : "default"}));
    }
}

TEST_F(AppMenuTest, TextButtonsAndTheResetOfTheTools)
{
    auto* text = Add<TdtpTextShape>(true);
    auto* bold = C<QToolButton>("btnBold");
    bold->click();
    EXPECT_TRUE(text->IsBold());
    bold->click();
    EXPECT_FALSE(text->IsBold());
    C<QToolButton>("btnItai")->click();
    EXPECT_TRUE(text->IsItalic());
    // The alignment numbers do not follow the order of the buttons: left is 0, right is 1 and
    // centre is 2.
    const struct {
        const char* Button;
        int Alignment;
    } alignments[] = {{"btnCAlign", 2}, {"btnRAlign", 1}, {"btnLAlign", 0}};
    for (const auto& a : alignments) {
        // All three are pressed in first, so the click itself has to release the other two.
        for (const char* other : {"btnLAlign", "btnCAlign", "btnRAlign"})
            C<QToolButton>(other)->setChecked(true);
        C<QToolButton>(a.Button)->click();
        EXPECT_EQ(text->Alignment(), a.Alignment) << a.Button;
        for (const char* other : {"btnLAlign", "btnCAlign", "btnRAlign"}) {
            // QString compares the text; comparing the two char pointers would compare addresses.
            if (QString(other) != a.Button) {
                EXPECT_FALSE(C<QToolButton>(other)->isChecked()) << other;
            }
        }
    }

    // A click on an empty canvas clears the tools.
    C<TTrackBar>("XTBHue")->SetPosition(40);
    // An empty canvas means a page without shapes. While the text is there the slider keeps its
    // 40; the same click after the deletion sets it to 0.
    Doc().OnMouseUp(&Doc(), Qt::LeftButton, 0, 5, 5);
    EXPECT_EQ(C<TTrackBar>("XTBHue")->Position(), 40) << "the page holds a shape";
    Doc().DeleteSelection();
    Doc().OnMouseUp(&Doc(), Qt::LeftButton, 0, 5, 5);
    EXPECT_EQ(C<TTrackBar>("XTBHue")->Position(), 0);
}

} // namespace
