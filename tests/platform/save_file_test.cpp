/*
 * Tests temporary files and the saving built to replace a file as a whole or not at all.
 * SaveFileAtomically hands a stream to a writer function and puts the finished content in the
 * target's place, and WriteFileAtomically does the same for ready bytes. The fixture saves a file
 * with known old content first; most of its tests then provoke a failure or a special target and
 * check both the content and the folder's entries, so a half-written target or a forgotten
 * temporary file shows up.
 */
#include "platform/exception.h"
#include "platform/save_file.h"
#include "platform/temp_file.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat;

namespace {

// A file that can't be opened gives the same empty result as an empty one, so callers compare with
// text that isn't empty.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden files count because temporary names may start with a dot. Folders are left out, so a
// sub-folder made by a test doesn't appear.
QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

class SaveFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FTarget = FDir.filePath("logo.ywq");
        WriteFileAtomically(FTarget, "old content");
    }
    QTemporaryDir FDir;
    QString FTarget;
};

} // namespace

TEST(TempFile, UniqueNamesDeletedUnlessReleased)
{
    QTemporaryDir dir;
    std::set<QString> names;
    QString kept;
    {
        std::vector<TempFile> files;
        for (int i = 0; i < 20; ++i) {
            // Growing the vector relocates the earlier objects, so the 20 entries counted below
            // also show that relocating one deletes no file.
            files.push_back(TempFile::Create(dir.path(), "~TMP", ".tmp"));
            const QString name = QFileInfo(files.back().Path()).fileName();
            EXPECT_TRUE(name.startsWith("~TMP") && name.endsWith(".tmp")) << name.toStdString();
            names.insert(name);
        }
        files[0].Stream().Write(QByteArray("kept"));
        // Release hands the file over to the caller: it stays on disk, and the object no longer
        // gives access to its stream.
        kept = files[0].Release();
        EXPECT_THROW(files[0].Stream(), Exception);
        EXPECT_EQ(FolderEntries(dir.path()).size(), 20);
    }
    EXPECT_EQ(names.size(), 20u);
    EXPECT_EQ(FolderEntries(dir.path()), QStringList{QFileInfo(kept).fileName()});
    EXPECT_EQ(ReadFile(kept), "kept");
}

TEST(TempFile, SystemFolderAndErrors)
{
    QString path;
    {
        TempFile t = TempFile::Create(QString(), "~TMP", ".tmp");
        path = t.Path();
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // Only the owner may read or write the file, which matters in a folder shared with other
        // users.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // The file now belongs to the new object. It must survive the move and still be deleted at
        // the end of the block.
        TempFile moved = std::move(t);
        EXPECT_TRUE(QFile::exists(path));
    }
    EXPECT_FALSE(QFile::exists(path));
    QTemporaryDir dir;
    EXPECT_THROW(TempFile::Create(dir.filePath("missing"), "~TMP", ".tmp"), Exception);
    // A slash in the prefix would point into another folder, so it is refused.
    EXPECT_THROW(TempFile::Create(dir.path(), "a/b", ".tmp"), Exception);
}

TEST(TempFile, UnnamedFilesShowNoName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        TempFile store =
            TempFile::CreateUnnamed(dir.path(), "~TMP", ".tmp", 0600, TempFile::Fallback::Unlinked);
        store.Stream().Write(QByteArray(100000, 'x'));
        EXPECT_EQ(store.Stream().Size(), 100000);
        EXPECT_TRUE(store.Path().isEmpty());
        // The file holds 100000 bytes, yet nothing of it shows in the folder.
        EXPECT_EQ(FolderEntries(dir.path()), QStringList());
    }
    QString named;
    {
        TempFile file = TempFile::CreateUnnamed(dir.path(), ".a~", ".tmp", 0600, TempFile::Fallback::Named);
        file.Stream().Write(QByteArray("content"));
        // Naming makes the content written so far appear under a path, but it doesn't release the
        // file: the end of the block still deletes it.
        file.Name();
        named = file.Path();
        EXPECT_TRUE(QFileInfo(named).fileName().startsWith(".a~")) << named.toStdString();
        EXPECT_EQ(ReadFile(named), "content");
        EXPECT_EQ(FolderEntries(dir.path()), QStringList{QFileInfo(named).fileName()});
    }
    EXPECT_EQ(FolderEntries(dir.path()), QStringList()) << "deleted unless released";
}

TEST_F(SaveFile, ReplacesTheTargetAndLeavesNothingElse)
{
    SaveFileAtomically(FTarget, [](Stream& s) {
        s.Write(QByteArray("new"));
        // A writer may go back and change what it wrote, so the target must receive the final
        // state, "New", and not the bytes in order of writing.
        s.SetPosition(0);
        s.Write(QByteArray("N"));
    });
    EXPECT_EQ(ReadFile(FTarget), "New");
    EXPECT_EQ(FolderEntries(FDir.path()), QStringList{"logo.ywq"});
}

