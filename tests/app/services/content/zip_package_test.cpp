// Content packages: what is unpacked where, and every unsafe or lying package refused.
#include "app/services/content/zip_package.h"
#include "platform/exception.h"
#include "tests/app/services/content/zip_builder.h"
#include "tests/app/support/app_test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

using ziptest::BuildZip;
using ziptest::TZipEntry;

namespace {

// Every file and folder below root, relative, sorted.
QStringList Tree(const QString& root)
{
    QStringList names;
    // Hidden and System make leftover dot files and broken links show up as well. Links to folders
    // are listed but not entered, as FollowSymlinks is not given.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(root).relativeFilePath(it.next());
    names.sort();
    return names;
}

} // namespace

TEST(ZipPackage, UnpacksBelowTheTargetFolder)
{
    QTemporaryDir dir;
    const QString zip = dir.path() + "/Thumbnails.zip";
    const QString target = dir.path() + "/Thumbnails/Templates/Food";
    QDir().mkpath(target);
    apptest::WriteFile(target + "/Cake.png", "old cake");
    // One row for each way of unpacking: a file that replaces an existing one, a large entry, an
    // explicit folder, and a stored entry whose parent folders have no entries of their own. The
    // backslash in the last name counts as a separator, so it ends up in Deep/Nested.
    ASSERT_TRUE(BuildZip(zip, {{"Cake.png", "new cake"},
                               {"Pie.png", QByteArray(300000, 'p')},
                               {"More/", {}, TZipEntry::Folder},
                               {"Deep\\Nested/Tart.png", "tart", TZipEntry::File, true}}));
    int pumps = 0;
    svc::ExtractZipPackage(zip, target, [&] { ++pumps; });
    EXPECT_EQ(Tree(target),
              QStringList({"Cake.png", "Deep", "Deep/Nested", "Deep/Nested/Tart.png", "More", "Pie.png"}));
    EXPECT_EQ(apptest::ReadFile(target + "/Cake.png"), "new cake");
    EXPECT_EQ(apptest::ReadFile(target + "/Pie.png"), QByteArray(300000, 'p'));
    EXPECT_EQ(apptest::ReadFile(target + "/Deep/Nested/Tart.png"), "tart");
    // There are four entries, so one call for each would reach only 4; a fifth shows that the
    // callback also runs within an entry.
    EXPECT_GE(pumps, 5);                 // the large entry comes in chunks
    EXPECT_TRUE(QFileInfo::exists(zip)); // the caller removes the package
}

