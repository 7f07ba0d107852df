// The start page run as the program runs it, with scripted clicks: the library's categories and
// thumbnails, the views, the recent projects, and every choice with the questions asked before a
// modified design is replaced.
#include "app/main/commands/command_services.h"
#include "app/main/commands/library_thumbnails.h"
#include "app/main/start_page/frm_home_page.h"
#include "app/services/content/content_download.h"
#include "app/services/content/frm_s3_item.h"
#include "app/services/projects.h"
#include "app/services/registry_values.h"
#include "engine/document/dtp_document_editor.h"
#include "engine/page/dtp_page.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "platform/registry_store.h"
#include "tests/app/main/library/library_fixture.h"
#include "tests/app/main/support/command_doubles.h"
#include "tests/app/main/support/main_test_support.h"
#include "tests/app/services/store_server.h"
#include "tests/app/support/desktop_doubles.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

using librarytest::IsNoStoreMessage;
using librarytest::kOffline;
using librarytest::Png;
using librarytest::TStoreSettings;

// Compared with the whole text of a box, so a change of wording in the program has to be made here
// as well.
const QString kSaveQuestion =
    QStringLiteral("The current Graphic Design has been changed. Do you wish to save changes?");

// Gives each test a main window with a small known library and an empty recent list. Run() puts
// the start page through a script of clicks, and the doubles for messages, files, network and
// links record what the page asked of them.
class StartPageTest : public maintest::MainWindowTest {
protected:
    void SetUp() override
    {
        // The library is filled and put to use before the base class makes the window, because
        // tests find the start page's lists already loaded from it.
        Content.TemplateThumbnail("Business", "Label 2.png", Png(QSize(120, 90), Qt::darkCyan));
        Content.TemplateThumbnail("Business", "Card.png", Png(QSize(40, 40), Qt::magenta));
        // A template's preview beside its thumbnail is no item of its own.
        Content.TemplateThumbnail("Business", "TB_Card.png", Png(QSize(40, 40), Qt::magenta));
        Content.TemplateThumbnail("Sports", "Ball.png", Png(QSize(40, 40), Qt::darkGreen));
        // The content does not matter to most tests; the one that opens this template writes a
        // real document over it first.
        Content.Template("Business", "Label 2.jqz", "not checked here");
        Content.Thumbnail("Animals", "Star", Png(QSize(32, 32), Qt::yellow));
        // Owl has a thumbnail but no object file, unlike Star. It serves as the object that is
        // still to be downloaded.
        Content.Thumbnail("Animals", "Owl", Png(QSize(32, 32), Qt::blue));
        Content.Object("Animals", "Star.png", Png(QSize(60, 30), Qt::yellow));
        Content.Use();
        // The recent list lives in the registry store and outlasts a window, so entries of an
        // earlier run have to go before this window is made.
        ClearRecentList();
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        // The window goes first; the list is cleared after it, so that anything written to it
        // until then is removed too.
        MainWindowTest::TearDown();
        ClearRecentList();
        // The variable belongs to the whole process and would otherwise carry this folder into
        // later tests.
        qunsetenv("FRESCOLA_CONTENT_FOLDER");
    }
    static void ClearRecentList()
    {
        plat::RegistryStore reg = svc::ProductRegistry();
        // Only the recent list's own key below the product key is deleted; other settings are left
        // alone.
        if (reg.OpenKey(svc::ProductKeyPath(), true))
            reg.DeleteKey("Recent Files");
    }

