/*
 * Checks a memory stream kept in fixed-size pages: sizes, positions, page counts and contents
 * after writing, shrinking, growing and copying. Tiny pages of 16 and 7 bytes make a few dozen
 * bytes cross several boundaries.
 */
#include "engine/resource/map_stream.h"
#include "platform/exception.h"

#include <gtest/gtest.h>

namespace {

// Bytes 16 apart differ, as byte 0 is 7 and byte 16 is 215, so swapped neighbouring pages are
// noticed.
QByteArray Pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 13 + 7);
    return bytes;
}

TEST(MapStream, PageSizeMustBePositive)
{
    for (std::int64_t pageSize : {0, -1}) {
        try {
            TMapStream stream(pageSize);
            FAIL();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Memory map page size is zero"));
        }
    }
    EXPECT_GE(TMapStream::SystemPageSize(), 65536);
}

// Writes and reads that start and end on and off page boundaries.
TEST(MapStream, ReadsBackAcrossPages)
{
    struct Case {
        std::int64_t At;
        qsizetype Size;
    };
    // 15+2 straddles one boundary, 0+16 fills a page without starting another, and 5+60 ends at 65
    // and needs five pages.
    const Case cases[] = {{0, 0}, {0, 1}, {0, 16}, {0, 17}, {15, 2}, {16, 16}, {5, 60}, {40, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.At << "+" << c.Size);
        TMapStream stream(16);
        stream.SetPosition(c.At); // grows the stream to the position
        EXPECT_EQ(stream.Size(), c.At);
        const QByteArray data = Pattern(c.Size);
        stream.Write(data);
        EXPECT_EQ(stream.Size(), c.At + c.Size);
        EXPECT_EQ(stream.PageCount(), (c.At + c.Size + 15) / 16);
        const QByteArray all = stream.ToByteArray();
        EXPECT_EQ(all.left(qsizetype(c.At)), QByteArray(qsizetype(c.At), '\0'));
        EXPECT_EQ(all.mid(qsizetype(c.At)), data);
        stream.SetPosition(c.At);
        QByteArray back(c.Size + 5, 'x');
        EXPECT_EQ(stream.Read(back.data(), back.size()), c.Size); // stops at the size
        EXPECT_EQ(back.left(c.Size), data);
    }
}

TEST(MapStream, ShrinkingFreesPagesMovesThePositionAndGrowsAgainWithZeros)
{
    TMapStream stream(16);
    stream.Write(Pattern(50));
    EXPECT_EQ(stream.PageCount(), 4);
    stream.SetSize(20);
    EXPECT_EQ(stream.PageCount(), 2);
    // The position was 50, past the new end, so it is pulled back to 20.
    EXPECT_EQ(stream.Position(), 20);
    // Bytes 20 to 31 lie in a page that was kept and once held pattern data, so they must be
    // cleared.
    stream.SetSize(40);
    const QByteArray all = stream.ToByteArray();
    EXPECT_EQ(all.left(20), Pattern(20));
    EXPECT_EQ(all.mid(20), QByteArray(20, '\0'));
    stream.SetPosition(3);
    stream.SetSize(10);
    EXPECT_EQ(stream.Position(), 3);

    // With 7-byte pages the 10 bytes split differently than in the source, so pages cannot be
    // copied one to one.
    TMapStream copy(7);
    copy.Assign(stream);
    EXPECT_EQ(copy.ToByteArray(), stream.ToByteArray());
    EXPECT_EQ(copy.Position(), 0);
    EXPECT_THROW(stream.SetSize(TMapStream::kMaxSize + 1), Exception);
}

} // namespace
