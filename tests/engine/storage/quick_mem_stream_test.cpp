/*
 * Checks how a memory stream sizes its buffer and moves its position. Capacity follows from the
 * size alone, growing fourfold from 8192, and shrinks again with it. The position may lie past the
 * end or below zero, and reads and writes must cope with both.
 */
#include "engine/storage/quick_mem_stream.h"

#include <gtest/gtest.h>

TEST(QuickMemStream, CapacityGrowsAndShrinksInStepsOfFour)
{
    const std::pair<std::int64_t, std::int64_t> cases[] = {
        {0, 8192},      {1, 8192},       {8192, 8192},     {8193, 32768},
        {32768, 32768}, {32769, 131072}, {524288, 524288}, {524289, 2097152},
    };
    for (const auto& [size, capacity] : cases)
        EXPECT_EQ(TQuickMemStream::CapacityFor(size), capacity) << size;

    TQuickMemStream s;
    EXPECT_EQ(s.Capacity(), 0);
    s.Write("abcdef", 6);
    EXPECT_EQ(s.Capacity(), 8192);
    s.SetSize(100000);
    EXPECT_EQ(s.Capacity(), 131072);
    EXPECT_EQ(QByteArray(s.Memory(), 6), "abcdef");
    EXPECT_EQ(s.Memory()[99999], 0); // grown with zeros
    s.SetSize(4);
    EXPECT_EQ(s.Capacity(), 8192);
    EXPECT_EQ(s.Size(), 4);
    EXPECT_EQ(QByteArray(s.Memory(), 4), "abcd");
}

TEST(QuickMemStream, PositionBeyondANewSmallerSizeMovesToTheEnd)
{
    TQuickMemStream s;
    s.Write(QByteArray(20000, 'x'));
    s.SetPosition(15000);
    s.SetSize(10000);
    EXPECT_EQ(s.Position(), 10000);
    s.SetPosition(5000);
    s.SetSize(8000);
    EXPECT_EQ(s.Position(), 5000);
    // A seek beyond the end stays there until data is written.
    s.SetPosition(9000);
    // The write starts at 9000 while the size is 8000. The gap must read as zeros, although byte
    // 8500 held 'x' before the stream was cut.
    s.Write("y", 1);
    EXPECT_EQ(s.Size(), 9001);
    EXPECT_EQ(s.Memory()[8500], 0);
}

TEST(QuickMemStream, NegativePositionReadsAndWritesNothing)
{
    TQuickMemStream s;
    s.Write("hello", 5);
    // 5 - 10 gives -5; the result is not clamped to zero.
    EXPECT_EQ(s.Seek(-10, plat::SeekOrigin::End), -5);
    char buffer[8] = {};
    EXPECT_EQ(s.Read(buffer, 8), 0);
    s.Write("XY", 2);
    EXPECT_EQ(s.Size(), 5);
    EXPECT_EQ(s.Position(), -5);
    EXPECT_EQ(QByteArray(s.Memory(), 5), "hello");
    s.SetPosition(1);
    EXPECT_EQ(s.Read(buffer, 8), 4);
    EXPECT_EQ(QByteArray(buffer, 4), "ello");
}
