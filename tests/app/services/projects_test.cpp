// Saving projects with their previews, the recent-projects list, and the questions before work is lost.
#include "app/services/projects.h"
#include "app/services/registry_values.h"
#include "engine/document/dtp_document.h"
#include "engine/page/dtp_page.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "platform/registry_store.h"
#include "tests/app/support/app_test_support.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>

namespace {

// Runs the project routines against a registry store emptied before each test, a main window
// double that counts calls, and a message double that hands out prepared answers. The tests seed
// the recent list or the shared AppState, call a routine, and read back the stored values, the
// written pictures, the menu or the recorded boxes. List entries are numbered from 1, and the keys
// "k", "Ck" and "Dk" together describe entry k, so the three have to move together.
class ProjectsTest : public apptest::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // The list lives in the store's folder and would outlast a test, so the folder is removed
        // before the first use of the store.
        QDir(plat::RegistryStore::DefaultRootFolder()).removeRecursively();
        svc::SetMainWindow(&Main);
    }

    // Each call opens the key anew, so an expectation reads what the routines have stored by then.
    plat::RegistryStore Recent()
    {
        plat::RegistryStore reg(plat::RegistryHive::HKEY_LOCAL_MACHINE);
        EXPECT_TRUE(reg.OpenKey("Software\\Corvane\\Frescola\\Recent Files", true));
        return reg;
    }
    // Stores a list as the program would have: n entries "/p/k.ywq" with "Ck" and "Dk" texts.
    void StoreList(int n, const QString& count = {})
    {
        plat::RegistryStore reg = Recent();
        // A given count replaces the true one, which lets a test store a count that does not fit
        // the entries or is no number.
        reg.WriteString("mrucount", count.isEmpty() ? QString::number(n) : count);
        for (int k = 1; k <= n; ++k) {
            reg.WriteString(QString::number(k), QString("/p/%1.ywq").arg(k));
            reg.WriteString(QString("C%1").arg(k), QString("Company %1").arg(k));
            reg.WriteString(QString("D%1").arg(k), QString("date %1").arg(k)); // not a date any locale reads
        }
    }
    // Reads entries 1 to n whether or not they exist; a missing one reads as an empty text, which
    // the empty-list case relies on.
    QStringList Entries(const QString& prefix, int n)
    {
        plat::RegistryStore reg = Recent();
        QStringList values;
        for (int k = 1; k <= n; ++k)
            values << reg.ReadString(prefix + QString::number(k));
        return values;
    }

    apptest::TMainWindowDouble Main;
    QTemporaryDir Dir;
};

// Gives the smallest rectangle around the pure black pixels, which here is the outline of the page
// in a preview. Uniting with the null start rectangle gives the first pixel's own square; an image
// without black yields a null rectangle.
QRect FrameOf(const QImage& image)
{
    QRect frame;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(0, 0, 0))
                frame = frame.united(QRect(x, y, 1, 1));
    return frame;
}

} // namespace

TEST_F(ProjectsTest, SaveWritesTheProjectItsPreviewAndTheList)
{
    TdtpDocument document;
    document.SetDefaultPageSize(200, 100);
    auto shape = std::make_unique<TdtpRectangleShape>();
    shape->SetDocBounds(20, 20, 60, 40);
    document.GetCurrentPage()->AddShape(std::move(shape));
    svc::AppState().ProjectInfo.CompanyName = "Acme & Sons";
    // The time of day is set too, though the list is expected to keep just the date in the
    // system's short format.
    svc::AppState().ProjectInfo.LastSaveDate = QDateTime(QDate(2026, 12, 18), QTime(9, 30));
    const QString file = Dir.path() + "/Acme/logo.ywq";
    QDir().mkpath(Dir.path() + "/Acme");

    svc::SaveProject(document, file);
    EXPECT_TRUE(QFileInfo(file).size() > 0);
    EXPECT_EQ(svc::AppState().CurrentFileName, file);
    EXPECT_EQ(Main.RecentMenuLoads, 1);
    EXPECT_EQ(Entries("", 1), QStringList({file}));
    EXPECT_EQ(Entries("C", 1), QStringList({"Acme & Sons"}));
    EXPECT_EQ(Entries("D", 1),
              QStringList({QLocale::system().toString(QDate(2026, 12, 18), QLocale::ShortFormat)}));
    EXPECT_EQ(Recent().ReadString("mrucount"), "1");

    const QImage preview(Dir.path() + "/Acme/logo.png");
    ASSERT_EQ(preview.size(), QSize(80, 60));
    // The 200 by 100 page is scaled by 0.4 to fit 80 by 60, giving 80 by 40. The 20 rows left over
    // are split evenly, so the page starts at row 10.
    EXPECT_EQ(FrameOf(preview), QRect(0, 10, 80, 40));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(qAlpha(preview.pixel(x, y)), 255) << x << "," << y;

    // A square page, and the template's larger picture.
    document.SetDefaultPageSize(100, 100);
    svc::SaveProjectThumbnail(document, Dir.path() + "/square.png");
    // Here the height limits the scale: 100 becomes 60, and the 20 spare columns leave 10 on the
    // left.
    EXPECT_EQ(FrameOf(QImage(Dir.path() + "/square.png")), QRect(10, 0, 60, 60));
    svc::SaveTemplateThumbnail(document, Dir.path() + "/TB_Square.png");
    // The same page 300 high, with 50 columns on its left, as when centred in a picture 400 wide.
    EXPECT_EQ(FrameOf(QImage(Dir.path() + "/TB_Square.png")), QRect(50, 0, 300, 300));
    // No page at the preview's index: nothing is written.
    svc::AppState().ThumbnailPageIndex = 3;
    svc::SaveProjectThumbnail(document, Dir.path() + "/none.png");
    EXPECT_FALSE(QFileInfo::exists(Dir.path() + "/none.png"));
}

