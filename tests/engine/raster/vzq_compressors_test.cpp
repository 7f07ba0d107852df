/*
 * Pins each stage of the plane packer by itself, with exact bytes in both directions, and then the
 * whole chain through PackBuffer and UnpackBuffer. Small wrappers turn the pointer-and-length
 * calls into functions on byte vectors: they allocate the bound or a given capacity, call the
 * coder and shrink the result to the returned length. The delta filter and the plane split report
 * problems as result codes, while the run-length coder, the symbol coder and the chain raise
 * ERasterError. Malformed input is written out by hand, since the encoders would not produce it.
 */
#include "engine/raster/compressors.h"
#include "platform/exception.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Repeat(std::uint8_t value, int count)
{
    return Bytes(std::size_t(count), value);
}

// Nested braces in the tables become byte vectors holding those values: {0x03} is one byte of
// value 3, not three bytes.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes Range(int from, int to) // from .. to-1
{
    Bytes b;
    // v is an int so that Range(0, 256) ends; a byte counter would wrap from 255 to 0.
    for (int v = from; v < to; ++v)
        b.push_back(std::uint8_t(v));
    return b;
}

std::string Hex(const Bytes& b)
{
    std::string s;
    for (std::uint8_t v : b) {
        static const char* digits = "0123456789ABCDEF";
        if (!s.empty())
            s += ' ';
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

Bytes RleEncoded(const Bytes& src)
{
    // The encoder refuses a target below its worst case, so the buffer starts at the bound and is
    // then cut to what was written.
    Bytes dst(static_cast<std::size_t>(RleEncodedBound(std::int64_t(src.size()))));
    dst.resize(
        std::size_t(RleEncode(src.data(), std::int64_t(src.size()), dst.data(), std::int64_t(dst.size()))));
    return dst;
}

Bytes RleDecoded(const Bytes& src, std::int64_t capacity = 1 << 16)
{
    // capacity is the hard limit passed to the decoder, which raises when the data would need
    // more. The default of 65536 is ample for the tables here.
    Bytes dst(static_cast<std::size_t>(capacity));
    dst.resize(std::size_t(RleDecode(src.data(), std::int64_t(src.size()), dst.data(), capacity)));
    return dst;
}

Bytes SymbolEncoded(const Bytes& src)
{
    Bytes dst(static_cast<std::size_t>(SymbolEncodedBound(std::int64_t(src.size()))));
    dst.resize(std::size_t(
        SymbolEncode(src.data(), std::int64_t(src.size()), dst.data(), std::int64_t(dst.size()))));
    return dst;
}

Bytes SymbolDecoded(const Bytes& src, std::int64_t capacity = 1 << 16)
{
    Bytes dst(static_cast<std::size_t>(capacity));
    dst.resize(std::size_t(SymbolDecode(src.data(), std::int64_t(src.size()), dst.data(), capacity)));
    return dst;
}

Bytes Unpacked(const Bytes& packed, std::int64_t size)
{
    Bytes out(static_cast<std::size_t>(size));
    UnpackBuffer(packed.data(), std::int64_t(packed.size()), out.data(), size);
    return out;
}

Bytes ToBytes(const QByteArray& a)
{
    return Bytes(a.begin(), a.end());
}

// Delta filter

TEST(DeltaCoder, EncodesDifferencesAndDecodesTheRunningSum)
{
    struct Case {
        Bytes Plain, Coded;
    };
    Bytes squares, odds; // i*i and its differences 2i - 1, modulo 256
    // The difference of neighbouring squares is i*i - (i-1)*(i-1) = 2i - 1. At i = 16 the square
    // wraps to 0, and 0 - 225 is 31 modulo 256, still 2 * 16 - 1.
    for (int i = 0; i < 37; ++i) {
        squares.push_back(std::uint8_t(i * i));
        odds.push_back(std::uint8_t(i == 0 ? 0 : 2 * i - 1));
    }
    const Case cases[] = {
        {{0x61, 0x62, 0x63}, {0x61, 0x01, 0x01}},
        {{0xFF, 0x00, 0x80}, {0xFF, 0x01, 0x80}}, // differences wrap modulo 256
        {{0x00, 0xFF}, {0x00, 0xFF}},
        {{0x07}, {0x07}},
        {squares, odds}, // longer than one block of the vectorised loop
    };
    for (const Case& c : cases) {
        Bytes out(c.Plain.size());
        EXPECT_EQ(DeltaEncode(c.Plain.data(), std::int64_t(c.Plain.size()), out.data()), kCoderOk);
        EXPECT_EQ(out, c.Coded) << Hex(c.Plain);
        // In place, the encoder must keep the original of the byte it has just overwritten. For 61
        // 62 63 the last difference is 63 - 62 = 01; using the coded neighbour 01 would give 62.
        out = c.Plain;
        EXPECT_EQ(DeltaEncode(out.data(), std::int64_t(out.size()), out.data()), kCoderOk);
        EXPECT_EQ(out, c.Coded) << "in place " << Hex(c.Plain);
        Bytes inPlace = c.Coded;
        EXPECT_EQ(DeltaDecode(inPlace.data(), std::int64_t(inPlace.size()), inPlace.data()), kCoderOk);
        EXPECT_EQ(inPlace, c.Plain);
    }
}

TEST(DeltaCoder, ReportsMissingBuffers)
{
    std::uint8_t b[2] = {1, 2};
    EXPECT_EQ(DeltaEncode(nullptr, 2, b), kCoderNoSource);
    EXPECT_EQ(DeltaEncode(b, 2, nullptr), kCoderNoTarget);
    EXPECT_EQ(DeltaDecode(nullptr, 2, b), kCoderNoSource);
    EXPECT_EQ(DeltaDecode(b, 2, nullptr), kCoderNoTarget);
}

// Run-length coder

// A coder's output for an input, checked both ways.
struct CodedCase {
    const char* Name;
    Bytes Plain, Coded;
};

// Runs a table through encoder, decoder and size-only function, which must agree. Default
// arguments are not part of a function pointer's type, so the capacity is spelled out in the call.
template <std::size_t N>
void ExpectByteExact(const CodedCase (&cases)[N], Bytes (*encoded)(const Bytes&),
                     Bytes (*decoded)(const Bytes&, std::int64_t),
                     std::int64_t (*decodedSize)(const std::uint8_t*, std::int64_t))
{
    for (const CodedCase& c : cases) {
        EXPECT_EQ(Hex(encoded(c.Plain)), Hex(c.Coded)) << c.Name;
        EXPECT_EQ(decoded(c.Coded, 1 << 16), c.Plain) << c.Name;
        EXPECT_EQ(decodedSize(c.Coded.data(), std::int64_t(c.Coded.size())), std::int64_t(c.Plain.size()))
            << c.Name;
    }
}

// The count byte is signed. A positive n is followed by n literal bytes; a negative -n repeats the
// next byte n + 1 times, so FE (-2) is a run of 3 and 82 (-126) a run of 127, the longest written.
// When 128 equal bytes remain the writer takes 126, because 127 would leave a single byte over;
// 255 therefore becomes 127 + 126 + 2. Two equal bytes stay literal, yet FF, a run of 2, does
// occur as the rest of a longer run.
const CodedCase kRleCases[] = {
    {"empty", {}, {0x00}},
    {"one byte", {0x61}, {0x01, 0x61}},
    {"two equal bytes stay literal", {0x61, 0x61}, {0x02, 0x61, 0x61}},
    {"two bytes", {0x61, 0x62}, {0x02, 0x61, 0x62}},
    {"run of three", {0x61, 0x61, 0x61}, {0xFE, 0x61}},
    {"run then literal", {0x61, 0x61, 0x61, 0x62}, {0xFE, 0x61, 0x01, 0x62}},
    {"literal then run", {0x62, 0x61, 0x61, 0x61}, {0x01, 0x62, 0xFE, 0x61}},
    {"run of five", Repeat(0x61, 5), {0xFC, 0x61}},
    {"run then a pair", {0x61, 0x61, 0x61, 0x61, 0x62, 0x62}, {0xFD, 0x61, 0x02, 0x62, 0x62}},
    {"pair, run, pair",
     {0x61, 0x61, 0x62, 0x62, 0x62, 0x63, 0x63},
     {0x02, 0x61, 0x61, 0xFE, 0x62, 0x02, 0x63, 0x63}},
    {"run of 127", Repeat(0x61, 127), {0x82, 0x61}},
    {"run of 128 splits 126 + 2", Repeat(0x61, 128), {0x83, 0x61, 0xFF, 0x61}},
    {"run of 129 splits 127 + 2", Repeat(0x61, 129), {0x82, 0x61, 0xFF, 0x61}},
    {"run of 130 splits 127 + 3", Repeat(0x61, 130), {0x82, 0x61, 0xFE, 0x61}},
    {"run of 255 splits 127 + 126 + 2", Repeat(0x61, 255), {0x82, 0x61, 0x83, 0x61, 0xFF, 0x61}},
    {"literal of 128 splits 127 + 1", Range(0, 128), Concat({{0x7F}, Range(0, 127), {0x01, 0x7F}})},
};

TEST(RleCoder, EncodesAndDecodesChunksByteExact)
{
    ExpectByteExact(kRleCases, RleEncoded, RleDecoded, RleDecodedSize);
    // Chunks no writer produces but that are well formed: empty literals, runs of 128.
    EXPECT_EQ(RleDecoded({0x00, 0x00, 0x01, 0x61}), Bytes{0x61});
    EXPECT_EQ(RleDecoded({0x81, 0x61}), Repeat(0x61, 128));
}

TEST(RleCoder, RejectsMalformedChunks)
{
    struct Case {
        const char* Name;
        Bytes Coded;
        std::int64_t Capacity;
    };
    const Case cases[] = {
        {"count -128", {0x80, 0x61}, 1000},
        {"literal cut off", {0x03, 0x61, 0x62}, 1000},
        {"run without its value", {0x01, 0x61, 0xFF}, 1000},
        {"run beyond the target", {0xFE, 0x61}, 2},
        {"literal beyond the target", {0x03, 0x61, 0x62, 0x63}, 2},
    };
    for (const Case& c : cases) {
        Bytes out(static_cast<std::size_t>(c.Capacity));
        EXPECT_THROW(RleDecode(c.Coded.data(), std::int64_t(c.Coded.size()), out.data(), c.Capacity),
                     ERasterError)
            << c.Name;
        // The size-only function has no target to overrun. The two cases with capacity 2 are
        // well-formed chunks of 3 bytes, so it is tried on the malformed ones alone.
        if (c.Capacity == 1000) {
            EXPECT_THROW(RleDecodedSize(c.Coded.data(), std::int64_t(c.Coded.size())), ERasterError)
                << c.Name;
        }
    }
}

TEST(RleCoder, RefusesATargetBelowTheWorstCase)
{
    // Ten different bytes make one literal chunk of 11 bytes, one more than the target holds.
    const Bytes src = Range(0, 10);
    Bytes dst(10);
    EXPECT_THROW(RleEncode(src.data(), 10, dst.data(), 10), ERasterError);
}

// Symbol coder

const CodedCase kSymbolCases[] = {
    // 61 ranks first (two occurrences), 62 second; L = 19, so the table holds 20 entries.
    {"two symbols",
     {0x61, 0x61, 0x62},
     Concat({{0x03, 0, 0, 0, 0x23, 0, 0, 0, 0x22, 0, 0, 0, 0x13},
             {0x61, 0x62},
             Range(2, 20),
             {0x10},    // classes 0, 0, 1
             {0x00},    // empty 4-bit stream
             {0x00}})}, // 1-bit stream: rank 1 - 1
    // Equal counts: scanning from 255 down, 05 is exchanged to the front before 03 is reached.
    {"ties keep the exchange order",
     {0x05, 0x03},
     Concat({{0x02, 0, 0, 0, 0x23, 0, 0, 0, 0x22, 0, 0, 0, 0x13},
             {0x05, 0x03, 0x02, 0x01, 0x04, 0x00},
             Range(6, 20),
             {0x04},
             {0x00},
             {0x00}})},
    // Ranks 0..21: every class; L = 22 is the first unused rank.
    {"all four classes", Range(0, 22),
     Concat({{0x16, 0, 0, 0, 0x36, 0, 0, 0, 0x2D, 0, 0, 0, 0x16},
             Range(0, 23),
             {0x94, 0xAA, 0xAA, 0xAA, 0xEA, 0x0F},                   // classes, 22 div 4 + 1 bytes
             {0x00, 0x01, 0x02},                                     // byte stream: ranks 19..21
             {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x00}, // 4-bit codes of ranks 3..18
             {0x02}})},                                              // 1-bit codes of ranks 1, 2
    {"empty",
     {},
     Concat({{0x00, 0, 0, 0, 0x23, 0, 0, 0, 0x22, 0, 0, 0, 0x13}, Range(0, 20), {0x00}, {0x00}, {0x00}})},
};

TEST(SymbolCoder, EncodesAndDecodesBlocksByteExact)
{
    // A block is the count, the offsets of the 1-bit and 4-bit streams, the last table index L,
    // the table of L + 1 values by rank, 2-bit classes, then byte, 4-bit and 1-bit streams. Class
    // 0 is rank 0 without a code, class 1 ranks 1 and 2, class 2 ranks 3 to 18, class 3 rank minus
    // 19 as a byte. Fields fill from the low end: 0x94 is classes 0, 1, 1, 2. In the 22-symbol
    // case the streams start at 13 + 23 + 6 = 42, 42 + 3 = 45 and 45 + 9 = 54.
    ExpectByteExact(kSymbolCases, SymbolEncoded, SymbolDecoded, SymbolDecodedSize);
}

TEST(SymbolCoder, TableLengthFollowsTheFirstUnusedRankFrom19)
{
    struct Case {
        const char* Name;
        Bytes Plain;
        int Last;
    };
    Bytes all = Range(0, 256);
    std::shuffle(all.begin(), all.end(), std::mt19937(7));
    // L is the number of distinct values, held between 19 and 255: 19 values use ranks 0 to 18,
    // leaving 19 as the first free one, and with 256 values no rank is free.
    const Case cases[] = {
        {"one value", Repeat(9, 50), 19},
        {"19 values", Range(100, 119), 19},
        {"25 values", Range(0, 25), 25},
        {"every value", all, 255},
    };
    for (const Case& c : cases) {
        const Bytes coded = SymbolEncoded(c.Plain);
        EXPECT_EQ(coded[12], c.Last) << c.Name;
        EXPECT_EQ(SymbolDecoded(coded), c.Plain) << c.Name;
    }
}

TEST(SymbolCoder, RoundTripsEveryLengthAndSkew)
{
    std::mt19937 rng(11);
    for (int n = 0; n < 300; ++n) {
        Bytes plain(static_cast<std::size_t>(n));
        const int spread = 1 + n % 40; // from one value to many, so every class and stream fills
        // Factors up to 39 give distinct bytes even after wrapping (37 * 7 = 259 becomes 3), so
        // spread really is the number of possible values.
        for (auto& b : plain)
            b = std::uint8_t(rng() % spread * 7);
        ASSERT_EQ(SymbolDecoded(SymbolEncoded(plain)), plain) << n;
    }
}

// A block whose classes are the given byte, with explicit streams (offsets computed).
Bytes Block(std::uint32_t n, Bytes table, Bytes classes, Bytes byteStream, Bytes nibbles, Bytes bits)
{
    // The fixed part is 13 bytes: three 4-byte fields and L. The start of the byte stream is not
    // stored, as it follows from the table and class lengths. Offsets are written with two bytes,
    // so a block must stay below 65536 bytes, and the table needs at least one entry.
    const std::uint32_t byteStart = std::uint32_t(13 + table.size() + classes.size());
    const std::uint32_t nibbleStart = byteStart + std::uint32_t(byteStream.size());
    const std::uint32_t bitStart = nibbleStart + std::uint32_t(nibbles.size());
    Bytes b = {std::uint8_t(n),
               std::uint8_t(n >> 8),
               std::uint8_t(n >> 16),
               std::uint8_t(n >> 24),
               std::uint8_t(bitStart),
               std::uint8_t(bitStart >> 8),
               0,
               0,
               std::uint8_t(nibbleStart),
               std::uint8_t(nibbleStart >> 8),
               0,
               0,
               std::uint8_t(table.size() - 1)};
    return Concat({b, table, classes, byteStream, nibbles, bits});
}

TEST(SymbolCoder, RejectsHostileBlocks)
{
    struct Case {
        const char* Name;
        Bytes Coded;
        std::int64_t Capacity;
    };
    Bytes farOffset = Block(1, Range(0, 20), {0x01}, {}, {0x00}, {0x00});
    farOffset[4] = 0xFF; // the 1-bit stream beyond the block
    // Capacities are generous except where the target is the point, so the named fault decides. A
    // count of 4000 needs 4000 / 4 + 1 = 1001 class bytes, far more than the block has. With one
    // table entry, 1-bit code 0 already means rank 1. With five entries, 4-bit code 5 means rank 3
    // + 5 = 8, and with twenty, byte FF means rank 19 + 255 = 274.
    const Case cases[] = {
        {"shorter than a header", {0x01, 0, 0, 0, 0, 0}, 100},
        {"count beyond the class stream", Block(4000, Range(0, 20), {0x00}, {}, {0x00}, {0x00}), 100000},
        {"count beyond the target", Block(3, Range(0, 20), {0x00}, {}, {0x00}, {0x00}), 2},
        {"1-bit code beyond a one-entry table", Block(1, {0x61}, {0x01}, {}, {0x00}, {0x00}), 100},
        {"4-bit code beyond the table", Block(1, Range(0, 5), {0x02}, {}, {0x05}, {0x00}), 100},
        {"8-bit code beyond the table", Block(1, Range(0, 20), {0x03}, {0xFF}, {0x00}, {0x00}), 100},
        {"byte stream past the end", Block(4, Range(0, 20), {0xFF, 0x00}, {}, {}, {}), 100},
        {"1-bit stream past the end", farOffset, 100},
    };
    for (const Case& c : cases) {
        Bytes out(static_cast<std::size_t>(c.Capacity));
        EXPECT_THROW(SymbolDecode(c.Coded.data(), std::int64_t(c.Coded.size()), out.data(), c.Capacity),
                     ERasterError)
            << c.Name;
    }
    // The same block with a table long enough decodes.
    EXPECT_EQ(SymbolDecoded(Block(1, Range(0x40, 0x40 + 20), {0x03}, {0x00}, {0x00}, {0x00})),
              Bytes{0x40 + 19});
}

// Plane split

TEST(PlaneSplit, SplitsAndInterleavesWithAnUnchangedTail)
{
    struct Case {
        Bytes Interleaved;
        int Stride;
        Bytes Planar;
    };
    // Seven bytes at stride 3 are two whole pixels, 1 2 3 and 4 5 6: the first bytes of both come
    // first, then the second and third ones, and the leftover 7 keeps its place.
    const Case cases[] = {
        {{1, 2, 3, 4, 5, 6, 7}, 3, {1, 4, 2, 5, 3, 6, 7}},
        {{1, 2, 3, 4, 5, 6, 7, 8}, 4, {1, 5, 2, 6, 3, 7, 4, 8}},
        {{1, 2, 3}, 1, {1, 2, 3}},
        {{1, 2, 3}, 8, {1, 2, 3}}, // no whole pixel: all tail
    };
    for (const Case& c : cases) {
        const auto n = std::int64_t(c.Interleaved.size());
        Bytes planar(c.Interleaved.size());
        ASSERT_EQ(SplitPlanes(c.Interleaved.data(), planar.data(), n, c.Stride), kCoderOk);
        EXPECT_EQ(planar, c.Planar) << c.Stride;
        Bytes back(c.Planar.size());
        ASSERT_EQ(InterleavePlanes(c.Planar.data(), back.data(), n, c.Stride), kCoderOk);
        EXPECT_EQ(back, c.Interleaved);
        Bytes inPlace = c.Interleaved;
        ASSERT_EQ(SplitPlanes(inPlace.data(), inPlace.data(), n, c.Stride), kCoderOk);
        EXPECT_EQ(inPlace, c.Planar);
        ASSERT_EQ(InterleavePlanes(inPlace.data(), inPlace.data(), n, c.Stride), kCoderOk);
        EXPECT_EQ(inPlace, c.Interleaved);
    }
}

TEST(PlaneSplit, RefusesStridesOutside1To8AndMissingBuffers)
{
    Bytes b = {1, 2, 3, 4};
    for (int stride : {0, 9, -1}) {
        EXPECT_EQ(SplitPlanes(b.data(), b.data(), 4, stride), kCoderBadArguments);
        EXPECT_EQ(InterleavePlanes(b.data(), b.data(), 4, stride), kCoderBadArguments);
    }
    EXPECT_EQ(SplitPlanes(nullptr, b.data(), 4, 2), kCoderBadArguments);
    EXPECT_EQ(InterleavePlanes(b.data(), nullptr, 4, 2), kCoderBadArguments);
    // The refused calls had b as source or target, so this shows they returned before writing.
    EXPECT_EQ(b, (Bytes{1, 2, 3, 4}));
}

// The whole chain

TEST(PackChain, PackedBufferSizeIsTheTraditionalWorkSize)
{
    // The three values fit n + n / 4 + 19 with integer division: 100 + 25 + 19 = 144 and 7 + 1 +
    // 19 = 27.
    EXPECT_EQ(PackedBufferSize(0), 19);
    EXPECT_EQ(PackedBufferSize(100), 144);
    EXPECT_EQ(PackedBufferSize(7), 27);
}

TEST(PackChain, PackThenUnpackRestoresEveryLength)
{
    std::mt19937 rng(3);
    // Tries lengths 1 to 64 one by one, where tails and short blocks matter, then goes on in steps
    // of 37.
    for (int n = 1; n <= 600; n += (n < 64 ? 1 : 37)) {
        Bytes plain(static_cast<std::size_t>(n));
        // Smooth ramps with noise and flat stretches, like picture planes.
        for (int i = 0; i < n; ++i)
            plain[std::size_t(i)] = std::uint8_t((i / 9) % 3 == 0 ? 200 : i * 3 + rng() % 4);
        // Packing overwrites its input, so it gets a copy and plain stays intact for the
        // comparison.
        Bytes work = plain;
        const Bytes packed = ToBytes(PackBuffer(work.data(), n));
        ASSERT_EQ(Unpacked(packed, n), plain) << n;
    }
}

TEST(PackChain, NoisyDataRoundTripsAlthoughItGrows)
{
    Bytes plain = Range(0, 256);
    std::shuffle(plain.begin(), plain.end(), std::mt19937(5));
    Bytes work = plain;
    const Bytes packed = ToBytes(PackBuffer(work.data(), 256));
    // Packed data can be longer than its source, so code that handles it must not take the raw
    // size as an upper limit.
    EXPECT_GT(packed.size(), plain.size());
    EXPECT_EQ(Unpacked(packed, 256), plain);
}

TEST(PackChain, PackingDeltaFiltersItsInputInPlace)
{
    Bytes data = {0x61, 0x62, 0x63};
    PackBuffer(data.data(), 3);
    EXPECT_EQ(data, (Bytes{0x61, 0x01, 0x01}));
}

TEST(PackChain, FlatDataShrinksToAFewBytes)
{
    // After the delta filter this is one 0x80 and 1048575 zeros. Runs of at most 127 at two bytes
    // each would still leave about 16500 bytes, so the limit of 4000 also depends on the stages
    // after the run-length coder.
    Bytes flat(1 << 20, 0x80);
    const QByteArray packed = PackBuffer(flat.data(), std::int64_t(flat.size()));
    EXPECT_LT(packed.size(), 4000);
}

TEST(PackChain, UnpackRejectsDataOfAnotherSizeOrMalformedStages)
{
    Bytes plain = Range(0, 40);
    const Bytes packed = ToBytes(PackBuffer(plain.data(), 40));
    // One byte larger than the data, so that even the call claiming 41 bytes stays inside the
    // buffer. The size must match exactly: 39 and 41 are both refused for 40 packed bytes.
    Bytes out(41);
    EXPECT_THROW(UnpackBuffer(packed.data(), std::int64_t(packed.size()), out.data(), 39), ERasterError);
    EXPECT_THROW(UnpackBuffer(packed.data(), std::int64_t(packed.size()), out.data(), 41), ERasterError);
    EXPECT_THROW(UnpackBuffer(packed.data(), std::int64_t(packed.size()) / 2, out.data(), 40), ERasterError);

    // A run-length stage holding the count byte -128, wrapped in a valid outer block.
    const Bytes badRle = SymbolEncoded({0x80, 0x61, 0x00});
    EXPECT_THROW(UnpackBuffer(badRle.data(), std::int64_t(badRle.size()), out.data(), 40), ERasterError);
}

} // namespace
