/*
 * Moves 8-bit coverage between a byte buffer and the top byte of 32-bit pixels, pairing byte i
 * with pixel i, so map and bitmap must agree in size.
 */
#include "engine/effects/dtp_byte_map.h"

#include "platform/limits.h"

#include <algorithm>

void TByteMap::SetSize(int width, int height)
{
    // Checked before any memory is taken, so a refused size leaves the map as it was.
    plat::CheckPixelCount(width, height);
    FBits.assign(std::size_t(std::int64_t(width) * height), 0);
    FWidth = width;
    FHeight = height;
}

void TByteMap::Clear(std::uint8_t value)
{
    std::fill(FBits.begin(), FBits.end(), value);
}

void TByteMap::ReadAlpha(const TBitmap32& bitmap)
{
    SetSize(bitmap.Width(), bitmap.Height());
    const TColor32* p = bitmap.Bits();
    std::uint8_t* a = FBits.data();
    for (std::int64_t i = 0, n = PixelCount(); i < n; ++i)
        a[i] = std::uint8_t(p[i] >> 24);
}

void TByteMap::WriteAlpha(TBitmap32& bitmap) const
{
    // On a size mismatch one index would pair wrong pixels or run past a buffer.
    if (bitmap.Width() != FWidth || bitmap.Height() != FHeight)
        return;
    TColor32* p = bitmap.Bits();
    const std::uint8_t* a = FBits.data();
    for (std::int64_t i = 0, n = PixelCount(); i < n; ++i)
        p[i] = (p[i] & 0x00FFFFFFu) | TColor32(a[i]) << 24;
}
