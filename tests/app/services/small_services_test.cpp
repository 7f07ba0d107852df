// Text helpers, waiting, the content store connection, the link rules, and the migration of content
// shipped in the program folder.
#include "app/services/content_migration.h"
#include "app/services/frm_migrate.h"
#include "app/services/s3_storage.h"
#include "app/services/small_services.h"
#include "platform/exception.h"
#include "tests/app/services/store_server.h"
#include "tests/app/support/app_test_support.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using SmallServicesTest = apptest::ServicesTest;

using apptest::ReadFile;
using apptest::WriteFile;

} // namespace

// The limit is a goal, not a guarantee: the file name is kept whole, and so is the folder the cut
// falls in. With a limit of 12 the third case still gives "/home/.../logo.ywq", which has 18
// characters, and a name without a folder comes back unchanged however long it is.
TEST(TextHelpers, ShortenPath)
{
    const struct {
        QString path;
        int max;
        QString result;
    } cases[] = {
        {"/home/me/logos/a.ywq", 50, "/home/me/logos/a.ywq"},
        // The cut falls inside "My Frescola Projects": the folder is kept up to the "/" after it.
        {"/home/user/Documents/My Frescola Projects/Acme/logo.ywq", 30,
         "/home/user/Documents/My Frescola Projects/.../logo.ywq"},
        {"/home/user/Documents/Projects/logo.ywq", 12, "/home/.../logo.ywq"},
        {"/a/b/an-extremely-long-file-name-of-a-project.ywq", 20,
         "/.../an-extremely-long-file-name-of-a-project.ywq"},
        {"no-folder-at-all-but-very-long.ywq", 5, "no-folder-at-all-but-very-long.ywq"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(svc::ShortenPath(c.path, c.max), c.result) << c.path.toStdString();
}

TEST(TextHelpers, CaptionsPathsAndLists)
{
    // The text is cut at the first " -(" and then trimmed, so "A -(1 -(2" gives "A" and not "A
    // -(1". A caption without the suffix is only trimmed.
    EXPECT_EQ(svc::StripSizeSuffix("  Animals -(12.50MB) "), "Animals");
    EXPECT_EQ(svc::StripSizeSuffix(" Sports  "), "Sports");
    EXPECT_EQ(svc::StripSizeSuffix("A -(1 -(2"), "A");
    // The result is what follows the last "/". Without a slash, or with nothing behind it, the
    // result is empty rather than the whole text.
    EXPECT_EQ(svc::LastPathPart("/content/Templates/Food"), "Food");
    EXPECT_EQ(svc::LastPathPart("no folder"), "");
    EXPECT_EQ(svc::LastPathPart("/ends/"), "");

    // The number of parts is the number of separators plus one, with empty parts kept: "x--y--"
    // has two separators and gives three parts. Empty text therefore gives one empty part, not an
    // empty list.
    const struct {
        QString text, separator;
        QStringList parts;
    } cases[] = {
        {"a,b", ",", {"a", "b"}}, {"a,,b", ",", {"a", "", "b"}}, {"a,", ",", {"a", ""}},
        {"", ",", {""}},          {"one", ",", {"one"}},         {"x--y--", "--", {"x", "y", ""}},
    };
    for (const auto& c : cases) {
        // The list starts with an old entry to prove that SplitText replaces the contents instead
        // of appending to them.
        QStringList list{"stale"};
        svc::SplitText(list, c.text, c.separator);
        EXPECT_EQ(list, c.parts) << c.text.toStdString();
    }
    QStringList list;
    // An empty separator can't divide anything, so it is reported by an exception.
    EXPECT_THROW(svc::SplitText(list, "a,b", ""), Exception);
    EXPECT_EQ(svc::IfThenStr(true, "a", "b"), "a");
    EXPECT_EQ(svc::IfThenInt(false, 1, 2), 2);
}

TEST_F(SmallServicesTest, WaitsGoThroughTheDelayServiceAndEndWhenTheProgramEnds)
{
    svc::WaitMs(0);
    svc::WaitMs(250);
    svc::DelayMs(40);
    // The recording service sees only 250 and 40, because a wait of 0 ms returns without asking
    // it.
    EXPECT_EQ(Delays->Waits, (std::vector<int>{250, 40}));

    // From here on the waits take real time, since the recording service is replaced by the real
    // one.
    svc::InstallServices(svc::RealServices());
    QElapsedTimer clock;
    clock.start();
    svc::WaitMs(0);
    svc::WaitMs(30);
    // The bound is 5 ms below the requested 30, so that a coarse timer doesn't fail the test.
    EXPECT_GE(clock.elapsed(), 25);
    // Ending the program ends a long wait at once, and later waits do not start.
    QTimer::singleShot(20, [] { svc::SetApplicationTerminating(true); });
    // The timer can fire only if WaitMs lets Qt process events while it waits. The two waits below
    // ask for 120 seconds together, so staying under 30 shows that the first was broken off and
    // the second didn't run its course.
    clock.restart();
    svc::WaitMs(60000);
    svc::DelayMs(60000);
    EXPECT_LT(clock.elapsed(), 30000);
    // The flag outlives this test, and if it stayed set it would cut short the waits of tests that
    // run later in the same process.
    svc::SetApplicationTerminating(false);
}

TEST_F(SmallServicesTest, LinksOpenOnlyWhenSafe)
{
    const struct {
        QString url;
        bool opens;
    } web[] = {
        {"https://www.corvane.example/help/", true},
        {"HTTP://corvane.example", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://corvane.example/", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& c : web)
        EXPECT_EQ(svc::OpenWebLink(c.url), c.opens) << c.url.toStdString();
    // The address becomes part of a mailto URL, where "?", "&", "%" and "," have a meaning of
    // their own. "x@y?attach=/etc/passwd" would add a field to the mail instead of naming a
    // recipient, so such an address is refused, not escaped.
    const struct {
        QString address;
        bool opens;
    } mail[] = {
        {"support@corvane.example", true},
        {"x@y?attach=/etc/passwd", false},
        {"a@b&cc=c@d", false},
        {"two@at@signs", false},
        {"no-at-sign", false},
        {"a b@c", false},
        {"a%40b@c", false},
        {"a,b@c", false},
        {"line\n@c", false},
        {"", false},
    };
    for (const auto& c : mail)
        EXPECT_EQ(svc::OpenMailLink(c.address), c.opens) << c.address.toStdString();
    // The rejected links must not reach the opener at all, so exactly three entries are expected,
    // in call order. The scheme of the second arrives in lower case.
    EXPECT_EQ(Urls->Opened, QStringList({"https://www.corvane.example/help/", "http://corvane.example",
                                         "mailto:support@corvane.example"}));
}

TEST_F(SmallServicesTest, ConnectContentStore)
{
    // Keeps a proxy configured in the environment from taking the requests meant for the loopback
    // server.
    qputenv("no_proxy", "127.0.0.1");
    // Points away from the user's own settings file, which could otherwise supply values and spoil
    // the first case.
    qputenv("FRESCOLA_STORE_SETTINGS", "/nonexistent/ContentStore.ini");
    storetest::StoreServer server("AKIDTESTKEY000000001", "secret-of-the-test", "QTR_ContentDownloads");
    const struct {
        const char* name;
        const char* secret; // null: no configuration
        bool connected;
    } cases[] = {{"no configuration", nullptr, false},
                 {"wrong key", "not-the-secret", false},
                 {"right key", "secret-of-the-test", true}};
    // The case without configuration has to come first, because the variables set by the later
    // cases stay in place until the loop has ended.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.secret) {
            qputenv("FRESCOLA_STORE_ENDPOINT", server.Host().toUtf8());
            qputenv("FRESCOLA_STORE_SCHEME", "http");
            qputenv("FRESCOLA_STORE_ACCESS_KEY", "AKIDTESTKEY000000001");
            qputenv("FRESCOLA_STORE_SECRET_KEY", c.secret);
        }
        // Holding the old client keeps it alive, so a new one can't be given the same address and
        // the comparison below is meaningful.
        const std::shared_ptr<TS3Storage> before = svc::AppState().ContentStore;
        EXPECT_EQ(svc::ConnectContentStore(), c.connected);
        if (c.secret) {
            // A client is installed even when the key is wrong; only the return value tells that
            // the store refused it.
            ASSERT_NE(svc::AppState().ContentStore, nullptr);
            EXPECT_NE(svc::AppState().ContentStore, before); // a fresh client each time
        } else {
            EXPECT_EQ(svc::AppState().ContentStore, nullptr);
        }
    }
    for (const char* name : {"FRESCOLA_STORE_SETTINGS", "FRESCOLA_STORE_ENDPOINT", "FRESCOLA_STORE_SCHEME",
                             "FRESCOLA_STORE_ACCESS_KEY", "FRESCOLA_STORE_SECRET_KEY"})
        qunsetenv(name);
}

// Gives each test a temporary program folder with two template categories and one object category,
// and a content folder that doesn't exist yet.
class MigrationTest : public apptest::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Both folders need the closing "/", because paths are built by plain concatenation, here
        // and in C().
        svc::AppState().ProgramFolder = Dir.path() + "/program/";
        svc::AppState().ContentFolder = Dir.path() + "/content/";
        const QString p = svc::AppState().ProgramFolder;
        WriteFile(p + "Templates/Food/Cake.jqz", "cake template");
        WriteFile(p + "Templates/Food/Cake.png", "cake thumbnail");
        WriteFile(p + "Templates/Food/readme.txt", "not content");
        WriteFile(p + "Templates/Sport/Ball.JQZ", "ball template");
        WriteFile(p + "Objects/Shapes/Star.png", "star");
        WriteFile(p + "Objects/Shapes/TB_Star.png", "star thumbnail");
        WriteFile(p + "Objects/Shapes/tb_lower.png", "an object whose name starts in lower case");
    }
    QString C(const QString& path) const { return svc::AppState().ContentFolder + path; }

    QTemporaryDir Dir;
};

