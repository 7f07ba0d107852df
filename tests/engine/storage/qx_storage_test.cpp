/*
 * Exercises TqxStorage, a container of named streams, by comparing its results with offsets worked
 * out by hand and with the bytes SavedFile builds. Two layouts recur: the working one, with its
 * index at 14 and the first block at 524, kept in memory, in a temporary file or in the project
 * file itself, and the saved one, whose header tells where the index starts. Blocks of a loaded
 * file stay in that file until they are rewritten or until a save over it takes them into the
 * working store. Later tests therefore change, close and reopen files in a strict order to tell
 * these states apart.
 */
#include "engine/storage/qx_storage.h"
#include "platform/exception.h"
#include "platform/stream.h"
#include "storage_test_util.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace storagetest;

namespace {

// Gives a file test its own folder, which QTemporaryDir removes with the fixture. Containers local
// to a test body are destroyed before that, so their files are closed by then.
class StorageFiles : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with paths in a
    // folder that was never created.
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QString Path(const QString& name) const { return FDir.filePath(name); }
    QTemporaryDir FDir;
};

// Reads a little-endian integer of 4 or 8 bytes; the caller must make sure that at + size lies
// within bytes. The bytes 45 00 00 00 (hex) give 69.
std::int64_t ReadLe(const QByteArray& bytes, qsizetype at, int size)
{
    std::uint64_t v = 0;
    // The cast to uint8_t comes before the widening: a plain char of 0x80 or more may be negative
    // and would set all the higher bits of v.
    for (int i = 0; i < size; ++i)
        v |= std::uint64_t(std::uint8_t(bytes[at + i])) << (8 * i);
    // Four-byte values are sign-extended, so FF FF FF FF comes back as -1 and not as 4294967295.
    return size == 4 ? std::int64_t(std::int32_t(v)) : std::int64_t(v);
}

// Where one entry's block is expected in the working store; Offset counts from the start of the
// store, not of the data area.
struct Placement {
    const char* Name;
    std::int64_t Offset;
    std::int64_t Size;
};

// Compares in entry order, which need not be the order of the offsets. It also requires that no
// block is still in a backing file, so it suits only containers whose blocks were all written or
// taken over.
void ExpectPlacements(const TqxStorage& storage, const std::vector<Placement>& expected)
{
    const auto& items = storage.Items();
    // A fatal failure leaves only this helper, and the calling test goes on; the check is still
    // needed to keep items[i] in range below.
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(items[i].Name, QString::fromLatin1(expected[i].Name)) << "entry " << i;
        EXPECT_FALSE(items[i].InBackingFile) << expected[i].Name;
        EXPECT_EQ(items[i].Offset, expected[i].Offset) << expected[i].Name;
        EXPECT_EQ(items[i].Size, expected[i].Size) << expected[i].Name;
    }
}

} // namespace

TEST(QxStorage, EmptyContainerSavesHeaderBannerAndZeroCount)
{
    TqxStorage storage;
    const QByteArray saved = SaveToBytes(storage);
    // 14 bytes of header, 55 of banner and 4 of entry count make 73; the index thus starts at 14 +
    // 55 = 69, the value checked at position 6.
    ASSERT_EQ(saved.size(), 73);
    EXPECT_EQ(saved.left(4), "STOR");
    EXPECT_EQ(saved[4], 1);
    EXPECT_EQ(saved[5], 1);
    EXPECT_EQ(ReadLe(saved, 6, 8), 69);
    // The length is given because the banner ends in a zero byte that belongs to the file; a
    // QByteArray made from the bare literal would stop before it and hold 54 bytes.
    EXPECT_EQ(saved.mid(14, 55),
              QByteArray("\r\nCreated with Foliocrafter - Info: frescola.example\r\n\0", 55));
    EXPECT_EQ(ReadLe(saved, 69, 4), 0);
}

