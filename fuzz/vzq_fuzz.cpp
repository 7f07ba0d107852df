// Decodes the input as a .vzq picture (full size and reduced), feeds it to the byte decoders as
// packed data, and round-trips the encoders on it; a mismatch traps.
#include "engine/raster/compressors.h"
#include "engine/raster/vzq_codec.h"
#include "platform/exception.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void DecodePicture(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (QPoint maxSize : {QPoint(0, 0), QPoint(7, 5)}) {
        plat::MemoryStream stream(bytes);
        TBitmap32 bitmap;
        TVzqCodec codec;
        try {
            codec.Load(&stream, bitmap, int(size % 3), maxSize);
        } catch (const ERasterError&) {
        }
    }
}

void DecodeAsCoderInput(const std::uint8_t* data, std::size_t size)
{
    const auto n = std::int64_t(size);
    Bytes out(4 * size + 64);
    const auto capacity = std::int64_t(out.size());
    try {
        RleDecode(data, n, out.data(), capacity);
    } catch (const ERasterError&) {
    }
    try {
        SymbolDecode(data, n, out.data(), capacity);
    } catch (const ERasterError&) {
    }
    try {
        UnpackBuffer(data, n, out.data(), std::int64_t(size));
    } catch (const ERasterError&) {
    }
}

// The encoders' cost grows with the number of distinct bytes (the symbol coder ranks all 256), not
// their paths: a short prefix reaches them all.
constexpr std::size_t kRoundTripBytes = 64;

void RoundTripCoders(const std::uint8_t* data, std::size_t size)
{
    size = std::min(size, kRoundTripBytes);
    const auto n = std::int64_t(size);
    const Bytes plain(data, data + size);

    Bytes rle(std::size_t(RleEncodedBound(n)));
    const std::int64_t rleSize = RleEncode(plain.data(), n, rle.data(), std::int64_t(rle.size()));
    Bytes back(size + 1);
    Check(RleDecode(rle.data(), rleSize, back.data(), n) == n);
    Check(std::equal(plain.begin(), plain.end(), back.begin()));

    Bytes block(std::size_t(SymbolEncodedBound(n)));
    const std::int64_t blockSize = SymbolEncode(plain.data(), n, block.data(), std::int64_t(block.size()));
    Check(SymbolDecode(block.data(), blockSize, back.data(), n) == n);
    Check(std::equal(plain.begin(), plain.end(), back.begin()));

    Bytes work = plain;
    const QByteArray packed = PackBuffer(work.data(), n);
    UnpackBuffer(reinterpret_cast<const std::uint8_t*>(packed.constData()), packed.size(), back.data(), n);
    Check(std::equal(plain.begin(), plain.end(), back.begin()));

    if (size == 0)
        return; // the plane split refuses missing buffers
    const int stride = 1 + int(size % 8);
    Check(SplitPlanes(plain.data(), work.data(), n, stride) == kCoderOk);
    Check(InterleavePlanes(work.data(), work.data(), n, stride) == kCoderOk);
    Check(work == plain);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DecodePicture(data, size);
    DecodeAsCoderInput(data, size);
    RoundTripCoders(data, size);
    return 0;
}
