#include "engine/effects/dtp_bitmap_mask.h"

#include "engine/dtp_stretch.h"
#include "engine/dtp_util.h"
#include "platform/numtext.h"
#include "platform/resample.h"

#include <algorithm>

namespace {

// round(v) held to the rectangle limit.
std::int64_t RectCoord(double v)
{
    return std::clamp<std::int64_t>(plat::Round(v), -kMaxMaskRectCoord, kMaxMaskRectCoord);
}

} // namespace

void PictureCoverage(TByteMap& coverage, const TBitmap32& picture, const TdtpPositionMask& place,
                     bool outsideIsTransparent, const TMaskBox& box)
{
    if (coverage.Empty())
        return;
    TBitmap32 turned(picture);
    switch (place.Rotation()) {
    case 1:
        Rotate90(turned);
        break;
    case 2:
        Rotate180(turned);
        break;
    case 3:
        Rotate270(turned);
        break;
    default:
        break;
    }
    TBitmap32 work(coverage.Width(), coverage.Height());
    work.Clear(outsideIsTransparent ? 0xFFFFFFFFu : 0xFF000000u);
    // Width and Height are the right and bottom edges as fractions of the box.
    const double bl = double(box.Left), bt = double(box.Top), bw = double(box.Width()),
                 bh = double(box.Height());
    const std::int64_t left = RectCoord(bw * place.Left() + bl), top = RectCoord(bh * place.Top() + bt);
    const std::int64_t right = RectCoord(bw * place.Width() + bl),
                       bottom = RectCoord(bh * place.Height() + bt);
    if (right > left && bottom > top && !turned.Empty())
        StretchBitmap(work, QRect(QPoint(int(left), int(top)), QPoint(int(right - 1), int(bottom - 1))),
                      turned, turned.BoundsRect(), plat::kFilterLinear, false);
    const TColor32* p = work.Bits();
    std::uint8_t* c = coverage.Bits();
    for (std::int64_t i = 0, n = work.PixelCount(); i < n; ++i)
        c[i] = std::uint8_t((((p[i] >> 16) & 0xFF) + ((p[i] >> 8) & 0xFF) + (p[i] & 0xFF)) / 3);
}