    TfrmHomePage* Page() const { return Form->HomePage(); }
    // The cast yields null if another dialog service is installed. Callers use the result
    // unchecked, so the scripted double must be in place.
    static std::shared_ptr<cmdtest::TScriptedDialogs> Dialogs()
    {
        return std::dynamic_pointer_cast<cmdtest::TScriptedDialogs>(cmd::CommandServices().Dialogs);
    }
    // Searches the page that is current at the time of the call, so it follows a change made by
    // NewHomePage(). A missing child is recorded as a failure and null is returned.
    template <class T> T* P(const QString& name) const
    {
        T* found = Page()->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Runs the start page as the window does, with the clicks of script.
    int Run(const std::function<void(TfrmHomePage&)>& script)
    {
        // Shown without a modal loop: the script's clicks close it.
        Dialogs()->Answers.push_back([script](QDialog& dialog) {
            // Set before the page is shown, so that a result left by an earlier run of the same
            // page cannot pass for this one's.
            dialog.setResult(QDialog::Rejected);
            dialog.show();
            script(static_cast<TfrmHomePage&>(dialog));
            // A script that closes nothing ends as a cancel, so Run() does not leave a page open
            // behind it.
            if (dialog.isVisible())
                dialog.reject();
            return dialog.result() == QDialog::Accepted ? svc::mrOk : svc::mrCancel;
        });
        TfrmHomePage* page = Page();
        // The answer queued above must be there before this call, which shows the page through the
        // same service as the program does.
        cmd::RunDialog(*page);
        return page->result();
    }
    // The press of the first click is what an item view pairs the double click with.
    static void DoubleClickAt(QWidget* viewport, QPoint at)
    {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    }
    static void DoubleClick(QListWidget* list, const QString& caption)
    {
        // When the caption is missing, the assertion leaves only this helper; the test goes on
        // with its failure recorded.
        const QList<QListWidgetItem*> found = list->findItems(caption, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << caption.toStdString();
        list->setCurrentItem(found.first());
        // Lets pending layout and scrolling finish, so that the rectangle read next is where the
        // item really lies.
        QCoreApplication::processEvents();
        DoubleClickAt(list->viewport(), list->visualItemRect(found.first()).center());
    }
    // Adds " (red)" to items whose sub-item is "1". In this library those are the items with a
    // thumbnail but no file of their own: Card is marked, and Label 2, which has its .jqz, is not.
    QStringList Captions(QListWidget* list) const
    {
        QStringList captions;
        for (int i = 0; i < list->count(); ++i)
            captions << list->item(i)->text() + (ItemSubItem(*list->item(i)) == "1" ? " (red)" : "");
        return captions;
    }
    // The view the page shows: its heading, and whether the item pages, the category tab and the big
    // buttons agree with it.
    QString View() const
    {
        const QString heading = P<QLabel>("lblDesc1")->text();
        const QStringList views = {"Templates", "Objects", "My Projects"};
        // An unknown heading gives -1, which makes agree false at once, and the heading is
        // returned with the remark.
        const int view = int(views.indexOf(heading));
        const char* const buttons[] = {"btnTemplatesBig", "btnObjectsBig", "btnMyLogoProjectsBig"};
        // My Projects, view 2, has no category tab to agree with, so only the first two views
        // compare it.
        bool agree = view >= 0 && P<QTabWidget>("ToolBarPager")->currentIndex() == view &&
                     (view == 2 || P<QTabWidget>("PagerCategories")->currentIndex() == view);
        // Asks for exactly one checked button, the one of the view; a second one left checked
        // counts as a disagreement.
        for (int i = 0; i < 3; ++i)
            agree = agree && P<QPushButton>(buttons[i])->isChecked() == (i == view);
        return agree ? heading : heading + " (disagrees)";
    }
    // The texts come in the order in which the boxes were shown, so a comparison also checks the
    // number and the order of the questions.
    QStringList Shown() const
    {
        QStringList texts;
        for (const auto& box : Messages->Boxes)
            texts << box.Text;
        return texts;
    }
    // A saved project with, when asked, its preview picture.
    QString Project(const QString& name, bool preview)
    {
        const QString path = Content.Dir.path() + "/projects/" + name + ".ywq";
        // The projects folder is not part of the prepared library, so the first project has to
        // create it.
        QDir().mkpath(QFileInfo(path).path());
        // A document of its own is saved, so the design open in the window and its modified flag
        // stay untouched.
        TdtpDocument document;
        document.NewDocument();
        document.SaveToFile(path);
        // The preview lies beside the project under the same base name, with .png as its ending.
        if (preview)
            apptest::WriteFile(QFileInfo(path).path() + "/" + name + ".png", Png(QSize(80, 60), Qt::gray));
        return path;
    }
    // The shape shows later whether the design was kept or replaced, and the flag is what brings
    // up the question about saving.
    void Modify()
    {
        Add<TdtpRectangleShape>(false);
        Doc().SetModified(true);
    }

    librarytest::TContentFolder Content;
    apptest::TDesktopDoubles Desktop;
};

TEST_F(StartPageTest, TheLibraryOnTheStartPage)
{
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Page()->size(), QSize(814, 601));
    auto* templates = P<QTableWidget>("AdvHomeTemplatePack");
    EXPECT_TRUE(templates->horizontalHeader()->isHidden());
    // One row for each category, Business and Sports, in order of name and without a header.
    EXPECT_EQ(templates->rowCount(), 2);
    EXPECT_EQ(templates->item(0, 0)->text(), QStringLiteral("Business"));
    // Sorted by name, not in the order of SetUp(), and without the TB_ preview.
    EXPECT_EQ(Captions(P<QListWidget>("LvTemplateView")), QStringList({"Card (red)", "Label 2"}));
    // Runs parallel to the captions but keeps the file endings.
    EXPECT_EQ(Page()->TemplateFiles(), QStringList({"Card.png", "Label 2.png"}));
    // Icons have one fixed size whatever the pictures measure: thumbnails of 120 x 90 and 40 x 40
    // are both shown at 80 x 80.
    EXPECT_EQ(P<QListWidget>("LvTemplateView")->iconSize(), QSize(80, 80));
    EXPECT_EQ(Captions(P<QListWidget>("LvObjectsView")), QStringList({"Owl (red)", "Star"}));
    EXPECT_EQ(P<QListWidget>("LvObjectsView")->iconSize(), QSize(32, 32));
    EXPECT_EQ(P<QLabel>("lblDesc1")->text(), QStringLiteral("Templates"));
    EXPECT_TRUE(P<QPushButton>("btnTemplatesBig")->isChecked());

    Run([&](TfrmHomePage& page) {
        page.adjustSize();
        apptest::SaveScreenshot(page, QStringLiteral("start-page"));
        // Another category by a click on its cell.
        QTest::mouseClick(templates->viewport(), Qt::LeftButton, {},
                          templates->visualItemRect(templates->item(1, 0)).center());
        // Sports is row 1 of the category grid; its only template has no file, hence the mark.
        EXPECT_EQ(Captions(P<QListWidget>("LvTemplateView")), QStringList({"Ball (red)"}));
        // Keys move through the object categories and show the objects.
        Content.Thumbnail("Birds", "Wren", Png(QSize(8, 8), Qt::gray));
        // The page does not know the new category until the list is read again. Birds then follows
        // Animals, so one press of the down key reaches it.
        page.LoadObjectCategories();
        auto* objects = P<QTableWidget>("AdvObjectList");
        objects->setFocus();
        QTest::keyClick(objects, Qt::Key_Down);
        // Moving in the object categories also switches the page from the templates, index 0, to
        // the objects, index 1.
        EXPECT_EQ(P<QTabWidget>("ToolBarPager")->currentIndex(), 1);
        EXPECT_EQ(Captions(P<QListWidget>("LvObjectsView")), QStringList({"Wren (red)"}));
    });
}

TEST_F(StartPageTest, TheViews)
{
    // Templates comes last because it is the view the page starts with; in this order each click
    // changes the view.
    const struct {
        const char* Button;
        const char* Description;
        int Pager;
    } cases[] = {
        {"btnObjectsBig", "Objects", 1},
        {"btnMyLogoProjectsBig", "My Projects", 2},
        {"btnTemplatesBig", "Templates", 0},
    };
    Run([&](TfrmHomePage&) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Button);
            P<QPushButton>(c.Button)->click();
            EXPECT_EQ(P<QLabel>("lblDesc1")->text(), QString::fromLatin1(c.Description));
            EXPECT_EQ(P<QTabWidget>("ToolBarPager")->currentIndex(), c.Pager);
            // All five big buttons are compared, so the test also sees that the one checked before
            // has been released.
            for (const char* other : {"btnObjectsBig", "btnMyLogoProjectsBig", "btnTemplatesBig",
                                      "btnResourceBig", "btnBlankLogoCanvasBig"})
                EXPECT_EQ(P<QPushButton>(other)->isChecked(), QString(other) == c.Button) << other;
        }
        // The category pager switches the view; Resources opens the maker's site.
        P<QTabWidget>("PagerCategories")->setCurrentIndex(1);
        // The last case left the page on Templates, so this change of the tab is a real one and
        // must take the heading along.
        EXPECT_EQ(P<QLabel>("lblDesc1")->text(), QStringLiteral("Objects"));
        // Set only now, with the page already open, so the address has to be read at the click.
        svc::AppState().HomePageUrl = QStringLiteral("https://example.com/maker");
        P<QPushButton>("btnResourceBig")->click();
        EXPECT_EQ(Urls->Opened, QStringList({"https://example.com/maker"}));
        EXPECT_TRUE(P<QPushButton>("btnResourceBig")->isChecked());
    });
}

