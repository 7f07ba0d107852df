/*
 * Works on bitmaps as flat arrays of 32-bit values: turns, mirrors, shifts, blurs, blends and
 * compares them. AlphaToMap turns alpha into wide numbers, the blurs average such numbers, and
 * MapToColor makes coloured pixels of them again. The box pass filters along rows only, so the
 * blurs transpose the map, filter again and transpose it back. Functions that pair two bitmaps
 * compare pixel counts rather than widths and heights, and do nothing when the counts differ.
 */
#include "engine/bitmap/dtp_util.h"

#include "platform/divider.h"
#include "platform/numtext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

using std::int64_t;
using std::uint64_t;

namespace {

// Writes the h rows of w values of src as w rows of h values: src[i * w + k] goes to row k (or
// w - 1 - k), column i (or h - 1 - i). Tiles keep both sides in cache; short runs of source rows
// measured about twice as fast as square tiles on 1500 x 1500 maps.
template <bool ReverseRows, bool ReverseCols>
void TransposeValues(const TColor32* src, int64_t w, int64_t h, TColor32* dst)
{
    constexpr int64_t kRows = 8, kCols = 64;
    for (int64_t i0 = 0; i0 < h; i0 += kRows) {
        const int64_t i1 = std::min(h, i0 + kRows);
        for (int64_t k0 = 0; k0 < w; k0 += kCols) {
            const int64_t k1 = std::min(w, k0 + kCols);
            for (int64_t k = k0; k < k1; ++k) {
                // A destination row holds h values, one from each source row. With ReverseRows and
                // w = 3, source column 0 becomes destination row 2.
                TColor32* out = dst + (ReverseRows ? w - 1 - k : k) * h;
                const TColor32* in = src + i0 * w + k;
                for (int64_t i = i0; i < i1; ++i, in += w)
                    out[ReverseCols ? h - 1 - i : i] = *in;
            }
        }
    }
}

// Box pass steps from..to - 1 of BoxBlurPass; returns the running sum.
template <bool Enter, bool Leave>
uint64_t RunningBox(const TColor32* s, TColor32* d, int64_t from, int64_t to, int64_t a, int64_t c,
                    uint64_t sum, const plat::Divider& divide)
{
    // The quotient is stored before the window moves, so sum must already hold the window of step
    // from on entry. The caller picks Enter and Leave so that the indexes they use stay inside the
    // array for the whole range.
    for (int64_t t = from; t < to; ++t) {
        d[t] = TColor32(divide(sum));
        if constexpr (Enter)
            sum += s[t + 1 + a];
        if constexpr (Leave)
            sum -= s[t + a - c + 1];
    }
    return sum;
}

// round(radius) with NaN as 0 and the radius held to the pixel count first.
int BlurWindow(double radius, int64_t pixels)
{
    // Clamping would pass NaN through to the rounding, so it is caught first. The clamp keeps a
    // huge or infinite radius within what the rounding can return as an int.
    if (std::isnan(radius))
        return 0;
    return plat::RoundInt(std::clamp(radius, -1.0, double(pixels)));
}

} // namespace

void Rotate90(TBitmap32& bitmap)
{
    // The sides swap, so the turn cannot be done in place; the result is built apart and then
    // handed to bitmap.
    TBitmap32 turned(bitmap.Height(), bitmap.Width());
    TransposeValues<true, false>(bitmap.Bits(), bitmap.Width(), bitmap.Height(), turned.Bits());
    bitmap.AdoptPixels(std::move(turned));
}

void Rotate270(TBitmap32& bitmap)
{
    TBitmap32 turned(bitmap.Height(), bitmap.Width());
    TransposeValues<false, true>(bitmap.Bits(), bitmap.Width(), bitmap.Height(), turned.Bits());
    bitmap.AdoptPixels(std::move(turned));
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
    const int h = bitmap.Height();
    // Swaps rows from the outside inwards. With an odd height the middle row stays where it is.
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Width(), bitmap.ScanLine(h - 1 - y));
}