// Each case runs a sequence of operations on an empty container and checks where the working store
// holds the blocks, and the saved bytes against a model of the streams built by hand.
namespace {

// One step of a sequence. Size counts only for Write and NewName only for Rename, which must set
// it; the W, D and R helpers fill in the right members.
struct Op {
    enum Kind { Write, Delete, Rename } Kind;
    const char* Name;
    int Size = 0;
    const char* NewName = nullptr;
};

// Expected lists the entries that remain after all Ops, in entry order. Title also becomes the
// test's name, so it must stay unique after its punctuation is replaced.
struct SequenceCase {
    const char* Title;
    std::vector<Op> Ops;
    std::vector<Placement> Expected;
    std::int64_t WorkingSize = -1; // -1: not checked
};

Op W(const char* name, int size)
{
    return {Op::Write, name, size};
}
Op D(const char* name)
{
    return {Op::Delete, name};
}
Op R(const char* name, const char* newName)
{
    return {Op::Rename, name, 0, newName};
}

// Blocks start at 524, so after a (100) and b (50) the next free byte is 674. In the first-gap
// case b grows to 60 and moves to 684, which frees 624 to 674, and c with 30 bytes goes to 624. In
// the too-small case the gap 624 to 644 lies right before c's old block at 644 to 654. Together
// they would hold the 25 new bytes, but a block's old place still counts as taken while a new one
// is sought, so c goes to 684.
const SequenceCase kSequences[] = {
    {"first block behind index and slack", {W("a", 100)}, {{"a", 524, 100}}, 624},
    {"blocks follow each other", {W("a", 100), W("b", 50)}, {{"a", 524, 100}, {"b", 624, 50}}},
    {"smaller rewrite keeps its offset",
     {W("a", 100), W("b", 50), W("a", 40)},
     {{"a", 524, 40}, {"b", 624, 50}}},
    {"larger rewrite moves to the end",
     {W("a", 100), W("b", 50), W("a", 150)},
     {{"a", 674, 150}, {"b", 624, 50}},
     824},
    {"larger rewrite takes the first gap that fits",
     {W("a", 100), W("b", 50), W("c", 10), W("b", 60), W("c", 30)},
     {{"a", 524, 100}, {"b", 684, 60}, {"c", 624, 30}}},
    {"a gap too small is passed over",
     {W("a", 100), W("b", 20), W("c", 10), W("b", 30), W("c", 25)},
     {{"a", 524, 100}, {"b", 654, 30}, {"c", 684, 25}}},
    {"a deleted block leaves a gap for the next write",
     {W("a", 100), W("b", 50), W("c", 10), D("b"), W("d", 40)},
     {{"a", 524, 100}, {"c", 674, 10}, {"d", 624, 40}}},
    {"deleting the highest block shrinks the store",
     {W("a", 100), W("b", 50), D("b")},
     {{"a", 524, 100}},
     624},
    {"rename keeps the block",
     {W("a", 100), W("b", 50), R("a", "Renamed")},
     {{"Renamed", 524, 100}, {"b", 624, 50}}},
    {"delete and rename of unknown names do nothing", {W("a", 10), D("x"), R("y", "z")}, {{"a", 524, 10}}},
    {"names are matched without case", {W("Index.xml", 10), W("INDEX.XML", 5)}, {{"Index.xml", 524, 5}}},
    {"rename onto an existing name keeps both",
     {W("a", 10), W("b", 20), R("b", "A")},
     {{"a", 524, 10}, {"A", 534, 20}}},
    {"empty blocks", {W("a", 0), W("b", 10)}, {{"a", 524, 0}, {"b", 524, 10}}},
};

// Empty because the test needs no shared state: each parameter gets a fresh container inside the
// test body.
class OperationSequences : public ::testing::TestWithParam<SequenceCase> {};

// Returns the first match or -1, as the container's own lookup does when two entries share a name.
// QByteArray folds only ASCII letters here, which is enough for the names in kSequences.
int FindModel(const std::vector<std::pair<QByteArray, QByteArray>>& model, const char* name)
{
    for (std::size_t i = 0; i < model.size(); ++i)
        if (model[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace

// Applies each step to the container and to a plain list of names and contents, then compares
// placement, saved bytes and a reload. The list keeps entry order: a rewrite or rename stays in
// its slot, a new name goes to the end.
TEST_P(OperationSequences, PlacesBlocksAndSavesInEntryOrder)
{
    const SequenceCase& c = GetParam();
    TqxStorage storage;
    std::vector<std::pair<QByteArray, QByteArray>> model;
    int seed = 0;
    for (const Op& op : c.Ops) {
        // Looked up before the container changes; -1 makes a write append and makes delete and
        // rename leave the model alone, as unknown names must.
        const int at = FindModel(model, op.Name);
        switch (op.Kind) {
        case Op::Write: {
            // A new seed for each write gives a rewrite other content than the block had before,
            // so stale bytes would show in the comparison.
            const QByteArray data = Pattern(op.Size, ++seed);
            Write(storage, op.Name, data);
            if (at < 0)
                model.emplace_back(op.Name, data);
            else
                model[std::size_t(at)].second = data;
            break;
        }
        case Op::Delete:
            storage.DeleteStream(op.Name);
            if (at >= 0)
                model.erase(model.begin() + at);
            break;
        case Op::Rename:
            storage.RenameStream(op.Name, op.NewName);
            if (at >= 0)
                model[std::size_t(at)].first = op.NewName;
            break;
        }
    }
    ExpectPlacements(storage, c.Expected);
    if (c.WorkingSize >= 0) {
        EXPECT_EQ(storage.WorkingSize(), c.WorkingSize);
    }
    const QByteArray saved = SaveToBytes(storage);
    // This also proves that gaps in the working store do not reach the saved file, since the model
    // knows nothing of offsets.
    EXPECT_EQ(saved, SavedFile(model));

    // The saved file loads back with every stream at its saved offset, and saves unchanged.
    plat::MemoryStream file(saved);
    TqxStorage loaded;
    loaded.LoadFromStream(file);
    ASSERT_EQ(loaded.StreamCount(), int(model.size()));
    // Reads go by name, so of two entries that share one, as "a" and "A" do, the first is read
    // twice; the second one's content is covered by the comparison of saved bytes.
    for (int i = 0; i < loaded.StreamCount(); ++i)
        EXPECT_EQ(Read(loaded, loaded.GetStreamName(i)), Read(storage, storage.GetStreamName(i)));
    EXPECT_EQ(SaveToBytes(loaded), saved);
}

INSTANTIATE_TEST_SUITE_P(QxStorage, OperationSequences, ::testing::ValuesIn(kSequences),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "empty
                             // blocks" becomes "empty_blocks".
                             QString name = QString::fromLatin1(info.param.Title);
                             name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
                             return name.toStdString();
                         });

TEST(QxStorage, LookupsAndNames)
{
    TqxStorage storage;
    Write(storage, "Index.xml", "index");
    Write(storage, "a", "first");
    Write(storage, "b", "second");
    // Leaves two entries that match "A", at positions 1 and 2; the checks below tell lookup by
    // name from lookup by position.
    storage.RenameStream("b", "A");
    EXPECT_TRUE(storage.StreamExists("INDEX.XML"));
    EXPECT_EQ(Read(storage, "index.XML"), "index");
    EXPECT_EQ(Read(storage, "A"), "first"); // the first of two entries of one name
    EXPECT_EQ(storage.GetStreamName(2), "A");
    // Positions 0 to 2 exist; one past the end and a negative one both give an empty name instead
    // of an error.
    EXPECT_EQ(storage.GetStreamName(3), "");
    EXPECT_EQ(storage.GetStreamName(-1), "");
    try {
        plat::MemoryStream dest;
        storage.ReadStream("Page1.xml", dest);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Stream \"Page1.xml\" not found in the storage");
    }

    // Names are 8-bit Windows-1252 in the file.
    TqxStorage named;
    // In Windows-1252 the e with acute is E9 and the euro sign 80, one byte each. The lookup below
    // changes the case of the ASCII letters only.
    Write(named, QString::fromUtf8("Caf\u00e9\u20ac"), "x");
    EXPECT_EQ(SaveToBytes(named), SavedFile({{QByteArray("Caf\xe9\x80"), "x"}}));
    EXPECT_EQ(Read(named, QString::fromUtf8("CAF\u00e9\u20ac")), "x");
}

TEST(QxStorage, ReadStreamReplacesDestinationAndRewinds)
{
    TqxStorage storage;
    Write(storage, "a", "abc");
    // The old content is longer than the stream and the position is not zero, so a read that
    // failed to truncate, or that wrote from the current position, would be noticed.
    plat::MemoryStream dest(QByteArray("longer old content"));
    dest.SetPosition(7);
    storage.ReadStream("a", dest);
    EXPECT_EQ(dest.Data(), "abc");
    EXPECT_EQ(dest.Position(), 0);
}

TEST(QxStorage, UniqueAndTemporaryStreamNames)
{
    TqxStorage storage;
    const QRegularExpression form("^TMP[0-9]{7}\\.vzq$");
    for (int i = 0; i < 50; ++i) {
        const QString name = storage.UniqueStreamName(".vzq");
        EXPECT_TRUE(form.match(name).hasMatch()) << name.toStdString();
        EXPECT_FALSE(storage.StreamExists(name));
        EXPECT_TRUE(TqxStorage::IsTempStreamName(name));
        // The test for temporary names heeds case, unlike the lookup of streams.
        EXPECT_FALSE(TqxStorage::IsTempStreamName(name.toLower()));
        // Occupies the name, so that the next call has to avoid it. A repeated name would rewrite
        // an entry and leave the count below 50.
        Write(storage, name, "x");
    }
    EXPECT_EQ(storage.StreamCount(), 50);
    // Shorter than the TMP prefix, so the check must not depend on three characters being there.
    EXPECT_FALSE(TqxStorage::IsTempStreamName("TM"));
    EXPECT_FALSE(TqxStorage::IsTempStreamName("Page1.xml"));
}

// Adding entries until the index reaches the lowest block moves the blocks behind the index.
TEST_F(StorageFiles, GrowingIndexMovesTheLowestBlocks)
{
    const QString path = Path("grow.ywq");
    QStringList names;
    for (int i = 1; i <= 5; ++i)
        names << QString(99, QChar('n')) + QString::number(i); // 100 characters: 120-byte entries
    // Shared by the in-memory and the direct container, so both go through the same growth. The
    // short entry comes first and has the lowest block, the one the index reaches first.
    const auto fill = [&](TqxStorage& storage) {
        Write(storage, "a", Pattern(10, 0));
        for (int i = 0; i < 5; ++i)
            Write(storage, names[i], Pattern(5, i + 1));
    };

    TqxStorage memory;
    fill(memory);
    // Index region: 12 + 21 + 5 * 120 + 6 = 639 bytes; "a" at 524 and then the five others moved
    // behind it in turn.
    const auto& items = memory.Items();
    ASSERT_EQ(items.size(), 6u);
    // With four long names the index region ends at 12 + 21 + 4 * 120 + 6 = 519, still below 524;
    // the fifth takes it to 639. The blocks then follow without gaps: 639 + 10 = 649, then steps
    // of 5.
    const std::int64_t offsets[] = {639, 649, 654, 659, 664, 669};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(items[std::size_t(i)].Offset, offsets[i]) << i;
    EXPECT_EQ(memory.WorkingSize(), 674);

    // The same in a file edited in place: the file reads back whole, so the index never overwrote data.
    {
        // The inner scope closes the directly opened file before it is loaded again.
        TqxStorage direct;
        direct.OpenDirect(path);
        fill(direct);
    }
    TqxStorage reopened;
    reopened.LoadFromFile(path);
    ASSERT_EQ(reopened.StreamCount(), 6);
    EXPECT_EQ(Read(reopened, "a"), Pattern(10, 0));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Read(reopened, names[i]), Pattern(5, i + 1));
}

// A loaded file stays open and its blocks are read from it until they are rewritten.
TEST_F(StorageFiles, BlocksAreReadFromTheLoadedFileOnDemand)
{
    const QString path = Path("lazy.ywq");
    {
        TqxStorage storage;
        Write(storage, "a", "AAAA");
        Write(storage, "b", "BBBB");
        storage.SaveToFile(path);
    }
    TqxStorage storage;
    storage.LoadFromFile(path);
    EXPECT_TRUE(storage.HasBackingFile());
    EXPECT_EQ(storage.FileName(), path);
    ASSERT_EQ(storage.Items().size(), 2u);
    EXPECT_TRUE(storage.Items()[0].InBackingFile);

    Write(storage, "b", "bbbb");
    // Change the file under the container: "a" shows the change, the rewritten "b" does not.
    QByteArray bytes = ReadFile(path);
    // Both positions are found before either replacement, and the new texts have the same length,
    // so the offsets in the index stay valid.
    const qsizetype a = bytes.indexOf("AAAA"), b = bytes.indexOf("BBBB");
    bytes.replace(a, 4, "xyzw");
    bytes.replace(b, 4, "0000");
    {
        QFile f(path);
        // ReadWrite does not truncate, and the same file is written in place, so the container's
        // open handle sees the new bytes. Replacing the file by a rename would leave that handle
        // on the old one. The scope ends to flush Qt's buffer before the reads.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(bytes);
    }
    EXPECT_EQ(Read(storage, "a"), "xyzw");
    EXPECT_EQ(Read(storage, "b"), "bbbb");
    EXPECT_EQ(SaveToBytes(storage), SavedFile({{"a", "xyzw"}, {"b", "bbbb"}}));
}

TEST_F(StorageFiles, LoadingAMissingFileGivesAnEmptyContainer)
{
    TqxStorage storage;
    Write(storage, "a", "x");
    // A missing file is no error: the earlier stream is dropped all the same, and the load does
    // not create the file.
    storage.LoadFromFile(Path("missing.ywq"));
    EXPECT_EQ(storage.StreamCount(), 0);
    EXPECT_FALSE(storage.HasBackingFile());
    EXPECT_FALSE(QFileInfo::exists(Path("missing.ywq")));
}

TEST_F(StorageFiles, SavingOverTheLoadedFileTakesItsBlocksFirst)
{
    const QString path = Path("self.ywq");
    {
        TqxStorage storage;
        Write(storage, "a", Pattern(1000, 1));
        Write(storage, "b", Pattern(2000, 2));
        storage.SaveToFile(path);
    }
    TqxStorage storage;
    storage.LoadFromFile(path);
    // At this point the container is mixed: c is in the working store while b is still only in the
    // file about to be replaced. If b were not taken over first, its source would be lost.
    Write(storage, "c", Pattern(300, 3));
    storage.DeleteStream("a");
    storage.SaveToFile(path);
    EXPECT_FALSE(storage.HasBackingFile());
    for (const TqxIndexItem& item : storage.Items())
        EXPECT_FALSE(item.InBackingFile) << item.Name.toStdString();
    const QByteArray expected = SavedFile({{"b", Pattern(2000, 2)}, {"c", Pattern(300, 3)}});
    EXPECT_EQ(ReadFile(path), expected);
    // The container goes on from its working store.
    EXPECT_EQ(Read(storage, "b"), Pattern(2000, 2));
    // A second save must not need the old file any more; equal bytes show that the taken-over
    // blocks are complete.
    EXPECT_EQ(SaveToBytes(storage), expected);
    // Only the project file is left in the folder.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"self.ywq"});
}

TEST_F(StorageFiles, SameFileIsDecidedByTheFileNotTheName)
{
    const QString lower = Path("a.ywq");
    TqxStorage storage;
    storage.OpenDirect(lower);
    Write(storage, "s", "data");
    // Taken while the file has the working layout, which differs from the saved one, so a save
    // that wrote this file after all would change the bytes.
    const QByteArray before = ReadFile(lower);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(lower).constData(), &st), 0);

    // The working file under another spelling, or through a link: nothing is written.
    ASSERT_TRUE(QFile::link(lower, Path("link.ywq")));
    for (const QString& name : {lower, FDir.path() + "/./a.ywq", Path("link.ywq")}) {
        storage.SaveToFile(name);
        struct stat after;
        ASSERT_EQ(::stat(QFile::encodeName(lower).constData(), &after), 0);
        // The inode shows a file replaced by a rename, which equal content alone would not reveal.
        EXPECT_EQ(after.st_ino, st.st_ino) << name.toStdString();
        EXPECT_EQ(ReadFile(lower), before);
    }
    // "A.ywq" is another file: a saved container goes there.
    storage.SaveToFile(Path("A.ywq"));
    // Relies on a file system that tells upper from lower case. The copy has the saved layout,
    // while the working file keeps its own.
    EXPECT_EQ(ReadFile(Path("A.ywq")), SavedFile({{"s", "data"}}));
    EXPECT_EQ(ReadFile(lower), before);
}

