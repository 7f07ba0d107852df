/*
 * Checks the streams and the binary reader and writer that work on top of them. One set of tests
 * goes through the Stream base class and runs once in memory and once on a file, so both kinds
 * must agree on positions, sizes and errors. BinaryWriter and BinaryReader move the position of
 * the stream they are given, so tests rewind it between writing and reading. The others cover
 * short or wrong input, size limits, copying, and what only files have: open modes, full devices
 * and large offsets.
 */
#include "platform/binary_io.h"
#include "platform/exception.h"
#include "platform/stream.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace plat;

namespace {

// Runs the same checks on a memory stream and on a file stream.
class StreamKinds : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        if (GetParam())
            FStream = std::make_unique<FileStream>(FDir.filePath("s.bin"), FileMode::Create);
        else
            FStream = std::make_unique<MemoryStream>();
    }
    QTemporaryDir FDir;
    // Declared after the folder, so it is destroyed first and the file is closed before the folder
    // is removed.
    std::unique_ptr<Stream> FStream;
};

} // namespace

TEST_P(StreamKinds, ReadWriteSeekAndSize)
{
    Stream& s = *FStream;
    s.Write(QByteArray("hello"));
    EXPECT_EQ(s.Position(), 5);
    EXPECT_EQ(s.Size(), 5);

    // Writing beyond the end fills the gap with zeros.
    s.Seek(3, SeekOrigin::End);
    s.Write("!", 1);
    // Five bytes, a gap of three and one more make nine.
    EXPECT_EQ(s.Size(), 9);
    // ReadAll starts at the beginning wherever the position is; here it was at the end. Its
    // argument is a limit, and more data than that raises, as the call with 3 further down shows.
    EXPECT_EQ(s.ReadAll(100), QByteArray("hello\0\0\0!", 9));

    s.SetPosition(1);
    char buf[16];
    // From position 1 only eight bytes are left. A short read is no error here, and at the end the
    // count is 0.
    EXPECT_EQ(s.Read(buf, 16), 8);
    EXPECT_EQ(s.Read(buf, 16), 0);
    EXPECT_EQ(s.Seek(-2, SeekOrigin::Current), 7);
    EXPECT_EQ(s.Remaining(), 2);
    EXPECT_THROW(s.Seek(-8, SeekOrigin::Current), Exception);
    EXPECT_THROW(s.Seek(std::numeric_limits<std::int64_t>::max(), SeekOrigin::Current), Exception);
    EXPECT_THROW(s.Read(buf, -1), Exception);

    // Shrinking keeps the position, which now lies beyond the end.
    s.SetPosition(8);
    s.SetSize(2);
    EXPECT_EQ(s.Position(), 8);
    // The position is six bytes past the end, but the rest is given as 0 and not as -6.
    EXPECT_EQ(s.Remaining(), 0);
    EXPECT_EQ(s.Read(buf, 1), 0);
    s.SetSize(4);
    // Bytes cut off by shrinking must not come back when the stream grows again: the result is not
    // "hell".
    EXPECT_EQ(s.ReadAll(100), QByteArray("he\0\0", 4));
    EXPECT_THROW(s.ReadAll(3), Exception);
    EXPECT_THROW(s.SetSize(-1), Exception);
}