// Adding a file puts it at 1 and moves the entries before its old place down by one; a file not
// yet listed moves them all. The count grows for a new file alone and stops at 25. Case and outer
// blanks are ignored in the comparison, but the name is stored as it was given.
TEST_F(ProjectsTest, RecentListOrder)
{
    svc::AppState().ProjectInfo.CompanyName = "New Co";
    svc::AppState().ProjectInfo.LastSaveDate = QDateTime(QDate(2026, 1, 2), QTime(0, 0));
    const QString today = QLocale::system().toString(QDate(2026, 1, 2), QLocale::ShortFormat);
    const struct {
        const char* name;
        int stored;
        // The count rules over the entries: "three" is taken as an empty list, so the new file
        // overwrites entry 1, entries 2 and 3 stay where they are and the count becomes 1.
        QString count; // as stored when not the number
        QString file;
        QString mrucount;
        QStringList first3, companies3, dates3;
    } cases[] = {
        {"third becomes first",
         5,
         {},
         "/p/3.ywq",
         "5",
         {"/p/3.ywq", "/p/1.ywq", "/p/2.ywq"},
         {"New Co", "Company 1", "Company 2"},
         {today, "date 1", "date 2"}},
        {"case and blanks ignored",
         5,
         {},
         "  /P/3.YWQ ",
         "5",
         {"  /P/3.YWQ ", "/p/1.ywq", "/p/2.ywq"},
         {"New Co", "Company 1", "Company 2"},
         {today, "date 1", "date 2"}},
        {"a new one",
         5,
         {},
         "/p/new.ywq",
         "6",
         {"/p/new.ywq", "/p/1.ywq", "/p/2.ywq"},
         {"New Co", "Company 1", "Company 2"},
         {today, "date 1", "date 2"}},
        {"the 26th",
         25,
         {},
         "/p/new.ywq",
         "25",
         {"/p/new.ywq", "/p/1.ywq", "/p/2.ywq"},
         {"New Co", "Company 1", "Company 2"},
         {today, "date 1", "date 2"}},
        {"empty list", 0, {}, "/p/new.ywq", "1", {"/p/new.ywq", "", ""}, {"New Co", "", ""}, {today, "", ""}},
        {"junk count",
         3,
         "three",
         "/p/new.ywq",
         "1",
         {"/p/new.ywq", "/p/2.ywq", "/p/3.ywq"},
         {"New Co", "Company 2", "Company 3"},
         {today, "date 2", "date 3"}},
        {"count beyond the list",
         30,
         {},
         "/p/new.ywq",
         "25",
         {"/p/new.ywq", "/p/1.ywq", "/p/2.ywq"},
         {"New Co", "Company 1", "Company 2"},
         {today, "date 1", "date 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp ran once for the whole table, so each row has to clear the list left by the row
        // before.
        QDir(plat::RegistryStore::DefaultRootFolder()).removeRecursively();
        StoreList(c.stored, c.count);
        svc::AddRecentFile(c.file);
        EXPECT_EQ(Recent().ReadString("mrucount"), c.mrucount);
        EXPECT_EQ(Entries("", 3), c.first3);
        EXPECT_EQ(Entries("C", 3), c.companies3);
        EXPECT_EQ(Entries("D", 3), c.dates3);
    }
    // The 26th save: the former 25th entry is gone.
    QDir(plat::RegistryStore::DefaultRootFolder()).removeRecursively();
    StoreList(25);
    svc::AddRecentFile("/p/new.ywq");
    EXPECT_EQ(svc::RecentFiles().size(), 25);
    // With 25 entries stored, old entry k moves to k + 1, so "/p/24.ywq" ends at 25 and
    // "/p/25.ywq" drops out.
    EXPECT_EQ(svc::RecentFiles().last(), "/p/24.ywq");
}

TEST_F(ProjectsTest, RecentMenuAndClearingTheList)
{
    StoreList(12);
    // Qt reads a single "&" in an action's text as a shortcut mark, so the menu text doubles it,
    // while the action's data keeps the path as stored for opening the file.
    Recent().WriteString("2", "/p/Tom & Jerry.ywq");
    QMenu menu;
    menu.addAction("stale");
    svc::LoadRecentMenu(menu);
    const QList<QAction*> actions = menu.actions();
    // Twelve files are stored but the menu takes ten, and the "stale" action is gone, so loading
    // replaces what the menu held.
    ASSERT_EQ(actions.size(), 10);
    EXPECT_EQ(actions[0]->text(), "1./p/1.ywq");
    EXPECT_EQ(actions[0]->objectName(), "_menu1");
    EXPECT_EQ(actions[1]->text(), "2./p/Tom && Jerry.ywq");
    EXPECT_EQ(actions[1]->data().toString(), "/p/Tom & Jerry.ywq");
    EXPECT_EQ(actions[9]->text(), "10./p/10.ywq");

    // Answers are used up in order: the first click is refused and must leave list and window
    // alone, the second goes through.
    Messages->Answers = {svc::mrNo, svc::mrYes};
    svc::btnClearMyProjectListClick();
    EXPECT_EQ(svc::RecentFiles().size(), 12);
    EXPECT_EQ(Main.RecentClears, 0);
    svc::btnClearMyProjectListClick();
    EXPECT_TRUE(svc::RecentFiles().isEmpty());
    EXPECT_EQ(Main.RecentClears, 1);
    ASSERT_EQ(Messages->Boxes.size(), 2u);
    EXPECT_EQ(Messages->Boxes[0].Text, "Do you want to clear MyProject List");
    EXPECT_EQ(Messages->Boxes[0].Kind, svc::TMsgKind::Warning);
    EXPECT_EQ(Messages->Boxes[0].Buttons, svc::TMsgButtons::YesNo);
    // An empty list reads as "0" from then on.
    svc::LoadRecentMenu(menu);
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_EQ(Recent().ReadString("mrucount"), "0");
}

TEST_F(ProjectsTest, QuestionsAndProjectState)
{
    TdtpDocument document;
    // One answer for each of the four questions below, in the order in which they are asked.
    Messages->Answers = {svc::mrCancel, svc::mrYes, svc::mrNo, svc::mrNo};
    EXPECT_EQ(svc::ConfirmSaveChanges(document), svc::mrCancel);
    // With a current file the question names it, without its folder; the first question, asked
    // with no file name set here, speaks of the current design instead.
    svc::AppState().CurrentFileName = "/home/me/Acme/logo.ywq";
    EXPECT_EQ(svc::ConfirmSaveChanges(document), svc::mrYes);
    EXPECT_EQ(svc::ConfirmSaveBeforeLoad(), svc::mrNo);
    EXPECT_EQ(svc::ConfirmRevert(), svc::mrNo);
    const struct {
        QString text;
        svc::TMsgButtons buttons;
    } expected[] = {
        {"The current Graphic Design has been changed. Do you wish to save changes?",
         svc::TMsgButtons::YesNoCancel},
        {"The Graphic Design logo.ywq has been changed. Do you wish to save changes?",
         svc::TMsgButtons::YesNoCancel},
        {"Do you want to save your current Graphic Design before loading the new Template?",
         svc::TMsgButtons::YesNoCancel},
        {"Are you sure you want to perform a Revert function.  Reverting will set your canvas to the last "
         "saved "
         "version.  This step is not undoable",
         svc::TMsgButtons::YesNo},
    };
    // Stops the test on a wrong number of boxes, since the loop indexes four of them.
    ASSERT_EQ(Messages->Boxes.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Messages->Boxes[i].Text, expected[i].text);
        EXPECT_EQ(Messages->Boxes[i].Buttons, expected[i].buttons);
        EXPECT_EQ(Messages->Boxes[i].Kind, svc::TMsgKind::Confirmation);
    }

    // These three get values other than their defaults, so that the reset by ClearProjectState
    // shows.
    svc::AppState().ProjectFileTitle = "logo";
    svc::AppState().ThumbnailPageIndex = 2;
    svc::AppState().NewProjectFolder = "/home/me/Acme";
    svc::ClearProjectState();
    EXPECT_EQ(svc::AppState().ProjectFileTitle, "");
    EXPECT_EQ(svc::AppState().ThumbnailPageIndex, 0);
    EXPECT_EQ(svc::AppState().NewProjectFolder, "");
    EXPECT_EQ(Main.CounterClears, 1);
}
