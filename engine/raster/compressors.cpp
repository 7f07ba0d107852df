/*
 * Byte coders that work on caller-supplied buffers, and a packer that chains them. Packing takes
 * differences of neighbouring bytes, codes them by frequency rank, run-length codes that result
 * and rank-codes it once more; unpacking runs the stages backwards. The encoders demand a
 * worst-case target up front and then write without further checks, while the decoders check
 * declared sizes and stream positions before reading. The delta and plane functions report bad
 * arguments by return code, whereas the other coders raise ERasterError.
 */
#include "engine/raster/compressors.h"

#include "platform/exception.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <numeric>
#include <utility>

using std::int64_t;
using std::uint8_t;

namespace {

// Three little-endian 32-bit values and one byte. The table of L + 1 byte values follows directly.
constexpr int kSymbolHeaderSize = 13; // N, two stream offsets, L

[[noreturn]] void Fail(const QString& message)
{
    throw ERasterError(message);
}

void CheckCount(int64_t count)
{
    if (count < 0)
        Fail(QStringLiteral("Invalid byte count %1").arg(count));
}

// A null pointer is accepted as long as the count is 0.
void CheckSource(const uint8_t* src, int64_t count)
{
    CheckCount(count);
    if (!src && count > 0)
        Fail(QStringLiteral("Coder source not assigned"));
}

void CheckTarget(const uint8_t* dst, int64_t capacity)
{
    if (!dst && capacity > 0)
        Fail(QStringLiteral("Coder target not assigned"));
}

// This one test against the worst case is what allows the encoders to advance their output
// pointers unchecked.
void CheckEncodeArgs(const uint8_t* src, int64_t count, const uint8_t* dst, int64_t capacity, int64_t needed)
{
    CheckSource(src, count);
    CheckTarget(dst, capacity);
    if (capacity < needed)
        Fail(QStringLiteral("Coder target of %1 bytes is smaller than the %2 bytes needed")
                 .arg(capacity)
                 .arg(needed));
}

std::uint32_t GetUInt32(const uint8_t* p)
{
    // Assembling single bytes works at any alignment and on any host byte order. The widening
    // before the shift matters for p[3], which could otherwise shift into the sign bit of an int.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

void PutUInt32(uint8_t* p, std::uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

// Code class of a rank: 0 for rank 0, 1 for ranks 1-2, 2 for ranks 3-18, 3 for the rest.
constexpr unsigned RankClass(unsigned rank)
{
    // The classes hold 1, 2, 16 and up to 237 ranks, so besides the 2-bit class a symbol costs 0,
    // 1, 4 or 8 more bits.
    return rank == 0 ? 0 : rank <= 2 ? 1 : rank <= 18 ? 2 : 3;
}

// For every class byte, how many of its four 2-bit classes are 1, 2 and 3.
struct ClassCounts {
    uint8_t Count[4];
};
// Byte 27 is 00 01 10 11 in binary and so counts one symbol of each class. SymbolDecode uses this
// to total four symbols per lookup.
constexpr std::array<ClassCounts, 256> kClassCounts = [] {
    std::array<ClassCounts, 256> table{};
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned k = 0; k < 4; ++k)
            ++table[b].Count[(b >> (2 * k)) & 3];
    return table;
}();

// Literal chunks for src[from .. to-1].
uint8_t* PutLiterals(const uint8_t* src, int64_t from, int64_t to, uint8_t* out)
{
    while (from < to) {
        // The count byte is signed and positive for literals, hence at most 127: 300 bytes become
        // chunks of 127, 127 and 46. An empty range writes nothing.
        const int64_t m = std::min<int64_t>(to - from, 127);
        *out++ = uint8_t(m);
        std::memcpy(out, src + from, std::size_t(m));
        out += m;
        from += m;
    }
    return out;
}

// Run chunks for k copies of value; never leaves a single byte for a last chunk.
uint8_t* PutRun(int64_t k, uint8_t value, uint8_t* out)
{
    while (k > 0) {
        // A last chunk of one byte would get the count byte 1 - 1 = 0, which reads back as an
        // empty literal. So 128 copies are split into 126 and 2. The caller must pass a k of at
        // least 2.
        int64_t m = std::min<int64_t>(k, 127);
        if (k - m == 1)
            --m;
        *out++ = uint8_t(1 - m);
        *out++ = value;
        k -= m;
    }
    return out;
}

// Walks the chunks of src, calling literal(offset, length) and run(value, length) for each; raises
// for a chunk the source cuts off and for the count byte -128.
template <typename Literal, typename Run>
void WalkRleChunks(const uint8_t* src, int64_t count, Literal literal, Run run)
{
    int64_t i = 0;
    while (i < count) {
        // As a signed value, 0 to 127 announces that many literal bytes and -1 to -127 a run of 2
        // to 128: 0xFD is -3, a run of 4. A 0 is a valid empty literal, and is how RleEncode
        // stores empty input.
        const auto c = std::int8_t(src[i++]);
        if (c >= 0) {
            if (c > count - i)
                Fail(QStringLiteral("Run-length data ends inside a chunk at offset %1").arg(i - 1));
            literal(i, int64_t(c));
            i += c;
        } else {
            if (c == -128)
                Fail(QStringLiteral("Run-length count -128 at offset %1").arg(i - 1));
            if (i >= count)
                Fail(QStringLiteral("Run-length data ends inside a chunk at offset %1").arg(i - 1));
            run(src[i++], int64_t(1 - c));
        }
    }
}

// The start positions are offsets from the beginning of the block.
struct SymbolLayout {
    int64_t Count = 0; // N
    unsigned Last = 0; // L
    int64_t ClassStart = 0;
    int64_t ByteStart = 0; // the byte stream, right after the class stream
    int64_t NibbleStart = 0;
    int64_t BitStart = 0;
};

SymbolLayout ReadSymbolLayout(const uint8_t* src, int64_t srcCount)
{
    // Even a block for no symbols has the header and at least one table entry.
    if (srcCount < kSymbolHeaderSize + 1)
        Fail(QStringLiteral("Symbol block of %1 bytes is too short").arg(srcCount));
    SymbolLayout s;
    s.Count = GetUInt32(src);
    s.BitStart = GetUInt32(src + 4);
    s.NibbleStart = GetUInt32(src + 8);
    s.Last = src[12];
    s.ClassStart = kSymbolHeaderSize + int64_t(s.Last) + 1;
    // The class stream takes Count / 4 + 1 bytes, one spare when Count is a multiple of 4. With L
    // = 19 and 10 symbols it starts at 13 + 20 = 33 and the byte stream at 33 + 2 + 1 = 36.
    s.ByteStart = s.ClassStart + s.Count / 4 + 1;
    // From here on the table and the class stream are known to lie inside the source. The other
    // three streams can be checked only after the classes have been counted.
    if (s.ByteStart > srcCount)
        Fail(QStringLiteral("Symbol block of %1 bytes cannot hold %2 symbols").arg(srcCount).arg(s.Count));
    return s;
}

// An empty stream may start exactly at the end of the block.
void CheckStream(int64_t start, int64_t length, int64_t srcCount, const char* name)
{
    if (start > srcCount || length > srcCount - start)
        Fail(QStringLiteral("Symbol block's %1 stream (%2 bytes at offset %3) lies outside its %4 bytes")
                 .arg(QLatin1String(name))
                 .arg(length)
                 .arg(start)
                 .arg(srcCount));
}

[[noreturn]] void CodeBeyondTable(int64_t index, unsigned rank, unsigned last)
{
    Fail(QStringLiteral("Symbol %1 has code %2 beyond the table of %3 entries")
             .arg(index)
             .arg(rank)
             .arg(last + 1));
}

} // namespace

// The contents are uninitialised. Sizes of 0 or less still get one byte, so the pointer is not
// null even for empty data. A failed allocation surfaces as ERasterError.
std::unique_ptr<uint8_t[]> NewByteBuffer(int64_t size)
{
    try {
        return std::make_unique_for_overwrite<uint8_t[]>(std::size_t(std::max<int64_t>(size, 1)));
    } catch (const std::bad_alloc&) {
        Fail(QStringLiteral("Out of memory for a buffer of %1 bytes").arg(size));
    }
}

// The first byte is kept, as its predecessor counts as 0, and differences wrap modulo 256: 10, 12,
// 11 becomes 10, 2, 255.
int DeltaEncode(const uint8_t* src, int64_t count, uint8_t* dst)
{
    if (!src)
        return kCoderNoSource;
    if (!dst)
        return kCoderNoTarget;
    // Blocks of 16 loaded before they are stored work in place too, and the fixed-size inner
    // loop vectorises.
    uint8_t prev = 0;
    int64_t i = 0;
    for (; i + 16 <= count; i += 16) {
        uint8_t cur[16], before[16];
        std::memcpy(cur, src + i, 16);
        before[0] = prev;
        std::memcpy(before + 1, cur, 15);
        // Carries the last source byte over to the next block, since in place the store below
        // overwrites it.
        prev = cur[15];
        for (int k = 0; k < 16; ++k)
            cur[k] = uint8_t(cur[k] - before[k]);
        std::memcpy(dst + i, cur, 16);
    }
    for (; i < count; ++i) {
        const uint8_t c = src[i];
        dst[i] = uint8_t(c - prev);
        prev = c;
    }
    return kCoderOk;
}

int DeltaDecode(const uint8_t* src, int64_t count, uint8_t* dst)
{
    if (!src)
        return kCoderNoSource;
    if (!dst)
        return kCoderNoTarget;
    // The running sum wraps modulo 256 and so undoes the encoder: 10, 2, 255 gives 10, 12, 11.
    // Each source byte is read before its position is written, so src and dst may be the same
    // buffer.
    uint8_t sum = 0;
    for (int64_t i = 0; i < count; ++i) {
        sum = uint8_t(sum + src[i]);
        dst[i] = sum;
    }
    return kCoderOk;
}

int64_t RleEncode(const uint8_t* src, int64_t count, uint8_t* dst, int64_t dstCapacity)
{
    CheckEncodeArgs(src, count, dst, dstCapacity, RleEncodedBound(count));
    uint8_t* out = dst;
    // Too short for a run of three. Empty input still yields one byte, the count 0.
    if (count < 3) {
        *out++ = uint8_t(count);
        if (count > 0)
            std::memcpy(out, src, std::size_t(count));
        return count + 1;
    }
    // Bytes from start up to i are pending, either as literals or as one run. For 5, 5, 5, 5, 7
    // the run opens at i = 2, closes at i = 4 as 0xFD 5, and the rest goes out as 1 7.
    int64_t start = 0; // first byte not yet written
    bool inRun = false;
    for (int64_t i = 2; i < count; ++i) {
        // A run opens at the third equal byte, so pairs stay among the literals. The pending
        // literals then end at i - 2, where the run began.
        if (src[i - 2] == src[i - 1] && src[i - 1] == src[i]) {
            if (!inRun) {
                out = PutLiterals(src, start, i - 2, out);
                start = i - 2;
                inRun = true;
            }
        } else if (inRun) {
            out = PutRun(i - start, src[i - 1], out);
            start = i;
            inRun = false;
        }
    }
    if (!inRun || count - start == 1)
        out = PutLiterals(src, start, count, out);
    else
        out = PutRun(count - start, src[count - 1], out);
    return out - dst;
}

// Walks all chunks without writing, so malformed data raises here, before a caller allocates the
// output.
int64_t RleDecodedSize(const uint8_t* src, int64_t count)
{
    CheckSource(src, count);
    int64_t size = 0;
    WalkRleChunks(
        src, count, [&](int64_t, int64_t n) { size += n; }, [&](uint8_t, int64_t n) { size += n; });
    return size;
}

int64_t RleDecode(const uint8_t* src, int64_t count, uint8_t* dst, int64_t dstCapacity)
{
    CheckSource(src, count);
    CheckTarget(dst, dstCapacity);
    int64_t o = 0;
    // Tested before each chunk is written, so the output stays within its capacity even if the
    // caller did not ask for the size first.
    auto room = [&](int64_t n) {
        if (n > dstCapacity - o)
            Fail(QStringLiteral("Run-length output exceeds its %1 bytes").arg(dstCapacity));
    };
    WalkRleChunks(
        src, count,
        [&](int64_t at, int64_t n) {
            room(n);
            std::memcpy(dst + o, src + at, std::size_t(n));
            o += n;
        },
        [&](uint8_t value, int64_t n) {
            room(n);
            std::memset(dst + o, value, std::size_t(n));
            o += n;
        });
    return o;
}

// Values are ranked by frequency, so the most frequent one costs just its 2-bit class. The extra
// bits go to separate streams by class, whose sizes follow from the counts before anything is
// written.
int64_t SymbolEncode(const uint8_t* src, int64_t count, uint8_t* dst, int64_t dstCapacity)
{
    CheckEncodeArgs(src, count, dst, dstCapacity, SymbolEncodedBound(count));

    // Four tables let the counting loop run without store-to-load stalls on repeated bytes.
    std::array<std::array<int64_t, 256>, 4> tally{};
    int64_t i = 0;
    for (; i + 4 <= count; i += 4) {
        ++tally[0][src[i]];
        ++tally[1][src[i + 1]];
        ++tally[2][src[i + 2]];
        ++tally[3][src[i + 3]];
    }
    for (; i < count; ++i)
        ++tally[0][src[i]];
    std::array<int64_t, 256> freq;
    for (int v = 0; v < 256; ++v)
        freq[v] = tally[0][v] + tally[1][v] + tally[2][v] + tally[3][v];

    // This exchange order decides the ranks of equal counts; decoders only need the stored table,
    // but the bytes written must stay the same.
    std::array<uint8_t, 256> order;
    std::iota(order.begin(), order.end(), 0);
    // On leaving this loop, order maps a rank to its byte value, the most frequent first.
    for (int a = 0; a < 255; ++a) {
        for (int b = 255; b > a; --b)
            if (freq[order[a]] < freq[order[b]])
                std::swap(order[a], order[b]);
        if (freq[order[a]] == 0)
            break; // position a holds the largest count left: no later exchange can happen
    }

    // L is the first unused rank from 19 on, or 255 if there is none, so the table has at least 20
    // entries. Five distinct values give L = 19.
    unsigned last = 255;
    for (unsigned r = 19; r < 256; ++r)
        if (freq[order[r]] == 0) {
            last = r;
            break;
        }

    std::array<uint8_t, 256> rank;
    int64_t perClass[4] = {};
    for (unsigned r = 0; r < 256; ++r) {
        // rank is the inverse of order and is what the coding loop looks up.
        rank[order[r]] = uint8_t(r);
        perClass[RankClass(r)] += freq[order[r]];
    }

    // Ten bytes made of five values occurring 3, 2, 2, 2 and 1 times put 3, 4 and 3 symbols in
    // classes 0, 1 and 2. With L = 19 the classes start at 33, the empty byte stream and the
    // nibbles at 36, the bits at 38, and the block ends at 39.
    const int64_t classStart = kSymbolHeaderSize + int64_t(last) + 1;
    const int64_t byteStart = classStart + count / 4 + 1;
    const int64_t nibbleStart = byteStart + perClass[3];
    const int64_t bitStart = nibbleStart + perClass[2] / 2 + 1;
    const int64_t end = bitStart + perClass[1] / 8 + 1;
    // The header has 32 bits for the count and each offset, so larger values would be cut off
    // silently.
    if (count > std::numeric_limits<std::uint32_t>::max() || end > std::numeric_limits<std::uint32_t>::max())
        Fail(QStringLiteral("Too much data for a symbol block: %1 bytes").arg(count));

    PutUInt32(dst, std::uint32_t(count));
    // The bit offset comes before the nibble offset in the header, opposite to the order of the
    // streams themselves. ReadSymbolLayout relies on this.
    PutUInt32(dst + 4, std::uint32_t(bitStart));
    PutUInt32(dst + 8, std::uint32_t(nibbleStart));
    dst[12] = uint8_t(last);
    std::memcpy(dst + kSymbolHeaderSize, order.data(), last + 1);
    // The class, nibble and bit streams are filled by OR and must start out as 0. The byte stream
    // between them is assigned whole bytes and needs no clearing.
    std::memset(dst + classStart, 0, std::size_t(byteStart - classStart));
    std::memset(dst + nibbleStart, 0, std::size_t(end - nibbleStart));

    uint8_t* classes = dst + classStart;
    uint8_t* bytes = dst + byteStart;
    uint8_t* nibbles = dst + nibbleStart;
    uint8_t* bits = dst + bitStart;
    int64_t nibbleCount = 0;
    int64_t bitCount = 0;
    for (i = 0; i < count; ++i) {
        const unsigned r = rank[src[i]];
        const unsigned c = RankClass(r);
        // The first of four symbols takes the lowest two bits; bits and nibbles also fill their
        // bytes from the low end.
        classes[i >> 2] |= uint8_t(c << ((i & 3) * 2));
        switch (c) {
        case 0:
            break;
        case 1:
            bits[bitCount >> 3] |= uint8_t((r - 1) << (bitCount & 7));
            ++bitCount;
            break;
        case 2:
            nibbles[nibbleCount >> 1] |= uint8_t((r - 3) << ((nibbleCount & 1) * 4));
            ++nibbleCount;
            break;
        default:
            *bytes++ = uint8_t(r - 19);
            break;
        }
    }
    return end;
}

// Returns the count the header declares after checking just the table and class stream, so a
// caller should bound it before allocating.
int64_t SymbolDecodedSize(const uint8_t* src, int64_t srcCount)
{
    CheckSource(src, srcCount);
    return ReadSymbolLayout(src, srcCount).Count;
}

int64_t SymbolDecode(const uint8_t* src, int64_t srcCount, uint8_t* dst, int64_t dstCapacity)
{
    CheckSource(src, srcCount);
    CheckTarget(dst, dstCapacity);
    const SymbolLayout s = ReadSymbolLayout(src, srcCount);
    if (s.Count > dstCapacity)
        Fail(QStringLiteral("Symbol block of %1 symbols exceeds its target of %2 bytes")
                 .arg(s.Count)
                 .arg(dstCapacity));

    const uint8_t* classes = src + s.ClassStart;
    const int64_t fullBytes = s.Count / 4;
    int64_t perClass[4] = {};
    // Counting the classes first gives the exact length of each stream. One check per stream then
    // covers all reads in the decoding loop.
    for (int64_t b = 0; b < fullBytes; ++b)
        for (int c = 1; c < 4; ++c)
            perClass[c] += kClassCounts[classes[b]].Count[c];
    // The last, partial class byte is counted symbol by symbol, because its unused positions must
    // not add to the totals.
    for (int64_t k = fullBytes * 4; k < s.Count; ++k)
        ++perClass[(classes[fullBytes] >> ((k & 3) * 2)) & 3];
    CheckStream(s.ByteStart, perClass[3], srcCount, "byte");
    // Rounds up to the bytes really read, which can be one less than the encoder reserves.
    CheckStream(s.NibbleStart, (perClass[2] + 1) / 2, srcCount, "4-bit");
    CheckStream(s.BitStart, (perClass[1] + 7) / 8, srcCount, "1-bit");

    const uint8_t* table = src + kSymbolHeaderSize;
    const uint8_t* bytes = src + s.ByteStart;
    const uint8_t* nibbles = src + s.NibbleStart;
    const uint8_t* bits = src + s.BitStart;
    int64_t nibbleCount = 0;
    int64_t bitCount = 0;
    for (int64_t i = 0; i < s.Count; ++i) {
        const uint8_t classByte = classes[i >> 2];
        // A zero class byte stands for four symbols of rank 0. The test on i + 4 keeps a partial
        // last group from writing past Count, and the loop's own increment supplies the fourth
        // step.
        if (classByte == 0 && (i & 3) == 0 && i + 4 <= s.Count) {
            std::memset(dst + i, table[0], 4); // the common case of smooth data
            i += 3;
            continue;
        }
        unsigned r;
        switch ((classByte >> ((i & 3) * 2)) & 3) {
        case 0:
            r = 0;
            break;
        case 1:
            r = 1 + ((bits[bitCount >> 3] >> (bitCount & 7)) & 1);
            ++bitCount;
            break;
        case 2:
            r = 3 + ((nibbles[nibbleCount >> 1] >> ((nibbleCount & 1) * 4)) & 15);
            ++nibbleCount;
            break;
        default:
            r = 19 + unsigned(*bytes++);
            break;
        }
        // A class 3 code can reach 19 + 255 = 274, while the table ends at rank Last.
        if (r > s.Last)
            CodeBeyondTable(i, r, s.Last);
        dst[i] = table[r];
    }
    return s.Count;
}

// Replaces data with its differences, so the caller loses the original bytes. The arguments are
// checked first, which leaves data unchanged if the target is too small.
int64_t DeltaEncodeSymbols(uint8_t* data, int64_t count, uint8_t* dst, int64_t dstCapacity)
{
    CheckEncodeArgs(data, count, dst, dstCapacity, SymbolEncodedBound(count));
    if (data)
        DeltaEncode(data, count, data);
    return SymbolEncode(data, count, dst, dstCapacity);
}

// Both steps use dst: the differences are decoded into it and then summed in place, with no second
// buffer.
int64_t SymbolDecodeDelta(const uint8_t* src, int64_t srcCount, uint8_t* dst, int64_t dstCapacity)
{
    const int64_t n = SymbolDecode(src, srcCount, dst, dstCapacity);
    DeltaDecode(dst, n, dst);
    return n;
}

namespace {

// Splitting gathers byte k of each group into plane k, and interleaving reverses that. With a
// stride of 3, a0 b0 c0 a1 b1 c1 t becomes a0 a1 b0 b1 c0 c1 t, where the incomplete group t stays
// at the end.
template <bool Split> int MovePlanes(const uint8_t* src, uint8_t* dst, int64_t count, int stride)
{
    if (stride < 1 || stride > 8 || !src || !dst || count < 0)
        return kCoderBadArguments;
    std::unique_ptr<uint8_t[]> copy;
    const auto s0 = reinterpret_cast<std::uintptr_t>(src);
    const auto d0 = reinterpret_cast<std::uintptr_t>(dst);
    // Overlapping ranges, including src equal to dst, are read from a copy, because the scattered
    // writes would destroy bytes still to be read. Allocating that copy can raise ERasterError
    // despite the return codes.
    if (count > 0 && s0 < d0 + std::uintptr_t(count) && d0 < s0 + std::uintptr_t(count)) {
        copy = NewByteBuffer(count);
        std::memcpy(copy.get(), src, std::size_t(count));
        src = copy.get();
    }
    const int64_t p = count / stride;
    for (int64_t i = 0; i < p; ++i)
        for (int k = 0; k < stride; ++k) {
            if constexpr (Split)
                dst[k * p + i] = src[i * stride + k];
            else
                dst[i * stride + k] = src[k * p + i];
        }
    const int64_t tail = count - p * stride;
    if (tail > 0)
        std::memmove(dst + p * stride, src + p * stride, std::size_t(tail));
    return kCoderOk;
}

} // namespace

int SplitPlanes(const uint8_t* src, uint8_t* dst, int64_t count, int stride)
{
    return MovePlanes<true>(src, dst, count, stride);
}

int InterleavePlanes(const uint8_t* src, uint8_t* dst, int64_t count, int stride)
{
    return MovePlanes<false>(src, dst, count, stride);
}

// Overwrites data with its differences while packing. Each stage's bound is computed from the
// previous bound, so the buffers suffice for input of any content.
QByteArray PackBuffer(uint8_t* data, int64_t count)
{
    CheckCount(count);
    const int64_t deltaSize = SymbolEncodedBound(count);
    const int64_t rleSize = RleEncodedBound(deltaSize);
    const int64_t finalSize = SymbolEncodedBound(rleSize);
    if (finalSize > std::numeric_limits<qsizetype>::max() / 2)
        Fail(QStringLiteral("Too much data to pack: %1 bytes").arg(count));
    // The two work buffers: the final result is written into the first, as the decoder expects.
    QByteArray a(qsizetype(finalSize), Qt::Uninitialized);
    auto* pa = reinterpret_cast<uint8_t*>(a.data());
    std::unique_ptr<uint8_t[]> b = NewByteBuffer(rleSize);
    const int64_t n = DeltaEncodeSymbols(data, count, pa, finalSize);
    // Once the runs are in b, the first symbol block in pa is no longer needed and the last stage
    // can overwrite it.
    const int64_t m = RleEncode(pa, n, b.get(), rleSize);
    const int64_t k = SymbolEncode(b.get(), m, pa, finalSize);
    a.truncate(qsizetype(k));
    return a;
}

namespace {

// targetFor(n) gives the buffer for the final n bytes once the data has declared exactly that many.
template <typename TargetFor>
void Unpack(const uint8_t* packed, int64_t packedCount, int64_t targetCount, TargetFor targetFor)
{
    CheckSource(packed, packedCount);
    CheckCount(targetCount);
    // Each stage may hold at most what the encoder could have produced from targetCount bytes.
    const int64_t deltaBound = SymbolEncodedBound(targetCount);
    // Applying the bounds in the same order as PackBuffer gives the largest size each intermediate
    // block can have.
    const int64_t rleBound = RleEncodedBound(deltaBound);

    const int64_t rleSize = SymbolDecodedSize(packed, packedCount);
    // Compared before allocating, so a damaged header cannot request a buffer out of proportion to
    // the expected output.
    if (rleSize > rleBound)
        Fail(QStringLiteral("Packed data declares %1 bytes, more than %2 bytes can yield")
                 .arg(rleSize)
                 .arg(targetCount));
    std::unique_ptr<uint8_t[]> rle = NewByteBuffer(rleSize);
    SymbolDecode(packed, packedCount, rle.get(), rleSize);

    const int64_t deltaSize = RleDecodedSize(rle.get(), rleSize);
    if (deltaSize > deltaBound)
        Fail(QStringLiteral("Packed data expands to %1 bytes, more than %2 bytes can yield")
                 .arg(deltaSize)
                 .arg(targetCount));
    std::unique_ptr<uint8_t[]> delta = NewByteBuffer(deltaSize);
    RleDecode(rle.get(), rleSize, delta.get(), deltaSize);
    // Frees the run-length data before the final buffer is requested, which lowers the peak memory
    // use.
    rle.reset();

    const int64_t n = SymbolDecodedSize(delta.get(), deltaSize);
    // The size must match exactly, and it is tested before targetFor runs, so a mismatch neither
    // allocates nor writes the target.
    if (n != targetCount)
        Fail(QStringLiteral("Packed data holds %1 bytes, %2 expected").arg(n).arg(targetCount));
    SymbolDecodeDelta(delta.get(), deltaSize, targetFor(n), targetCount);
}

} // namespace

// An error in the last stage can leave target partly written; errors found earlier leave it
// untouched.
void UnpackBuffer(const uint8_t* packed, int64_t packedCount, uint8_t* target, int64_t targetCount)
{
    CheckTarget(target, targetCount);
    Unpack(packed, packedCount, targetCount, [&](int64_t) { return target; });
}

// The buffer is allocated after the sizes have been checked and is released if decoding then
// raises. A targetCount of 0 still returns a non-null pointer.
std::unique_ptr<uint8_t[]> UnpackBuffer(const uint8_t* packed, int64_t packedCount, int64_t targetCount)
{
    std::unique_ptr<uint8_t[]> target;
    Unpack(packed, packedCount, targetCount, [&](int64_t n) {
        target = NewByteBuffer(n);
        return target.get();
    });
    return target;
}