TEST_F(MigrationTest, CopiesEveryCategoryWithoutOverwriting)
{
    EXPECT_TRUE(svc::IsContentMigrationNeeded());
    // This file is there before the copy and has to survive it with its own text.
    WriteFile(C("Templates/Food/Cake.jqz"), "the user's own cake");

    // A capital letter records a new maximum and a small one a new position: F and f for the
    // folder bar, N and n for the file bar.
    std::vector<std::pair<char, int>> steps;
    svc::TMigrationProgress progress;
    progress.FoldersMaximum = [&](int v) { steps.push_back({'F', v}); };
    progress.FoldersPosition = [&](int v) { steps.push_back({'f', v}); };
    progress.FilesMaximum = [&](int v) { steps.push_back({'N', v}); };
    progress.FilesPosition = [&](int v) { steps.push_back({'n', v}); };
    svc::CopyShippedContent(progress);

    // Thumbnails go to a tree of their own under "Thumbnails". For templates the .png files are
    // the thumbnails; for objects the "TB_" prefix decides, and its case matters, so
    // "tb_lower.png" is copied as an object.
    const struct {
        const char* path;
        QByteArray content;
    } expected[] = {
        {"Templates/Food/Cake.jqz", "the user's own cake"},
        {"Thumbnails/Templates/Food/Cake.png", "cake thumbnail"},
        {"Templates/Food/readme.txt", "<missing>"},
        {"Templates/Sport/Ball.JQZ", "ball template"},
        {"Objects/Shapes/Star.png", "star"},
        {"Objects/Shapes/tb_lower.png", "an object whose name starts in lower case"},
        {"Objects/Shapes/TB_Star.png", "<missing>"},
        {"Thumbnails/Objects/Shapes/TB_Star.png", "star thumbnail"},
        {"Thumbnails/Objects/Shapes/Star.png", "<missing>"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(ReadFile(C(e.path)), e.content) << e.path;
    EXPECT_FALSE(svc::IsContentMigrationNeeded());
    // Templates: two categories, each a template pass and a thumbnail pass; then one object category.
    const std::vector<std::pair<char, int>> want = {
        {'F', 2}, {'f', 1}, {'N', 1}, {'n', 1}, {'N', 1}, {'n', 1}, {'f', 2}, {'N', 1}, {'n', 1},
        {'N', 0}, {'F', 1}, {'f', 1}, {'N', 2}, {'n', 1}, {'n', 2}, {'N', 1}, {'n', 1}};
    // Food reports one template although the user's file is kept, so skipped files still move the
    // bar. Sport has no thumbnail, so its second pass sets the maximum to 0 and reports no
    // position. The object category counts two objects, then one thumbnail.
    EXPECT_EQ(steps, want);
    // Nothing of ours is left half-written beside the copies.
    EXPECT_EQ(QDir(C("Templates/Food")).entryList(QDir::Files | QDir::Hidden), QStringList({"Cake.jqz"}));
}

// Records the migration window's bars when the closing pause begins.
class TBarsAtPause : public svc::IDelayService {
public:
    // Returns at once instead of pausing. The window is looked up among the top-level widgets
    // because MigrateContent doesn't hand it out.
    void Wait(int ms) override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TfrmMigrate*>(w); form && !form->isHidden())
                Bars = {ms, form->pbFolders()->maximum(), form->pbFolders()->value(),
                        form->pbFiles()->maximum(), form->pbFiles()->value()};
    }
    // Holds the pause in ms, then maximum and value of the folder bar, then the same for the file
    // bar. It stays empty if no window was visible.
    std::vector<int> Bars;
};

