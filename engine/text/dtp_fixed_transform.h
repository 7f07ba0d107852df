#pragma once
// A 3 x 3 matrix of 16.16 values for moving glyph points; products widen to 64 bits and saturate.
#include "platform/polygon32.h"

#include <cstdint>

class TFixedTransform {
public:
    TFixedTransform() { Reset(); }
    virtual ~TFixedTransform() = default;

    void Reset();
    // M := T(dx, dy) x M.
    void Translate(std::int32_t dx, std::int32_t dy);
    // Turns about (cx, cy) by angle radians: M := R x M with R = [[cos, sin], [-sin, cos]].
    void Rotate(std::int32_t cx, std::int32_t cy, double angle);
    virtual TFixedPoint Transform(TFixedPoint p) const;

    // Row-major entries m[row][column].
    std::int32_t Matrix[3][3];

private:
    void Multiply(const std::int32_t left[3][3]);
};

// a x b in 16.16.
std::int32_t FixedMul(std::int32_t a, std::int32_t b);
// a / b in 16.16; 0 for b = 0.
std::int32_t FixedDiv(std::int32_t a, std::int32_t b);