TEST_F(StorageFiles, DirectModeEditsTheFileInPlace)
{
    const QString path = Path("direct.ywq");
    {
        TqxStorage storage;
        storage.OpenDirect(path);
        EXPECT_EQ(storage.FileName(), path);
        EXPECT_EQ(storage.WorkingFileName(), path);
        Write(storage, "a", Pattern(100, 1));
        Write(storage, "b", Pattern(200, 2));
        Write(storage, "c", Pattern(50, 3));
        storage.DeleteStream("a");
        storage.RenameStream("b", "Page1.xml");
        // The 70 bytes do not fit the old block of 50, so this rewrite has to find a new place
        // inside the open file.
        Write(storage, "c", Pattern(70, 4));
        // Every change is in the file at once: the working layout, index at 14.
        const QByteArray bytes = ReadFile(path);
        EXPECT_EQ(bytes.left(6), QByteArray("STOR\x01\x01"));
        // An index at 14, right behind the header, marks the working layout; a saved file has its
        // banner there. The 4 bytes at 14 are the entry count: three written less one deleted.
        EXPECT_EQ(ReadLe(bytes, 6, 8), 14);
        EXPECT_EQ(ReadLe(bytes, 14, 4), 2);
    }
    // Reopened both ways, the streams are there; the file was not deleted.
    for (const bool direct : {true, false}) {
        // The direct container must be closed before the second pass loads the file, hence one
        // container per pass.
        TqxStorage storage;
        if (direct)
            storage.OpenDirect(path);
        else
            storage.LoadFromFile(path);
        ASSERT_EQ(storage.StreamCount(), 2);
        EXPECT_EQ(storage.GetStreamName(0), "Page1.xml");
        EXPECT_EQ(Read(storage, "Page1.xml"), Pattern(200, 2));
        EXPECT_EQ(Read(storage, "c"), Pattern(70, 4));
    }
    // A saved file opened directly is converted to the working layout and keeps its streams.
    const QString saved = Path("saved.ywq");
    {
        TqxStorage storage;
        storage.LoadFromFile(path);
        storage.SaveToFile(saved);
    }
    {
        TqxStorage storage;
        // The write after the opening matters: it has to go into the converted layout without
        // harming the streams that were already there.
        storage.OpenDirect(saved);
        Write(storage, "d", "new");
    }
    TqxStorage storage;
    storage.LoadFromFile(saved);
    EXPECT_EQ(storage.StreamCount(), 3);
    EXPECT_EQ(Read(storage, "c"), Pattern(70, 4));
    EXPECT_EQ(Read(storage, "d"), "new");
}