TEST_F(MigrationTest, TheWindowShowsTheCopyAndGoes)
{
    auto pause = std::make_shared<TBarsAtPause>();
    // Only the delay service is exchanged; the copy keeps the other services the fixture
    // installed.
    svc::TServices s = svc::Services();
    s.Delays = pause;
    svc::InstallServices(s);
    svc::MigrateContent();
    EXPECT_EQ(ReadFile(C("Templates/Sport/Ball.JQZ")), "ball template");
    // Last pass: the object thumbnails of one category (one file).
    EXPECT_EQ(pause->Bars, (std::vector<int>{500, 1, 1, 1, 1}));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TfrmMigrate*>(w), nullptr);
}

TEST_F(MigrationTest, OneContentOperationAtATime)
{
    svc::TContentOperation first;
    ASSERT_TRUE(first.Acquired());
    EXPECT_TRUE(svc::TContentOperation::Running());
    {
        svc::TContentOperation second;
        EXPECT_FALSE(second.Acquired());
    }
    // The refused second operation has been destroyed by now, and that must not release the claim
    // held by the first.
    EXPECT_TRUE(svc::TContentOperation::Running());
    svc::MigrateContent(); // refused while the other runs
    EXPECT_FALSE(QFileInfo::exists(C("Templates")));
}
