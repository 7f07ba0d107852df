/*
 * Works directly on the pixel arrays of 32-bit bitmaps: turning, flipping, shifting, blurring and
 * merging them, plus a few integer distance helpers. For a blur, AlphaToMap replaces each pixel by
 * a plain number, the blur functions average those numbers, and MapToColor makes coloured pixels
 * of them again; in between, the bitmap holds no colours. The blurs run along rows only and reach
 * the columns by transposing, so a scratch bitmap may hold data whose row length differs from its
 * own width.
 */
#include "engine/dtp_util.h"

#include "platform/numtext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

using std::int64_t;
using std::uint64_t;

namespace {

// Gives bitmap the pixels (and size) of pixels while keeping its own drawing properties.
void AdoptPixels(TBitmap32& bitmap, TBitmap32&& pixels)
{
    // The properties are copied before the move, because the assignment replaces bitmap's own
    // along with its pixels.
    pixels.SetOuterColor(bitmap.OuterColor());
    pixels.SetMasterAlpha(bitmap.MasterAlpha());
    pixels.SetCombineMode(bitmap.CombineMode());
    pixels.SetDrawMode(bitmap.DrawMode());
    pixels.SetStretchFilter(bitmap.StretchFilter());
    bitmap = std::move(pixels);
}

// Writes the h rows of w values of src as w rows of h values: src[i * w + k] goes to row k (or
// w - 1 - k), column i (or h - 1 - i). Tiles keep both sides in cache.
template <bool ReverseRows, bool ReverseCols>
void TransposeValues(const TColor32* src, int64_t w, int64_t h, TColor32* dst)
{
    // Tiles cut off by the right or bottom edge are shortened by the std::min calls, so sizes need
    // not be multiples of 32.
    constexpr int64_t kTile = 32;
    for (int64_t i0 = 0; i0 < h; i0 += kTile) {
        const int64_t i1 = std::min(h, i0 + kTile);
        for (int64_t k0 = 0; k0 < w; k0 += kTile) {
            const int64_t k1 = std::min(w, k0 + kTile);
            for (int64_t i = i0; i < i1; ++i) {
                const TColor32* s = src + i * w;
                const int64_t col = ReverseCols ? h - 1 - i : i;
                for (int64_t k = k0; k < k1; ++k) {
                    const int64_t row = ReverseRows ? w - 1 - k : k;
                    dst[row * h + col] = s[k];
                }
            }
        }
    }
}

// floor(n / d) for n below 2^60 by a multiply: a box pass divides every value by the same window.
class Divider {
public:
    // d must not be 0. Example with d = 3 and n = 9: the multiply estimates 2, the remainder 9 - 6
    // = 3 is not below 3, so the quotient is raised to 3.
    explicit Divider(uint64_t d) : FD(d), FM(std::numeric_limits<uint64_t>::max() / d) {}
    uint64_t operator()(uint64_t n) const
    {
        // FM undershoots 2^64 / d by less than 1, so the estimate is low by at most one.
        uint64_t q = uint64_t((static_cast<unsigned __int128>(n) * FM) >> 64);
        if (n - q * FD >= FD)
            ++q;
        return q;
    }

private:
    uint64_t FD, FM;
};

// round(radius) with NaN as 0 and the radius held to the pixel count first.
int BlurWindow(double radius, int64_t pixels)
{
    // NaN has to go first, as std::clamp would pass it on to the rounding. Negative radii end as
    // -1 or 0, which the callers reject as a window below 2.
    if (std::isnan(radius))
        return 0;
    return plat::RoundInt(std::clamp(radius, -1.0, double(pixels)));
}

} // namespace

// A quarter turn counter-clockwise: the top right pixel becomes the top left one. Rotate270
// reverses the columns instead of the rows and so turns clockwise.
void Rotate90(TBitmap32& bitmap)
{
    TBitmap32 turned(bitmap.Height(), bitmap.Width());
    TransposeValues<true, false>(bitmap.Bits(), bitmap.Width(), bitmap.Height(), turned.Bits());
    AdoptPixels(bitmap, std::move(turned));
}

