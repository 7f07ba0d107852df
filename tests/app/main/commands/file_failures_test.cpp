// Saves and opens that fail say what failed and leave the open project, its changes and its undo
// history as they were, whichever control started them.
#include "app/dialogs/frm_save.h"
#include "app/main/commands/file_commands.h"
#include "app/main/main_status_bar.h"
#include "app/main/ribbon/app_menus.h"
#include "app/services/app_state.h"
#include "app/services/projects.h"
#include "app/services/small_services.h"
#include "engine/page/dtp_page.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "tests/app/main/commands/commands_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Makes saves and opens fail on purpose and checks that a message explains the failure while the
// open project stays as it was. Each test brings about a real obstacle on disk, such as a file in
// a folder's place or a picture with a project's extension, then starts the command from a control
// or from the program's argument. The tests that begin with an edited project note its undo count
// first and compare it afterwards, together with the modified flag and the file name or Save
// action.
class FileFailuresTest : public cmdtest::CleanRegistryTest {
protected:
    QString Status(int panel) const { return Form->statusMain()->PanelText(panel); }
    // A rectangle added as an undoable edit.
    void Edit()
    {
        // The pair of calls makes the added shape an undo record, so a failure that wiped the
        // history would change the count the tests compare.
        Doc().BeginUndo();
        Add<TdtpRectangleShape>(false);
        Doc().EndUndo();
        Doc().SetModified(true);
    }
    // A picture with a project's extension.
    QString NotAProject()
    {
        const QString path = Path("picture.ywq");
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::red);
        // The format is named because Qt would otherwise choose it from the extension, and .ywq is
        // no image format.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
};