TEST_F(StartPageTest, RecentProjectsKeepTheirPlaceWhenAPreviewIsMissing)
{
    const QString first = Project("First", true);
    const QString hidden = Project("No Preview", false);
    const QString third = Project("Third & Co", true);
    // The file added last comes first in the list. Adding third, hidden, first therefore gives the
    // order first, hidden, third that RecentFiles() is compared with below.
    for (const QString& path : {third, hidden, first})
        svc::AddRecentFile(path);

    Run([&](TfrmHomePage& page) {
        P<QPushButton>("btnMyLogoProjectsBig")->click();
        auto* grid = P<QTableWidget>("AdvSGMyProjects");
        // One title row and three projects. The title spans both columns, so project n of the
        // list, counted from zero, stands in row n + 1.
        ASSERT_EQ(grid->rowCount(), 4);
        EXPECT_EQ(grid->columnCount(), 2);
        EXPECT_EQ(grid->columnWidth(0), 85);
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Choose a Project"));
        EXPECT_EQ(grid->columnSpan(0, 0), 2);
        EXPECT_EQ(grid->rowHeight(0), 25);
        EXPECT_EQ(grid->rowHeight(1), 85);
        // The project without a preview keeps its row at height 0. Were the row left out, the rows
        // below would move up and open the wrong file.
        EXPECT_EQ(grid->rowHeight(2), 0) << "no preview";
        EXPECT_EQ(grid->rowHeight(3), 85);
        auto* cell = qobject_cast<QLabel*>(grid->cellWidget(3, 1));
        ASSERT_NE(cell, nullptr);
        // The cell is rich text, so the ampersand of the file name has to arrive escaped.
        EXPECT_TRUE(cell->text().contains("Third &amp; Co.ywq")) << cell->text().toStdString();
        EXPECT_EQ(page.RecentFiles(), QStringList({first, hidden, third}));
        // Row 3 stands for index 2 of RecentFiles(), the third project; the hidden row before it
        // still counts.
        DoubleClickAt(grid->viewport(), grid->visualRect(grid->model()->index(3, 1)).center());
    });
    EXPECT_EQ(Page()->result(), QDialog::Accepted);
    EXPECT_EQ(svc::AppState().CurrentFileName, third);
}

