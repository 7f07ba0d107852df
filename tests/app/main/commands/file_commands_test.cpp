// Projects opened, saved, reverted and closed; the save prompt on every path; templates.
#include "app/dialogs/frm_canvas_setup.h"
#include "app/dialogs/frm_preference_panel.h"
#include "app/main/commands/file_commands.h"
#include "app/main/commands/template_commands.h"
#include "app/main/main_status_bar.h"
#include "app/main/panels/dock_panel.h"
#include "app/main/sync/document_events.h"
#include "app/services/canvas_settings.h"
#include "app/services/projects.h"
#include "app/services/small_services.h"
#include "engine/document/dtp_document_scopes.h"
#include "engine/page/dtp_page.h"
#include "engine/shapes/dtp_group_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/text/dtp_text_shape.h"
#include "tests/app/main/commands/commands_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

using cmdtest::CommandsTest;
using cmdtest::SaveAnswer;

// Drives the project and template commands through a real main form, then reads the result back
// from the document, the application state, the status bar and the disk. A test first puts the
// replies into Messages, Dialogs and Files, because a command asks its questions while it runs.
// Most tests build their project files with MakeProject, whose page count later shows which
// project is open. Processes records the programs a command would start; only the PATH test uses
// the real services.
class FileCommandsTest : public CommandsTest {
protected:
    // Clears the modified flag after the reset, so that a following open or close raises no save
    // question of its own.
    void Reset()
    {
        Form->ResetDocument();
        Doc().SetModified(false);
    }
    cmd::TFileCommands& FileCmds() { return Form->Commands().Files(); }
    cmd::TTemplateCommands& Templates() { return Form->Commands().Templates(); }
    QString Status(int panel) const { return Form->statusMain()->PanelText(panel); }
    // A project of `pages` pages, the first holding one rectangle, saved to name.
    QString MakeProject(const QString& name, int pages)
    {
        // Resets before building and again after saving, so the caller gets a file on disk and a
        // blank, unmodified project in the form.
        Reset();
        Add<TdtpRectangleShape>(false);
        // Starts at 1 because the reset document already has its first page: for 3 pages the loop
        // adds two.
        for (int i = 1; i < pages; ++i)
            Doc().AddPage();
        const QString path = SaveCopy(name);
        Reset();
        return path;
    }
    // Sets the flag itself, so a test that needs unsaved work does not depend on adding a shape to
    // raise it.
    void Modify()
    {
        Add<TdtpRectangleShape>(false);
        Doc().SetModified(true);
    }
};

TEST_F(FileCommandsTest, MissingFileWarnsAndLeavesTheOpenProject)
{
    Modify();
    // Counted after Modify, so an open that emptied the document before finding the file missing
    // would show as a lower count.
    const int shapes = Doc().GetCurrentPage()->GetShapeCount();
    EXPECT_FALSE(FileCmds().OpenProject(Path("gone.ywq"), false));
    ASSERT_EQ(BoxTexts(),
              QStringList{"The Selected Project file could not exit! please select another file"});
    EXPECT_EQ(Messages->Boxes[0].Kind, svc::TMsgKind::Warning);
    EXPECT_EQ(Doc().GetCurrentPage()->GetShapeCount(), shapes);
    EXPECT_TRUE(Doc().Modified());
}

TEST_F(FileCommandsTest, UnreadableProjectShowsWhyAndLeavesTheOpenProject)
{
    const QString path = Path("corrupt.ywq");
    // The file exists but its content is no project, so the open gets past the missing-file
    // warning and fails while reading. That is why an Error box is expected below and not a
    // Warning.
    apptest::WriteFile(path, QByteArray("STOR") + QByteArray(200, '\x7f'));
    Modify();
    const int shapes = Doc().GetCurrentPage()->GetShapeCount();
    // A name set beforehand shows whether a failed open overwrites it, which would send the next
    // save to the wrong file.
    svc::AppState().CurrentFileName = Path("previous.ywq");
    EXPECT_FALSE(FileCmds().OpenProject(path, false));
    ASSERT_EQ(Messages->Boxes.size(), 1u);
    EXPECT_EQ(Messages->Boxes[0].Kind, svc::TMsgKind::Error);
    EXPECT_FALSE(Messages->Boxes[0].Text.isEmpty());
    ASSERT_EQ(Doc().PageCount(), 1);
    EXPECT_EQ(Doc().GetCurrentPage()->GetShapeCount(), shapes);
    EXPECT_TRUE(Doc().Modified());
    EXPECT_EQ(svc::AppState().CurrentFileName, Path("previous.ywq"));
}