TEST_F(FileFailuresTest, TheSaveDialogSaysWhichFolderItCannotMakeAndStaysOpen)
{
    struct Case {
        const char* What;
        QString Project;
        std::function<void(const QString& folder)> Prepare;
    };
    // One folder cannot be made because a file has its path, the other because 300 characters
    // exceed the usual limit of 255 for a single name.
    const Case cases[] = {
        {"a file of that name", "Acme", [](const QString& folder) { apptest::WriteFile(folder, "x"); }},
        {"a name too long for the file system", QString(300, 'n'), [](const QString&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Form->ResetDocument();
        Edit();
        const int undo = Doc().UndoCount();
        const QString folder = Folder->path() + "/" + c.Project;
        c.Prepare(folder);
        Messages->Boxes.clear();
        bool stayedOpen = false;
        QWidget* focused = nullptr;
        // Plays the user inside the dialog. It calls open, which returns at once, so the fields
        // can be filled and the real OK button clicked while the dialog is up.
        Dialogs->Answers.push_back([&](QDialog& dialog) {
            auto& save = dynamic_cast<TfrmSave&>(dialog);
            save.open();
            save.txtFileLocation()->setText(Folder->path());
            save.cmbCompanies()->setEditText(c.Project);
            save.txtFileName()->setText("Logo");
            QTest::mouseClick(save.btnOk(), Qt::LeftButton);
            // Read right after the click, since a dialog that had accepted the input would already
            // be closed.
            stayedOpen = save.isVisible() && save.result() != QDialog::Accepted;
            focused = QApplication::focusWidget();
            for (const auto& box : Messages->Boxes)
                EXPECT_EQ(box.Parent, &dialog) << box.Text.toStdString() << " opens behind the dialog";
            // The dialog was not accepted, so this returns Cancel and the save command ends
            // without writing.
            return dialog.result() == QDialog::Accepted ? int(svc::mrOk) : int(svc::mrCancel);
        });
        Run("mnuSaveAs");
        ASSERT_EQ(Messages->Boxes.size(), 1u);
        EXPECT_EQ(Messages->Boxes[0].Text, "Cannot create the folder \"" + folder + "\"");
        EXPECT_EQ(Messages->Boxes[0].Kind, svc::TMsgKind::Warning);
        EXPECT_TRUE(stayedOpen);
        EXPECT_TRUE(Doc().Modified());
        EXPECT_EQ(Doc().UndoCount(), undo);
        EXPECT_TRUE(svc::AppState().CurrentFileName.isEmpty());
        EXPECT_EQ(Status(0), "File not saved...");
        // A failed save must not enter the recent list; the check relies on that list being empty
        // when the test starts.
        EXPECT_TRUE(svc::RecentFiles().isEmpty());
    }
}

// The folder is there but the file cannot be written: the project keeps its modified state as it was,
// and its undo history.
TEST_F(FileFailuresTest, AFileThatCannotBeWrittenLeavesTheModifiedStateAsItWas)
{
    QDir().mkpath(Path("C/N.ywq")); // a folder where the file would go
    // Both states are tried, because code that clears the flag before writing, or sets it after a
    // failure, would go unnoticed with just one of them.
    for (const bool modified : {true, false}) {
        SCOPED_TRACE(modified ? "with changes" : "without changes");
        Form->ResetDocument();
        Edit();
        // Set after the edit, which always raises the flag, so the second round has an undo record
        // but no unsaved changes.
        Doc().SetModified(modified);
        const int undo = Doc().UndoCount();
        Messages->Boxes.clear();
        Dialogs->Answers.push_back(cmdtest::SaveAnswer(Folder->path(), "C", "N"));
        Run("mnuSaveAs");
        ASSERT_EQ(Messages->Boxes.size(), 1u);
        EXPECT_EQ(Messages->Boxes[0].Kind, svc::TMsgKind::Error);
        EXPECT_EQ(Doc().Modified(), modified);
        EXPECT_EQ(Doc().UndoCount(), undo);
        // Save stays available exactly when there are changes, so a failed attempt can be
        // repeated.
        EXPECT_EQ(Form->Action("mnuSave")->isEnabled(), modified);
    }
}

// A picture named like a project, opened from every control that opens a project, while a project
// with changes is open (its changes answered No): the message says why and the project stays.
TEST_F(FileFailuresTest, AFileThatIsNoProjectLeavesTheOpenProjectAsItWas)
{
    const QString picture = NotAProject();
    // Added to the list before the menu is loaded, so that both recent lists offer the picture;
    // the application menu's is clicked at its first item.
    svc::AddRecentFile(picture);
    Form->LoadRecentMenu();
    auto* menu = C<TAppMenu>("AdvPreviewMainMenu");
    Form->show();
    QApplication::setActiveWindow(Form.get());
    // The Ctrl+O entry needs an active window, because shortcuts are not delivered to an inactive
    // one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));

    struct Entry {
        const char* Name;
        std::function<void()> Open;
    };
    const Entry entries[] = {
        {"menu", [&] { Files->NextFile = picture, Run("mnuOpenLogo"); }},
        {"tool bar", [&] { Files->NextFile = picture, Run("tbtnOpen"); }},
        {"application menu", [&] { Files->NextFile = picture, menu->SubItem(1, 0)->click(); }},
        {"key",
         [&] {
             Files->NextFile = picture;
             // The key is sent from the canvas, where the focus is while a user is drawing.
             Doc().setFocus();
             QTest::keyClick(&Doc(), Qt::Key_O, Qt::ControlModifier);
         }},
        {"recent menu",
         [&] {
             for (QAction* action : C<QMenu>("mnuRecentProjects")->actions())
                 if (action->data().toString() == picture)
                     return action->trigger();
             ADD_FAILURE() << "no recent entry";
         }},
        {"application menu's recent list", [&] { menu->RecentItem(0)->click(); }},
    };
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.Name);
        Form->ResetDocument();
        Edit();
        const QString current = Path("mine.ywq");
        // The name is only set and no such file is opened; it gives the failed open something to
        // overwrite by mistake.
        svc::AppState().CurrentFileName = current;
        Form->SetStatusFile(current, "Last save Date :", "Time :");
        const int undo = Doc().UndoCount();
        Messages->Boxes.clear();
        // No lets the open proceed without saving, so the failure comes after the changes were
        // given up, yet they must still be there.
        Messages->Answers = {svc::mrNo};
        entry.Open();
        // Lets anything the control put off until the event loop run before the boxes are counted.
        Pump();
        ASSERT_EQ(Messages->Boxes.size(), 2u) << "the save question, then why the file was not opened";
        EXPECT_EQ(Messages->Boxes[1].Kind, svc::TMsgKind::Error);
        EXPECT_EQ(Messages->Boxes[1].Text, "File is not a storage file");
        ASSERT_EQ(Doc().GetCurrentPage()->GetShapeCount(), 1) << "the open project was replaced";
        EXPECT_TRUE(Doc().Modified());
        EXPECT_EQ(Doc().UndoCount(), undo);
        EXPECT_EQ(svc::AppState().CurrentFileName, current);
        EXPECT_EQ(Status(0), svc::ShortenPath(current, 50));
    }
}

// Named as the program's argument: the start's blank project stays, without changes, and the status
// names no file.
TEST_F(FileFailuresTest, AnArgumentThatIsNoProjectStartsWithABlankProject)
{
    const QString picture = NotAProject();
    Form.reset();
    Form = std::make_unique<TfrmMain>(maintest::TestOptions(), QStringList{picture});
    Pump();
    // Just the one box: the blank project of the start has no changes, so no save question comes
    // before the error.
    ASSERT_EQ(Messages->Boxes.size(), 1u);
    EXPECT_EQ(Messages->Boxes[0].Text, "File is not a storage file");
    ASSERT_EQ(Doc().PageCount(), 1);
    EXPECT_FALSE(Doc().Modified());
    EXPECT_TRUE(svc::AppState().CurrentFileName.isEmpty());
    EXPECT_EQ(Status(0), "File not saved...");
}

} // namespace
