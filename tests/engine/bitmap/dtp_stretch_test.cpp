/*
 * Checks the area-averaging reduction and the stretch routine that chooses between it and the
 * general resampler. SplitSpan cuts a source length into one bin per destination pixel, and
 * BoxDownsample averages the pixels under each pair of column and row bins. The bins are pinned by
 * literal expectations, the averaging by worked numbers and a slow reference loop, and
 * StretchBitmap by comparing its output with the routine it should have chosen. All comparisons
 * are bit-exact, so a change in rounding fails them.
 */
#include "engine/bitmap/dtp_stretch.h"
#include "platform/resample.h"
#include "tests/support/random_bitmap.h"

#include <gtest/gtest.h>
#include <numeric>

using testsupport::Pixels;
using testsupport::RandomBitmap;

namespace {

// Straightforward area average over the same bins, one destination pixel at a time.
void NaiveDownsample(TBitmap32& dst, const QRect& dr, const TBitmap32& src, const QRect& sr)
{
    // The bins come from SplitSpan itself, so this reference cannot expose a wrong split; only the
    // tests with literal bins and pixels do.
    const std::vector<int> cols = SplitSpan(sr.width(), dr.width()),
                           rows = SplitSpan(sr.height(), dr.height());
    int y0 = sr.top();
    for (int j = 0; j < dr.height(); ++j) {
        int x0 = sr.left();
        for (int i = 0; i < dr.width(); ++i) {
            TColor32 out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                std::uint64_t sum = 0;
                for (int y = y0; y < y0 + rows[j]; ++y)
                    for (int x = x0; x < x0 + cols[i]; ++x)
                        sum += (src.Pixel(x, y) >> shift) & 0xFF;
                // The mean truncates, and alpha is averaged like the colour channels, without
                // weighting them.
                out |= TColor32(sum / (std::uint64_t(rows[j]) * cols[i])) << shift;
            }
            // The rectangle may overhang dst, hence SetPixelS; x0 still advances for hidden
            // columns, so visible ones keep their bins.
            dst.SetPixelS(dr.left() + i, dr.top() + j, out);
            x0 += cols[i];
        }
        y0 += rows[j];
    }
}

