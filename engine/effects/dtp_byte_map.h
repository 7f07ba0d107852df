#pragma once
// An 8-bit map of width x height bytes, rows one after another: alpha channels and mask coverage.
#include "platform/bitmap32.h"

#include <cstdint>
#include <vector>

class TByteMap {
public:
    TByteMap() = default;
    TByteMap(int width, int height) { SetSize(width, height); }

    // New bytes are 0. Raises for negative sizes or sizes over the pixel cap.
    void SetSize(int width, int height);
    void Clear(std::uint8_t value = 0);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    std::int64_t PixelCount() const { return std::int64_t(FWidth) * FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    std::uint8_t* Bits() { return FBits.data(); }
    const std::uint8_t* Bits() const { return FBits.data(); }
    std::uint8_t* ScanLine(int y) { return FBits.data() + std::int64_t(y) * FWidth; }
    const std::uint8_t* ScanLine(int y) const { return FBits.data() + std::int64_t(y) * FWidth; }
    std::uint8_t Value(int x, int y) const { return ScanLine(y)[x]; }

    // The bitmap's alpha channel; the map takes the bitmap's size.
    void ReadAlpha(const TBitmap32& bitmap);
    // Writes the bytes into the alpha channel of a bitmap of the same size; colours stay.
    void WriteAlpha(TBitmap32& bitmap) const;

private:
    std::vector<std::uint8_t> FBits;
    int FWidth = 0;
    int FHeight = 0;
};
