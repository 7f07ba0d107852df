// The folder tree on an empty home, folder creation, and the listings of content folders.
#include "app/services/folders.h"
#include "tests/app/support/app_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using FoldersTest = apptest::ServicesTest;

// The path comes without a trailing "/", so the tests add one before any name.
QString DataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace

TEST_F(FoldersTest, TreeOnAnEmptyHome)
{
    QDir(DataHome()).removeRecursively(); // a new account lacks even the data folder
    // The variable takes precedence over the default content folder, so a value from outside would
    // break the expectation on ContentFolder below.
    qunsetenv("FRESCOLA_CONTENT_FOLDER");
    svc::CreateAppFolders();
    const svc::TAppState& s = svc::AppState();
    // The folder paths in the state end with "/", which lets a file name be appended directly.
    EXPECT_TRUE(s.ProgramFolder.endsWith('/'));
    EXPECT_TRUE(QFileInfo::exists(s.ProgramFolder + "Dist.DAT")); // shipped beside the program
    EXPECT_EQ(s.UserDataFolder, DataHome() + "/Corvane/Frescola/");
    EXPECT_EQ(s.ContentFolder, s.UserDataFolder + "Content/");
    for (const QString& folder :
         {s.UserDataFolder + "Imported Images", s.UserDataFolder + "Textures", s.ContentFolder})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
}

TEST_F(FoldersTest, ContentFolderFromTheEnvironmentWhenAbsolute)
{
    QTemporaryDir dir;
    // The absolute value is given without a final "/" and has to gain one, and the folder is
    // created if missing. A relative value is ignored and the default below UserDataFolder is
    // used.
    const struct {
        QString value;
        bool taken;
    } cases[] = {{dir.path() + "/shared content", true}, {"relative/content", false}};
    for (const auto& c : cases) {
        qputenv("FRESCOLA_CONTENT_FOLDER", c.value.toUtf8());
        svc::CreateAppFolders();
        if (c.taken) {
            EXPECT_EQ(svc::AppState().ContentFolder, c.value + "/");
            EXPECT_TRUE(QFileInfo(c.value).isDir());
        } else {
            EXPECT_EQ(svc::AppState().ContentFolder, svc::AppState().UserDataFolder + "Content/");
        }
    }
    // The environment belongs to the whole process, so the value is removed before other tests
    // run.
    qunsetenv("FRESCOLA_CONTENT_FOLDER");
}

TEST_F(FoldersTest, ForceFolders)
{
    QTemporaryDir dir;
    apptest::WriteFile(dir.path() + "/a file", {});
    // A folder that already exists counts as success. An empty path, a plain file at the path and
    // a plain file in the middle of it give false, and the file stays a file.
    const struct {
        QString path;
        bool result;
        bool isDir;
    } cases[] = {
        {"", false, false},
        {"/", true, true},
        {dir.path(), true, true},
        {dir.path() + "/one/two/three/", true, true}, // three missing levels, trailing "/"
        {dir.path() + "/x/y", true, true},
        {dir.path() + "/a file", false, false},
        {dir.path() + "/a file/below", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(svc::ForceFolders(c.path), c.result);
        // An empty path names nothing to look at, so only the result is checked for it.
        if (!c.path.isEmpty()) {
            EXPECT_EQ(QFileInfo(c.path).isDir(), c.isDir);
        }
    }
}

TEST_F(FoldersTest, ListingsOfAContentFolder)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    // The names test letter case: Other.PNG must match "*.png", while tb_lower.png must not count
    // as having the prefix "TB_". The folder Sub.png, made below, matches the pattern but must
    // stay out of the file listings.
    for (const char* name : {"Logo.png", "TB_Logo.png", "tb_lower.png", "Other.PNG", "notes.txt"})
        apptest::WriteFile(root + name, {});
    QDir().mkpath(root + "Sub One");
    QDir().mkpath(root + "Sub.png");

    // Sorting makes the comparison independent of the order of the listing. The sort is
    // case-sensitive, so "TB_Logo.png" comes before "tb_lower.png".
    auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };
    // In ListFolder the prefix selects: only names that start with it are returned.
    // ListFilesMatching below uses it the other way round and leaves those names out.
    EXPECT_EQ(sorted(*svc::ListFolder(root + "*.png", false, "TB_")), QStringList({"TB_Logo.png"}));
    EXPECT_EQ(sorted(*svc::ListFolder(root + "*.png", false, "")),
              QStringList({"Logo.png", "Other.PNG", "TB_Logo.png", "tb_lower.png"}));
    // "*.*" also matches names without a dot, such as "Sub One".
    EXPECT_EQ(sorted(*svc::ListFolder(root + "*.*", true, "")), QStringList({"Sub One", "Sub.png"}));
    EXPECT_EQ(sorted(*svc::ListNonThumbnailFiles(root + "*.png")),
              QStringList({"Logo.png", "Other.PNG", "tb_lower.png"}));

    // The old content shows that the list is replaced and not appended to.
    QStringList list{"stale"};
    svc::ListSubFolders(root, list);
    EXPECT_EQ(sorted(list), QStringList({"Sub One", "Sub.png"}));
    svc::ListFilesMatching(root, "*.png", "TB_", list);
    EXPECT_EQ(sorted(list), QStringList({"Logo.png", "Other.PNG", "tb_lower.png"}));
    // A prefix of blanks excludes nothing, so all four images are listed.
    svc::ListFilesMatching(root, "*.png", "  ", list);
    EXPECT_EQ(list.size(), 4);
    // A missing folder empties the list, which still held four names from the call before.
    svc::ListFilesMatching(root + "missing", "*.png", "", list);
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(FoldersTest, ProjectsFolderUnderTheDocuments)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a documents folder the function returns an empty string, and the projects folder
    // falls back to the home folder. Once the folder exists, both follow it.
    QDir(documents).removeRecursively();
    EXPECT_EQ(svc::GetMyDocumentsFolder(), QString());
    EXPECT_EQ(svc::DefaultProjectsFolder("Frescola"), QDir::homePath() + "/My Frescola Projects");
    QDir().mkpath(documents);
    EXPECT_EQ(svc::GetMyDocumentsFolder(), documents);
    EXPECT_EQ(svc::DefaultProjectsFolder("Logo Maker"), documents + "/My Logo Maker Projects");
    EXPECT_EQ(svc::GetSpecialFolderPath(svc::TSpecialFolder::AppData), DataHome());
}