// Bin ends lie at the truncated multiples of length / count: 11 into 4 ends at 2, 5, 8 and 11,
// giving 2, 3, 3, 3. A count of zero yields no bins.
TEST(SplitSpan, LongerBinsFallWhereTheRemainderOverflows)
{
    struct Case {
        int length, count;
        std::vector<int> bins;
    } cases[] = {
        {5, 2, {2, 3}},        {10, 3, {3, 3, 4}}, {7, 7, {1, 1, 1, 1, 1, 1, 1}},
        {11, 4, {2, 3, 3, 3}}, {9, 1, {9}},        {3, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitSpan(c.length, c.count), c.bins) << c.length << " into " << c.count;
    const std::vector<int> big = SplitSpan(1'000'003, 977);
    // The bins must add up to the whole length, or source pixels would be skipped or read past the
    // end.
    EXPECT_EQ(std::accumulate(big.begin(), big.end(), 0), 1'000'003);
}

TEST(BoxDownsample, FiveIntoTwoAveragesBinsOfTwoThenThree)
{
    TBitmap32 src(5, 1);
    const unsigned b[] = {10, 20, 30, 40, 51};
    // Each channel gets its own ramp, so swapped channels would show; alpha falls while the others
    // rise.
    for (int x = 0; x < 5; ++x)
        src.SetPixel(x, 0, plat::MakeColor32(b[x] * 2, b[x] + 1, b[x], 255 - b[x]));
    TBitmap32 dst(2, 1);
    BoxDownsample(dst, dst.BoundsRect(), src, src.BoundsRect());
    // (10 + 20) / 2 and (30 + 40 + 51) / 3 = 40 truncated; bins 3, 2 would give 20 and 45.
    EXPECT_EQ(dst.Pixel(0, 0), plat::MakeColor32(30, 16, 15, 240));
    EXPECT_EQ(dst.Pixel(1, 0), plat::MakeColor32(80, 41, 40, 214));
}

TEST(BoxDownsample, MatchesNaiveAreaAverage)
{
    struct Case {
        QSize srcSize;
        QRect srcRect, dstRect;
        QSize dstSize;
    } cases[] = {
        {{4, 4}, {0, 0, 4, 4}, {0, 0, 2, 2}, {2, 2}},
        {{13, 7}, {0, 0, 13, 7}, {0, 0, 5, 3}, {5, 3}},
        {{13, 7}, {2, 1, 9, 6}, {3, 2, 4, 4}, {8, 8}},
        {{31, 17}, {0, 0, 31, 17}, {0, 0, 31, 17}, {31, 17}},
        {{31, 17}, {1, 0, 30, 17}, {0, 0, 1, 1}, {1, 1}},
        {{20, 20}, {0, 0, 20, 20}, {-3, -2, 7, 6}, {5, 5}}, // overhangs the destination
    };
    unsigned seed = 10;
    for (const Case& c : cases) {
        const TBitmap32 src = RandomBitmap(c.srcSize.width(), c.srcSize.height(), ++seed);
        TBitmap32 expected(c.dstSize.width(), c.dstSize.height()), dst = expected;
        // Both targets start with the same fill, so a stray write outside the destination
        // rectangle also shows up as a difference.
        expected.Clear(0x5A5A5A5A);
        dst.Clear(0x5A5A5A5A);
        NaiveDownsample(expected, c.dstRect, src, c.srcRect);
        BoxDownsample(dst, c.dstRect, src, c.srcRect);
        EXPECT_EQ(Pixels(dst), Pixels(expected)) << "case with seed " << seed;
    }
}

TEST(BoxDownsample, HugeBinsSumInSixtyFourBits)
{
    // 4105 x 4105 x 255 exceeds 32 bits.
    TBitmap32 src(4105, 4105);
    // 4105 is the smallest square side that does: 4104 x 4104 x 255 is 4294918080, still below
    // 4294967296. A wrapped sum would divide down to 0 instead of 255.
    src.Clear(0xFFFFFFFF);
    TBitmap32 dst(1, 1);
    BoxDownsample(dst, dst.BoundsRect(), src, src.BoundsRect());
    EXPECT_EQ(dst.Pixel(0, 0), 0xFFFFFFFFu);
}

TEST(BoxDownsample, InvalidRectanglesDoNothing)
{
    const TBitmap32 src = RandomBitmap(6, 6, 20);
    // A source rectangle overhanging by one column is refused outright, whereas an overhanging
    // destination is merely clipped.
    struct Case {
        const char* what;
        QRect dstRect, srcRect;
    } cases[] = {
        {"source overhangs", {0, 0, 2, 2}, {-1, 0, 6, 6}},
        {"source below", {0, 0, 2, 2}, {0, 6, 6, 6}},
        {"empty destination", {0, 0, 0, 2}, {0, 0, 6, 6}},
        {"empty source", {0, 0, 2, 2}, {0, 0, 6, 0}},
        {"enlargement", {0, 0, 4, 4}, {0, 0, 3, 3}},
        {"destination outside", {4, 0, 2, 2}, {0, 0, 6, 6}},
    };
    for (const Case& c : cases) {
        TBitmap32 dst(4, 4);
        dst.Clear(0x01020304);
        BoxDownsample(dst, c.dstRect, src, c.srcRect);
        for (TColor32 p : Pixels(dst))
            ASSERT_EQ(p, 0x01020304u) << c.what;
    }
}

TEST(StretchBitmap, PlainLinearReductionIsTheBoxAverage)
{
    // 17 x 11 into 6 x 4 divides evenly on neither axis, so the bins differ in size.
    const TBitmap32 src = RandomBitmap(17, 11, 30);
    TBitmap32 box(6, 4), stretched(6, 4);
    BoxDownsample(box, box.BoundsRect(), src, src.BoundsRect());
    StretchBitmap(stretched, stretched.BoundsRect(), src, src.BoundsRect(), plat::kFilterLinear, false);
    EXPECT_EQ(Pixels(stretched), Pixels(box));
}

TEST(StretchBitmap, OtherCasesGoThroughTheResampler)
{
    TBitmap32 src = RandomBitmap(9, 9, 31);
    src.SetMasterAlpha(90);
    const TBitmap32 background = RandomBitmap(5, 13, 32);
    // Each case breaks one condition of the box path: size, combining or filter. The enlargement
    // grows only in height (9 to 13) while its width shrinks to 5, so one growing axis is enough.
    struct Case {
        const char* what;
        QSize size;
        int filter;
        bool combine;
    } cases[] = {
        {"linear enlargement", {5, 13}, plat::kFilterLinear, false},
        {"linear combined reduction", {5, 4}, plat::kFilterLinear, true},
        {"Lanczos reduction", {5, 4}, plat::kFilterLanczos, false},
        {"nearest reduction", {5, 4}, plat::kFilterNearest, false},
    };
    for (const Case& c : cases) {
        // Both start from the same noise, which matters when combining and reveals writes below
        // the four-row targets.
        TBitmap32 expected = background, dst = background;
        const QRect r(QPoint(0, 0), c.size);
        plat::Resample(expected, r, src, src.BoundsRect(), c.filter, c.combine);
        StretchBitmap(dst, r, src, src.BoundsRect(), c.filter, c.combine);
        EXPECT_EQ(Pixels(dst), Pixels(expected)) << c.what;
    }
}

} // namespace
