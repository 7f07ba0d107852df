#pragma once
// Small pieces the codecs share: the decode size check, handing decoded pixels to the caller's
// bitmap, and a bridge that lets C callbacks use a stream without letting exceptions cross C frames.
#include "platform/bitmap32.h"
#include "platform/stream.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <exception>

namespace raster {

// Raises ERasterError when a decoder's picture of width x height may not be allocated.
void CheckDecodeSize(std::int64_t width, std::int64_t height);

// A resolution in dots per inch as whole pixels per metre (0 for none), within what a 32-bit field holds.
std::uint32_t PixelsPerMetre(double dotsPerInch);

// Stream access for codec callbacks: never throws, keeps the first failure for RethrowError.
class StreamBridge {
public:
    explicit StreamBridge(plat::Stream& stream) : FStream(stream) {}

    // Bytes read, fewer at the end of the stream or after a failure.
    std::size_t Read(void* buffer, std::size_t count) noexcept;
    bool Write(const void* buffer, std::size_t count) noexcept;
    bool Failed() const { return bool(FError); }
    // Raises the kept failure, if any.
    void RethrowError() const;
    plat::Stream& Target() { return FStream; }

private:
    plat::Stream& FStream;
    std::exception_ptr FError;
};

// One colour channel described by a bit mask, scaled to 0..255.
struct MaskChannel {
    std::uint32_t Mask = 0;
    int Shift = 0;
    std::uint32_t Max = 0;

    explicit MaskChannel(std::uint32_t mask) : Mask(mask)
    {
        if (mask) {
            Shift = std::countr_zero(mask);
            Max = mask >> Shift;
        }
    }
    unsigned Get(std::uint32_t v) const
    {
        return Max ? unsigned((std::uint64_t((v & Mask) >> Shift) * 255 + Max / 2) / Max) : 0;
    }
};

} // namespace raster
