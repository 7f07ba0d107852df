/*
 * Shrinks a bitmap by averaging, for each written pixel, the source pixels that fall into its
 * column bin and row bin. BoxDownsample checks the rectangles, clips the output to dst and has
 * both axes cut into bins; Downsample then adds up one row of bins at a time and divides by the
 * bin area. The sum type is picked from the largest bin so that the totals cannot overflow.
 * StretchBitmap sends uncombined linear reductions that way and hands other requests to the
 * resampler.
 */
#include "engine/bitmap/dtp_stretch.h"

#include "platform/divider.h"
#include "platform/resample.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using std::int64_t;

// Adds the remainder to an accumulator once per bin and lengthens the bin by one when count is
// reached. For 10 into 4, base is 2 and extra is 2, so the accumulator reads 2, 4, 2, 4 and the
// sizes are 2, 3, 2, 3. For a non-negative length the sizes add up to length exactly.
std::vector<int> SplitSpan(int length, int count)
{
    std::vector<int> bins;
    if (count <= 0)
        return bins;
    bins.resize(std::size_t(count));
    const int base = length / count;
    const int64_t extra = int64_t(length) - int64_t(count) * base;
    int64_t acc = 0;
    for (int& bin : bins) {
        acc += extra;
        bin = base;
        if (acc >= count) {
            acc -= count;
            ++bin;
        }
    }
    return bins;
}

namespace {

struct Bins {
    std::vector<int> Size;
    std::vector<int64_t> Start; // relative to the source rectangle
    int Smallest = 0, Largest = 0;
};

Bins MakeBins(int length, int count)
{
    // The remainder is below count, so the first bin keeps the plain quotient and length / count
    // really is the smallest size. count must be positive; BoxDownsample checks that before
    // calling.
    Bins b{SplitSpan(length, count), std::vector<int64_t>(std::size_t(count)), length / count, 0};
    int64_t at = 0;
    for (std::size_t i = 0; i < b.Size.size(); ++i) {
        b.Start[i] = at;
        at += b.Size[i];
        b.Largest = std::max(b.Largest, b.Size[i]);
    }
    return b;
}

struct Area {
    int SrcX, SrcY; // source rectangle's top-left
    int DstX, DstY; // destination rectangle's top-left (may lie outside dst)
    int FromX, ToX; // written bins, relative to the destination rectangle
    int FromY, ToY;
};

// Acc must hold a byte sum over the largest bin.
template <typename Acc>
void Downsample(TBitmap32& dst, const TBitmap32& src, const Bins& cols, const Bins& rows, const Area& a)
{
    const std::size_t n = std::size_t(a.ToX - a.FromX);
    std::vector<Acc> acc(n * 4);
    for (int j = a.FromY; j < a.ToY; ++j) {
        std::fill(acc.begin(), acc.end(), Acc(0));
        const int rowBin = rows.Size[std::size_t(j)];
        for (int r = 0; r < rowBin; ++r) {
            const int sy = a.SrcY + int(rows.Start[std::size_t(j)]) + r;
            // Column bins lie side by side in the source, so the pointer is set once per source
            // row and runs on from bin to bin.
            const auto* s = reinterpret_cast<const std::uint8_t*>(src.ScanLine(sy) + a.SrcX +
                                                                  cols.Start[std::size_t(a.FromX)]);
            Acc* out = acc.data();
            for (int i = a.FromX; i < a.ToX; ++i, out += 4) {
                Acc b = 0, g = 0, rr = 0, al = 0;
                for (int k = cols.Size[std::size_t(i)]; k > 0; --k, s += 4) {
                    b += s[0];
                    g += s[1];
                    rr += s[2];
                    al += s[3];
                }
                out[0] += b;
                out[1] += g;
                out[2] += rr;
                out[3] += al;
            }
        }
        // Column bins come in two sizes, so a row divides by one of two areas.
        const plat::Divider narrow{std::uint64_t(rowBin) * std::uint64_t(cols.Smallest)};
        const plat::Divider wide{std::uint64_t(rowBin) * std::uint64_t(cols.Largest)};
        TColor32* d = dst.ScanLine(a.DstY + j) + (a.DstX + a.FromX);
        const Acc* in = acc.data();
        for (int i = a.FromX; i < a.ToX; ++i, in += 4) {
            // When all column bins have the same size the two dividers are equal and narrow serves
            // them all.
            const plat::Divider& area = cols.Size[std::size_t(i)] == cols.Smallest ? narrow : wide;
            *d++ = TColor32(area(in[0])) | TColor32(area(in[1])) << 8 | TColor32(area(in[2])) << 16 |
                   TColor32(area(in[3])) << 24;
        }
    }
}

} // namespace

void BoxDownsample(TBitmap32& dst, const QRect& dstRect, const TBitmap32& src, const QRect& srcRect)
{
    if (dst.Empty() || src.Empty())
        return;
    const int64_t sw = plat::RectWidth(srcRect), sh = plat::RectHeight(srcRect);
    const int64_t dw = plat::RectWidth(dstRect), dh = plat::RectHeight(dstRect);
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || sw < dw || sh < dh)
        return;
    if (srcRect.left() < 0 || srcRect.top() < 0 || srcRect.left() + sw > src.Width() ||
        srcRect.top() + sh > src.Height())
        return;
    // dw <= sw <= src width, so the destination rectangle's far edges fit in an int.
    Area a{srcRect.left(), srcRect.top(), dstRect.left(), dstRect.top(), 0, 0, 0, 0};
    // Clips to the bins that land inside dst. With DstX = -3, dw = 20 and a dst 10 wide, FromX is
    // 3 and ToX is 13, so bins 3 to 12 fill columns 0 to 9.
    a.FromX = int(std::clamp<int64_t>(-int64_t(a.DstX), 0, dw));
    a.ToX = int(std::clamp<int64_t>(int64_t(dst.Width()) - a.DstX, 0, dw));
    a.FromY = int(std::clamp<int64_t>(-int64_t(a.DstY), 0, dh));
    a.ToY = int(std::clamp<int64_t>(int64_t(dst.Height()) - a.DstY, 0, dh));
    if (a.FromX >= a.ToX || a.FromY >= a.ToY)
        return;
    // Within one bitmap, pixels already written could be read again as source by later bins, so
    // the source is copied first.
    if (&src == &dst) {
        const TBitmap32 copy(src);
        BoxDownsample(dst, dstRect, copy, srcRect);
        return;
    }
    const Bins cols = MakeBins(int(sw), int(dw)), rows = MakeBins(int(sh), int(dh));
    // 32-bit sums hold 255 x 2^24 pixels; larger bins (huge reductions) take 64 bits.
    if (int64_t(cols.Largest) * rows.Largest <= (int64_t(1) << 24))
        Downsample<std::uint32_t>(dst, src, cols, rows, a);
    else
        Downsample<std::uint64_t>(dst, src, cols, rows, a);
}

void StretchBitmap(TBitmap32& dst, const QRect& dstRect, const TBitmap32& src, const QRect& srcRect,
                   int filter, bool combine)
{
    const int64_t sw = plat::RectWidth(srcRect), sh = plat::RectHeight(srcRect);
    const int64_t dw = plat::RectWidth(dstRect), dh = plat::RectHeight(dstRect);
    // Equal sizes count as a reduction with bins of one pixel, which copies the source. Shrinking
    // one axis while enlarging the other goes to the resampler.
    if (sw >= dw && sh >= dh && filter == plat::kFilterLinear && !combine)
        BoxDownsample(dst, dstRect, src, srcRect);
    else
        plat::Resample(dst, dstRect, src, srcRect, filter, combine);
}