TEST_F(FileCommandsTest, OpenFromTheMenuAsksForAProjectFileAndShowsItsPath)
{
    // Two pages, since a reset document has one: the count of 2 below can only come from the file.
    const QString path = MakeProject("p.ywq", 2);
    Files->NextFile = path;
    Run("mnuOpenLogo");
    EXPECT_EQ(Files->Filters,
              QStringList{"Frescola Files|*.ywq;*.jqz|Frescola Projects|*.ywq|Frescola Templates|*.jqz"});
    EXPECT_EQ(Doc().PageCount(), 2);
    EXPECT_EQ(svc::AppState().CurrentFileName, path);
    EXPECT_EQ(svc::AppState().ProjectFileTitle, "p");
    EXPECT_FALSE(Doc().Modified());
    EXPECT_EQ(Doc().UndoCount(), 0);
    EXPECT_EQ(Status(1), "Last save Date :");
}

TEST_F(FileCommandsTest, TemplatesLeaveNoFileNameSoSaveAsksForOne)
{
    const QString path = MakeProject("t.jqz", 1);
    // The second argument opens the file as a template: its content loads but its path is not
    // kept, so the next save has no file to write to and must ask for one.
    ASSERT_TRUE(FileCmds().OpenProject(path, true));
    EXPECT_TRUE(svc::AppState().CurrentFileName.isEmpty());
    Run("mnuSave");
    EXPECT_EQ(Dialogs->Shown, QStringList{"TfrmSave"});
    EXPECT_EQ(Dialogs->Titles, QStringList{"Save"});
}

TEST_F(FileCommandsTest, OldProjectsHaveTheirGroupedTextsLaidOutAgainAndEveryPageRead)
{
    // Old projects are expected to come back with auto size switched on and both pages read during
    // the open. New ones keep auto size off and leave the second page unread until it is needed.
    struct Case {
        bool Old;
        bool AutoSize;
        bool SecondPageRead;
    };
    for (const Case& c : {Case{true, true, true}, Case{false, false, false}}) {
        Reset();
        auto group = std::make_unique<TdtpGroupShape>();
        auto text = std::make_unique<TdtpTextShape>();
        text->SetText("Logo");
        // Auto size is off and the size is fixed by hand, so a text laid out again shows by its
        // flag, while its height must still be close to 17.5.
        text->SetAutoSize(false);
        text->SetDocSize(30, 17.5f);
        group->AddShape(std::move(text));
        group->SetDocSize(30, 17.5f);
        Doc().AddShape(std::move(group));
        Doc().AddPage();
        // The first page is made current before saving, so the second page is not the one an open
        // has to show and can stay unread.
        Doc().SetCurrentPageIndex(0);
        if (c.Old)
            Doc().OnSaveAdditionalInfo = nullptr; // no "Version": an old project
        const QString path = SaveCopy(c.Old ? "old.ywq" : "new.ywq");
        // Binds the document events again before opening, because the old case removed one of the
        // handlers from this same document and the next case needs it too.
        Form->Events().Bind(Doc());
        ASSERT_TRUE(FileCmds().OpenProject(path, false));
        // The first shape on the page is the group, and the text is the group's own first shape,
        // hence the two lookups.
        TdtpShape* loaded = Doc().GetCurrentPage()->GetShapes(0);
        ASSERT_NE(loaded, nullptr);
        auto* reread = dynamic_cast<TdtpTextShape*>(loaded->GetShapes(0));
        ASSERT_NE(reread, nullptr);
        EXPECT_EQ(reread->AutoSize(), c.AutoSize) << c.Old;
        // The height read back, as closely as the text's own layout allows.
        EXPECT_NEAR(reread->DocHeight(), 17.5, 0.1) << c.Old;
        // Asked without making the page current, since that alone would load it and hide the
        // difference between the cases.
        EXPECT_EQ(Doc().GetPages(1)->IsLoaded(), c.SecondPageRead) << c.Old;
        EXPECT_FALSE(Doc().Modified());
    }
}

