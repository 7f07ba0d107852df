#pragma once
// Truncating division by a divisor fixed for a whole pass, done with a multiply: pixel passes
// that divide every value by the same window or bin area spend most of their time in "div".
#include <cstdint>
#include <limits>

namespace plat {

class Divider {
public:
    // divisor >= 1.
    explicit Divider(std::uint64_t divisor)
        : FDivisor(divisor), FFactor(std::numeric_limits<std::uint64_t>::max() / divisor)
    {
    }

    // n / divisor for n below 2^60.
    std::uint64_t operator()(std::uint64_t n) const
    {
        // FFactor undershoots 2^64 / divisor by less than 1, so the estimate is low by at most one.
        std::uint64_t q = std::uint64_t((static_cast<unsigned __int128>(n) * FFactor) >> 64);
        if (n - q * FDivisor >= FDivisor)
            ++q;
        return q;
    }

private:
    std::uint64_t FDivisor, FFactor;
};

} // namespace plat