TEST_F(StartPageTest, TheRecentProjectCell)
{
    // Both arguments contain angle brackets, to show that the name and the date are escaped before
    // they enter the markup. The rest is compared character for character.
    const QString html =
        TfrmHomePage::RecentProjectHtml(QStringLiteral("<b>.ywq"), QStringLiteral("9 Mar <2024>"));
    EXPECT_EQ(html, QStringLiteral(
                        "<p></p><p align=\"left\"></font>File:  <font color=\"red\">&lt;b&gt;.ywq </p><p "
                        "align=\"left\"></font>Comments:  <font color=\"red\">Completed</p><p "
                        "align=\"left\"></font>Last modified:  <font color=\"red\">9 Mar &lt;2024&gt;</p>"));
}

TEST_F(StartPageTest, MyProjectsShowWhenEachProjectWasLastChanged)
{
    const QString dated = Project("Dated", true);
    const QDateTime changed(QDate(2024, 3, 9), QTime(14, 37, 5));
    {
        // ReadWrite keeps the saved content, and the time can be set only while the file is open.
        QFile file(dated);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
    }
    // A project whose file is gone keeps the day its entry recorded.
    const QString gone = Project("Gone", true);
    // Adding a recent file records this date with the entry. It has to be set before the loop
    // below, because it is all that remains of Gone once its file is removed.
    svc::AppState().ProjectInfo.LastSaveDate = QDateTime(QDate(2023, 1, 2), QTime(8, 0));
    for (const QString& path : {gone, dated})
        svc::AddRecentFile(path);
    // Removed after it was added, and only the project itself; its preview stays.
    QFile::remove(gone);
    // The expected texts are made with the system's locale, so the test holds whatever date format
    // the machine uses.
    const QLocale locale = QLocale::system();
    const QString cases[][2] = {
        {"Dated.ywq", locale.toString(changed, QLocale::ShortFormat)},
        {"Gone.ywq", locale.toString(QDate(2023, 1, 2), QLocale::ShortFormat)},
    };
    Run([&](TfrmHomePage& page) {
        P<QPushButton>("btnMyLogoProjectsBig")->click();
        page.resize(page.size());
        apptest::SaveScreenshot(page, QStringLiteral("start-page-my-projects"));
        auto* grid = P<QTableWidget>("AdvSGMyProjects");
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(cases[i][0].toStdString());
            // Row 0 is the title, so case i stands in row i + 1. Dated was added last and
            // therefore comes first.
            auto* cell = qobject_cast<QLabel*>(grid->cellWidget(i + 1, 1));
            ASSERT_NE(cell, nullptr);
            EXPECT_TRUE(cell->text().contains(cases[i][0]));
            // The date must be the end of the cell, followed only by the closing tag. An extra
            // time after Gone's day would fail, as its entry gives a day and no time.
            EXPECT_TRUE(cell->text().endsWith("Last modified:  <font color=\"red\">" + cases[i][1] + "</p>"))
                << cell->text().toStdString();
        }
    });
}