TEST_F(FileCommandsTest, ShapesOfPagesReadLaterAreNamedAsTheyLoad)
{
    Reset();
    Doc().AddPage();
    Doc().SetCurrentPageIndex(1);
    // The name is emptied so that the file holds an unnamed shape on a page that is not read at
    // the open.
    Add<TdtpRectangleShape>(false)->SetName(QString());
    Doc().SetCurrentPageIndex(0);
    const QString path = SaveCopy("names.ywq");
    ASSERT_TRUE(FileCmds().OpenProject(path, false));
    // Must be checked before the page is made current below, which is what loads it.
    EXPECT_FALSE(Doc().GetPages(1)->IsLoaded());
    Doc().SetCurrentPageIndex(1);
    EXPECT_FALSE(Doc().GetCurrentPage()->GetShapes(0)->GetName().isEmpty());
    // Giving a name during loading is not an edit: a user who only turns pages must not be asked
    // to save.
    EXPECT_FALSE(Doc().Modified());
}

TEST_F(FileCommandsTest, ATransparentProjectTicksTheTransparentBox)
{
    Doc().SetHelperMethod(hmPattern);
    const QString path = SaveCopy("clear.ywq");
    Reset();
    ASSERT_TRUE(FileCmds().OpenProject(path, false));
    EXPECT_TRUE(C<QCheckBox>("ChkTransparent")->isChecked());
    EXPECT_FALSE(C<QCheckBox>("chkShwGrid")->isChecked());
    // The two boxes clear each other and change the helper method when toggled, so setting them
    // during an open must neither alter the method just read nor, as checked below, mark the
    // project modified.
    EXPECT_EQ(Doc().Settings().HelperMethod, hmPattern);
    EXPECT_TRUE(svc::TransparentBackground(Doc()));
    EXPECT_EQ(Doc().GetCurrentPage()->PageColor(), plat::clWhite);
    EXPECT_FALSE(Doc().Modified());
}

TEST_F(FileCommandsTest, AReopenedProjectsPreferencesShowAWholeResolutionAndApply)
{
    // A project made at 300 dpi, saved, closed and opened again as the user does.
    Doc().SetRenderDPI(300);
    Modify();
    Dialogs->Answers.push_back(SaveAnswer(Folder->path(), "Acme", "Logo"));
    Run("tbtnSave");
    // Closing leaves no pages, so the page count of 1 after the reopen shows that the file was
    // really read.
    Run("mnuClose");
    ASSERT_EQ(Doc().PageCount(), 0);
    Files->NextFile = Path("Acme/Logo.ywq");
    Run("mnuOpenLogo");
    ASSERT_EQ(Doc().PageCount(), 1);

    QString shown;
    // Runs in place of the user while the command waits for its dialog. The resolution is read
    // before anything is typed, and the unit is picked before the sizes so that 100 and 80 are
    // entered as Mm.
    Dialogs->Answers.push_back([&shown](QDialog& dialog) {
        dialog.show();
        TfrmCanvasSetup& canvas = frmCanvasSetup();
        shown = canvas.txtResolution()->text();
        canvas.cmbMesure()->setCurrentText("Mm");
        canvas.txtWidth()->setText("100");
        canvas.txtHeight()->setText("80");
        dialog.findChild<QPushButton*>("btnOk")->click();
        // Passes on the dialog's own outcome: if its OK button refuses the input, the command gets
        // Cancel and the size checks below fail.
        return dialog.result() == QDialog::Accepted ? int(svc::mrOk) : int(svc::mrCancel);
    });
    Run("mnuCanvasBackground");
    // Compared as text, so a resolution shown with a fraction, such as 299.99, would fail.
    EXPECT_EQ(shown, "300");
    EXPECT_TRUE(Messages->Boxes.empty()) << BoxTexts().join('|').toStdString();
    EXPECT_FLOAT_EQ(Doc().GetCurrentPage()->PageWidth(), 100);
    EXPECT_FLOAT_EQ(Doc().GetCurrentPage()->PageHeight(), 80);
    EXPECT_EQ(C<QLabel>("lblResolutionValue")->text(), "300 DPI");
    EXPECT_EQ(C<QLabel>("lblCanvasSizeValue")->text(), "100 X 80 Mm");
}

