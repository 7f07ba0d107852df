#pragma once
// The tonal distribution of a bitmap: one counter per level and channel, and the grey series as a
// weighted mix of the three channel histograms (61 red, 174 green and 21 blue out of 256), not a
// histogram of the pixels' grey values.
#include <array>
#include <cstdint>

class TBitmap32;

struct THistogram {
    std::array<std::int64_t, 256> Red{};
    std::array<std::int64_t, 256> Green{};
    std::array<std::int64_t, 256> Blue{};
    std::array<std::int64_t, 256> Grey{};
};

// Every pixel counts, transparent ones too; alpha plays no part.
THistogram ComputeHistogram(const TBitmap32& bitmap);