void Rotate270(TBitmap32& bitmap)
{
    TBitmap32 turned(bitmap.Height(), bitmap.Width());
    TransposeValues<false, true>(bitmap.Bits(), bitmap.Width(), bitmap.Height(), turned.Bits());
    AdoptPixels(bitmap, std::move(turned));
}

void Rotate180(TBitmap32& bitmap)
{
    // Mirroring both ways reverses the whole array.
    std::reverse(bitmap.Bits(), bitmap.Bits() + bitmap.PixelCount());
}

void FlipHorz(TBitmap32& bitmap)
{
    for (int y = 0; y < bitmap.Height(); ++y)
        std::reverse(bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Width());
}

void FlipVert(TBitmap32& bitmap)
{
    // With an odd height the middle row is its own mirror and stays untouched.
    const int h = bitmap.Height();
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Width(), bitmap.ScanLine(h - 1 - y));
}

// Stores alpha times 256, which leaves eight fractional bits for the averaging. Alpha 128 at
// intensity 0.5 becomes 16384, and MapToColor shifts that back to alpha 64.
void AlphaToMap(TBitmap32* bitmap, double intensity)
{
    if (!bitmap)
        return;
    std::array<TColor32, 256> value{};
    for (unsigned alpha = 0; alpha < 256; ++alpha) {
        // The negated test also sends a NaN intensity to 0, and the upper test keeps large values
        // inside 32 bits.
        const double v = alpha * 256.0 * intensity;
        if (!(v > 0))
            value[alpha] = 0;
        else if (v >= 4294967295.0)
            value[alpha] = 0xFFFFFFFFu;
        else
            value[alpha] = TColor32(plat::Round(v));
    }
    TColor32* p = bitmap->Bits();
    for (int64_t i = 0, n = bitmap->PixelCount(); i < n; ++i)
        p[i] = value[p[i] >> 24];
}

void MapToColor(TBitmap32* bitmap, TColor32 color)
{
    if (!bitmap)
        return;
    const TColor32 rgb = color & 0x00FFFFFFu;
    TColor32* p = bitmap->Bits();
    // Values up to 255 already have a zero top byte, so they stay as fully transparent pixels.
    // 65280 is 255 * 256; holding larger sums to it makes them opaque instead of letting them
    // wrap.
    for (int64_t i = 0, n = bitmap->PixelCount(); i < n; ++i)
        if (p[i] > 255)
            p[i] = (std::min<TColor32>(p[i], 65280) >> 8) << 24 | rgb;
}

// Each result is the sum of src[t + offset - window + 1] to src[t + offset], divided by window:
// offset 1 and window 3 average a value with its two neighbours. Positions outside the array add
// nothing but still count in the divisor, so the ends fade. The bitmap is treated as one run, so a
// window continues from one row's end into the next row. Unsuitable sizes leave dst unchanged.
void BoxBlurPass(const TBitmap32& src, TBitmap32& dst, int offset, int window)
{
    const int64_t n = src.PixelCount();
    if (n != dst.PixelCount() || window < 1 || n < window)
        return;
    // The running sum later subtracts values it has passed, which an in-place pass would already
    // have overwritten.
    if (&src == &dst) {
        const TBitmap32 copy(src);
        BoxBlurPass(copy, dst, offset, window);
        return;
    }
    const TColor32* s = src.Bits();
    TColor32* d = dst.Bits();
    const int64_t a = offset, c = window;
    // Values reach 2^32 and windows 2^27: the sum needs 64 bits.
    uint64_t sum = 0;
    for (int64_t j = std::max<int64_t>(0, a - c + 1), last = std::min(n - 1, a); j <= last; ++j)
        sum += s[j];
    const Divider divide{uint64_t(window)};
    for (int64_t t = 0; t < n; ++t) {
        d[t] = TColor32(divide(sum));
        const int64_t enter = t + 1 + a, leave = t + a - c + 1;
        if (enter >= 0 && enter < n)
            sum += s[enter];
        if (leave >= 0 && leave < n)
            sum -= s[leave];
    }
}