TEST_F(StartPageTest, BlankCanvasAsksFirstWhenTheDesignIsModified)
{
    // Answers holds the replies to the question in order; Reset tells whether a blank design must
    // have taken the old one's place.
    const struct {
        const char* What;
        bool Modified;
        std::deque<int> Answers;
        bool Reset;
    } cases[] = {
        {"unmodified: no question", false, {}, true},
        {"No", true, {svc::mrNo}, true},
        {"Cancel", true, {svc::mrCancel}, false},
        {"Yes without a file to save to: the work stays", true, {svc::mrYes}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Form->ResetDocument();
        // A value other than the 300 of a new canvas, so that a reset can be told from a design
        // left alone.
        Doc().SetRenderDPI(150);
        // Comes after the change of resolution, so the first case starts unmodified whatever that
        // setter does to the flag.
        Doc().SetModified(false);
        if (c.Modified)
            Modify();
        Messages->Boxes.clear();
        Messages->Answers = c.Answers;
        const int result =
            Run([](TfrmHomePage& page) { page.findChild<QPushButton*>("btnBlankLogoCanvasBig")->click(); });
        EXPECT_EQ(Shown(), c.Modified ? QStringList({kSaveQuestion}) : QStringList());
        EXPECT_EQ(result, c.Reset ? QDialog::Accepted : QDialog::Rejected);
        ASSERT_NE(Doc().GetCurrentPage(), nullptr);
        // The page is empty exactly when the design was reset; otherwise the rectangle from
        // Modify() must still be there.
        EXPECT_EQ(Doc().GetCurrentPage()->GetShapeCount() == 0, c.Reset);
        if (c.Reset) {
            EXPECT_EQ(Doc().RenderDPI(), 300);
            EXPECT_FLOAT_EQ(Doc().Settings().DefaultPageWidth, 127);
            EXPECT_EQ(Doc().RulerUnits(), ruInch);
            // A new canvas counts as unmodified, so leaving it at once would not bring up the
            // question.
            EXPECT_FALSE(Doc().Modified());
        }
    }
}

TEST_F(StartPageTest, OpenAsksFirstThenOpensTheChosenProject)
{
    const QString project = Project("Chosen", true);
    // Set so that the test can see the chooser start in the projects folder.
    svc::AppState().ProjectsFolder = Content.Dir.path() + "/projects";
    const struct {
        const char* What;
        int Answer;
        QString Chosen;
        bool Opened;
    } cases[] = {
        {"Cancel at the question", svc::mrCancel, project, false},
        {"no file chosen", svc::mrNo, QString(), false},
        {"a file", svc::mrNo, project, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Form->ResetDocument();
        Modify();
        Messages->Answers = {c.Answer};
        // The file the chooser double hands back; an empty name stands for a chooser closed
        // without a choice.
        Files->NextFile = c.Chosen;
        Files->Titles.clear();
        const int result =
            Run([](TfrmHomePage& page) { page.findChild<QPushButton*>("AdvGbOpen")->click(); });
        EXPECT_EQ(result, c.Opened ? QDialog::Accepted : QDialog::Rejected);
        // ResetDocument() leaves no file name, so the name stays empty unless the project was
        // really opened.
        EXPECT_EQ(svc::AppState().CurrentFileName, c.Opened ? project : QString());
        // Cancel must end the command before the chooser appears. With the two other answers it
        // appears once, with its title, folder and filter.
        if (c.Answer != svc::mrCancel) {
            ASSERT_EQ(Files->Titles.size(), 1);
            EXPECT_EQ(Files->Titles[0], QStringLiteral("Frescola"));
            EXPECT_EQ(Files->Folders[0], svc::AppState().ProjectsFolder);
            EXPECT_EQ(Files->Filters[0], QStringLiteral("Frescola Files (*.ywq)|*.ywq"));
        } else {
            EXPECT_TRUE(Files->Titles.isEmpty()) << "asked before the chooser";
        }
    }
}

TEST_F(StartPageTest, ATemplateOpensAsAnUnnamedDesign)
{
    // Replaces the placeholder from SetUp() with a document that can be loaded.
    const QString file = Content.Root() + "Templates/Business/Label 2.jqz";
    {
        TdtpDocument document;
        document.NewDocument();
        document.SaveToFile(file);
    }
    // A name left from another design, to show that opening a template clears it and does not put
    // the template's own path in its place.
    svc::AppState().CurrentFileName = QStringLiteral("/somewhere/else.ywq");
    // Switched off beforehand, so that finding it enabled shows that opening a template enables
    // the commands again.
    Form->Action("mnuZoomIn")->setEnabled(false);
    const int result = Run([this](TfrmHomePage& page) {
        DoubleClick(page.findChild<QListWidget*>("LvTemplateView"), QStringLiteral("Label 2"));
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(svc::AppState().CurrentFileName.isEmpty());
    EXPECT_TRUE(Form->Action("mnuZoomIn")->isEnabled());
    EXPECT_TRUE(Messages->Boxes.empty());
}

TEST_F(StartPageTest, AnObjectStartsABlankCanvasAndWaitsForItsPlace)
{
    svc::RoutineState().InsertMode = 1;
    Modify();
    // No gives up the modified design, so the object starts from a blank canvas.
    Messages->Answers = {svc::mrNo};
    const int result = Run([this](TfrmHomePage& page) {
        DoubleClick(page.findChild<QListWidget*>("LvObjectsView"), QStringLiteral("Star"));
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(Shown(), QStringList({kSaveQuestion}));
    // The object is not on the page yet; the editor holds it as the pending shape until it is
    // placed.
    EXPECT_EQ(Doc().GetCurrentPage()->GetShapeCount(), 0);
    auto* shape = dynamic_cast<TdtpBitmapShape*>(Doc().Editor().PendingShape());
    ASSERT_NE(shape, nullptr);
    // The picture measures 60 x 30, yet the waiting shape is 40 x 40: its size does not follow the
    // picture.
    EXPECT_FLOAT_EQ(shape->DocWidth(), 40);
    EXPECT_FLOAT_EQ(shape->DocHeight(), 40);

    // Offline, an object still to download is not inserted and the page stays open.
    const TStoreSettings store(QStringLiteral("127.0.0.1:1"));
    // The store is configured but the network is off, so the message must be the one about being
    // offline and not the one about missing settings.
    Network->Online = false;
    Messages->Boxes.clear();
    const int offline = Run([this](TfrmHomePage& page) {
        DoubleClick(page.findChild<QListWidget*>("LvObjectsView"), QStringLiteral("Owl"));
        EXPECT_TRUE(page.isVisible());
    });
    // The double click left the page open, so it was Run() that closed it as a cancel.
    EXPECT_EQ(offline, QDialog::Rejected);
    EXPECT_EQ(Shown(), QStringList({kOffline}));
}

TEST_F(StartPageTest, CancelShowsTheWindowWithItsDesign)
{
    Modify();
    const int shapes = Doc().GetCurrentPage()->GetShapeCount();
    // Takes the thumbnails away after the window has read them, so that only a fresh reading of
    // the library can show the change checked at the end.
    QDir(Content.Root() + "Thumbnails/Objects/Animals").removeRecursively();
    const int result =
        Run([](TfrmHomePage& page) { page.findChild<QPushButton*>("AdvGlowButton3")->click(); });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(Doc().GetCurrentPage()->GetShapeCount(), shapes);
    EXPECT_TRUE(Messages->Boxes.empty());
    // The window's library was loaded again.
    EXPECT_FALSE(C<QWidget>("btnDownloadContent")->isHidden());
}

TEST_F(StartPageTest, DownloadsOfflineSayWhy)
{
    const TStoreSettings store(QStringLiteral("127.0.0.1:1"));
    Network->Online = false;
    Run([](TfrmHomePage& page) {
        page.findChild<QPushButton*>("btnDownloadContent")->click();
        page.findChild<QPushButton*>("btnUpdateLogoContent")->click();
        page.findChild<QAction*>("mnuDownloadTemplateCategory")->trigger();
        page.findChild<QAction*>("Downloadobjectsfromserver1")->trigger();
    });
    // Each of the four ways to start a download says so once, and one refusal does not hold back
    // the next.
    EXPECT_EQ(Shown(), QStringList({kOffline, kOffline, kOffline, kOffline}));
}

TEST_F(StartPageTest, TheFirstRunShowsThePageOfTheStartUpLaterRunsAFreshOne)
{
    // A QPointer turns null when its object is deleted, so it can tell a page that was replaced
    // from one that was only hidden.
    QPointer<TfrmHomePage> first = Page();
    // The first call shows the page made along with the window; the second deletes it and makes
    // another.
    Form->StartPage();
    EXPECT_EQ(Page(), first.data());
    Form->StartPage();
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(Page(), nullptr);
    EXPECT_EQ(Dialogs()->Shown, QStringList({"TfrmHomePage", "TfrmHomePage"}));
}

TEST_F(StartPageTest, ContentOfAnEarlierVersionIsTakenOverOnFirstShow)
{
    const QString program = Content.Dir.path() + "/program/";
    apptest::WriteFile(program + "Templates/Holiday/Tree.jqz", "tree");
    apptest::WriteFile(program + "Templates/Holiday/Tree.png", Png(QSize(20, 20), Qt::green));
    // Both the folder and its files must be there before the new page is made, since the page
    // looks for them when it is first shown.
    svc::AppState().ProgramFolder = program;
    Form->NewHomePage();
    // Processing events after the page is shown gives work put off until then its turn.
    Run([](TfrmHomePage&) { QCoreApplication::processEvents(); });
    ASSERT_EQ(Messages->Boxes.size(), 1u);
    EXPECT_TRUE(Messages->Boxes[0].Text.startsWith("This version of Frescola has detected that you have "
                                                   "Templates and Objects from a previous version\n\r"));
    EXPECT_TRUE(QFileInfo::exists(Content.Root() + "Templates/Holiday/Tree.jqz"));
    auto* grid = P<QTableWidget>("AdvHomeTemplatePack");
    // Business, Holiday and Sports: the category taken over is sorted in between the two others,
    // so it stands in row 1.
    ASSERT_EQ(grid->rowCount(), 3) << "the lists are read again";
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("Holiday"));
}

// What the download window said when its pause began.
class TWindowMessages : public svc::IDelayService {
public:
    // Returns at once, so the tests do not wait. Each call notes the message of every download
    // window not hidden at that moment, because the window may be gone by the time the test looks.
    void Wait(int) override
    {
        ++Pauses;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* item = qobject_cast<TfrmS3Item*>(w); item && !item->isHidden())
                Seen << item->lblMainMessage()->text();
    }
    int Pauses = 0;
    QStringList Seen;
};

TEST_F(StartPageTest, AnEmptyLibraryIsFetchedOnFirstShowOnlyFromAConfiguredStore)
{
    // Starts without any content, which is what makes the page try to fetch the categories.
    QDir(Content.Root()).removeRecursively();
    storetest::StoreServer server(TStoreSettings::kAccessKey, TStoreSettings::kSecretKey,
                                  "QTR_ContentDownloads");
    // A key that ends in a slash and has no content stands for a category without files; its row
    // shows 0.00MB.
    server.AddObject("Tessaline/Templates/Animals/", {});
    server.AddObject("Tessaline/Objects/Arrows/", {});
    const QString cannot = QStringLiteral("File cannot be downloaded at this time.  Please try again later");
    // The order matters: the first three cases must leave the library empty for the next one, and
    // only the last one fills it.
    const struct {
        const char* What;
        bool Store;
        bool Online;
        QStringList Boxes;
        QStringList Windows;
        QString Templates, Objects; // the first category row after the first show
        QString View;
    } cases[] = {
        {"no store: nothing tried, nothing said", false, true, {}, {}, "", "", "Templates"},
        {"no store, offline", false, false, {}, {}, "", "", "Templates"},
        {"a store, offline", true, false, {kOffline}, {}, "", "", "Templates"},
        // The store has no thumbnail packages: each category says so.
        {"a store", true, true, {}, {cannot, cannot}, "Animals -(0.00MB)", "Arrows -(0.00MB)", "Objects"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Made anew for each case, so it lasts for one pass of the loop; an empty host stands for
        // no store.
        const TStoreSettings store(c.Store ? server.Host() : QString());
        auto windows = std::make_shared<TWindowMessages>();
        // Copies the installed services and changes only the delays, so the other doubles stay in
        // use.
        svc::TServices services = svc::Services();
        services.Delays = windows;
        svc::InstallServices(services);
        Network->Online = c.Online;
        Messages->Boxes.clear();
        // The fetch belongs to a page's first show, so each case needs a page that has not been
        // shown.
        Form->NewHomePage();
        // An empty library still gives the grid one row, without text.
        EXPECT_EQ(P<QTableWidget>("AdvHomeTemplatePack")->rowCount(), 1);
        Run([](TfrmHomePage&) { QCoreApplication::processEvents(); });
        EXPECT_EQ(Shown(), c.Boxes);
        EXPECT_EQ(windows->Seen, c.Windows);
        // One pause for each window: the store's single categories of templates and of objects
        // open one window each.
        EXPECT_EQ(windows->Pauses, int(c.Windows.size()));
        // A cell may have no item at all, which reads as an empty text like the ones in the table.
        auto first = [&](const char* grid) {
            const QTableWidgetItem* cell = P<QTableWidget>(grid)->item(0, 0);
            return cell ? cell->text() : QString();
        };
        EXPECT_EQ(first("AdvHomeTemplatePack"), c.Templates);
        EXPECT_EQ(first("AdvObjectList"), c.Objects);
        // Objects are fetched after the templates, so a successful fetch ends on their view;
        // without one the page stays on Templates.
        EXPECT_EQ(View(), c.View);
    }
}

TEST_F(StartPageTest, DownloadsWithoutAContentStoreSayWhereItsSettingsGo)
{
    const TStoreSettings none;
    // Missing settings are reported ahead of a missing network, so both passes expect the same
    // message.
    for (bool online : {true, false}) {
        SCOPED_TRACE(online);
        Network->Online = online;
        Messages->Boxes.clear();
        auto windows = std::make_shared<TWindowMessages>();
        svc::TServices services = svc::Services();
        services.Delays = windows;
        svc::InstallServices(services);
        Form->NewHomePage();
        Run([](TfrmHomePage& page) {
            for (const char* button : {"btnCheckForUpdates", "btnDownloadContent", "btnUpdateLogoContent"})
                page.findChild<QPushButton*>(button)->click();
            for (const char* item : {"mnuDownloadTemplateCategory", "mnuDownloadTemplate",
                                     "Downloadobjectsfromserver1", "MenuItem1"})
                page.findChild<QAction*>(item)->trigger();
            // An object still to download.
            DoubleClick(page.findChild<QListWidget*>("LvObjectsView"), QStringLiteral("Owl"));
        });
        // The main window's "Check For Updates...".
        Form->Control<QToolButton>("btnDownloadContent")->click();
        // Three buttons, four menu entries, one double click and the main window's button make
        // nine attempts, each with one message.
        ASSERT_EQ(Messages->Boxes.size(), 9u);
        for (const auto& box : Messages->Boxes)
            EXPECT_TRUE(IsNoStoreMessage(box.Text)) << box.Text.toStdString();
        // No download window got as far as its pause.
        EXPECT_EQ(windows->Pauses, 0);
    }
}

TEST_F(StartPageTest, ADownloadShowsTheViewItFilled)
{
    storetest::StoreServer server(TStoreSettings::kAccessKey, TStoreSettings::kSecretKey,
                                  "QTR_ContentDownloads");
    server.AddObject("Tessaline/Objects/Arrows/", {});
    const TStoreSettings store(server.Host());
    Run([&](TfrmHomePage& page) {
        EXPECT_EQ(View(), "Templates");
        // Called while the page is open, as its own commands would; the page must turn to the kind
        // that was fetched.
        svc::DownloadNewCategories(svc::TContentKind::Objects);
        EXPECT_EQ(View(), "Objects");
        // Chooses the category that the next call downloads.
        page.findChild<QTableWidget*>("AdvHomeTemplatePack")->setCurrentCell(0, 0);
        svc::DownloadCategory(svc::TContentKind::Templates);
        // The store holds nothing for templates, yet the page turns back to their view.
        EXPECT_EQ(View(), "Templates");
    });
}

} // namespace
