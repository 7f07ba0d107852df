// Damaged and hostile files, and failures that must leave the previous state intact.
#include "engine/storage/qx_storage.h"
#include "platform/exception.h"
#include "platform/stream.h"
#include "storage_test_util.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace storagetest;

namespace {

constexpr std::int64_t kMax64 = std::numeric_limits<std::int64_t>::max();

// A valid file with streams "a" (8 bytes) and "bb" (6 bytes); the first entry lies at 73.
QByteArray ValidFile()
{
    return SavedFile({{"a", "01234567"}, {"bb", "abcdef"}});
}

void Put(QByteArray& bytes, qsizetype at, std::int64_t value, int size)
{
    // The lowest byte goes first, so 1000 becomes E8 03 followed by zeros. The value is made
    // unsigned before shifting, so -1 fills every byte with FF.
    for (int i = 0; i < size; ++i)
        bytes[at + i] = char((std::uint64_t(value) >> (8 * i)) & 0xFF);
}

std::function<QByteArray()> Patch(qsizetype at, std::int64_t value, int size)
{
    // The arguments are captured by copy, because the function runs long after Patch has returned.
    // Each run starts from a fresh valid file, so no damage carries over from one case to the
    // next.
    return [=] {
        QByteArray bytes = ValidFile();
        Put(bytes, at, value, size);
        return bytes;
    };
}

const char kNotStorage[] = "File is not a storage file";
const char kFuture[] = "File is wrong (future) version";
const char kDamaged[] = "Storage file is damaged: ";

struct CraftedCase {
    const char* Title;
    std::function<QByteArray()> Bytes;
    const char* Error; // message start; nullptr: the file loads
};

// The version byte lies at 4, the index position at 6 and the stream count at 69. An entry holds
// an 8-byte offset, an 8-byte size, a 4-byte name length and then the name, so the first entry has
// its size at 81 and its name length at 89, and the second starts at 73 + 20 + 1 = 94. In the
// overflow row the offset plus the size of 8 exceeds 64 bits, so a range check that simply adds
// the two could be fooled. Blocks that overlap the header or each other are accepted.
const CraftedCase kCrafted[] = {
    {"empty file", [] { return QByteArray(); }, kNotStorage},
    {"truncated magic", [] { return QByteArray("STO"); }, kNotStorage},
    {"truncated header", [] { return ValidFile().left(10); }, kNotStorage},
    {"wrong magic", Patch(0, 'X', 1), kNotStorage},
    {"version 2", Patch(4, 2, 1), kFuture},
    {"any second version byte", Patch(5, 0x7F, 1), nullptr},
    {"index position beyond the end", Patch(6, 1000, 8), kDamaged},
    {"index position in the last bytes", Patch(6, ValidFile().size() - 3, 8), kDamaged},
    {"negative index position", Patch(6, -1, 8), kDamaged},
    {"huge index position", Patch(6, kMax64, 8), kDamaged},
    {"negative count", Patch(69, -1, 4), kDamaged},
    {"huge count", Patch(69, 0x7FFFFFFF, 4), kDamaged},
    {"truncated index", [] { return ValidFile().left(80); }, kDamaged},
    {"block beyond the end", Patch(81, 1000, 8), kDamaged},
    {"negative offset", Patch(73, -8, 8), kDamaged},
    {"negative size", Patch(81, -1, 8), kDamaged},
    {"offset and size overflow", Patch(73, kMax64 - 2, 8), kDamaged},
    {"huge name length", Patch(89, 0x7FFFFFFF, 4), kDamaged},
    {"negative name length", Patch(89, -1, 4), kDamaged},
    {"name length beyond the end", Patch(89, 130, 4), kDamaged},
    {"block over the header", Patch(73, 0, 8), nullptr},
    {"two entries on one block", Patch(94, 115, 8), nullptr},
};

// The order has to match the name list in CraftedName, which is indexed by these values.
enum class LoadKind { Stream, File, Direct };

// Every crafted file is loaded in all three ways, which makes 22 x 3 = 66 tests.
class CraftedFiles : public ::testing::TestWithParam<std::tuple<CraftedCase, LoadKind>> {};

} // namespace

