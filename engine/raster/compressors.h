#pragma once
// The engine's byte packing chain: a delta filter, a run-length coder of the PackBits kind and a
// frequency-ranked symbol coder with 0-, 1-, 4- and 8-bit codes. Pictures in .vzq files and the
// bitmaps that documents keep inside XML nodes are packed by it.
//
// All buffers belong to the caller; counts are bytes. Encoders check that the target holds their
// worst case; decoders check every length the data declares against the buffers and raise
// ERasterError for data that does not fit, so hostile input never reads or writes out of bounds.
#include <QByteArray>
#include <cstdint>
#include <memory>

// An uninitialised work buffer of size bytes (at least one); raises ERasterError when memory runs out.
std::unique_ptr<std::uint8_t[]> NewByteBuffer(std::int64_t size);

// Results of the plain filters (the delta filter and the plane split).
constexpr int kCoderOk = 0;
constexpr int kCoderNoSource = -2;
constexpr int kCoderNoTarget = -3;
constexpr int kCoderBadArguments = -4;

// Dst[i] = Src[i] - Src[i-1] modulo 256 with Src[-1] = 0; Src and Dst are the same buffer or disjoint.
int DeltaEncode(const std::uint8_t* src, std::int64_t count, std::uint8_t* dst);
// The running sum modulo 256, the inverse of DeltaEncode; in place allowed.
int DeltaDecode(const std::uint8_t* src, std::int64_t count, std::uint8_t* dst);

// Worst-case encoded sizes: the buffer an encoder needs for count bytes.
constexpr std::int64_t RleEncodedBound(std::int64_t count)
{
    return count + count / 127 + 1;
}
constexpr std::int64_t SymbolEncodedBound(std::int64_t count)
{
    return count + count / 4 + 272;
}

// Run-length chunks of count bytes into dst (at least RleEncodedBound(count) bytes); returns the
// bytes written. Runs need three equal bytes; counts 0..127 lead literals, -127..-1 a repeated byte.
std::int64_t RleEncode(const std::uint8_t* src, std::int64_t count, std::uint8_t* dst,
                       std::int64_t dstCapacity);
// The number of bytes RleDecode produces from these chunks; raises for malformed chunks.
std::int64_t RleDecodedSize(const std::uint8_t* src, std::int64_t count);
// Expands the chunks of count source bytes into dst; returns the bytes produced. Raises for a
// count byte of -128, a chunk cut off by the end of the source, or output beyond dstCapacity.
std::int64_t RleDecode(const std::uint8_t* src, std::int64_t count, std::uint8_t* dst,
                       std::int64_t dstCapacity);

// A symbol block of count bytes into dst (at least SymbolEncodedBound(count) bytes); returns its size.
std::int64_t SymbolEncode(const std::uint8_t* src, std::int64_t count, std::uint8_t* dst,
                          std::int64_t dstCapacity);
// The symbol count N a block declares, after checking that the block can hold N symbol classes,
// so that N may be allocated.
std::int64_t SymbolDecodedSize(const std::uint8_t* src, std::int64_t srcCount);
// Decodes a symbol block of srcCount bytes into dst; returns N. Raises when N exceeds dstCapacity,
// a code stream lies outside the block or a code points beyond the stored table.
std::int64_t SymbolDecode(const std::uint8_t* src, std::int64_t srcCount, std::uint8_t* dst,
                          std::int64_t dstCapacity);

// DeltaEncode of data in place, then SymbolEncode into dst.
std::int64_t DeltaEncodeSymbols(std::uint8_t* data, std::int64_t count, std::uint8_t* dst,
                                std::int64_t dstCapacity);
// SymbolDecode into dst, then DeltaDecode of dst in place.
std::int64_t SymbolDecodeDelta(const std::uint8_t* src, std::int64_t srcCount, std::uint8_t* dst,
                               std::int64_t dstCapacity);

// N + N div 4 + 19: the work buffer size callers traditionally give N data bytes. Smaller than the
// encoders' worst cases for small or noisy data, so it is not a safe bound on its own.
constexpr std::int64_t PackedBufferSize(std::int64_t n)
{
    return n + n / 4 + 19;
}

// Interleaved to planar: with P = count div stride, dst[k*P + i] = src[i*stride + k]; the last
// count - stride*P bytes follow unchanged. src may be dst. kCoderBadArguments when stride lies
// outside 1..8, a buffer is missing or count is negative.
int SplitPlanes(const std::uint8_t* src, std::uint8_t* dst, std::int64_t count, int stride);
// The inverse of SplitPlanes, with the same tail rule and results.
int InterleavePlanes(const std::uint8_t* src, std::uint8_t* dst, std::int64_t count, int stride);

// The whole chain: DeltaEncodeSymbols (changing data in place), RleEncode, SymbolEncode.
QByteArray PackBuffer(std::uint8_t* data, std::int64_t count);
// The inverse chain into target, which must receive exactly targetCount bytes; raises ERasterError
// when the packed data is malformed or decodes to another size. Work buffers grow only as far as
// the data has proved it decodes.
void UnpackBuffer(const std::uint8_t* packed, std::int64_t packedCount, std::uint8_t* target,
                  std::int64_t targetCount);
// The same into a new buffer of targetCount bytes, allocated only once the data has shown that it
// decodes to that many bytes.
std::unique_ptr<std::uint8_t[]> UnpackBuffer(const std::uint8_t* packed, std::int64_t packedCount,
                                             std::int64_t targetCount);
