/*
 * Holds a block of 32-bit pixels with its drawing settings, and copies, fills, composites and
 * hands it to Qt. The pixels sit in one run of rows without gaps, so the row step is always the
 * width. A bitmap either owns its memory or is a view on someone else's, and the flag in the
 * deleter travels with the pointer to tell which. Size and pointer change together: an empty
 * bitmap made here has no pixels. The clip rectangle limits fills, checked writes and drawing into
 * the bitmap, but not reads or Clear.
 */
#include "platform/bitmap32.h"

#include "platform/exception.h"
#include "platform/limits.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

void TBitmap32PixelsDeleter::operator()(TColor32* p) const noexcept
{
    // Pairs with the calloc in SetSize; memory that comes through Wrap is left to its owner.
    if (Owned)
        std::free(p);
}

TBitmap32::TBitmap32(int width, int height) { SetSize(width, height); }

TBitmap32::TBitmap32(const TBitmap32& other) { *this = other; }

TBitmap32& TBitmap32::operator=(const TBitmap32& other)
{
    if (this == &other)
        return *this;
    // With equal sizes the present pixels are overwritten in place, so assigning to a view changes
    // the memory it shares.
    if (FWidth != other.FWidth || FHeight != other.FHeight)
        SetSize(other.FWidth, other.FHeight);
    if (other.PixelCount() > 0)
        std::memcpy(FBits.get(), other.FBits.get(), size_t(other.PixelCount()) * sizeof(TColor32));
    CopyPropertiesFrom(other);
    return *this;
}

TBitmap32::TBitmap32(TBitmap32&& other) noexcept { *this = std::move(other); }

TBitmap32& TBitmap32::operator=(TBitmap32&& other) noexcept
{
    if (this == &other)
        return *this;
    // The deleter moves along, so a moved view stays a view. The pixels owned until now are freed.
    FBits = std::move(other.FBits);
    FWidth = std::exchange(other.FWidth, 0);
    FHeight = std::exchange(other.FHeight, 0);
    CopyPropertiesFrom(other);
    // Unlike a copy, a move takes the clip rectangle along, as it takes the very pixels the
    // rectangle was set for.
    FClip = std::exchange(other.FClip, QRect());
    return *this;
}

TBitmap32 TBitmap32::Wrap(TColor32* bits, int width, int height)
{
    TBitmap32 view;
    // A null pointer or a size without pixels gives an empty bitmap.
    if (bits && width > 0 && height > 0) {
        view.FBits = std::unique_ptr<TColor32[], FreeDeleter>(bits, FreeDeleter{false});
        view.FWidth = width;
        view.FHeight = height;
    }
    return view;
}

TBitmap32 TBitmap32::SharedView()
{
    TBitmap32 view = Wrap(FBits.get(), FWidth, FHeight);
    view.CopyPropertiesFrom(*this);
    view.FClip = FClip;
    return view;
}

void TBitmap32::AdoptPixels(TBitmap32&& other)
{
    if (this == &other)
        return;
    // This bitmap's clip rectangle stays as it was, like its drawing properties; ClipRect cuts it
    // to the new size.
    FBits = std::move(other.FBits);
    FWidth = std::exchange(other.FWidth, 0);
    FHeight = std::exchange(other.FHeight, 0);
}

void TBitmap32::CopyPropertiesFrom(const TBitmap32& other)
{
    FOuterColor = other.FOuterColor;
    FMasterAlpha = other.FMasterAlpha;
    FCombineMode = other.FCombineMode;
    FDrawMode = other.FDrawMode;
    FStretchFilter = other.FStretchFilter;
}

void TBitmap32::SetSize(int width, int height)
{
    plat::CheckPixelCount(width, height);
    // Multiplied in 64 bits, as the product of two ints may not fit in an int.
    const std::int64_t count = std::int64_t(width) * height;
    // Owned memory with the same number of pixels is reused, as when 20 x 10 becomes 10 x 20. A
    // view never comes this way, so resizing it leaves the shared pixels alone.
    if (count == PixelCount() && FBits && FBits.get_deleter().Owned) {
        FWidth = width;
        FHeight = height;
        Clear(0);
        return;
    }
    FBits.reset();
    // Zeroed before allocating, so that a failure leaves a consistent empty bitmap rather than a
    // size without pixels.
    FWidth = FHeight = 0;
    if (count > 0) {
        auto* p = static_cast<TColor32*>(std::calloc(size_t(count), sizeof(TColor32)));
        if (!p)
            throw Exception(
                QStringLiteral("Out of memory for a bitmap of %1 x %2 pixels").arg(width).arg(height));
        FBits = std::unique_ptr<TColor32[], FreeDeleter>(p, FreeDeleter{});
    }
    FWidth = width;
    FHeight = height;
}

