/*
 * Stretches small bitmaps with plat::Resample and compares the pixels with values known beforehand
 * or reached by a second route. The parameterised tests run once for each filter and state what
 * must hold whatever the filter is; the plain tests after them pin down single filters, odd
 * rectangles and calls that must change nothing. The last argument of Resample decides whether the
 * stretched pixels replace the destination or are combined with what it already holds.
 */
#include "platform/resample.h"
#include "tests/support/random_bitmap.h"

#include <gtest/gtest.h>
#include <limits>

using testsupport::Pixels;
using testsupport::RandomBitmap;

namespace {

// Both the parameterised suite and the test of invalid rectangles take their filters from here, so
// a new filter is covered once it is added to this list.
constexpr int kAllFilters[] = {plat::kFilterNearest, plat::kFilterDraft,  plat::kFilterLinear,
                               plat::kFilterCosine,  plat::kFilterSpline, plat::kFilterLanczos,
                               plat::kFilterMitchell};

class ResampleFilter : public ::testing::TestWithParam<int> {};

TEST_P(ResampleFilter, EqualSizesCopyTheSource)
{
    const TBitmap32 src = RandomBitmap(7, 5, 1);
    TBitmap32 dst(7, 5);
    plat::Resample(dst, dst.BoundsRect(), src, src.BoundsRect(), GetParam(), false);
    // The match has to be exact for smoothing filters as well, whose weights would otherwise mix
    // in neighbouring pixels even at equal size.
    EXPECT_EQ(Pixels(dst), Pixels(src));

    // A sub-rectangle moved elsewhere, same size.
    TBitmap32 moved(10, 10);
    plat::Resample(moved, QRect(4, 6, 3, 2), src, QRect(2, 1, 3, 2), GetParam(), false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(moved.Pixel(4 + x, 6 + y), src.Pixel(2 + x, 1 + y));
    // The copied block covers columns 4 to 6 and rows 6 and 7, so these two pixels lie just left
    // and right of it and keep the zero of a new bitmap.
    EXPECT_EQ(moved.Pixel(3, 6), 0u);
    EXPECT_EQ(moved.Pixel(7, 7), 0u);
}

TEST_P(ResampleFilter, ConstantColourStaysConstant)
{
    // The four channels differ, so swapped channels show, and weights that don't add up to one
    // shift the values. The 0xFF channel would wrap if a sum came out too high.
    const TColor32 colour = 0x80C0FF10;
    TBitmap32 src(6, 5);
    src.Clear(colour);
    // The sizes enlarge, shrink and do both at once: 17 x 3 widens six columns and squeezes five
    // rows.
    const QSize sizes[] = {{6, 5}, {12, 10}, {17, 3}, {2, 2}, {1, 9}, {40, 1}};
    for (QSize s : sizes) {
        TBitmap32 dst(s.width(), s.height());
        plat::Resample(dst, dst.BoundsRect(), src, src.BoundsRect(), GetParam(), false);
        for (TColor32 c : Pixels(dst))
            ASSERT_EQ(c, colour) << s.width() << " x " << s.height();
    }
}

TEST_P(ResampleFilter, StepEdgeDoesNotWrapAround)
{
    // Filters with negative lobes overshoot at a hard edge; the results must clamp, not wrap.
    TBitmap32 src(8, 1);
    for (int x = 0; x < 8; ++x)
        src.SetPixel(x, 0, x < 4 ? 0xFF000000u : 0xFFFFFFFFu);
    TBitmap32 dst(24, 1);
    plat::Resample(dst, dst.BoundsRect(), src, src.BoundsRect(), GetParam(), false);
    // Eight pixels become 24, so the edge between source pixels 3 and 4 falls at column 12.
    // Columns 9 to 14, one source pixel to either side, go unchecked because filters blend them
    // differently. Farther out a ripple of 40 is allowed; a value of -5 that wrapped to 251 would
    // fail.
    for (int x = 0; x < 24; ++x) {
        const unsigned v = dst.Pixel(x, 0) & 0xFF;
        EXPECT_EQ(dst.Pixel(x, 0) >> 24, 255u);
        if (x < 9) {
            EXPECT_LE(v, 40u) << x;
        } else if (x >= 15) {
            EXPECT_GE(v, 215u) << x;
        }
    }
}

TEST_P(ResampleFilter, ClippedDestinationMatchesTheWholeResult)
{
    const TBitmap32 src = RandomBitmap(5, 4, 2);
    TBitmap32 whole(11, 9);
    plat::Resample(whole, whole.BoundsRect(), src, src.BoundsRect(), GetParam(), false);
    // The same rectangle seen through a smaller bitmap that it overhangs on every side.
    TBitmap32 part(6, 5);
    part.Clear(0x12345678);
    // Pixel (0, 0) of part is pixel (3, 2) of the whole result. Weights must come from the full 11
    // x 9 rectangle; taking them from the clipped one would shift the picture.
    plat::Resample(part, QRect(-3, -2, 11, 9), src, src.BoundsRect(), GetParam(), false);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(part.Pixel(x, y), whole.Pixel(x + 3, y + 2)) << x << "," << y;
    TBitmap32 corner(4, 4);
    corner.Clear(0x12345678);
    plat::Resample(corner, QRect(2, 1, 11, 9), src, src.BoundsRect(), GetParam(), false);
    // These two pixels lie left of and above the rectangle's corner at (2, 1), so they keep the
    // fill colour.
    EXPECT_EQ(corner.Pixel(1, 3), 0x12345678u);
    EXPECT_EQ(corner.Pixel(3, 0), 0x12345678u);
    EXPECT_EQ(corner.Pixel(2, 1), whole.Pixel(0, 0));
    EXPECT_EQ(corner.Pixel(3, 3), whole.Pixel(1, 2));
}

TEST_P(ResampleFilter, CombineCompositesTheStretchedPixels)
{
    TBitmap32 src = RandomBitmap(4, 3, 3);
    src.SetMasterAlpha(150);
    const TBitmap32 background = RandomBitmap(9, 7, 4);
    for (TCombineMode mode : {TCombineMode::cmBlend, TCombineMode::cmMerge}) {
        src.SetCombineMode(mode);
        TBitmap32 plain(9, 7);
        // Without combining, the source's master alpha and mode must have no effect, because
        // CombinePixel applies both to these pixels below.
        plat::Resample(plain, plain.BoundsRect(), src, src.BoundsRect(), GetParam(), false);
        // The destination is also the backdrop, so it has to start as a copy of the background.
        TBitmap32 combined = background;
        plat::Resample(combined, combined.BoundsRect(), src, src.BoundsRect(), GetParam(), true);
        for (std::int64_t i = 0; i < combined.PixelCount(); ++i)
            ASSERT_EQ(combined.Bits()[i],
                      plat::CombinePixel(plain.Bits()[i], background.Bits()[i], 150, mode));
    }
}

TEST_P(ResampleFilter, SourceAndDestinationMayBeOneBitmap)
{
    TBitmap32 b = RandomBitmap(8, 6, 5);
    const TBitmap32 original = b;
    TBitmap32 expected(8, 6);
    plat::Resample(expected, expected.BoundsRect(), original, QRect(0, 0, 4, 3), GetParam(), false);
    // The top left quarter is doubled over the whole bitmap, so source pixels get overwritten
    // while later ones still need them. The result must match the one made from a separate copy.
    plat::Resample(b, b.BoundsRect(), b, QRect(0, 0, 4, 3), GetParam(), false);
    EXPECT_EQ(Pixels(b), Pixels(expected));
}

INSTANTIATE_TEST_SUITE_P(AllFilters, ResampleFilter, ::testing::ValuesIn(kAllFilters));

TEST(Resample, NearestDoublingRepeatsEveryPixel)
{
    const TBitmap32 src = RandomBitmap(3, 2, 6);
    TBitmap32 dst(6, 4);
    plat::Resample(dst, dst.BoundsRect(), src, src.BoundsRect(), plat::kFilterNearest, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(dst.Pixel(x, y), src.Pixel(x / 2, y / 2)) << x << "," << y;
}

TEST(Resample, DraftHalvingAveragesPairs)
{
    TBitmap32 src(4, 2);
    // Each channel averages on its own: 0x0A and 0x1E give 0x14, and 0x00 and 0xFE give 0x7F. The
    // sums are even, so rounding plays no part, and equal rows leave the vertical halving without
    // effect.
    const TColor32 row[] = {0x0A141E28, 0x1E28323C, 0x00000000, 0xFEFEFEFE};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            src.SetPixel(x, y, row[x]);
    TBitmap32 dst(2, 1);
    plat::Resample(dst, dst.BoundsRect(), src, src.BoundsRect(), plat::kFilterDraft, false);
    EXPECT_EQ(dst.Pixel(0, 0), 0x141E2832u);
    EXPECT_EQ(dst.Pixel(1, 0), 0x7F7F7F7Fu);
}

TEST(Resample, UnknownFilterNumbersUseLinear)
{
    const TBitmap32 src = RandomBitmap(3, 3, 7);
    // The size must differ from the source's 3 x 3, since equal sizes are copied whatever the
    // filter and would hide a wrong choice.
    TBitmap32 linear(7, 5), unknown(7, 5);
    plat::Resample(linear, linear.BoundsRect(), src, src.BoundsRect(), plat::kFilterLinear, false);
    plat::Resample(unknown, unknown.BoundsRect(), src, src.BoundsRect(), 42, false);
    EXPECT_EQ(Pixels(unknown), Pixels(linear));
}

TEST(Resample, InvalidRectanglesAndEmptyBitmapsDoNothing)
{
    const TBitmap32 src = RandomBitmap(4, 4, 8);
    // A source rectangle has to lie wholly inside the source; one row too many, as rows 1 to 4 of
    // a bitmap with rows 0 to 3, cancels the call. A destination may overhang, so the last two
    // cases place it completely outside.
    struct Case {
        const char* what;
        QRect dstRect, srcRect;
    } cases[] = {
        {"source overhangs left", QRect(0, 0, 4, 4), QRect(-1, 0, 4, 4)},
        {"source overhangs bottom", QRect(0, 0, 4, 4), QRect(0, 1, 4, 4)},
        {"source wholly outside", QRect(0, 0, 4, 4), QRect(10, 10, 2, 2)},
        {"empty source", QRect(0, 0, 4, 4), QRect(1, 1, 0, 2)},
        {"empty destination", QRect(1, 1, 2, 0), QRect(0, 0, 4, 4)},
        {"destination beyond the right", QRect(5, 0, 4, 4), QRect(0, 0, 4, 4)},
        {"destination above", QRect(0, -9, 4, 4), QRect(0, 0, 4, 4)},
    };
    for (const Case& c : cases) {
        for (int filter : kAllFilters) {
            TBitmap32 dst(5, 5);
            dst.Clear(0x11223344);
            plat::Resample(dst, c.dstRect, src, c.srcRect, filter, false);
            for (TColor32 p : Pixels(dst))
                ASSERT_EQ(p, 0x11223344u) << c.what << ", filter " << filter;
        }
    }
    TBitmap32 empty, dst(3, 3);
    plat::Resample(dst, dst.BoundsRect(), empty, QRect(0, 0, 1, 1), plat::kFilterLinear, false);
    plat::Resample(empty, QRect(0, 0, 3, 3), src, src.BoundsRect(), plat::kFilterLinear, false);
    EXPECT_EQ(dst.Pixel(1, 1), 0u);
}

TEST(Resample, HugeDestinationRectangleOnlyComputesTheVisiblePart)
{
    TBitmap32 src(2, 2);
    src.Clear(0xFF336699);
    TBitmap32 dst(8, 8);
    // The rectangle is about two thousand million pixels wide and high, so time and memory have to
    // follow the 8 x 8 visible pixels.
    plat::Resample(dst, QRect(QPoint(-1'000'000'000, -1'000'000'000), QPoint(1'000'000'000, 1'000'000'000)),
                   src, src.BoundsRect(), plat::kFilterLanczos, false);
    for (TColor32 p : Pixels(dst))
        ASSERT_EQ(p, 0xFF336699u);

    // The widest rectangle there is: its width does not fit an int.
    constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Clearing first proves that the second call writes the pixels and that they aren't left from
    // the first.
    dst.Clear(0);
    plat::Resample(dst, QRect(QPoint(lo, lo), QPoint(hi, hi)), src, src.BoundsRect(), plat::kFilterMitchell,
                   false);
    for (TColor32 p : Pixels(dst))
        ASSERT_EQ(p, 0xFF336699u);
    // This source rectangle is 2^31 pixels wide, one more than an int holds, and reaches far
    // outside the 2 x 2 source. The call only has to return.
    plat::Resample(dst, dst.BoundsRect(), src, QRect(QPoint(0, 0), QPoint(hi, 1)), plat::kFilterLinear,
                   false);
}

} // namespace