TEST_F(FileCommandsTest, BackgroundSwitchesClearEachOther)
{
    auto* transparent = C<QCheckBox>("ChkTransparent");
    auto* grid = C<QCheckBox>("chkShwGrid");
    grid->setChecked(true);
    EXPECT_EQ(Doc().Settings().HelperMethod, hmGrid);
    // Unticking the grid by hand gives hmNone, as the last step of this test shows. Here the grid
    // is unticked as a side effect, and that must not replace the hmPattern just chosen.
    transparent->setChecked(true);
    EXPECT_FALSE(grid->isChecked());
    EXPECT_EQ(Doc().Settings().HelperMethod, hmPattern);
    grid->setChecked(true);
    EXPECT_FALSE(transparent->isChecked());
    EXPECT_FALSE(svc::TransparentBackground(Doc()));
    grid->setChecked(false);
    EXPECT_EQ(Doc().Settings().HelperMethod, hmNone);
}

// Every path that could discard work asks first; Yes goes on only once the design is saved.
TEST_F(FileCommandsTest, EveryPathAsksBeforeWorkIsLost)
{
    // Two pages against the single page of the modified design, so a page count of 2 means the
    // path replaced the design.
    const QString project = MakeProject("other.ywq", 2);
    const QString templateFolder = Path("Templates/Logos");
    QDir().mkpath(templateFolder);
    QFile::copy(project, templateFolder + "/T.jqz");
    // LoadTemplate is given the picture's name and opens the .jqz of the same base name. With no
    // TB_ picture beside it, the template opens at once.
    apptest::WriteFile(templateFolder + "/T.png", "x");
    const QString previewFolder = Path("Templates/Big");
    QDir().mkpath(previewFolder);
    QFile::copy(project, previewFolder + "/P.jqz");
    // The TB_ picture makes LoadTemplate show a preview first, so this template opens only when
    // the preview is clicked.
    QImage(8, 8, QImage::Format_RGB32).save(previewFolder + "/TB_P.png");
    svc::AddRecentFile(project);
    // The menu is filled from the recent list, so it has to be loaded after the entry is added.
    Form->LoadRecentMenu();

    // Run starts the action as a user would; WentOn tells from its effect whether the action was
    // carried out.
    struct TPath {
        const char* Name;
        std::function<void()> Run;
        std::function<bool()> WentOn;
    };
    const std::vector<TPath> paths = {
        {"open", [&] { Files->NextFile = project, Run("mnuOpenLogo"); },
         [&] { return Doc().PageCount() == 2; }},
        {"close", [&] { Run("mnuClose"); }, [&] { return Doc().PageCount() == 0; }},
        {"recent",
         [&] {
             for (QAction* action : C<QMenu>("mnuRecentProjects")->actions())
                 if (action->data().toString() == project) {
                     action->trigger();
                     return;
                 }
             ADD_FAILURE() << "no recent entry";
         },
         [&] { return Doc().PageCount() == 2; }},
        {"update", [&] { Run("mnuCheckForUpdate"); }, [&] { return !Processes->Started.isEmpty(); }},
        {"close query", [&] { Form->close(); }, [&] { return svc::ApplicationTerminating(); }},
        {"template", [&] { Templates().LoadTemplate(templateFolder, "T.png"); },
         [&] { return Doc().PageCount() == 2; }},
        {"preview",
         [&] {
             // Both calls together must raise one question, because each run below expects exactly
             // one box.
             Templates().LoadTemplate(previewFolder, "P.png");
             Templates().PreviewClicked();
         },
         [&] { return Doc().PageCount() == 2; }},
    };
    // YesSaveCancelled agrees to save but then gives up in the save dialog, which must stop the
    // action just as Cancel does.
    enum class Answer { Yes, YesSaveCancelled, No, Cancel };
    int saved = 0;
    for (const TPath& path : paths)
        for (Answer answer : {Answer::Yes, Answer::YesSaveCancelled, Answer::No, Answer::Cancel}) {
            SCOPED_TRACE(std::string(path.Name) + " answer " + std::to_string(int(answer)));
            Reset();
            Modify();
            Processes->Started.clear();
            Messages->Boxes.clear();
            // Both Yes cases answer the question with mrYes; they differ only in whether the save
            // dialog gets an answer below.
            Messages->Answers = {answer == Answer::No       ? svc::mrNo
                                 : answer == Answer::Cancel ? svc::mrCancel
                                                            : svc::mrYes};
            // Each run has its own file name, so a file saved by an earlier run cannot satisfy the
            // existence check. The first Yes writes saved0 and the Yes of the second path saved4.
            const QString name = QStringLiteral("saved%1").arg(saved);
            // Without an answer in the queue the save dialog counts as cancelled, which is how
            // YesSaveCancelled is played.
            if (answer == Answer::Yes)
                Dialogs->Answers.push_back(SaveAnswer(Folder->path(), "C", name));
            // The close query path sets this flag and nothing in the loop's reset clears it, so it
            // is cleared before each run and again afterwards for whatever follows.
            svc::SetApplicationTerminating(false);
            path.Run();
            EXPECT_EQ(Messages->Boxes.size(), 1u) << BoxTexts().join(" / ").toStdString();
            const bool goesOn = answer == Answer::Yes || answer == Answer::No;
            EXPECT_EQ(path.WentOn(), goesOn);
            EXPECT_EQ(QFileInfo::exists(Path("C/" + name + ".ywq")), answer == Answer::Yes);
            if (!goesOn)
                EXPECT_TRUE(Doc().Modified());
            // Drops an answer that was not used, so it cannot reply to a dialog of the next run.
            Dialogs->Answers.clear();
            ++saved;
            svc::SetApplicationTerminating(false);
        }
}

