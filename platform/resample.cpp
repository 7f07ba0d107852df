/*
 * Scales a rectangle of one bitmap into a rectangle of another, either by picking nearest pixels
 * or by weighting neighbours with a filter kernel. Resample validates the rectangles, clips the
 * output and fills a Plan that the worker functions share. For kernels, BuildAxis prepares
 * fixed-point weights for each axis, then a horizontal pass fills an intermediate bitmap and a
 * vertical pass combines its rows. Finished rows go through PutRow, which copies or blends them.
 * Source and destination must be distinct while rows are written, so Resample first copies the
 * source when they are the same object.
 */
#include "platform/resample.h"

#include "platform/limits.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

namespace plat {

namespace {

using std::int64_t;

constexpr int kWeightShift = 16;
// Stands for a weight of 1.0. A full sum of 255 * 65536 is about 16.7 million, which leaves ample
// room in 32 bits for sums that overshoot.
constexpr std::int32_t kWeightOne = 1 << kWeightShift;

double BoxKernel(double x)
{
    // Half-open, so a sample exactly between two neighbouring boxes belongs to one of them, not
    // both.
    return x >= -0.5 && x < 0.5 ? 1.0 : 0.0;
}

double LinearKernel(double x)
{
    x = std::abs(x);
    return x < 1.0 ? 1.0 - x : 0.0;
}

// A raised cosine: 1 at the centre, 0.5 at distance 0.5 and 0 from distance 1, with no corner at
// the peak.
double CosineKernel(double x)
{
    x = std::abs(x);
    return x < 1.0 ? (std::cos(std::numbers::pi * x) + 1.0) / 2.0 : 0.0;
}

// Cubic B-spline: 2/3 at 0, 1/6 at 1 and 0 at 2. The centre weight stays below 1, so neighbours
// always mix in and the result is soft, but no weight is negative and nothing overshoots.
double SplineKernel(double x)
{
    x = std::abs(x);
    if (x < 1.0)
        return 2.0 / 3.0 - x * x + x * x * x / 2.0;
    if (x < 2.0) {
        const double t = 2.0 - x;
        return t * t * t / 6.0;
    }
    return 0.0;
}

double LanczosKernel(double x)
{
    x = std::abs(x);
    // The formula below would be 0/0 at the centre, where its limit is 1.
    if (x < 1e-12)
        return 1.0;
    if (x >= 3.0)
        return 0.0;
    const double px = std::numbers::pi * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// Both pieces meet at 1/18 for distance 1, and the centre gives 8/9. Between 1 and 2 the curve
// dips below zero, which sharpens edges and can push sums outside 0..255; ClampChannel cuts those
// back.
double MitchellKernel(double x)
{
    constexpr double B = 1.0 / 3.0, C = 1.0 / 3.0;
    x = std::abs(x);
    const double x2 = x * x, x3 = x2 * x;
    if (x < 1.0)
        return ((12 - 9 * B - 6 * C) * x3 + (-18 + 12 * B + 6 * C) * x2 + (6 - 2 * B)) / 6.0;
    if (x < 2.0)
        return ((-B - 6 * C) * x3 + (6 * B + 30 * C) * x2 + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6.0;
    return 0.0;
}

// A weight function and the distance from the centre beyond which it gives zero, both in units of
// an unwidened kernel.
struct Kernel {
    double (*Weight)(double);
    double Radius;
};

Kernel KernelFor(int filter)
{
    switch (filter) {
    case kFilterDraft:
        return {BoxKernel, 0.5};
    case kFilterCosine:
        return {CosineKernel, 1.0};
    case kFilterSpline:
        return {SplineKernel, 2.0};
    case kFilterLanczos:
        return {LanczosKernel, 3.0};
    case kFilterMitchell:
        return {MitchellKernel, 2.0};
    // Any filter value not listed gets linear interpolation. The nearest filter does not come
    // here, because Resample handles it separately.
    default:
        return {LinearKernel, 1.0};
    }
}

// One axis: the start (in source pixels, relative to the source rectangle) and length of a run
// that lies inside the rectangle, and what the run maps onto.
struct Range {
    int64_t Start;
    int64_t Length;
};

// The source taps of one destination pixel: Count weights from Offset, for pixels from Start.
struct Taps {
    int Start;
    int Count;
    std::size_t Offset;
};

struct AxisWeights {
    std::vector<Taps> Pixels;
    std::vector<std::int32_t> Weights;
    int First = 0; // lowest source pixel any tap reads
    int Last = 0;  // highest one
};

// Weights for destination pixels [from, from + count) of an axis that maps srcLen pixels onto
// dstLen. Taps beyond the source repeat its edge pixels; each pixel's weights sum to kWeightOne,
// so a constant source stays constant. Equal lengths copy.
AxisWeights BuildAxis(int64_t srcLen, int64_t dstLen, int64_t from, int count, const Kernel& kernel)
{
    AxisWeights axis;
    axis.Pixels.resize(std::size_t(count));
    if (srcLen == dstLen) {
        // Every pixel points at this single weight, so no weight is stored per pixel.
        axis.Weights.assign(1, kWeightOne);
        for (int i = 0; i < count; ++i)
            axis.Pixels[std::size_t(i)] = {int(from + i), 1, 0};
        axis.First = int(from);
        axis.Last = int(from + count - 1);
        return axis;
    }
    const double scale = double(srcLen) / double(dstLen);
    // Widening the kernel when reducing makes it average every source pixel it covers.
    const double widen = std::max(1.0, scale);
    const double support = kernel.Radius * widen;
    // From floor(centre - support) to ceil(centre + support) there are at most ceil(2 * support) +
    // 2 pixels; after clamping to the source there cannot be more than srcLen.
    const int64_t maxTaps = std::min<int64_t>(srcLen, int64_t(std::ceil(2.0 * support)) + 2);
    CheckPixelCount(maxTaps, count);
    std::vector<double> w(static_cast<std::size_t>(maxTaps));
    std::vector<std::int32_t> fixed(static_cast<std::size_t>(maxTaps));
    axis.Weights.reserve(std::size_t(maxTaps) * std::size_t(count));
    // Start from the opposite extremes so that the min and max below shrink them onto the real
    // taps.
    axis.First = int(srcLen - 1);
    axis.Last = 0;
    for (int i = 0; i < count; ++i) {
        // Pixel centres lie at half positions, hence the two halves. Reducing 4 pixels to 2 gives
        // scale 2, and destination pixel 0 is centred at 0.5 * 2 - 0.5 = 0.5, midway between
        // source pixels 0 and 1.
        const double centre = (double(from + i) + 0.5) * scale - 0.5;
        const int64_t lo = int64_t(std::floor(centre - support));
        const int64_t hi = int64_t(std::ceil(centre + support));
        int64_t start = std::clamp<int64_t>(lo, 0, srcLen - 1);
        const int64_t end = std::clamp<int64_t>(hi, 0, srcLen - 1);
        int n = int(end - start + 1);
        std::fill_n(w.begin(), n, 0.0);
        double total = 0.0;
        // Runs over the unclamped span so that weights falling outside pile up on the edge pixel.
        // In the 4 to 2 case with the linear kernel, pixels -1 to 2 weigh 0.25, 0.75, 0.75 and
        // 0.25; the first joins pixel 0, giving 1, 0.75 and 0.25 with a total of 2.
        for (int64_t j = lo; j <= hi; ++j) {
            const double v = kernel.Weight((double(j) - centre) / widen);
            if (v != 0.0) {
                w[std::size_t(std::clamp<int64_t>(j, 0, srcLen - 1) - start)] += v;
                total += v;
            }
        }
        // Dividing by a total near zero would blow the weights up, so the nearest source pixel is
        // taken alone.
        if (std::abs(total) < 1e-9) {
            start = std::clamp<int64_t>(int64_t(std::floor(centre + 0.5)), 0, srcLen - 1);
            n = 1;
            w[0] = total = 1.0;
        }
        int sum = 0, best = 0;
        for (int k = 0; k < n; ++k) {
            fixed[std::size_t(k)] = RoundInt(w[std::size_t(k)] / total * kWeightOne);
            sum += fixed[std::size_t(k)];
            if (fixed[std::size_t(k)] > fixed[std::size_t(best)])
                best = k;
        }
        // Rounding can leave the sum slightly off. Three equal weights become 21845 each, 65535
        // together, and the missing 1 goes to the largest weight, where it shows least.
        fixed[std::size_t(best)] += kWeightOne - sum;
        // Zero weights at either end cost a multiply each for nothing.
        int first = 0, last = n - 1;
        while (first < last && fixed[std::size_t(first)] == 0)
            ++first;
        while (last > first && fixed[std::size_t(last)] == 0)
            --last;
        // Start moves along with the trimmed zeros, and Offset is the length of the shared array
        // before this pixel's weights are appended.
        const Taps taps{int(start + first), last - first + 1, axis.Weights.size()};
        axis.Weights.insert(axis.Weights.end(), fixed.begin() + first, fixed.begin() + last + 1);
        axis.Pixels[std::size_t(i)] = taps;
        axis.First = std::min(axis.First, taps.Start);
        axis.Last = std::max(axis.Last, taps.Start + taps.Count - 1);
    }
    return axis;
}

// Adding half a unit before the shift rounds to nearest: a sum worth 100.5 gives 101. Kernels with
// negative weights can leave the byte range, so the result is limited to 0..255.
inline std::uint32_t ClampChannel(std::int32_t acc)
{
    const std::int32_t v = (acc + (1 << (kWeightShift - 1))) >> kWeightShift;
    return std::uint32_t(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Blue goes into the lowest byte and alpha into the highest, matching the byte order in which
// ResampleKernel reads pixels.
inline TColor32 Pack(std::int32_t b, std::int32_t g, std::int32_t r, std::int32_t a)
{
    return ClampChannel(b) | (ClampChannel(g) << 8) | (ClampChannel(r) << 16) | (ClampChannel(a) << 24);
}

// Writes one finished row. When combining, the source bitmap's master alpha and combine mode
// apply; otherwise the pixels, alpha included, replace what was there.
void PutRow(TBitmap32& dst, int x, int y, const TColor32* row, int count, const TBitmap32& src, bool combine)
{
    TColor32* d = dst.ScanLine(y) + x;
    if (combine)
        CombineLine(row, d, count, src.MasterAlpha(), src.CombineMode());
    else
        std::memcpy(d, row, std::size_t(count) * sizeof(TColor32));
}

// Index of the source pixel whose span holds the centre of destination pixel i.
inline int NearestIndex(int64_t i, int64_t srcLen, int64_t dstLen)
{
    // Integer form of floor((i + 0.5) * srcLen / dstLen), free of rounding error. From 4 pixels to
    // 2, i = 0 gives 4 / 4 = 1 and i = 1 gives 12 / 4 = 3. For i below dstLen the result stays
    // below srcLen.
    return int((2 * i + 1) * srcLen / (2 * dstLen));
}

// acc[c] += weight * bytes[c]. Fixed-size blocks let the compiler vectorise at -O2.
void AddWeighted(std::int32_t* __restrict acc, const std::uint8_t* __restrict bytes, std::int32_t weight,
                 std::size_t count)
{
    constexpr std::size_t kBlock = 16;
    std::size_t c = 0;
    for (; c + kBlock <= count; c += kBlock)
        for (std::size_t u = 0; u < kBlock; ++u)
            acc[c + u] += weight * bytes[c + u];
    for (; c < count; ++c)
        acc[c] += weight * bytes[c];
}

// Rounds fixed-point channel sums to bytes, clamped to 0..255; blocked for vectorising like AddWeighted.
void PackBytes(const std::int32_t* __restrict acc, std::uint8_t* __restrict bytes, std::size_t count)
{
    constexpr std::size_t kBlock = 16;
    std::size_t c = 0;
    for (; c + kBlock <= count; c += kBlock)
        for (std::size_t u = 0; u < kBlock; ++u)
            bytes[c + u] = std::uint8_t(ClampChannel(acc[c + u]));
    for (; c < count; ++c)
        bytes[c] = std::uint8_t(ClampChannel(acc[c]));
}

// The ranges keep the full, unclipped rectangles because they set the scale; the clip fields are
// absolute destination coordinates and bound what is written.
struct Plan {
    Range SrcX, SrcY, DstX, DstY;   // whole rectangles
    int ClipX, ClipY, ClipW, ClipH; // written destination pixels
};

void ResampleNearest(TBitmap32& dst, const TBitmap32& src, const Plan& p, bool combine)
{
    // The column mapping is the same for every row, so it is worked out once.
    std::vector<int> xs(std::size_t(p.ClipW));
    for (int i = 0; i < p.ClipW; ++i)
        xs[std::size_t(i)] =
            int(p.SrcX.Start) + NearestIndex(p.ClipX - p.DstX.Start + i, p.SrcX.Length, p.DstX.Length);
    std::vector<TColor32> row(std::size_t(p.ClipW));
    for (int j = 0; j < p.ClipH; ++j) {
        const int sy =
            int(p.SrcY.Start) + NearestIndex(p.ClipY - p.DstY.Start + j, p.SrcY.Length, p.DstY.Length);
        const TColor32* s = src.ScanLine(sy);
        for (int i = 0; i < p.ClipW; ++i)
            row[std::size_t(i)] = s[xs[std::size_t(i)]];
        PutRow(dst, p.ClipX, p.ClipY + j, row.data(), p.ClipW, src, combine);
    }
}

void ResampleKernel(TBitmap32& dst, const TBitmap32& src, const Plan& p, const Kernel& kernel, bool combine)
{
    // The clip start is made relative to the destination rectangle, so a clipped draw gets the
    // same weights as the matching part of a full one.
    const AxisWeights hx = BuildAxis(p.SrcX.Length, p.DstX.Length, p.ClipX - p.DstX.Start, p.ClipW, kernel);
    const AxisWeights vy = BuildAxis(p.SrcY.Length, p.DstY.Length, p.ClipY - p.DstY.Start, p.ClipH, kernel);

    // Horizontal pass over the source rows the vertical taps read.
    const int rows = vy.Last - vy.First + 1;
    // Holds just the rows from vy.First to vy.Last, already at the output width; row 0 is source
    // row vy.First, which is why the vertical pass subtracts it.
    TBitmap32 mid(p.ClipW, rows);
    for (int y = 0; y < rows; ++y) {
        const auto* s = reinterpret_cast<const std::uint8_t*>(src.ScanLine(int(p.SrcY.Start) + vy.First + y) +
                                                              p.SrcX.Start);
        TColor32* out = mid.ScanLine(y);
        for (int x = 0; x < p.ClipW; ++x) {
            const Taps& t = hx.Pixels[std::size_t(x)];
            const std::int32_t* w = hx.Weights.data() + t.Offset;
            const std::uint8_t* px = s + std::size_t(t.Start) * 4;
            std::int32_t b = 0, g = 0, r = 0, a = 0;
            for (int k = 0; k < t.Count; ++k, px += 4) {
                b += w[k] * px[0];
                g += w[k] * px[1];
                r += w[k] * px[2];
                a += w[k] * px[3];
            }
            // Channels are rounded and clamped to bytes here, so the vertical pass starts from
            // ordinary pixels and its sums stay within the same bounds.
            out[x] = Pack(b, g, r, a);
        }
    }

    // Vertical pass, a whole row of channels at a time.
    const std::size_t channels = std::size_t(p.ClipW) * 4;
    std::vector<std::int32_t> acc(channels);
    std::vector<TColor32> row(std::size_t(p.ClipW));
    for (int j = 0; j < p.ClipH; ++j) {
        const Taps& t = vy.Pixels[std::size_t(j)];
        const std::int32_t* w = vy.Weights.data() + t.Offset;
        // One full weight means the row is already final, as for every row when the height does
        // not change, so it is written straight from mid.
        if (t.Count == 1 && w[0] == kWeightOne) {
            PutRow(dst, p.ClipX, p.ClipY + j, mid.ScanLine(t.Start - vy.First), p.ClipW, src, combine);
            continue;
        }
        // The sums are reused for each row and must start from zero.
        std::fill(acc.begin(), acc.end(), 0);
        for (int k = 0; k < t.Count; ++k) {
            const auto* m = reinterpret_cast<const std::uint8_t*>(mid.ScanLine(t.Start - vy.First + k));
            AddWeighted(acc.data(), m, w[k], channels);
        }
        PackBytes(acc.data(), reinterpret_cast<std::uint8_t*>(row.data()), channels);
        PutRow(dst, p.ClipX, p.ClipY + j, row.data(), p.ClipW, src, combine);
    }
}

Range HorzRange(const QRect& r)
{
    return {r.left(), RectWidth(r)};
}
Range VertRange(const QRect& r)
{
    return {r.top(), RectHeight(r)};
}

// The part of range inside 0..size - 1, as start and length (length <= 0 when none).
// The part of r inside [low, high).
Range Clip(const Range& r, int low, int high)
{
    // Computed in 64 bits so that start plus length cannot overflow for rectangles near the int
    // limits. Ranges that do not meet give a length of zero or less, which the caller tests.
    const int64_t start = std::max<int64_t>(r.Start, low);
    const int64_t end = std::min<int64_t>(r.Start + r.Length, high);
    return {start, end - start};
}

} // namespace

void Resample(TBitmap32& dst, const QRect& dstRect, const TBitmap32& src, const QRect& srcRect, int filter,
              bool combine)
{
    if (dst.Empty() || src.Empty())
        return;
    // The clip fields start at zero and are filled in once the rectangles have passed the checks.
    Plan p{HorzRange(srcRect), VertRange(srcRect), HorzRange(dstRect), VertRange(dstRect), 0, 0, 0, 0};
    if (p.SrcX.Length <= 0 || p.SrcY.Length <= 0 || p.DstX.Length <= 0 || p.DstY.Length <= 0)
        return;
    // The source rectangle must lie wholly inside the bitmap, since the passes index its rows
    // directly; otherwise nothing is drawn.
    if (p.SrcX.Start < 0 || p.SrcY.Start < 0 || p.SrcX.Start + p.SrcX.Length > src.Width() ||
        p.SrcY.Start + p.SrcY.Length > src.Height())
        return;
    // Only the clip rectangle is written; weights come from the whole of dstRect all the same.
    const QRect clip = dst.ClipRect();
    // QRect's right and bottom are the last pixels inside, while Clip expects an exclusive end,
    // hence the + 1.
    const Range cx = Clip(p.DstX, clip.left(), clip.right() + 1),
                cy = Clip(p.DstY, clip.top(), clip.bottom() + 1);
    if (cx.Length <= 0 || cy.Length <= 0)
        return;
    p.ClipX = int(cx.Start);
    p.ClipY = int(cy.Start);
    p.ClipW = int(cx.Length);
    p.ClipH = int(cy.Length);
    // Rows written early would otherwise be read again as source for later ones. The nested call
    // gets a different object as its source, so it goes no deeper than one level.
    if (&src == &dst) {
        const TBitmap32 copy(src);
        Resample(dst, dstRect, copy, srcRect, filter, combine);
        return;
    }
    if (filter == kFilterNearest)
        ResampleNearest(dst, src, p, combine);
    else
        ResampleKernel(dst, src, p, KernelFor(filter), combine);
}

} // namespace plat
