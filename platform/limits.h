#pragma once
// The one bound on picture sizes shared by every bitmap, decoder and cache.
#include <cstdint>

namespace plat {

// The fuzz build lowers the caps on sizes and counts: made-up sizes cost time without reaching new
// code, and a fuzzer runs each input thousands of times a second.
#ifdef FRESCOLA_FUZZ_CAPS
inline constexpr bool kFuzzCaps = true;
#else
inline constexpr bool kFuzzCaps = false;
#endif

constexpr std::int64_t kMaxPixels = kFuzzCaps ? 65'536 : 100'000'000; // 400 MiB at 4 bytes a pixel

// True when a width x height picture may be allocated (both >= 0, product within the cap).
constexpr bool PixelCountAllowed(std::int64_t width, std::int64_t height)
{
    return width >= 0 && height >= 0 && (width == 0 || height <= kMaxPixels / width);
}

// Raises an Exception naming the size when PixelCountAllowed is false.
void CheckPixelCount(std::int64_t width, std::int64_t height);

} // namespace plat