TEST_F(FileCommandsTest, AnUnmodifiedDesignIsNeverAsked)
{
    Reset();
    Run("mnuClose");
    EXPECT_TRUE(Messages->Boxes.empty());
    EXPECT_EQ(Doc().PageCount(), 0);
    EXPECT_EQ(Status(0), "File not saved...");
}

TEST_F(FileCommandsTest, SaveAndSaveAsWriteTheProjectAndShowWhen)
{
    Modify();
    // The blanks around both names are deliberate: folder, file and stored company name are all
    // expected without them.
    Dialogs->Answers.push_back(SaveAnswer(Folder->path(), " Acme ", " Logo "));
    Run("tbtnSave");
    const QString path = Path("Acme/Logo.ywq");
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(Path("Acme/Logo.png")));
    EXPECT_EQ(svc::AppState().CurrentFileName, path);
    EXPECT_EQ(svc::AppState().ProjectInfo.CompanyName, "Acme");
    EXPECT_FALSE(Doc().Modified());
    EXPECT_FALSE(Form->Action("mnuSave")->isEnabled());
    // The moment of the save in the system's short formats, right after the labels.
    const QDateTime saved = svc::AppState().ProjectInfo.LastSaveDate;
    EXPECT_EQ(Status(1), "Last save Date :" + QLocale().toString(saved.date(), QLocale::ShortFormat));
    EXPECT_EQ(Status(2), "Time :" + QLocale().toString(saved.time(), QLocale::ShortFormat));
    // Saved again without asking while the file is there; asked again once it is gone.
    Modify();
    Run("mnuSave");
    // Still the one dialog of the first save: the known file exists, so this save wrote to it
    // directly.
    EXPECT_EQ(Dialogs->Shown.size(), 1);
    QFile::remove(path);
    Modify();
    Run("mnuSave");
    EXPECT_EQ(Dialogs->Titles.last(), "Save");
    Run("mnuSaveAs");
    EXPECT_EQ(Dialogs->Titles.last(), "Save As");
}

