/*
 * Compares plat::Divider, built once per divisor and then applied to many numerators, with the
 * built-in division.
 */
#include "platform/divider.h"

#include <gtest/gtest.h>
#include <random>

TEST(Divider, MatchesIntegerDivision)
{
    const std::uint64_t top = (std::uint64_t(1) << 60) - 1;
    const std::uint64_t divisors[] = {1,  2, 3, 7, 255, 256, 65281, 100'000'001, (std::uint64_t(1) << 32) + 1,
                                      top};
    std::mt19937_64 rng(3);
    for (std::uint64_t d : divisors) {
        const plat::Divider divide{d};
        // Quotients change at multiples of d, so the values around them are tried: for d = 7, 6
        // gives 0, while 7 and 13 give 1.
        for (std::uint64_t n :
             {std::uint64_t(0), d - 1, d, d + 1, 2 * d - 1, top - 1, top, top / d * d, top / d * d - 1})
            ASSERT_EQ(divide(n), n / d) << n << " / " << d;
        for (int i = 0; i < 10000; ++i) {
            const std::uint64_t n = rng() & top;
            ASSERT_EQ(divide(n), n / d) << n << " / " << d;
        }
    }
}
