#pragma once
// Separable kernel resampling of 32-bit bitmaps, per channel on non-premultiplied pixels.
#include "platform/bitmap32.h"

#include <QRect>
#include <cstdint>

namespace plat {

// Width and height of a rectangle in 64 bits: QRect's own overflow for extreme coordinates.
inline std::int64_t RectWidth(const QRect& r)
{
    return std::int64_t(r.right()) - r.left() + 1;
}
inline std::int64_t RectHeight(const QRect& r)
{
    return std::int64_t(r.bottom()) - r.top() + 1;
}

// Stretch filter numbers, as TBitmap32::StretchFilter holds them.
enum : int {
    kFilterNearest = 0,
    kFilterDraft = 1, // box
    kFilterLinear = 2,
    kFilterCosine = 3,
    kFilterSpline = 4,  // cubic B-spline
    kFilterLanczos = 5, // three lobes
    kFilterMitchell = 6,
};

// Stretches srcRect of src onto dstRect of dst; only the part of dstRect inside dst's clip rectangle is
// written. With combine false the results replace the destination pixels; with combine true they are
// composited onto them through src's combine mode and master alpha. Nothing happens when either
// rectangle is empty, when srcRect does not lie wholly inside src, or when dstRect misses dst.
// An axis whose source and destination lengths are equal is copied, not filtered. Filter numbers
// outside 0..6 use the linear filter. dst and src may be the same bitmap.
void Resample(TBitmap32& dst, const QRect& dstRect, const TBitmap32& src, const QRect& srcRect, int filter,
              bool combine);

} // namespace plat