TEST_P(StreamKinds, LittleEndianRoundTrip)
{
    BinaryWriter w(*FStream);
    w.WriteUInt8(0xAB);
    w.WriteInt16(-2);
    w.WriteUInt32(0x01020304);
    w.WriteInt64(-0x123456789AB);
    w.WriteFloat(215.9f);
    w.WriteDouble(-0.0);
    w.WriteAnsiString(QString::fromUtf8("Caf\u00E9 \u20AC"));
    w.WriteCountedBytes(QByteArray());

    FStream->SetPosition(0);
    BinaryReader r(*FStream);
    EXPECT_EQ(r.ReadUInt8(), 0xAB);
    EXPECT_EQ(r.ReadInt16(), -2);
    EXPECT_EQ(r.ReadUInt32(), 0x01020304u);
    EXPECT_EQ(r.ReadInt64(), -0x123456789AB);
    EXPECT_EQ(r.ReadFloat(), 215.9f);
    const double z = r.ReadDouble();
    // -0.0 equals 0.0 in a comparison, so only the sign bit shows that it survived.
    EXPECT_TRUE(z == 0.0 && std::signbit(z));
    EXPECT_EQ(r.ReadAnsiString(100), QString::fromUtf8("Caf\u00E9 \u20AC"));
    EXPECT_EQ(r.ReadCountedBytes(0), QByteArray());
    EXPECT_EQ(r.Remaining(), 0);
}