TEST_F(StorageFiles, AutoSaveAndFileNameReopenTheFile)
{
    const QString path = Path("project.ywq");
    {
        TqxStorage storage;
        Write(storage, "a", "x");
        storage.SaveToFile(path);
    }
    TqxStorage storage;
    // Without AutoSave the name loads the file as a backing file, so the working store has no file
    // name of its own.
    storage.SetFileName(path);
    EXPECT_TRUE(storage.HasBackingFile());
    EXPECT_TRUE(storage.WorkingFileName().isEmpty());
    // Switching reopens the same file in the other mode: on, it becomes the working file and is
    // edited in place; off, it is a backing file again. The streams must survive the change.
    storage.SetAutoSave(true);
    EXPECT_FALSE(storage.HasBackingFile());
    EXPECT_EQ(storage.WorkingFileName(), path);
    EXPECT_EQ(Read(storage, "a"), "x");
    storage.SetAutoSave(false);
    EXPECT_TRUE(storage.HasBackingFile());
    EXPECT_EQ(storage.FileName(), path);
}

// Growing past MemoryCache moves the working store into an unnamed temporary file: nothing of it
// shows in the temporary folder, and closing it (Clear, destruction, a killed process) frees it.
TEST(QxStorage, WorkingStoreMovesToATemporaryFileBeyondMemoryCache)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // Must be in place before the store first outgrows its memory, and is declared after temp so
    // that it is destroyed before the folder is removed.
    const TempFolderOverride folder(temp.path());
    // The first block lies at 524; the store ends exactly at the block's end.
    for (const std::int64_t end : {std::int64_t(10485760), std::int64_t(10485761)}) {
        TqxStorage storage;
        ASSERT_EQ(storage.MemoryCache(), 10485760);
        // Filling from 524 up to end puts the two runs on either side of the limit: a store of
        // exactly 10485760 bytes stays in memory, one byte more moves it.
        const QByteArray data = Pattern(qsizetype(end - 524), 5);
        Write(storage, "big", data);
        EXPECT_EQ(storage.WorkingSize(), end);
        EXPECT_EQ(storage.WorkingStoreInMemory(), end <= storage.MemoryCache());
        EXPECT_TRUE(storage.WorkingFileName().isEmpty());
        EXPECT_TRUE(storage.FileName().isEmpty());
        EXPECT_EQ(FolderEntries(temp.path()), QStringList());
        EXPECT_EQ(Read(storage, "big"), data);
        storage.Clear();
        EXPECT_TRUE(storage.WorkingStoreInMemory());
        EXPECT_EQ(storage.StreamCount(), 0);
    }
}