TEST_P(CraftedFiles, GiveAClearErrorAndAnEmptyContainer)
{
    const auto& [c, kind] = GetParam();
    const QByteArray bytes = c.Bytes();
    QTemporaryDir dir;
    const QString path = dir.filePath("crafted.ywq");
    WriteFile(path, bytes);

    TqxStorage storage;
    // The container is filled first, so the count of zero after an error shows that a failed load
    // discards the earlier streams too.
    Write(storage, "old", "old");
    QString error;
    try {
        plat::MemoryStream stream(bytes);
        switch (kind) {
        case LoadKind::Stream:
            storage.LoadFromStream(stream);
            break;
        case LoadKind::File:
            storage.LoadFromFile(path);
            break;
        case LoadKind::Direct:
            storage.OpenDirect(path);
            break;
        }
    } catch (const Exception& e) {
        error = e.Message();
    }
    // The message is compared only at its start, as the damage errors go on with details. After
    // the failure the container must also be detached from the file and ready for new streams,
    // which the write and read at the end show.
    if (c.Error) {
        EXPECT_TRUE(error.startsWith(c.Error)) << error.toStdString();
        EXPECT_EQ(storage.StreamCount(), 0);
        EXPECT_FALSE(storage.HasBackingFile());
        EXPECT_TRUE(storage.WorkingFileName().isEmpty());
        EXPECT_EQ(ReadFile(path), bytes); // a direct open changes nothing before the index is read
        Write(storage, "new", "new");
        EXPECT_EQ(Read(storage, "new"), "new");
        return;
    }
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Every block reads back as the bytes the entry names in the original file.
    ASSERT_EQ(storage.StreamCount(), 2);
    for (int i = 0; i < 2; ++i) {
        // The expected range is decoded from the patched bytes, from the highest byte down, so the
        // same check serves the untouched file and the entries that point elsewhere.
        const qsizetype entry = i == 0 ? 73 : 94;
        std::int64_t offset = 0, size = 0;
        for (int k = 7; k >= 0; --k) {
            offset = (offset << 8) | std::uint8_t(bytes[entry + k]);
            size = (size << 8) | std::uint8_t(bytes[entry + 8 + k]);
        }
        EXPECT_EQ(Read(storage, storage.GetStreamName(i)), bytes.mid(offset, size)) << i;
    }
}

namespace {

std::string CraftedName(const ::testing::TestParamInfo<std::tuple<CraftedCase, LoadKind>>& info)
{
    static const char* const kKinds[] = {"Stream", "File", "Direct"};
    QString name = QString::fromLatin1(std::get<0>(info.param).Title);
    // GoogleTest does not allow blanks in test names, so "empty file" becomes "empty_file_Stream".
    // Titles must still differ after this replacement, because test names have to be unique.
    name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
    return name.toStdString() + "_" + kKinds[int(std::get<1>(info.param))];
}

} // namespace

INSTANTIATE_TEST_SUITE_P(QxStorage, CraftedFiles,
                         ::testing::Combine(::testing::ValuesIn(kCrafted),
                                            ::testing::Values(LoadKind::Stream, LoadKind::File,
                                                              LoadKind::Direct)),
                         CraftedName);

namespace {

// Each test starts with a valid source file of two large streams and a target holding unrelated
// text, which makes any change to the target easy to see.
class FailedSaves : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FSource = FDir.filePath("source.ywq");
        FTarget = FDir.filePath("target.ywq");
        TqxStorage storage;
        Write(storage, "a", Pattern(70000, 1));
        Write(storage, "b", Pattern(70000, 2));
        storage.SaveToFile(FSource);
        WriteFile(FTarget, "old project");
    }
    // Hidden files are included so that a leftover temporary file with a leading dot is noticed
    // too. The list comes sorted by name, which lets it be compared with a fixed one.
    QStringList Files() const { return QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir FDir;
    QString FSource, FTarget;
};

} // namespace

// A block that cannot be read while saving (the loaded file was cut short behind the container's
// back) fails the save; the file being replaced stays as it was and no temporary file is left.
TEST_F(FailedSaves, ReadFailureMidwayLeavesTheOldFile)
{
    TqxStorage storage;
    storage.LoadFromFile(FSource);
    // Only the last 1000 bytes go, so the index already loaded still names data that is no longer
    // there and the error appears only while blocks are being copied.
    const qint64 cut = QFileInfo(FSource).size() - 1000;
    ASSERT_EQ(::truncate(QFile::encodeName(FSource).constData(), cut), 0);
    const QByteArray source = ReadFile(FSource);

    EXPECT_THROW(storage.SaveToFile(FTarget), Exception);
    EXPECT_EQ(ReadFile(FTarget), "old project");
    // Over the loaded file itself: taking its blocks fails before anything is written.
    EXPECT_THROW(storage.SaveToFile(FSource), Exception);
    // The comparison is with the file as it was after the cut, since that is the state the failed
    // save must leave alone.
    EXPECT_EQ(ReadFile(FSource), source);
    EXPECT_EQ(Files(), (QStringList{"source.ywq", "target.ywq"}));
    EXPECT_EQ(Read(storage, "a"), Pattern(70000, 1));
}

