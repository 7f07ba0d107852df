#pragma once
// Reproducible pixel fixtures for bitmap tests.
#include "platform/bitmap32.h"

#include <cstdint>
#include <random>
#include <vector>

namespace testsupport {

// A w x h bitmap of random 32-bit values (any alpha) from a fixed seed.
inline TBitmap32 RandomBitmap(int w, int h, unsigned seed, std::uint32_t mask = 0xFFFFFFFFu)
{
    TBitmap32 b(w, h);
    std::mt19937 rng(seed);
    for (std::int64_t i = 0; i < b.PixelCount(); ++i)
        b.Bits()[i] = rng() & mask;
    return b;
}

inline std::vector<TColor32> Pixels(const TBitmap32& b)
{
    return std::vector<TColor32>(b.Bits(), b.Bits() + b.PixelCount());
}

} // namespace testsupport
