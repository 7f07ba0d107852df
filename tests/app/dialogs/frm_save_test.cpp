// The save dialog: where it opens, the checks of OK in their order, the overwrite question, and what
// OK leaves behind.
#include "app/dialogs/frm_save.h"
#include "app/services/registry_values.h"
#include "engine/document/dtp_document.h"
#include "platform/registry_store.h"
#include "tests/app/dialogs/dialog_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <deque>

namespace {

// Adds a second company folder and a two-page document to the project folders of the base, which
// the counts of companies and preview pages rely on. The document and the main window double
// belong to the fixture, so the window set in SetUp is valid for the whole test.
class SaveDialogTest : public apptest::ProjectFoldersTest {
protected:
    void SetUp() override
    {
        ProjectFoldersTest::SetUp();
        QDir().mkpath(svc::AppState().ProjectsFolder + "/Bravo");
        Document.AddPage(); // two pages
        Main.Document = &Document;
        svc::SetMainWindow(&Main);
    }

    TdtpDocument Document;
    apptest::TMainWindowDouble Main;
};

} // namespace

TEST_F(SaveDialogTest, OpensFromTheProjectState)
{
    svc::AppState().ProjectInfo.CompanyName = "Charlie Ltd";
    svc::AppState().ProjectFileTitle = "logo";
    {
        TfrmSave dialog;
        EXPECT_EQ(dialog.cmbCompanies()->count(), 2);
        // The company of the project is only put in the edit field: the list still counts two
        // entries.
        EXPECT_EQ(dialog.cmbCompanies()->currentText(), "Charlie Ltd"); // proposed though not a folder
        EXPECT_EQ(dialog.txtFileName()->text(), "logo");
        EXPECT_EQ(dialog.txtFileLocation()->text(), svc::AppState().ProjectsFolder);
        EXPECT_TRUE(dialog.chkOriginalLocation()->isChecked());
        EXPECT_EQ(dialog.cmbPreviewPage()->count(), 2);
        EXPECT_EQ(dialog.cmbPreviewPage()->currentIndex(), 0);
        // The title is set before the dialog is shown, and the label inside it is expected to
        // carry the same text.
        dialog.setWindowTitle("Save Project");
        dialog.show();
        EXPECT_EQ(dialog.lblTitle()->text(), "Save Project");
        apptest::SaveScreenshot(dialog, "save_dialog");
        // OK creates the company's folder.
        dialog.cmbPreviewPage()->setCurrentIndex(1);
        dialog.OkClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(QFileInfo(svc::AppState().ProjectsFolder + "/Charlie Ltd").isDir());
        EXPECT_EQ(svc::AppState().ThumbnailPageIndex, 1);
        // The path is built from location, company and file title, and the extension depends on
        // Tag: .ywq here, .jqz once Tag is 2.
        EXPECT_EQ(dialog.TargetPath(), svc::AppState().ProjectsFolder + "/Charlie Ltd/logo.ywq");
        dialog.Tag = 2;
        EXPECT_TRUE(dialog.TargetPath().endsWith("/logo.jqz"));
    }
    svc::ReadProjectLocations();
    // The locations are read back from the store first, so this shows that OK saved the folder and
    // did not just keep it in memory.
    EXPECT_EQ(svc::AppState().SavedSaveLocation, svc::AppState().ProjectsFolder);

    // A folder chosen in the New dialog.
    svc::AppState().NewProjectFolder = Dir.path() + " ";
    TfrmSave dialog;
    // The folder was given with a trailing space, which must be trimmed off before it is shown.
    EXPECT_EQ(dialog.txtFileLocation()->text(), Dir.path());
    EXPECT_FALSE(dialog.chkOriginalLocation()->isChecked());
    EXPECT_FALSE(dialog.chkSavedLocation()->isChecked()); // the save location written above is elsewhere
}

