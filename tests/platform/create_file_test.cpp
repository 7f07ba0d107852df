/*
 * Checks file creation that must not overwrite, and reading with a size cap, on real files in a
 * temporary directory. A name already taken makes CreateFileAtomically return false, whereas a
 * failure such as a missing parent directory throws. ReadRegularFile throws for whatever it cannot
 * return whole.
 */
#include "platform/exception.h"
#include "platform/regular_file.h"
#include "platform/save_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace plat;

namespace {

// Returns a marker when the file cannot be opened, so a missing file is not confused with an empty
// one.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Whatever already carries the name stays as it is, and no temporary file is left behind.
TEST(CreateFile, NeverReplacesAnythingOfThatName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [](Stream& s) { s.Write(QByteArray("new")); };

    EXPECT_TRUE(CreateFileAtomically(dir.filePath("fresh.bin"), write));
    EXPECT_EQ(Read(dir.filePath("fresh.bin")), QByteArray("new"));

    QFile old(dir.filePath("old.bin"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    EXPECT_FALSE(CreateFileAtomically(dir.filePath("old.bin"), write));
    EXPECT_EQ(Read(dir.filePath("old.bin")), QByteArray("old"));

    // A dangling link: creating would write through it to wherever it points.
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath("target.bin")).constData(),
                        QFile::encodeName(dir.filePath("link.bin")).constData()),
              0);
    EXPECT_FALSE(CreateFileAtomically(dir.filePath("link.bin"), write));
    EXPECT_FALSE(QFile::exists(dir.filePath("target.bin")));

    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.bin"));
    EXPECT_FALSE(CreateFileAtomically(dir.filePath("folder.bin"), write));

    EXPECT_THROW(CreateFileAtomically(dir.filePath("missing/x.bin"), write), Exception);
    // Hidden is included so that a leftover temporary file with a leading dot would be counted.
    // The folder and the dangling link are not, as QDir lists broken links only with QDir::System.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // fresh, old
}

TEST(RegularFile, ReadsWithinTheCapOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath("a.bin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("12345");
    f.close();
    EXPECT_EQ(ReadRegularFile(dir.filePath("a.bin"), 5), QByteArray("12345"));
    // A file above the cap is refused and not cut to four bytes; a size equal to the cap is
    // allowed.
    EXPECT_THROW(ReadRegularFile(dir.filePath("a.bin"), 4), Exception);
    EXPECT_THROW(ReadRegularFile(dir.filePath("none.bin"), 5), Exception);
    EXPECT_THROW(ReadRegularFile(QString(), 5), Exception);
}

} // namespace