TEST(ZipPackage, UnsafePackagesAreRefusedWhole)
{
    // Most rows put a good entry before the bad one, so an extractor that checks names while
    // writing would leave ok.png behind and fail. The limits are, in order, the number of entries,
    // the bytes of one entry and the bytes of all together. In the last row each file of 800 is
    // below 1000, but 800 + 800 = 1600 exceeds 1500. Empty braces take the default limits.
    const struct {
        const char* name;
        std::vector<TZipEntry> entries;
        svc::TZipLimits limits;
    } cases[] = {
        {"absolute", {{"ok.png", "x"}, {"/etc/evil", "x"}}, {}},
        {"backslash absolute", {{"ok.png", "x"}, {"\\evil", "x"}}, {}},
        {"drive letter", {{"ok.png", "x"}, {"C:evil.png", "x"}}, {}},
        {"parent part", {{"ok.png", "x"}, {"a/../../evil.png", "x"}}, {}},
        {"backslash parent", {{"ok.png", "x"}, {"..\\evil.png", "x"}}, {}},
        {"dot part", {{"ok.png", "x"}, {"./evil.png", "x"}}, {}},
        {"empty part", {{"ok.png", "x"}, {"a//evil.png", "x"}}, {}},
        {"control character", {{"ok.png", "x"}, {"evil\x01.png", "x"}}, {}},
        {"long part", {{"ok.png", "x"}, {QByteArray(256, 'a'), "x"}}, {}},
        {"link", {{"ok.png", "x"}, {"link.png", "/etc/passwd", TZipEntry::Link}}, {}},
        {"too many entries", {{"a", "x"}, {"b", "x"}, {"c", "x"}}, {2, 1000, 1000}},
        {"entry too large", {{"ok.png", "x"}, {"big.png", QByteArray(2000, 'b')}}, {100, 1000, 100000}},
        {"total too large",
         {{"a.png", QByteArray(800, 'a')}, {"b.png", QByteArray(800, 'b')}},
         {100, 1000, 1500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString zip = dir.path() + "/p.zip";
        ASSERT_TRUE(BuildZip(zip, c.entries));
        const QString target = dir.path() + "/target";
        QDir().mkpath(target);
        EXPECT_THROW(svc::ExtractZipPackage(zip, target, {}, c.limits), Exception);
        EXPECT_EQ(Tree(target), QStringList()); // nothing extracted, not even the good entry
        // Looks beside the target too: "..\evil.png" and "a/../../evil.png" would both land in
        // this parent folder, where the check on the target alone would miss them.
        EXPECT_EQ(Tree(dir.path()), QStringList({"p.zip", "target"}));
    }
}

TEST(ZipPackage, EncryptedEntriesAreRefused)
{
    QTemporaryDir dir;
    const QString zip = dir.path() + "/p.zip";
    // BuildZip gives false when libzip cannot encrypt the entry, so the test is then skipped and
    // not failed.
    if (!BuildZip(zip, {{"ok.png", "x"}, {"secret.png", "hidden", TZipEntry::Encrypted}}))
        GTEST_SKIP() << "libzip was built without encryption";
    EXPECT_THROW(svc::ExtractZipPackage(zip, dir.path() + "/target"), Exception);
    // The plain entry comes first in the package, yet it must not be written either.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/target/ok.png"));
}

TEST(ZipPackage, PlantedLinksAndLyingSizes)
{
    QTemporaryDir dir, outside;
    const QString target = dir.path() + "/target";
    QDir().mkpath(target);
    // A link planted in the target folder must not carry an entry out of it.
    ASSERT_TRUE(QFile::link(outside.path(), target + "/Sub"));
    // Here the link is the file itself and points to a name that does not exist yet. Opening it
    // for writing would create victim.png in the outside folder, which the Tree check below would
    // show. The link above covers the other case, a parent folder that is a link.
    ASSERT_TRUE(QFile::link(outside.path() + "/victim.png", target + "/victim.png"));
    for (const char* name : {"Sub/escape.png", "victim.png"}) {
        SCOPED_TRACE(name);
        const QString zip = dir.path() + "/p.zip";
        ASSERT_TRUE(BuildZip(zip, {{name, "x"}}));
        EXPECT_THROW(svc::ExtractZipPackage(zip, target), Exception);
        EXPECT_EQ(Tree(outside.path()), QStringList());
    }

    // Sizes edited after libzip wrote them: a small claim for many bytes, a huge claim.
    const QByteArray data(5000, 'z');
    // The claim of 100 bytes passes any check made on the headers alone, while the entry holds
    // 5000. In the deflated row the cap for one entry is 1000, so the bytes have to be counted as
    // they are unpacked.
    const struct {
        const char* name;
        bool stored;
        quint32 claimed;
        svc::TZipLimits limits;
    } lies[] = {
        {"stored, claims less", true, 100, {}},
        {"deflated, claims less, over the cap", false, 100, {10, 1000, 100000}},
        {"claims more than the cap", true, 0x7FFFFFFF, {}},
    };
    for (const auto& c : lies) {
        SCOPED_TRACE(c.name);
        QTemporaryDir work;
        const QString zip = work.path() + "/p.zip";
        ASSERT_TRUE(BuildZip(zip, {{"big.png", data, TZipEntry::File, c.stored}}));
        // A ZIP file keeps an entry's size in the local header and again in the central directory,
        // so at least two places must change or the lie would be incomplete. A stored entry has
        // more matches, because its packed size is 5000 too.
        ASSERT_GE(ziptest::PatchUint32(zip, quint32(data.size()), c.claimed), 2);
        EXPECT_THROW(svc::ExtractZipPackage(zip, work.path() + "/out", {}, c.limits), Exception);
        const QByteArray written = apptest::ReadFile(work.path() + "/out/big.png");
        // A partly written file may remain, but with no more than 1000 bytes of the 5000. ReadFile
        // gives "<missing>" when there is no file.
        EXPECT_TRUE(written == "<missing>" || written.size() <= 1000) << written.size();
        // No other file, such as a hidden temporary one, may be left. When the folder was never
        // made, entryList is empty and the count is 0.
        EXPECT_EQ(QDir(work.path() + "/out").entryList(QDir::Files | QDir::Hidden).size(),
                  written == "<missing>" ? 0 : 1);
    }
}

TEST(ZipPackage, NotAZipFile)
{
    QTemporaryDir dir;
    // An empty file, a local header signature followed by junk, and a block of zeros must each end
    // in an exception, as must the path without a file below.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("PK\x03\x04 broken"), QByteArray(4096, '\0')}) {
        apptest::WriteFile(dir.path() + "/p.zip", bytes);
        EXPECT_THROW(svc::ExtractZipPackage(dir.path() + "/p.zip", dir.path() + "/out"), Exception);
    }
    EXPECT_THROW(svc::ExtractZipPackage(dir.path() + "/missing.zip", dir.path() + "/out"), Exception);
}