namespace {

// A source whose reads call back into the container, as an event handler might.
class ReentrantSource : public plat::MemoryStream {
public:
    ReentrantSource(TqxStorage& storage, QByteArray data) : MemoryStream(std::move(data)), FStorage(storage)
    {
    }
    // The exception is caught here because it would otherwise pass through the running WriteStream
    // and end it. The data is then delivered as usual, so the test can check both the refusal and
    // the finished write.
    std::int64_t Read(void* buffer, std::int64_t count) override
    {
        try {
            FStorage.StreamExists("a");
        } catch (const Exception& e) {
            Messages << e.Message();
        }
        return MemoryStream::Read(buffer, count);
    }
    QStringList Messages;

private:
    // Not owned; the container must outlive the source, so the test declares it first.
    TqxStorage& FStorage;
};

} // namespace

TEST(QxStorage, ReentrantCallIsRefusedAndTheRunningOperationGoesOn)
{
    TqxStorage storage;
    ReentrantSource source(storage, Pattern(150000, 3)); // three chunks
    storage.WriteStream("a", source);
    // Without this check the loop below would pass even if no nested call had been refused.
    ASSERT_FALSE(source.Messages.isEmpty());
    for (const QString& message : source.Messages)
        EXPECT_EQ(message, "Warning: recursive call to qxStorage from event");
    EXPECT_TRUE(storage.StreamExists("a"));
    EXPECT_EQ(Read(storage, "a"), Pattern(150000, 3));
}