INSTANTIATE_TEST_SUITE_P(MemoryAndFile, StreamKinds, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

TEST(BinaryReader, ByteOrderIsLittleEndian)
{
    // Fixed bytes are needed, because a round trip would also pass if writer and reader shared the
    // wrong order. The lowest byte comes first: 04 03 02 01 is 0x01020304, and its first two bytes
    // are 0x0304.
    MemoryStream s(QByteArray("\x04\x03\x02\x01\x08\x07\x06\x05\x04\x03\x02\x01", 12));
    BinaryReader r(s);
    EXPECT_EQ(r.ReadUInt32(), 0x01020304u);
    s.SetPosition(0);
    EXPECT_EQ(r.ReadUInt16(), 0x0304u);
    s.SetPosition(4);
    EXPECT_EQ(r.ReadUInt64(), 0x0102030405060708u);
}

TEST(BinaryReader, ShortDataRaisesAndKeepsThePosition)
{
    const QByteArray data("\x01\x02\x03", 3);
    struct Case {
        const char* what;
        std::function<void(BinaryReader&)> read;
    };
    // Each read wants more than the three bytes there are, or a negative count. A count of 2^60
    // has to be refused before memory is requested, since a failed allocation would raise another
    // type than Exception.
    const Case cases[] = {
        {"uint32", [](BinaryReader& r) { r.ReadUInt32(); }},
        {"uint64", [](BinaryReader& r) { r.ReadInt64(); }},
        {"double", [](BinaryReader& r) { r.ReadDouble(); }},
        {"bytes", [](BinaryReader& r) { r.ReadBytes(4); }},
        {"negative bytes", [](BinaryReader& r) { r.ReadBytes(-1); }},
        {"huge bytes", [](BinaryReader& r) { r.ReadBytes(std::int64_t(1) << 60); }},
        {"skip", [](BinaryReader& r) { r.Skip(4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStream s(data);
        BinaryReader r(s);
        EXPECT_THROW(c.read(r), Exception);
        EXPECT_EQ(s.Position(), 0);
    }
}

TEST(BinaryReader, CountedDataChecksItsLength)
{
    struct Case {
        const char* what;
        QByteArray data;
        std::int64_t maxLength;
    };
    // The data starts with a four-byte length, and FF FF FF FF is -1. The literals are split
    // before "abc" because a, b and c are hex digits and would otherwise join the escape in front
    // of them.
    const Case cases[] = {
        {"length beyond the data",
         QByteArray("\x05\x00\x00\x00"
                    "abc",
                    7),
         100},
        {"negative length",
         QByteArray("\xFF\xFF\xFF\xFF"
                    "abc",
                    7),
         100},
        {"length over the cap",
         QByteArray("\x03\x00\x00\x00"
                    "abc",
                    7),
         2},
        {"length cut short", QByteArray("\x03\x00", 2), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryStream s(c.data);
        BinaryReader r(s);
        EXPECT_THROW(r.ReadCountedBytes(c.maxLength), Exception);
        // The position goes back to before the length, even where the length itself could be read.
        EXPECT_EQ(s.Position(), 0);
    }
    MemoryStream s(QByteArray("\x03\x00\x00\x00"
                              "\x80\x81z",
                              7));
    // In Windows-1252 the byte 0x80 is the euro sign; 0x81 has no character there and becomes
    // U+0081. The limit of 3 counts the bytes of the text without its length field.
    EXPECT_EQ(BinaryReader(s).ReadAnsiString(3), QString::fromUtf8("\u20AC\u0081z"));
}

TEST(MemoryStream, RefusesSizesBeyondItsCap)
{
    MemoryStream s;
    EXPECT_THROW(s.SetSize(MemoryStream::kMaxSize + 1), Exception);
    // Standing at the limit is allowed, but one byte written there would pass it. The refused
    // write must not fill the gap either, so the size stays 0.
    s.Seek(MemoryStream::kMaxSize, SeekOrigin::Begin);
    EXPECT_THROW(s.Write("x", 1), Exception);
    EXPECT_EQ(s.Size(), 0);
}

TEST(StreamCopy, CopiesInChunksAndRefusesShortSources)
{
    QByteArray data(200000, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    MemoryStream source(data);
    source.SetPosition(10);
    MemoryStream target;
    // Copying starts at the source's position, so 199990 bytes remain after the first ten.
    target.CopyFrom(source, data.size() - 10);
    EXPECT_EQ(target.Data(), data.mid(10));
    source.SetPosition(10);
    // This asks for 200000 bytes where 199990 are left, and the shortage raises instead of giving
    // a shorter copy.
    EXPECT_THROW(target.CopyFrom(source, data.size()), Exception);
}

TEST(FileStream, OpenModesAndErrors)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f.bin");
    EXPECT_THROW(FileStream(path, FileMode::Read), Exception);
    EXPECT_THROW(FileStream(path, FileMode::ReadWrite), Exception);
    {
        FileStream f(path, FileMode::CreateNew);
        f.Write(QByteArray("abc"));
        f.Flush();
    }
    EXPECT_THROW(FileStream(path, FileMode::CreateNew), Exception);
    // OpenOrCreate keeps the three bytes written above, while Create further down empties the same
    // file.
    EXPECT_EQ(FileStream(path, FileMode::OpenOrCreate).Size(), 3);
    {
        FileStream f(path, FileMode::Read);
        EXPECT_THROW(f.Write("x", 1), Exception);
        f.Close();
        EXPECT_THROW(f.Size(), Exception);
    }
    EXPECT_EQ(FileStream(path, FileMode::Create).Size(), 0);
    // POSIX systems let a folder be opened for reading, so a successful open alone doesn't mean
    // that there is a file.
    EXPECT_THROW(FileStream(dir.path(), FileMode::Read), Exception);
    try {
        FileStream(dir.filePath("missing"), FileMode::Read);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("missing")) << e.what();
    }
}

TEST(FileStream, FullDiskIsReported)
{
    // On Linux this device refuses each write with the error for a full disk.
    FileStream f("/dev/full", FileMode::ReadWrite);
    // The message must carry this name, so a stream on a temporary file can report the file the
    // user knows.
    f.SetDisplayName("logo.ywq");
    try {
        f.Write(QByteArray(100, 'x'));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains("logo.ywq")) << e.what();
    }
}

TEST(FileStream, OffsetsBeyond4GiB)
{
    QTemporaryDir dir;
    FileStream f(dir.filePath("sparse.bin"), FileMode::Create);
    // Cut to 32 bits this offset would be 5, and the size below would come out as 9. The space
    // before it is never written, so file systems with sparse files store next to nothing.
    const std::int64_t far = (std::int64_t(1) << 32) + 5;
    f.SetPosition(far);
    BinaryWriter(f).WriteUInt32(0xCAFEBABE);
    EXPECT_EQ(f.Size(), far + 4);
    f.SetPosition(far);
    EXPECT_EQ(BinaryReader(f).ReadUInt32(), 0xCAFEBABEu);
}