TEST_F(SaveDialogTest, OkChecksInOrder)
{
    // The existing file that both overwrite cases run into; their title "taken" has to match it.
    apptest::WriteFile(svc::AppState().ProjectsFolder + "/Acme/taken.ywq", "old");
    const QString projects = svc::AppState().ProjectsFolder;
    // Each row passes the checks before its own, so the message shows which one stopped it. Names
    // of blanks count as empty. "taken:" has no answer queued because the bad name must be
    // reported before any question is asked, and a refused overwrite returns to the file name.
    const struct {
        const char* name;
        QString project, file, location;
        std::deque<int> answers;
        const char* message; // null: accepted without a message
        const char* focus;
        bool accepted;
    } cases[] = {
        {"no project", " ", "logo", projects, {}, "Please enter Project name", "cmbCompanies", false},
        {"project not a folder name",
         "A/B",
         "logo",
         projects,
         {},
         "The file name is invalid! Please enter valid file name.",
         "cmbCompanies",
         false},
        {"no file", "Acme", "  ", projects, {}, "Please enter File name", "txtFileName", false},
        {"no folder", "Acme", "logo", "", {}, "Please select a Folder", "txtFileLocation", false},
        {"colon before the overwrite question",
         "Acme",
         "taken:",
         projects,
         {},
         "The file name is invalid! Please enter valid file name.",
         "txtFileName",
         false},
        {"overwrite refused",
         "Acme",
         "taken",
         projects,
         {svc::mrNo},
         "The destination file is already exists.Do you want to overwrite?",
         "txtFileName",
         false},
        {"overwrite accepted",
         "Acme",
         "taken",
         projects,
         {svc::mrYes},
         "The destination file is already exists.Do you want to overwrite?",
         nullptr,
         true},
        {"missing folder",
         "Acme",
         "logo",
         Dir.path() + "/gone",
         {},
         "The destination folder not exists,Please change the path?",
         "txtFileLocation",
         false},
        {"all fine", " Acme ", " logo ", projects, {}, nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Messages->Boxes.clear();
        // Refilled for each case, so an answer that was not used cannot reach the next one.
        Messages->Answers = c.answers;
        TfrmSave dialog;
        dialog.cmbCompanies()->setEditText(c.project);
        // Set after the project, because typing a project name fills in the file name as well.
        dialog.txtFileName()->setText(c.file);
        dialog.txtFileLocation()->setText(c.location);
        dialog.OkClick();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (c.message) {
            // An ASSERT, since calling front on an empty list is undefined.
            ASSERT_FALSE(Messages->Boxes.empty());
            EXPECT_EQ(Messages->Boxes.front().Text, c.message);
        } else {
            EXPECT_TRUE(Messages->Boxes.empty());
        }
        if (c.focus) {
            EXPECT_EQ(apptest::FocusName(dialog), c.focus);
        }
    }
    // The last case entered " logo " with blanks around it, so the title is stored trimmed.
    EXPECT_EQ(svc::AppState().ProjectFileTitle, "logo");
}

TEST_F(SaveDialogTest, NameAndLocationControls)
{
    // The folder that the browse button will hand back further down.
    Files->NextFolder = Dir.path();
    TfrmSave dialog;
    dialog.cmbCompanies()->lineEdit()->clear();
    QTest::keyClicks(dialog.cmbCompanies()->lineEdit(), " New Co ");
    // The file name follows the project name as it is typed, without the blanks at its ends.
    EXPECT_EQ(dialog.txtFileName()->text(), "New Co");
    dialog.btnBrowseFolder()->click();
    EXPECT_EQ(dialog.txtFileLocation()->text(), Dir.path());
    EXPECT_EQ(dialog.txtFileLocation()->toolTip(), Dir.path());
    EXPECT_FALSE(dialog.chkOriginalLocation()->isChecked());
    // Checking the box again puts the projects folder back in place of the browsed one.
    dialog.chkOriginalLocation()->setChecked(true);
    EXPECT_EQ(dialog.txtFileLocation()->text(), svc::AppState().ProjectsFolder);
    // Typing stops at 100 characters; text set by code is kept whole.
    dialog.txtFileName()->clear();
    QTest::keyClicks(dialog.txtFileName(), QString(120, 'x'));
    EXPECT_EQ(dialog.txtFileName()->text().size(), 100);
    dialog.txtFileName()->setText(QString(120, 'y'));
    // The maxLength of a QLineEdit would cut text set by code to 100 as well, so the limit must
    // act on typing alone; otherwise a long existing title would be shortened without notice.
    EXPECT_EQ(dialog.txtFileName()->text().size(), 120);
}