// width and height describe src's data, not dst's shape: only the pixel counts must agree, and dst
// keeps its own dimensions while holding rows of height values.
void TransposeBitmap(const TBitmap32& src, TBitmap32& dst, int width, int height)
{
    const int64_t n = src.PixelCount();
    if (width < 0 || height < 0 || int64_t(width) * height != n || dst.PixelCount() != n)
        return;
    if (&src == &dst) {
        const TBitmap32 copy(src);
        TransposeBitmap(copy, dst, width, height);
        return;
    }
    TransposeValues<false, false>(src.Bits(), width, height, dst.Bits());
}

// radius is used as the full window width in pixels. Four passes run along the rows and four along
// the columns, which brings the box average close to a bell curve.
void BlurBitmap(TBitmap32& map, double radius)
{
    int a = BlurWindow(radius, map.PixelCount());
    if (a < 2)
        return;
    if (a == 2)
        a = 3;
    // Window 4 gives c = 2 and d = 1: one pass covers t - 1 to t + 2, the next t - 2 to t + 1, so
    // the half-pixel shifts cancel. Odd windows use the same offset throughout.
    const int c = a / 2;
    // An even window cannot be centred; alternating offsets c and d centres it on average.
    const int d = a % 2 ? c : std::max(1, c - 1);
    TBitmap32 scratch(map.Width(), map.Height());
    for (int i = 0; i < 2; ++i) {
        BoxBlurPass(map, scratch, c, a);
        BoxBlurPass(scratch, map, d, a);
    }
    // scratch now holds the columns as rows. Should the passes refuse the window, this transpose
    // and the last one cancel out and map is unchanged.
    TransposeBitmap(map, scratch, map.Width(), map.Height());
    for (int i = 0; i < 2; ++i) {
        BoxBlurPass(scratch, map, d, a);
        BoxBlurPass(map, scratch, c, a);
    }
    TransposeBitmap(scratch, map, map.Height(), map.Width());
}

void BoxBlur(TBitmap32& map, double radius)
{
    const int a = BlurWindow(radius, map.PixelCount());
    if (a < 2)
        return;
    // Rounding up to an odd window lets a single pass per direction stay centred: 4 becomes 5 with
    // offset 2.
    const int c = a % 2 ? a : a + 1;
    const int d = c / 2;
    // The passes refuse a window beyond the pixel count and would leave the cleared scratch behind.
    if (c > map.PixelCount())
        return;
    TBitmap32 scratch(map.Width(), map.Height());
    BoxBlurPass(map, scratch, d, c);
    TransposeBitmap(scratch, map, map.Width(), map.Height());
    BoxBlurPass(map, scratch, d, c);
    TransposeBitmap(scratch, map, map.Height(), map.Width());
}

// Moves the array as one run: at width 10, dx 2 and dy 1 shift it by 12, and pixels leaving a
// row's end enter the next row. A shift of exactly the pixel count clears everything; a larger one
// does nothing.
void ShiftPixels(TBitmap32& bitmap, int dx, int dy)
{
    const int64_t n = bitmap.PixelCount();
    const int64_t shift = int64_t(dx) + int64_t(dy) * bitmap.Width();
    if (shift == 0 || shift > n || -shift > n)
        return;
    TColor32* p = bitmap.Bits();
    // Source and target overlap, so the copy must start from the end that is moved into.
    if (shift > 0) {
        std::copy_backward(p, p + (n - shift), p + n);
        std::fill(p, p + shift, TColor32(0));
    } else {
        std::copy(p - shift, p + n, p);
        std::fill(p + (n + shift), p + n, TColor32(0));
    }
}