void AlphaToMap(TBitmap32* bitmap, double intensity)
{
    if (!bitmap)
        return;
    // There are only 256 alpha values, so the arithmetic runs once for each and the pixels merely
    // look up the result. At intensity 1, alpha 255 becomes 65280.
    std::array<TColor32, 256> value{};
    for (unsigned alpha = 0; alpha < 256; ++alpha) {
        const double v = alpha * 256.0 * intensity;
        // The negated test sends NaN to 0 together with zero and negative products.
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
    // A value of 256 gives alpha 1, and 65280 or more gives alpha 255. At intensity 1 with no blur
    // in between, AlphaToMap and MapToColor together therefore restore every alpha.
    for (int64_t i = 0, n = bitmap->PixelCount(); i < n; ++i)
        if (p[i] > 255)
            p[i] = (std::min<TColor32>(p[i], 65280) >> 8) << 24 | rgb;
}

void BoxBlurPass(const TBitmap32& src, TBitmap32& dst, int offset, int window)
{
    const int64_t n = src.PixelCount();
    if (n != dst.PixelCount() || window < 1 || n < window)
        return;
    // The trailing edge of the window reads pixels whose position in dst has already been written,
    // so an in-place call works from a copy.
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
    // Window of step 0, cut to the pixels that exist. Offset 1 with window 3 would span -1 to 1,
    // so only s[0] and s[1] are added. The divisor stays 3, which is why values fade towards the
    // ends.
    for (int64_t j = std::max<int64_t>(0, a - c + 1), last = std::min(n - 1, a); j <= last; ++j)
        sum += s[j];
    const plat::Divider divide{uint64_t(window)};
    // Step t adds s[t + 1 + a] and drops s[t + a - c + 1] while those lie inside; splitting the
    // sequence where either starts or stops leaves loops without bounds tests.
    const auto in = [n](int64_t v) { return std::clamp<int64_t>(v, 0, n); };
    const int64_t enterFrom = in(-1 - a), enterTo = in(n - 1 - a);
    const int64_t leaveFrom = in(c - 1 - a), leaveTo = in(n + c - 1 - a);
    // With n = 10, offset 1 and window 3, values enter during steps 0 to 7 and leave during steps
    // 1 to 9. The sorted cuts 0, 0, 1, 8, 10, 10 give one step that only adds, seven that do both
    // and two that only subtract.
    int64_t cuts[] = {0, enterFrom, enterTo, leaveFrom, leaveTo, n};
    std::sort(std::begin(cuts), std::end(cuts));
    for (std::size_t i = 0; i + 1 < std::size(cuts); ++i) {
        const int64_t from = cuts[i], to = cuts[i + 1];
        if (from == to)
            continue;
        const bool enter = from >= enterFrom && from < enterTo, leave = from >= leaveFrom && from < leaveTo;
        if (enter && leave)
            sum = RunningBox<true, true>(s, d, from, to, a, c, sum, divide);
        else if (enter)
            sum = RunningBox<true, false>(s, d, from, to, a, c, sum, divide);
        else if (leave)
            sum = RunningBox<false, true>(s, d, from, to, a, c, sum, divide);
        else
            sum = RunningBox<false, false>(s, d, from, to, a, c, sum, divide);
    }
}

// width and height describe how src is laid out and need not be the bitmap's own sides. The blurs
// rely on this: they keep transposed data in a bitmap of the original shape.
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

// Two rounds of two passes leave the row result in map. After the transpose the rounds start from
// scratch and end there, and the last transpose brings the result back. A pass sees one long
// sequence, so the end of a row also blurs into the start of the next.
void BlurBitmap(TBitmap32& map, double radius)
{
    int a = BlurWindow(radius, map.PixelCount());
    if (a < 2)
        return;
    // On a map of just two pixels the passes refuse the widened window of 3, and the two
    // transposes cancel out, leaving the map as it was.
    if (a == 2)
        a = 3;
    // A window of 4 gives c = 2 and d = 1: one pass averages t - 1 to t + 2, the next t - 2 to t +
    // 1.
    const int c = a / 2;
    // An even window cannot be centred; alternating offsets c and d centres it on average.
    const int d = a % 2 ? c : std::max(1, c - 1);
    TBitmap32 scratch(map.Width(), map.Height());
    for (int i = 0; i < 2; ++i) {
        BoxBlurPass(map, scratch, c, a);
        BoxBlurPass(scratch, map, d, a);
    }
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
    // Radius 4 gives window 5 and offset 2, which covers two pixels on either side. Rounding up
    // can pass the pixel count even though BlurWindow held the radius to it.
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

void ShiftPixels(TBitmap32& bitmap, int dx, int dy)
{
    const int64_t n = bitmap.PixelCount();
    // In a bitmap 4 pixels wide, dx = 1 and dy = 1 shift by 5 positions, so the last pixel of a
    // row moves on to the start of a later one.
    const int64_t shift = int64_t(dx) + int64_t(dy) * bitmap.Width();
    if (shift == 0 || shift > n || -shift > n)
        return;
    TColor32* p = bitmap.Bits();
    // Source and destination overlap, so a shift towards the end copies from the back and a shift
    // towards the start from the front; otherwise pixels would be overwritten before they are
    // moved.
    if (shift > 0) {
        std::copy_backward(p, p + (n - shift), p + n);
        std::fill(p, p + shift, TColor32(0));
    } else {
        std::copy(p - shift, p + n, p);
        std::fill(p + (n + shift), p + n, TColor32(0));
    }
}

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
    // ba is at least 1 here and ba * e / 255 cannot exceed e, so h is at least 1 and the division
    // below is defined.
    const unsigned h = e + ba - ba * e / 255;
    const int l = int(65536 / h);
    TColor32 result = TColor32(h) << 24;
    // For fg 0x80FFFFFF over bg 0xFF000000 at master alpha 255, e is 128, h is 255 and l is 257.
    // Each channel has mb = 0 and 128 * 255 >> 8 = 127, then 257 * 127 / 256 = 127, so the result
    // is 0xFF7F7F7F.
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

int SquaredDistance(QPoint a, QPoint b)
{
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    const int64_t dx = std::abs(int64_t(b.x()) - a.x()), dy = std::abs(int64_t(b.y()) - a.y());
    // A difference of 2^16 alone squares past the int range; below that the sum fits 64 bits.
    if (dx >= 65536 || dy >= 65536)
        return int(kMax);
    return int(std::min(dx * dx + dy * dy, kMax));
}

int SegmentDistance2(QPoint p, QPoint a, QPoint b)
{
    if (a == b)
        return SquaredDistance(p, a);
    const double dx = double(b.x()) - a.x(), dy = double(b.y()) - a.y();
    // t is the position of p's projection along the segment, held to 0..1 so that points beyond an
    // end measure to that end. For p (3, 4) and a segment from (0, 0) to (10, 0), t is 0.3, the
    // nearest point is (3, 0) and the result is 16.
    const double t = std::clamp(
        ((double(p.x()) - a.x()) * dx + (double(p.y()) - a.y()) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return SquaredDistance(p, QPoint(plat::RoundInt(a.x() + t * dx), plat::RoundInt(a.y() + t * dy)));
}
