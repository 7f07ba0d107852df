/*
 * Builds an affine transform in 16.16 fixed point and applies it to points. Each Translate or
 * Rotate multiplies its own matrix onto the left of the current one, so steps take effect on a
 * point in the order they were called. Entries and results saturate at the 32-bit limits instead
 * of wrapping.
 */
#include "engine/text/dtp_fixed_transform.h"

#include <cmath>

std::int32_t FixedMul(std::int32_t a, std::int32_t b)
{
    // The product carries 32 fraction bits and the shift drops 16: 131072 (2.0) times 32768 (0.5)
    // gives 65536 (1.0).
    return plat::SaturateInt32((std::int64_t(a) * b) >> 16);
}

std::int32_t FixedDiv(std::int32_t a, std::int32_t b)
{
    if (b == 0)
        return 0;
    return plat::SaturateInt32((std::int64_t(a) * 65536) / b);
}

void TFixedTransform::Reset()
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            Matrix[r][c] = r == c ? plat::kFixedOne : 0;
}

void TFixedTransform::Multiply(const std::int32_t left[3][3])
{
    // The product is collected separately because Matrix is still being read as the right-hand
    // factor.
    std::int32_t result[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            std::int64_t sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += FixedMul(left[r][k], Matrix[k][c]);
            result[r][c] = plat::SaturateInt32(sum);
        }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            Matrix[r][c] = result[r][c];
}

void TFixedTransform::Translate(std::int32_t dx, std::int32_t dy)
{
    const std::int32_t t[3][3] = {
        {plat::kFixedOne, 0, dx}, {0, plat::kFixedOne, dy}, {0, 0, plat::kFixedOne}};
    Multiply(t);
}

void TFixedTransform::Rotate(std::int32_t cx, std::int32_t cy, double angle)
{
    const bool centred = cx != 0 || cy != 0;
    // The pivot is moved to the origin, since the matrix below turns about the origin, and moved
    // back afterwards.
    if (centred)
        Translate(plat::SaturateInt32(-std::int64_t(cx)), plat::SaturateInt32(-std::int64_t(cy)));
    const std::int32_t c = plat::RoundFixed(std::cos(angle) * 65536);
    const std::int32_t s = plat::RoundFixed(std::sin(angle) * 65536);
    const std::int32_t r[3][3] = {
        {c, s, 0}, {plat::SaturateInt32(-std::int64_t(s)), c, 0}, {0, 0, plat::kFixedOne}};
    Multiply(r);
    if (centred)
        Translate(cx, cy);
}

TFixedPoint TFixedTransform::Transform(TFixedPoint p) const
{
    // The bottom row is not read, as translations and rotations keep it at 0, 0, 1.
    const std::int64_t x =
        std::int64_t(FixedMul(Matrix[0][0], p.X)) + FixedMul(Matrix[0][1], p.Y) + Matrix[0][2];
    const std::int64_t y =
        std::int64_t(FixedMul(Matrix[1][0], p.X)) + FixedMul(Matrix[1][1], p.Y) + Matrix[1][2];
    return {plat::SaturateInt32(x), plat::SaturateInt32(y)};
}
