#pragma once
// Small pieces the codecs share: the decode size check, handing decoded pixels to the caller's
// bitmap, and a bridge that lets C callbacks use a stream without letting exceptions cross C frames.
#include "platform/bitmap32.h"
#include "platform/stream.h"

#include <cstddef>
#include <cstdint>
#include <exception>

namespace raster {

// Raises ERasterError when a decoder's picture of width x height may not be allocated.
void CheckDecodeSize(std::int64_t width, std::int64_t height);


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

} // namespace raster
