#pragma once
// The engine's 32-bit bitmap: bytes B, G, R, A in memory, 0xAARRGGBB as a value, not premultiplied.
// Effects also use it as a "map" of plain 32-bit numbers.
#include "platform/blend.h"

#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>

class QPainter;

// Frees a bitmap's pixels unless they are another bitmap's, shared by a view.
struct TBitmap32PixelsDeleter {
    bool Owned = true;
    void operator()(TColor32* p) const noexcept;
};

class TBitmap32 {
public:
    TBitmap32() = default;
    TBitmap32(int width, int height);
    TBitmap32(const TBitmap32& other);
    TBitmap32& operator=(const TBitmap32& other);
    TBitmap32(TBitmap32&& other) noexcept;
    TBitmap32& operator=(TBitmap32&& other) noexcept;
    ~TBitmap32() = default;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    std::int64_t PixelCount() const { return std::int64_t(FWidth) * FHeight; }
    bool Empty() const { return FWidth == 0 || FHeight == 0; }
    QRect BoundsRect() const { return QRect(0, 0, FWidth, FHeight); }

    // New pixels are 0 (transparent black). Raises for negative sizes or sizes over the pixel cap.
    void SetSize(int width, int height);
    void Clear(TColor32 color = 0);
    // Fills the rectangle (clipped to the bitmap) with the colour, no blending.
    void FillRect(const QRect& rect, TColor32 color);

    TColor32* Bits() { return FBits.get(); }
    const TColor32* Bits() const { return FBits.get(); }
    TColor32* ScanLine(int y) { return FBits.get() + std::int64_t(y) * FWidth; }
    const TColor32* ScanLine(int y) const { return FBits.get() + std::int64_t(y) * FWidth; }

    // Unchecked access; the caller keeps x, y inside.
    TColor32 Pixel(int x, int y) const { return ScanLine(y)[x]; }
    void SetPixel(int x, int y, TColor32 c) { ScanLine(y)[x] = c; }
    // Checked access: reads outside give OuterColor, writes outside the clip rectangle do nothing.
    TColor32 PixelS(int x, int y) const;
    void SetPixelS(int x, int y, TColor32 c);

    unsigned MasterAlpha() const { return FMasterAlpha; }
    void SetMasterAlpha(unsigned v) { FMasterAlpha = std::uint8_t(v > 255 ? 255 : v); }
    TColor32 OuterColor() const { return FOuterColor; }
    void SetOuterColor(TColor32 c) { FOuterColor = c; }
    TCombineMode CombineMode() const { return FCombineMode; }
    void SetCombineMode(TCombineMode m) { FCombineMode = m; }
    TDrawMode DrawMode() const { return FDrawMode; }
    void SetDrawMode(TDrawMode m) { FDrawMode = m; }
    // Stretch filter number: 0 nearest, 1 draft, 2 linear, 3 cosine, 4 spline, 5 Lanczos, 6 Mitchell.
    int StretchFilter() const { return FStretchFilter; }
    void SetStretchFilter(int f) { FStretchFilter = std::uint8_t(f); }

    // The pixels drawing may change: the whole bitmap unless set. Drawing computes every pixel as
    // for the whole bitmap, so a render clipped to parts that together cover it equals one unclipped.
    // Not copied with the pixels.
    QRect ClipRect() const { return FClip.isNull() ? BoundsRect() : FClip.intersected(BoundsRect()); }
    void SetClipRect(const QRect& rect) { FClip = rect.isNull() ? QRect(0, 0, 0, 0) : rect; }
    void ResetClipRect() { FClip = QRect(); }
    // A bitmap of the same size and drawing properties on this bitmap's pixels (not owned, so it must
    // not outlive them; resizing it gives it pixels of its own). Threads that draw into disjoint
    // clip rectangles each draw through their own view.
    TBitmap32 SharedView();
    // A bitmap on width x height pixels of memory owned elsewhere, rows width pixels apart.
    static TBitmap32 Wrap(TColor32* bits, int width, int height);

    // Copies size, pixels and the drawing properties.
    void Assign(const TBitmap32& other) { *this = other; }
    // Takes the size and pixels of other, keeping this bitmap's drawing properties.
    void AdoptPixels(TBitmap32&& other);

    // Draws this bitmap's srcRect with its top-left at (x, y) of dst, clipped to both, honouring
    // this bitmap's draw mode, combine mode and master alpha.
    void DrawTo(TBitmap32& dst, int x, int y, QRect srcRect) const;
    void DrawTo(TBitmap32& dst, int x, int y) const { DrawTo(dst, x, y, BoundsRect()); }

    // Zero-copy views for QPainter work. The view shares this bitmap's memory and must not outlive
    // it nor survive a SetSize. ARGB32 matches the memory layout (non-premultiplied).
    QImage ImageView();
    QImage ConstImageView() const;

    // An opaque copy of a region (alpha bytes forced to 0xFF, RGB32) for display: Qt copies the top
    // byte of an RGB32 image into ARGB targets, so a plain RGB32 view would carry stray alpha.
    QImage OpaqueImage(const QRect& rect) const;
    void DrawOpaque(QPainter& painter, const QPointF& at, const QRect& srcRect) const;

private:
    using FreeDeleter = TBitmap32PixelsDeleter;
    std::unique_ptr<TColor32[], FreeDeleter> FBits;
    int FWidth = 0;
    int FHeight = 0;
    TColor32 FOuterColor = 0;
    std::uint8_t FMasterAlpha = 255;
    TCombineMode FCombineMode = TCombineMode::cmBlend;
    TDrawMode FDrawMode = TDrawMode::dmOpaque;
    std::uint8_t FStretchFilter = 0;
    QRect FClip;

    void CopyPropertiesFrom(const TBitmap32& other);
};