TEST_F(SaveFile, FailuresKeepTheOldFileAndRemoveTheTemporaryOne)
{
    struct Case {
        const char* what;
        std::function<void()> save;
    };
    // The three errors come from the writer itself, from a foreign exception type, and from the
    // stream, which has no four bytes to give. Each case has to leave the folder as it was, since
    // the next one runs on the same target.
    const Case cases[] = {
        {"writer raises our error",
         [&] {
             SaveFileAtomically(FTarget, [](Stream& s) {
                 s.Write(QByteArray(100000, 'x'));
                 throw Exception("stopped");
             });
         }},
        {"writer raises another error",
         [&] { SaveFileAtomically(FTarget, [](Stream&) { throw std::runtime_error("boom"); }); }},
        {"short read inside the writer",
         [&] {
             SaveFileAtomically(FTarget, [](Stream& s) {
                 char b[4];
                 s.ReadBuffer(b, 4);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_ANY_THROW(c.save());
        EXPECT_EQ(ReadFile(FTarget), "old content");
        EXPECT_EQ(FolderEntries(FDir.path()), QStringList{"logo.ywq"});
    }
}

TEST_F(SaveFile, MissingFolderOrFolderAsTargetRaise)
{
    try {
        WriteFileAtomically(FDir.filePath("missing/logo.ywq"), "x");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Cannot save \"")) << e.what();
    }
    QDir(FDir.path()).mkdir("sub");
    EXPECT_THROW(WriteFileAtomically(FDir.filePath("sub"), "x"), Exception);
    EXPECT_THROW(WriteFileAtomically(QString(), "x"), Exception);
    EXPECT_EQ(FolderEntries(FDir.path()), QStringList{"logo.ywq"});
}

TEST_F(SaveFile, ReadOnlyFolder)
{
    // Permission bits don't stop root, so the save would succeed.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    // Without write permission on the folder no entry can be added or replaced, although the old
    // file can still be read.
    QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    try {
        WriteFileAtomically(FTarget, "new");
        // FAIL would leave the test here and skip the lines that restore the permissions.
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith("Cannot save \"" + FTarget + "\"")) << e.what();
    }
    // The folder must be writable again before the fixture can delete it.
    QFile::setPermissions(FDir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ReadFile(FTarget), "old content");
    EXPECT_EQ(FolderEntries(FDir.path()), QStringList{"logo.ywq"});
}

TEST_F(SaveFile, KeepsPermissionsAndFollowsLinks)
{
    // Mode 0604 is unusual, so a new file with default rights would hardly match it by chance.
    QFile::setPermissions(FTarget, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    const QString link = FDir.filePath("link.ywq");
    ASSERT_TRUE(QFile::link(FTarget, link));
    WriteFileAtomically(link, "through the link");
    // Replacing the entry at the given path would turn the link into a plain file and leave its
    // target old.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadFile(FTarget), "through the link");
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(FTarget).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
}

// What a killed save left where unnamed files are refused goes at the next save; only files of our
// own pattern that no living process holds.
TEST_F(SaveFile, RemovesStaleTemporaryFilesOfOursOnly)
{
    // The pattern is a dot, the target's name, a tilde, eight letters or digits and ".tmp".
    const QStringList stale{".logo.ywq~ABCDefgh.tmp", ".logo.ywq~01234567.tmp"};
    // Each name breaks one rule: seven characters, an added ending, another target, no leading
    // dot, a hyphen among the eight.
    const QStringList others{".logo.ywq~ABCDEFG.tmp", ".logo.ywq~ABCDEFGH.tmp.bak", ".other.ywq~ABCDEFGH.tmp",
                             "logo.ywq~ABCDEFGH.tmp", ".logo.ywq~ABCD-FGH.tmp"};
    for (const QString& name : stale + others) {
        QFile f(FDir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("left over");
    }
    // The name fits the pattern, but it is a link and not a file left by a save, so it stays.
    ASSERT_TRUE(QFile::link(FTarget, FDir.filePath(".logo.ywq~LinkLink.tmp")));
    // A save in progress elsewhere: its file is held open.
    const TempFile inUse = TempFile::Create(FDir.path(), ".logo.ywq~", ".tmp");

    WriteFileAtomically(FTarget, "new");
    EXPECT_EQ(ReadFile(FTarget), "new");
    QStringList expected =
        others + QStringList{".logo.ywq~LinkLink.tmp", QFileInfo(inUse.Path()).fileName(), "logo.ywq"};
    expected.sort();
    QStringList entries = QDir(FDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Both lists get the same sort, because the order QDir returns need not be that of
    // QStringList::sort.
    entries.sort();
    EXPECT_EQ(entries, expected);
}

// A full disk, made by a file-size limit in a child process: the error names the file, the old
// content stays and no temporary file is left.
TEST_F(SaveFile, FullDiskKeepsTheOldFile)
{
    const QString message = QString::fromUtf8(testsupport::RunWithFileSizeLimit(65536, [&] {
        try {
            // One MiB is 16 times the limit of 65536 bytes, so the write breaks off partway.
            WriteFileAtomically(FTarget, QByteArray(1 << 20, 'x'));
        } catch (const Exception& e) {
            return e.Message().toUtf8();
        }
        // This text comes back only if the save raised nothing, and then the check of the message
        // fails and prints it.
        return QByteArray("<saved>");
    }));
    // Writing past a file-size limit gives EFBIG, so its system text is expected, together with
    // the target's path and not a temporary one.
    EXPECT_TRUE(message.contains(FTarget) && message.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << message.toStdString();
    EXPECT_EQ(ReadFile(FTarget), "old content");
    EXPECT_EQ(FolderEntries(FDir.path()), QStringList{"logo.ywq"});
}