TEST_F(FailedSaves, UnwritableFolderLeavesTheOldFile)
{
    // The super-user may write in spite of the folder's mode, so the expected exceptions would not
    // come.
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not bind the super-user";
    TqxStorage storage;
    storage.LoadFromFile(FSource);
    Write(storage, "c", "new");
    const QByteArray before = ReadFile(FSource);
    // Without write permission on the folder no file can be created or renamed in it, although the
    // files themselves could still be opened for writing.
    ASSERT_EQ(::chmod(QFile::encodeName(FDir.path()).constData(), 0555), 0);
    EXPECT_THROW(storage.SaveToFile(FSource), Exception);
    EXPECT_THROW(storage.SaveToFile(FTarget), Exception);
    ::chmod(QFile::encodeName(FDir.path()).constData(), 0755);
    EXPECT_EQ(ReadFile(FSource), before);
    EXPECT_EQ(ReadFile(FTarget), "old project");
    // The container keeps every stream and saves once the folder is writable again.
    storage.SaveToFile(FSource);
    TqxStorage reloaded;
    reloaded.LoadFromFile(FSource);
    EXPECT_EQ(reloaded.StreamCount(), 3);
    EXPECT_EQ(Read(reloaded, "c"), "new");
}

namespace {

// Fails in the middle of a transfer: the first read starts at position 0 and delivers data, and
// the next one throws. The source has to be larger than one read of the caller for the failure to
// happen, hence the 200000 bytes in the test.
class FailingSource : public plat::MemoryStream {
public:
    explicit FailingSource(QByteArray data) : MemoryStream(std::move(data)) {}
    std::int64_t Read(void* buffer, std::int64_t count) override
    {
        if (Position() > 0)
            throw Exception("source failed");
        return MemoryStream::Read(buffer, count);
    }
};

} // namespace

TEST(QxStorageFailures, SourceFailureKeepsTheStreamsWritten)
{
    TqxStorage storage;
    Write(storage, "a", Pattern(100, 1));
    FailingSource fresh(Pattern(200000, 2));
    EXPECT_THROW(storage.WriteStream("b", fresh), Exception);
    // A new stream must not appear half-filled after the failure, and below an existing one must
    // keep its old content instead of a partly replaced one.
    EXPECT_FALSE(storage.StreamExists("b"));
    FailingSource larger(Pattern(200000, 3));
    EXPECT_THROW(storage.WriteStream("a", larger), Exception);
    EXPECT_EQ(Read(storage, "a"), Pattern(100, 1));
    // The saved bytes equal those of a container that never saw the failed writes, so no remnant
    // of them reaches the file.
    EXPECT_EQ(SaveToBytes(storage), SavedFile({{"a", Pattern(100, 1)}}));
}

TEST(QxStorageFailures, NoTemporaryFileKeepsTheMemoryStore)
{
    TqxStorage storage;
    // The limit lets the 100 bytes of "a" stay in memory, while the 20000 bytes of "b" exceed it
    // and force a move to a temporary file.
    storage.SetMemoryCache(10000);
    Write(storage, "a", Pattern(100, 1));
    QTemporaryDir dir;
    const QString file = dir.filePath("not-a-folder");
    WriteFile(file, "x");
    // Two ways for the temporary folder to be unusable: a path that does not exist and one that
    // names a plain file.
    for (const QString& folder : {QString("/nonexistent-frescola-folder"), file}) {
        // The override lasts for one pass of the loop, so the write after the loop finds the usual
        // folder again.
        TempFolderOverride unusable(folder);
        try {
            Write(storage, "b", Pattern(20000, 2));
            ADD_FAILURE() << "no exception for " << folder.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Unable to create temporary file");
        }
    }
    // The failed move must leave the memory store in use and "a" readable. The same write then
    // succeeds, and "a" has to survive the move to the file.
    EXPECT_TRUE(storage.WorkingStoreInMemory());
    EXPECT_EQ(storage.StreamCount(), 1);
    EXPECT_EQ(Read(storage, "a"), Pattern(100, 1));
    Write(storage, "b", Pattern(20000, 2));
    EXPECT_FALSE(storage.WorkingStoreInMemory());
    EXPECT_EQ(Read(storage, "a"), Pattern(100, 1));
    EXPECT_EQ(Read(storage, "b"), Pattern(20000, 2));
}