// Lays fg over bg with fg's alpha scaled by masterAlpha. Example with alpha 128 over an opaque
// background, channel 200 over 100: e = 128, h = 255, l = 257, mb = 99, and the result is 257 *
// 149 / 256 = 149.
TColor32 MergeColor32(TColor32 fg, TColor32 bg, unsigned masterAlpha)
{
    const unsigned m = std::min(masterAlpha, 255u);
    const unsigned fa = fg >> 24;
    if (fa == 255) {
        if (m == 255)
            return fg;
        if (m == 0)
            return bg;
    }
    if (fa == 0)
        return bg;
    const unsigned e = m * fa / 255;
    const unsigned ba = bg >> 24;
    if (e == 255 || ba == 0)
        return (fg & 0x00FFFFFFu) | TColor32(e) << 24;
    // ba is not 0 here and h is at least ba, so the division below is defined. l scales the
    // alpha-weighted channels back to plain ones.
    const unsigned h = e + ba - ba * e / 255;
    const int l = int(65536 / h);
    TColor32 result = TColor32(h) << 24;
    for (int s = 0; s < 24; s += 8) {
        const int f = int((fg >> s) & 0xFF);
        const int mb = int(ba * ((bg >> s) & 0xFF)) >> 8;
        // ">>" on a negative product floors, as the arithmetic asks.
        const int v = l * (mb + ((int(e) * (f - mb)) >> 8)) / 256;
        result |= TColor32(v & 0xFF) << s;
    }
    return result;
}

void MergeBitmap(TBitmap32& dst, const TBitmap32& bg, unsigned masterAlpha)
{
    const int64_t n = dst.PixelCount();
    if (n != bg.PixelCount())
        return;
    TColor32* d = dst.Bits();
    const TColor32* b = bg.Bits();
    for (int64_t i = 0; i < n; ++i)
        d[i] = MergeColor32(d[i], b[i], masterAlpha);
}

void ToggleAlpha(TBitmap32* bitmap)
{
    if (!bitmap)
        return;
    TColor32* p = bitmap->Bits();
    for (int64_t i = 0, n = bitmap->PixelCount(); i < n; ++i)
        p[i] ^= 0xFF000000u;
}

// Visits rows from both edges inwards: height 5 gives 0, 4, 1, 3, 2. AllPixelsEqual thus meets a
// difference near the top or bottom early.
int AlternateRow(int index, int height)
{
    return index % 2 ? height - 1 - index / 2 : index / 2;
}

bool AllPixelsEqual(const TBitmap32* bitmap, TColor32 color)
{
    if (!bitmap || bitmap->Width() == 0)
        return true;
    const int w = bitmap->Width(), h = bitmap->Height();
    for (int i = 0; i < h; ++i) {
        const TColor32* row = bitmap->ScanLine(AlternateRow(i, h));
        if (std::find_if(row, row + w, [color](TColor32 c) { return c != color; }) != row + w)
            return false;
    }
    return true;
}

// A delta of 50000 squares to 2500000000, more than an int holds, so the result stops at the int
// maximum.
int SquaredDistance(QPoint a, QPoint b)
{
    const int64_t dx = int64_t(b.x()) - a.x(), dy = int64_t(b.y()) - a.y();
    // Each square is below 2^64 / 4, so the sum fits an unsigned 64-bit value.
    const uint64_t d = uint64_t(dx * dx) + uint64_t(dy * dy);
    return d > uint64_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(d);
}

// Projects p on the segment and holds t to its ends. From (0,0) to (10,0), point (4,3) gives 9,
// while (13,4) is measured to the end point and gives 25. The nearest point is rounded to whole
// pixels first.
int SegmentDistance2(QPoint p, QPoint a, QPoint b)
{
    if (a == b)
        return SquaredDistance(p, a);
    const double dx = double(b.x()) - a.x(), dy = double(b.y()) - a.y();
    const double t = std::clamp(
        ((double(p.x()) - a.x()) * dx + (double(p.y()) - a.y()) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return SquaredDistance(p, QPoint(plat::RoundInt(a.x() + t * dx), plat::RoundInt(a.y() + t * dy)));
}