TEST_F(FileCommandsTest, AFailedSaveIsShownAndLosesNothing)
{
    Modify();
    QDir().mkpath(Path("C/N.ywq")); // a folder where the file would go
    // Kept for comparison, since the status must not name a file that was never written.
    const QString status = Status(0);
    Dialogs->Answers.push_back(SaveAnswer(Folder->path(), "C", "N"));
    Run("mnuSaveAs");
    ASSERT_EQ(Messages->Boxes.size(), 1u);
    EXPECT_EQ(Messages->Boxes[0].Kind, svc::TMsgKind::Error);
    EXPECT_TRUE(Doc().Modified());
    EXPECT_EQ(Status(0), status);
    EXPECT_TRUE(svc::AppState().CurrentFileName.isEmpty());
    EXPECT_TRUE(QFileInfo(Path("C/N.ywq")).isDir());
}

TEST_F(FileCommandsTest, SaveAsTemplateWritesACopyAndTheProjectStaysUnsaved)
{
    Modify();
    svc::AppState().CurrentFileName = Path("mine.ywq");
    // Writing a template must not touch the undo history, so the count is compared afterwards.
    const int undo = Doc().UndoCount();
    Dialogs->Answers.push_back(SaveAnswer(Path("F"), "C", "N"));
    Run("mnuSaveTemplate");
    EXPECT_EQ(Dialogs->Titles, QStringList{"Save As Template"});
    EXPECT_TRUE(QFileInfo::exists(Path("F/C/N.jqz")));
    EXPECT_TRUE(QFileInfo::exists(Path("F/C/N.png")));
    EXPECT_EQ(svc::AppState().CurrentFileName, Path("mine.ywq"));
    EXPECT_TRUE(Doc().Modified());
    EXPECT_EQ(Doc().UndoCount(), undo);
    // The copy did not count as saving the project, so closing still asks, and Cancel keeps the
    // form open.
    Messages->Answers = {svc::mrCancel};
    EXPECT_FALSE(Form->close());
    EXPECT_EQ(Messages->Boxes.size(), 1u);
}

TEST_F(FileCommandsTest, APreviewWaitsForItsClickAndEscHidesIt)
{
    const QString project = MakeProject("t.jqz", 3);
    const QString folder = Path("Templates/Big");
    QDir().mkpath(folder);
    QFile::copy(project, folder + "/P.jqz");
    QImage(8, 8, QImage::Format_RGB32).save(folder + "/TB_P.png");
    Reset();
    Templates().LoadTemplate(folder, "P.png");
    auto* dock = C<TDockPanel>("dockTemplatePreview");
    // Uses isHidden because the form is not shown yet: isVisible would be false for the dock
    // whatever its own state.
    EXPECT_FALSE(dock->isHidden());
    // The template has three pages, so one page means that only its preview was shown.
    EXPECT_EQ(Doc().PageCount(), 1);
    // The key press goes to whichever widget has the focus, so the form must be shown and active,
    // and the events pumped, before Esc is sent.
    Form->show();
    QApplication::setActiveWindow(Form.get());
    C<QWidget>("lvThumbs")->setFocus();
    Pump();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(dock->isHidden());
    // Esc dropped the preview without opening anything, so it is brought up again for the click.
    Templates().LoadTemplate(folder, "P.png");
    QTest::mouseClick(C<QWidget>("imgTPreview"), Qt::LeftButton);
    EXPECT_EQ(Doc().PageCount(), 3);
    EXPECT_TRUE(dock->isHidden());
    EXPECT_TRUE(svc::AppState().CurrentFileName.isEmpty());
}

TEST_F(FileCommandsTest, RevertReloadsTheSavedFileOrUndoesEverything)
{
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved);
        Reset();
        TdtpShape* shape = Add<TdtpRectangleShape>(false);
        shape->SetMasterAlpha(200);
        // Adding the rectangle must not remain undoable, or the revert of the unsaved project
        // could take the shape away as well.
        Doc().ClearUndo();
        if (saved) {
            const QString path = SaveCopy("r.ywq");
            ASSERT_TRUE(Form->Commands().Files().OpenProject(path, false));
            // The open replaced the document's shapes, so the earlier pointer no longer belongs to
            // the current page and is fetched again.
            shape = Doc().GetCurrentPage()->GetShapes(0);
        }
        {
            // Like an effect change: no undo record.
            TUndoSuspend suspend(Doc());
            shape->SetMasterAlpha(10);
        }
        Doc().SetModified(true);
        Messages->Answers = {svc::mrYes};
        Run("mnuRevert");
        TdtpPage* page = Doc().GetCurrentPage();
        ASSERT_EQ(page->GetShapeCount(), 1);
        // Reloading the file brings back 200. Undoing cannot reach a change made without an undo
        // record, so the unsaved project keeps 10.
        EXPECT_EQ(page->GetShapes(0)->MasterAlpha(), saved ? 200 : 10);
        EXPECT_FALSE(Doc().Modified());
        if (saved)
            EXPECT_EQ(svc::AppState().CurrentFileName, Path("r.ywq"));
    }
}