void TBitmap32::Clear(TColor32 color)
{
    if (PixelCount() == 0)
        return;
    if (color == 0)
        std::memset(FBits.get(), 0, size_t(PixelCount()) * sizeof(TColor32));
    else
        std::fill_n(FBits.get(), PixelCount(), color);
}

void TBitmap32::FillRect(const QRect& rect, TColor32 color)
{
    const QRect r = rect.intersected(ClipRect());
    if (r.isEmpty())
        return;
    // QRect's bottom() is the last row inside, hence "<=".
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::fill_n(ScanLine(y) + r.left(), r.width(), color);
}

TColor32 TBitmap32::PixelS(int x, int y) const
{
    // Reads test the bitmap's bounds only; the clip rectangle hides nothing from them.
    if (x < 0 || y < 0 || x >= FWidth || y >= FHeight)
        return FOuterColor;
    return Pixel(x, y);
}

void TBitmap32::SetPixelS(int x, int y, TColor32 c)
{
    if (ClipRect().contains(x, y))
        SetPixel(x, y, c);
}

void TBitmap32::DrawTo(TBitmap32& dst, int x, int y, QRect srcRect) const
{
    srcRect = srcRect.intersected(BoundsRect());
    // Clip against the destination by moving the source rectangle with the target position.
    QRect target(x, y, srcRect.width(), srcRect.height());
    const QRect clipped = target.intersected(dst.ClipRect());
    if (clipped.isEmpty() || srcRect.isEmpty())
        return;
    // Skips the source pixels that were clipped away: drawn at x = -5, the target starts at 0 and
    // the source at left + 5.
    const int sx = srcRect.left() + (clipped.left() - x);
    const int sy = srcRect.top() + (clipped.top() - y);
    const bool same = &dst == this;
    for (int row = 0; row < clipped.height(); ++row) {
        const TColor32* s = ScanLine(sy + row) + sx;
        TColor32* d = dst.ScanLine(clipped.top() + row) + clipped.left();
        // Opaque mode copies the pixels with their alpha as they are; master alpha and combine
        // mode count only in the other branch.
        if (FDrawMode == TDrawMode::dmOpaque) {
            if (same)
                std::memmove(d, s, size_t(clipped.width()) * sizeof(TColor32));
            else
                std::memcpy(d, s, size_t(clipped.width()) * sizeof(TColor32));
        } else {
            plat::CombineLine(s, d, clipped.width(), FMasterAlpha, FCombineMode);
        }
    }
}

QImage TBitmap32::ImageView()
{
    if (Empty())
        return QImage();
    return QImage(reinterpret_cast<uchar*>(FBits.get()), FWidth, FHeight, qsizetype(FWidth) * 4,
                  QImage::Format_ARGB32);
}

QImage TBitmap32::ConstImageView() const
{
    // The const pointer makes Qt treat the pixels as read-only: writing to the returned image
    // first gives it a copy.
    if (Empty())
        return QImage();
    return QImage(reinterpret_cast<const uchar*>(FBits.get()), FWidth, FHeight, qsizetype(FWidth) * 4,
                  QImage::Format_ARGB32);
}

QImage TBitmap32::OpaqueImage(const QRect& rect) const
{
    const QRect r = rect.intersected(BoundsRect());
    if (r.isEmpty())
        return QImage();
    // The image has its own memory and so may outlive the bitmap. It has the clipped size, which
    // can be smaller than rect.
    QImage img(r.size(), QImage::Format_RGB32);
    for (int y = 0; y < r.height(); ++y) {
        const TColor32* s = ScanLine(r.top() + y) + r.left();
        auto* d = reinterpret_cast<TColor32*>(img.scanLine(y));
        for (int x = 0; x < r.width(); ++x)
            d[x] = s[x] | 0xFF000000u;
    }
    return img;
}

void TBitmap32::DrawOpaque(QPainter& painter, const QPointF& at, const QRect& srcRect) const
{
    const QRect r = srcRect.intersected(BoundsRect());
    if (r.isEmpty())
        return;
    // Shifts the image by what was clipped at the left and top: a srcRect starting at x = -3 is
    // drawn 3 further right.
    painter.drawImage(at + QPointF(r.topLeft() - srcRect.topLeft()), OpaqueImage(r));
}