// Moves within one stream: downwards (and adjacent) is fine in any size, an overlapping move
// upwards is refused before anything changes.
TEST(QxStorage, BlockCopyRefusesOverlappingUpwardMoves)
{
    struct Case {
        // Overlaps is true just when From < To < From + Size. From 0 with size 20, a move to 19
        // shares one byte and is refused, while 20 is adjacent and allowed. An equal position and
        // an empty block are allowed too.
        std::int64_t From, To, Size;
        bool Overlaps;
    };
    const Case cases[] = {
        {0, 10, 20, true},        {0, 19, 20, true},          {10, 0, 20, false},
        {0, 20, 20, false},       {0, 0, 20, false},          {1000, 0, 200000, false},
        {0, 61440, 200000, true}, {0, 250000, 200000, false}, {5, 6, 0, false},
    };
    // The caller supplies the buffer, and one serves all cases; nothing may depend on what an
    // earlier copy left in it.
    std::vector<char> buffer(TqxStorage::kCopyBufferSize);
    for (const Case& c : cases) {
        const QByteArray original = Pattern(500000, 9);
        plat::MemoryStream stream(original);
        if (c.Overlaps) {
            try {
                TqxStorage::CopyBlock(stream, c.From, stream, c.To, c.Size, buffer);
                ADD_FAILURE() << "no exception " << c.From << " -> " << c.To;
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), "Blocks overlap in copying action");
            }
            // Shows that the refusal comes before the first chunk is written, not when the overlap
            // is reached.
            EXPECT_EQ(stream.Data(), original);
        } else {
            TqxStorage::CopyBlock(stream, c.From, stream, c.To, c.Size, buffer);
            QByteArray expected = original;
            // The source is cut from the untouched original, so an overlapping downward move must
            // give what a copy through a separate buffer would. From 1000 to 0 with 200000 bytes,
            // the target overwrites most of the source as the copy goes on.
            expected.replace(c.To, c.Size, original.mid(c.From, c.Size));
            EXPECT_EQ(stream.Data(), expected) << c.From << " -> " << c.To;
        }
    }
}