TEST_F(FileCommandsTest, UpdateStartsTheUpdaterAndRecentListSkipsEmptyEntries)
{
    Run("mnuCheckForUpdate");
    EXPECT_EQ(Processes->Started, QStringList{"YWQUpdate"});
    svc::AddRecentFile(Path("a.ywq"));
    svc::AddRecentFile(Path("b.ywq"));
    // The newest entry comes first. Only the first two are compared, so entries already in the
    // list do not matter.
    EXPECT_EQ(cmd::TFileCommands::ReadRecentList().mid(0, 2), (QStringList{Path("b.ywq"), Path("a.ywq")}));
}

TEST_F(FileCommandsTest, APageThatCannotBeReadSaysWhyOnceTheEventEnds)
{
    // Called directly, as if a page had failed to load. The box must wait for the event loop and
    // not open inside the call.
    Doc().LoadError(Doc().GetCurrentPage(), "Bad page stream");
    EXPECT_TRUE(Messages->Boxes.empty());
    Pump();
    EXPECT_EQ(BoxTexts(), QStringList{"Bad page stream"});
}

TEST_F(FileCommandsTest, TheUpdaterIsLookedUpInPathOnly)
{
    // A program of that name in the current folder, and PATH naming it relatively: never started.
    const QString folder = Path("bin");
    QDir().mkpath(folder);
    apptest::WriteFile(folder + "/YWQUpdate", "#!/bin/sh\ntouch \"$0.ran\"\n");
    QFile::setPermissions(folder + "/YWQUpdate", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString oldPath = qEnvironmentVariable("PATH");
    const QString oldDir = QDir::currentPath();
    QDir::setCurrent(folder);
    // The current folder holds the script, so "." would find it if relative entries were accepted.
    qputenv("PATH", ".:bin");
    const bool relative = cmd::RealCommandServices().Processes->Start("YWQUpdate", {});
    // The same folder as an absolute entry is accepted. The old PATH stays behind it so that the
    // script can still find its own commands.
    qputenv("PATH", (folder + ":" + oldPath).toLocal8Bit());
    const bool absolute = cmd::RealCommandServices().Processes->Start("YWQUpdate", {});
    // PATH and the current folder belong to the whole process, so both are restored before any
    // check.
    qputenv("PATH", oldPath.toLocal8Bit());
    QDir::setCurrent(oldDir);
    EXPECT_FALSE(relative);
    EXPECT_TRUE(absolute);
    EXPECT_FALSE(cmd::RealCommandServices().Processes->Start("NoSuchUpdaterHere", {}));
}

TEST_F(FileCommandsTest, TheFirstArgumentOpensAsAProjectAtStart)
{
    const QString path = MakeProject("start.ywq", 3);
    // The old form is destroyed before the new one is built, so the two never exist together.
    Form.reset();
    // The blanks around the argument check that it is trimmed before it is used as a path.
    Form = std::make_unique<TfrmMain>(maintest::TestOptions(), QStringList{"  " + path + "  "});
    EXPECT_EQ(Doc().PageCount(), 3);
    EXPECT_EQ(svc::AppState().CurrentFileName, path);
    EXPECT_FALSE(Doc().Modified());
    // The status names the file and its last save once the start-up's command states ran.
    EXPECT_EQ(Status(0), svc::ShortenPath(path, 50));
    EXPECT_TRUE(Status(1).startsWith("Last save Date :"));
    EXPECT_NE(Status(1), "Last save Date :");
}

} // namespace
