/*
 * Checks the bitmap helpers that turn, mirror, blur, shift, merge, scan and measure. The blurs are
 * compared exactly with slow reference versions built from two steps: a pass that sums each window
 * afresh and a transpose that lets the same pass run along columns. The other helpers are checked
 * against tables of worked results or against the pixel positions they must produce. Blur passes
 * and shifts treat a bitmap as one sequence of pixels, row after row, so values cross from the end
 * of one row into the next.
 */
#include "engine/bitmap/dtp_util.h"
#include "tests/support/random_bitmap.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using testsupport::Pixels;
using testsupport::RandomBitmap;
using Values = std::vector<TColor32>;

namespace {

// Reference box pass: every output value sums its whole window afresh.
Values NaivePass(const Values& s, int offset, int window)
{
    // Signed, so that window positions before the first value become negative and are skipped
    // instead of wrapping round.
    const auto n = std::int64_t(s.size());
    Values out(s.size());
    for (std::int64_t t = 0; t < n; ++t) {
        std::uint64_t sum = 0;
        // The window ends at t + offset and reaches back over window values: offset 2 with window
        // 5 covers t - 2 to t + 2.
        for (std::int64_t j = t + offset - window + 1; j <= t + offset; ++j)
            if (j >= 0 && j < n)
                sum += s[std::size_t(j)];
        // The divisor stays the full window even where part of it lies outside the sequence, so
        // missing values count as zero and the ends fade. The division drops the remainder.
        out[std::size_t(t)] = TColor32(sum / std::uint64_t(window));
    }
    return out;
}

// Writes the w x h values column by column, giving rows of length h. A second call with the two
// sizes swapped restores the order.
Values NaiveTranspose(const Values& v, int w, int h)
{
    Values out(v.size());
    for (int i = 0; i < h; ++i)
        for (int k = 0; k < w; ++k)
            out[std::size_t(k) * h + i] = v[std::size_t(i) * w + k];
    return out;
}

// The four-pass blur written out for a given (already adjusted) window.
Values NaiveBlurBitmap(Values v, int w, int h, int window)
{
    // An even window has no middle value, so two offsets alternate and their half steps cancel
    // out. Window 4 gives c = 2, covering t - 1 to t + 2, and d = 1, covering t - 2 to t + 1. For
    // window 2, d is held at 1; odd windows use one offset for both.
    const int c = window / 2, d = window % 2 ? c : std::max(1, c - 1);
    for (int off : {c, d, c, d})
        v = NaivePass(v, off, window);
    v = NaiveTranspose(v, w, h);
    // After the transpose the passes run along the columns. They begin with d here, and since each
    // pass cuts off remainders, the order of the offsets can change the last digit.
    for (int off : {d, c, d, c})
        v = NaivePass(v, off, window);
    return NaiveTranspose(v, h, w);
}

// One pass in each direction with a single offset, which centres the window when it is odd and the
// offset is half of it.
Values NaiveBoxBlur(Values v, int w, int h, int window, int offset)
{
    v = NaiveTranspose(NaivePass(v, offset, window), w, h);
    return NaiveTranspose(NaivePass(v, offset, window), h, w);
}

// Up to ten columns wide, each pixel has a value of its own and none is zero, so a misplaced or
// unwritten pixel shows: (2, 1) holds 13.
TBitmap32 Numbered(int w, int h)
{
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, TColor32(10 * y + x + 1));
    return b;
}

// ---- turning and mirroring

TEST(Rotate, QuarterTurnsMoveEveryPixel)
{
    const TBitmap32 small = Numbered(3, 2);
    TBitmap32 r = small;
    Rotate90(r);
    ASSERT_EQ(r.Width(), 2);
    ASSERT_EQ(r.Height(), 3);
    EXPECT_EQ(r.Pixel(0, 0), small.Pixel(2, 0)); // the source's top-right pixel

    for (QSize size : {QSize(3, 2), QSize(70, 45), QSize(1, 33)}) {
        const TBitmap32 src = RandomBitmap(size.width(), size.height(), 1);
        const int w = src.Width(), h = src.Height();
        TBitmap32 ccw = src, cw = src;
        Rotate90(ccw);
        Rotate270(cw);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The counterclockwise turn sends column x to row w - 1 - x, so the right edge
                // becomes the top. The clockwise turn sends row y to column h - 1 - y, so the top
                // becomes the right edge.
                ASSERT_EQ(ccw.Pixel(y, w - 1 - x), src.Pixel(x, y));
                ASSERT_EQ(cw.Pixel(h - 1 - y, x), src.Pixel(x, y));
            }
        // A counterclockwise turn after the clockwise one must give back the source exactly.
        Rotate90(cw);
        EXPECT_EQ(Pixels(cw), Pixels(src));
    }
}

TEST(Rotate, KeepsDrawingProperties)
{
    TBitmap32 b = Numbered(4, 3);
    b.SetMasterAlpha(77);
    b.SetCombineMode(TCombineMode::cmMerge);
    b.SetStretchFilter(5);
    // The turn changes the size from 4 x 3 to 3 x 4, yet the drawing properties must come through
    // it.
    Rotate270(b);
    EXPECT_EQ(b.MasterAlpha(), 77u);
    EXPECT_EQ(b.CombineMode(), TCombineMode::cmMerge);
    EXPECT_EQ(b.StretchFilter(), 5);
}

TEST(Flip, MirrorsRowsAndColumns)
{
    const TBitmap32 src = Numbered(3, 3);
    TBitmap32 h = src, v = src, both = src, half = src;
    FlipHorz(h);
    FlipVert(v);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(h.Pixel(x, y), src.Pixel(2 - x, y));
            EXPECT_EQ(v.Pixel(x, y), src.Pixel(x, 2 - y));
        }
    // A half turn equals mirroring in both directions.
    Rotate180(both);
    FlipHorz(half);
    FlipVert(half);
    EXPECT_EQ(Pixels(both), Pixels(half));
    // Empty bitmaps have nothing to move; the calls only have to return.
    TBitmap32 empty;
    Rotate90(empty);
    Rotate180(empty);
    FlipVert(empty);
}

TEST(TransposeBitmap, ReadsTheDestinationAsHeightWideRows)
{
    const TBitmap32 src = Numbered(3, 2);
    TBitmap32 dst(3, 2);
    // The destination keeps its own 3 x 2 shape; only its pixel count has to match. The rows 1 2 3
    // and 11 12 13 are read out by columns as 1 11, 2 12, 3 13.
    TransposeBitmap(src, dst, 3, 2);
    EXPECT_EQ(Pixels(dst), NaiveTranspose(Pixels(src), 3, 2));
    EXPECT_EQ(Pixels(dst), (Values{1, 11, 2, 12, 3, 13}));

    TBitmap32 other(4, 2);
    TransposeBitmap(src, other, 3, 2); // counts differ
    TransposeBitmap(src, dst, 2, 2);   // size does not match
    // Both refused calls leave their destination alone: other still holds zeros and dst the result
    // of the first call.
    EXPECT_EQ(other.Pixel(0, 0), 0u);
    EXPECT_EQ(Pixels(dst), (Values{1, 11, 2, 12, 3, 13}));
}

// ---- alpha maps

TEST(AlphaToMap, ScalesAlphaAndClampsToTheValueRange)
{
    // The expected value is alpha x 256 x intensity, rounded and held to 0 through 0xFFFFFFFF.
    // Alpha 255 at intensity 1 gives 65280. At 65793 it gives 4294967040, which still fits; at
    // 65794 it passes the range and is held to the top. NaN gives 0.
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        TColor32 pixel;
        double intensity;
        TColor32 value;
    } cases[] = {
        {0xFF000000, 1, 65280},
        {0x80FFFFFF, 1, 32768}, // the colour bytes do not count
        {0x00FFFFFF, 5, 0},
        {0x80000000, 0.5, 16384},
        {0x01000000, 2.5 / 256, 2}, // 2.5 rounds to even
        {0x03000000, 2.5 / 256, 8}, // 7.5 rounds to even
        {0x01000000, 16777215.99, 4294967293u},
        {0xFF000000, 65793, 4294967040u},
        {0xFF000000, 65794, 0xFFFFFFFF},
        {0xFF000000, 1e10, 0xFFFFFFFF},
        {0xFF000000, inf, 0xFFFFFFFF},
        {0x0A000000, -1, 0},
        {0x0A000000, -inf, 0},
        {0x0A000000, std::nan(""), 0},
    };
    for (const Case& c : cases) {
        // Reading the second of two pixels shows that the conversion goes beyond the first.
        TBitmap32 b(2, 1);
        b.Clear(c.pixel);
        AlphaToMap(&b, c.intensity);
        EXPECT_EQ(b.Pixel(1, 0), c.value) << std::hex << c.pixel << " x " << c.intensity;
    }
    AlphaToMap(nullptr, 1);
}

TEST(MapToColor, ValuesAbove255BecomeAlpha)
{
    // Values up to 255 stay as they are. Larger ones become value div 256 as alpha, held to 255,
    // with the colour's lower three bytes: 300 gives alpha 1, 65279 gives 254, and 70000 would
    // give 273 and is held.
    struct Case {
        TColor32 value, pixel;
    } cases[] = {
        {70000, 0xFF123456},
        {300, 0x01123456},
        {255, 255},
        {256, 0x01123456},
        {0, 0},
        {65280, 0xFF123456},
        {65279, 0xFE123456},
        {0xFFFFFFFF, 0xFF123456},
    };
    for (const Case& c : cases) {
        TBitmap32 b(1, 1);
        b.Clear(c.value);
        // The colour's own alpha, 0xAA, must not appear in any result.
        MapToColor(&b, 0xAA123456);
        EXPECT_EQ(b.Pixel(0, 0), c.pixel) << c.value;
    }
    MapToColor(nullptr, 0);
}

// ---- blurs

TEST(BoxBlurPass, MatchesTheNaiveWindowSum)
{
    // The cases include windows that lie ahead of or behind the value they are written to. With
    // offset 25 or -30 over 20 values, the window misses the sequence entirely and the output is
    // all zero.
    struct Case {
        int n, offset, window;
    } cases[] = {
        {20, 0, 1},  {20, 2, 5},   {20, 5, 5},  {20, 0, 5}, {20, 7, 5},
        {20, -3, 4}, {20, 10, 20}, {20, 25, 3}, {7, 3, 7},  {20, -30, 3},
    };
    for (const Case& c : cases) {
        // Full-range values: window sums need more than 32 bits.
        const TBitmap32 src = RandomBitmap(c.n, 1, unsigned(c.n + c.offset + c.window));
        TBitmap32 dst(c.n, 1);
        BoxBlurPass(src, dst, c.offset, c.window);
        EXPECT_EQ(Pixels(dst), NaivePass(Pixels(src), c.offset, c.window))
            << c.n << ", " << c.offset << ", " << c.window;
    }
    // Every window over one sequence, rows wrapping into one another.
    const TBitmap32 src = RandomBitmap(16, 8, 99);
    TBitmap32 dst(16, 8);
    // The last window, 128, equals the pixel count of 16 x 8 and is the widest one allowed.
    for (int window = 1; window <= 128; ++window) {
        BoxBlurPass(src, dst, window / 2, window);
        ASSERT_EQ(Pixels(dst), NaivePass(Pixels(src), window / 2, window)) << window;
    }
}

TEST(BoxBlurPass, RefusesUnfitArguments)
{
    const TBitmap32 src = RandomBitmap(5, 4, 3);
    // Each case breaks one condition: 21 is one more than the 5 x 4 pixels, and 5 x 5 holds 25
    // pixels against 20.
    struct Case {
        const char* what;
        QSize dstSize;
        int window;
    } cases[] = {
        {"window 0", {5, 4}, 0},
        {"negative window", {5, 4}, -3},
        {"window above the pixel count", {5, 4}, 21},
        {"pixel counts differ", {5, 5}, 3},
    };
    for (const Case& c : cases) {
        TBitmap32 dst(c.dstSize.width(), c.dstSize.height());
        // The filling shows whether a refused call wrote anything.
        dst.Clear(7);
        BoxBlurPass(src, dst, 1, c.window);
        for (TColor32 p : Pixels(dst))
            ASSERT_EQ(p, 7u) << c.what;
    }
}

TEST(BoxBlurPass, LargestValuesDoNotOverflow)
{
    TBitmap32 src(1000, 1), dst(1000, 1);
    src.Clear(0xFFFFFFFF);
    // Offset and window 999 make output t cover t + 1 to t + 999. Output 0 has a full window,
    // whose sum needs more than 32 bits; output 999 has nothing left and becomes 0.
    BoxBlurPass(src, dst, 999, 999);
    EXPECT_EQ(dst.Pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(dst.Pixel(500, 0), TColor32(0xFFFFFFFFull * 499 / 999)); // 499 values left in the window
    EXPECT_EQ(dst.Pixel(999, 0), 0u);
}

TEST(BlurBitmap, RoundsTheRadiusToAWindow)
{
    // The radius is rounded to a whole number. Below 2 nothing happens, so 1.4 is ignored, while
    // 1.5 rounds to 2 and is raised to the smallest window, 3. A huge radius is held to the 9 x 6
    // = 54 pixels.
    struct Case {
        double radius;
        int window; // 0: nothing happens
    } cases[] = {
        {1.4, 0}, {1.5, 3}, {2, 3},  {2.5, 3},          {3, 3},     {3.5, 4},
        {4, 4},   {7, 7},   {-5, 0}, {std::nan(""), 0}, {1e30, 54}, // held to the pixel count
    };
    for (const Case& c : cases) {
        // Map values as AlphaToMap makes them.
        TBitmap32 map = RandomBitmap(9, 6, 5, 0x0000FFFF);
        // The blur works in place, so the reference needs the values from before it.
        const Values before = Pixels(map);
        BlurBitmap(map, c.radius);
        EXPECT_EQ(Pixels(map), c.window ? NaiveBlurBitmap(before, 9, 6, c.window) : before) << c.radius;
    }
}

TEST(BoxBlur, UsesAnOddWindowCentredByItsOffset)
{
    // Even results are raised to the next odd number: 4 becomes window 5 with offset 2. Radius 53
    // still fits the 54 pixels, but 54 would become 55 and is refused, leaving the map unchanged.
    struct Case {
        double radius;
        int window, offset; // window 0: nothing happens
    } cases[] = {
        {4, 5, 2},    {5, 5, 2}, {2, 3, 1}, {1.6, 3, 1}, {1.4, 0, 0}, {6.5, 7, 3}, {std::nan(""), 0, 0},
        {1e30, 0, 0}, // held to the pixel count (54), made odd: too wide for the map
        {53, 53, 26}, // the widest window that fits
    };
    for (const Case& c : cases) {
        TBitmap32 map = RandomBitmap(9, 6, 6, 0x00FFFFFF);
        const Values before = Pixels(map);
        BoxBlur(map, c.radius);
        EXPECT_EQ(Pixels(map), c.window ? NaiveBoxBlur(before, 9, 6, c.window, c.offset) : before)
            << c.radius;
    }
}

// ---- shifting

TEST(ShiftPixels, MovesThePixelArrayAsOneSequence)
{
    // The two distances make one step of dx + dy x width: (2, 1) on a width of 3 moves by 5, so
    // value 1 lands in the last place. A step of exactly 6 clears all six pixels, while a larger
    // one changes nothing. The last case passes the range of int when added up.
    struct Case {
        int dx, dy;
        Values pixels;
    } cases[] = {
        {1, 0, {0, 1, 2, 3, 4, 5}}, // the last pixel of row 0 starts row 1
        {0, 1, {0, 0, 0, 1, 2, 3}},
        {-1, 0, {2, 3, 4, 5, 6, 0}},
        {0, -1, {4, 5, 6, 0, 0, 0}},
        {2, 1, {0, 0, 0, 0, 0, 1}},
        {6, 0, {0, 0, 0, 0, 0, 0}},
        {-6, 0, {0, 0, 0, 0, 0, 0}},
        {7, 0, {1, 2, 3, 4, 5, 6}},  // beyond the pixel count
        {-7, 0, {1, 2, 3, 4, 5, 6}}, // likewise backwards
        {0, -3, {1, 2, 3, 4, 5, 6}},
        {3, -1, {1, 2, 3, 4, 5, 6}}, // adds up to 0
        {0, 0, {1, 2, 3, 4, 5, 6}},
        {std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        TBitmap32 b(3, 2);
        for (int i = 0; i < 6; ++i)
            b.Bits()[i] = TColor32(i + 1);
        ShiftPixels(b, c.dx, c.dy);
        EXPECT_EQ(Pixels(b), c.pixels) << c.dx << ", " << c.dy;
    }
}

// ---- compositing

TEST(MergeColor32, FollowsTheIntegerArithmetic)
{
    // The result's alpha joins both: 64 over 128 gives 64 + 128 - 32 = 160, or 0xA0. The exact
    // rounding is part of what is tested, so a formula that is merely close would fail here.
    struct Case {
        TColor32 fg, bg;
        unsigned master;
        TColor32 result;
    } cases[] = {
        {0xFF112233, 0x80445566, 0, 0x80445566},   // opaque at master 0: background
        {0xFF112233, 0x80445566, 255, 0xFF112233}, // opaque at 255: foreground
        {0x00FFFFFF, 0x12345678, 255, 0x12345678}, // transparent foreground
        {0x80123456, 0x00ABCDEF, 200, 0x64123456}, // over transparent: alpha 200 x 128 div 255
        {0x80FF0000, 0xFF0000FF, 255, 0xFF7F007F},
        {0xFFFF0000, 0xFF0000FF, 128, 0xFF7F007F},
        {0x80FF0000, 0xFF0000FF, 1000, 0xFF7F007F}, // master held to 255
        // h = 160, l = 409: red m = 16, 16 + 44 = 60 -> 95; green 32 + 24 -> 89; blue 48 + 4 -> 83
        {0x40C08040, 0x80204060, 255, 0xA05F5953},
        // m = 127; 64 x (0 - 127) / 256 floors to -32 (not -31): 409 x 95 div 256 = 151
        {0x40000000, 0x80FFFFFF, 255, 0xA0979797},
        // e = 0: the background through the shift by 8 loses its odd bits
        {0x80FFFFFF, 0x80112131, 0, 0x80102030},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MergeColor32(c.fg, c.bg, c.master), c.result)
            << std::hex << c.fg << " over " << c.bg << " at " << std::dec << c.master;
}

TEST(MergeBitmap, MergesPixelByPixel)
{
    TBitmap32 dst = RandomBitmap(4, 3, 7);
    // Merging overwrites dst, which serves as the foreground, so its old pixels are kept for the
    // comparison.
    const TBitmap32 original = dst;
    const TBitmap32 bg = RandomBitmap(3, 4, 8); // same count, other shape
    MergeBitmap(dst, bg, 200);
    for (std::int64_t i = 0; i < dst.PixelCount(); ++i)
        ASSERT_EQ(dst.Bits()[i], MergeColor32(original.Bits()[i], bg.Bits()[i], 200));

    TBitmap32 other = original;
    // 16 background pixels against 12: the merge is refused and the foreground stays as it was.
    MergeBitmap(other, RandomBitmap(4, 4, 9), 255);
    EXPECT_EQ(Pixels(other), Pixels(original));
}

TEST(ToggleAlpha, FlipsOnlyTheAlphaByte)
{
    TBitmap32 b(2, 1);
    b.SetPixel(0, 0, 0x00123456);
    b.SetPixel(1, 0, 0x80ABCDEF);
    // Alpha becomes 255 - alpha, so 0x80 turns into 0x7F and a second call restores the first
    // state.
    ToggleAlpha(&b);
    EXPECT_EQ(Pixels(b), (Values{0xFF123456, 0x7FABCDEF}));
    ToggleAlpha(&b);
    EXPECT_EQ(Pixels(b), (Values{0x00123456, 0x80ABCDEF}));
    ToggleAlpha(nullptr);
}

// ---- scans and distances

TEST(AllPixelsEqual, ScansRowsFromBothEnds)
{
    const int orders[][5] = {{0, 4, 1, 3, 2}};
    // Even steps count rows down from the top and odd steps up from the bottom, meeting in the
    // middle. Over five rows, step 3 gives 5 - 1 - 1 = 3 and step 4 gives row 2.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(AlternateRow(i, 5), orders[0][i]);
    EXPECT_EQ(AlternateRow(1, 4), 3);
    EXPECT_EQ(AlternateRow(3, 4), 2);

    // With no bitmap or no pixels nothing can differ, so the answer is true.
    EXPECT_TRUE(AllPixelsEqual(nullptr, 1));
    TBitmap32 narrow(0, 4), flat(3, 0);
    EXPECT_TRUE(AllPixelsEqual(&narrow, 1));
    EXPECT_TRUE(AllPixelsEqual(&flat, 1));

    TBitmap32 b(4, 5);
    b.Clear(0xFF00FF00);
    EXPECT_TRUE(AllPixelsEqual(&b, 0xFF00FF00));
    EXPECT_FALSE(AllPixelsEqual(&b, 0xFF00FF01));
    // One differing pixel is tried at each position, so a row or column left out of the scan would
    // be noticed.
    for (std::int64_t i = 0; i < b.PixelCount(); ++i) {
        TBitmap32 one = b;
        one.Bits()[i] = 0;
        EXPECT_FALSE(AllPixelsEqual(&one, 0xFF00FF00)) << i;
    }
}

TEST(Distance, SquaredDistances)
{
    // Results beyond int are held to its maximum. 46340 squared still fits, 46341 squared does
    // not. The far points lie 4,000,000,000 apart, which already exceeds int before squaring.
    const int big = 2'000'000'000;
    EXPECT_EQ(SquaredDistance({1, 2}, {4, 6}), 25);
    EXPECT_EQ(SquaredDistance({0, 46340}, {0, 0}), 2147395600);
    EXPECT_EQ(SquaredDistance({0, 0}, {46341, 0}), std::numeric_limits<int>::max());
    EXPECT_EQ(SquaredDistance({-big, 0}, {big, 0}), std::numeric_limits<int>::max());
    // The nearest point is held between a and b, then rounded to whole pixels before measuring.
    // For (15, 3) it is b, giving 25 + 9 = 34; for (1, 2) it is (2, 0), giving 1 + 4 = 5 where the
    // exact distance would give 2.5.
    struct Case {
        QPoint p, a, b;
        int d2;
    } cases[] = {
        {{5, 5}, {0, 0}, {10, 0}, 25},         {{15, 3}, {0, 0}, {10, 0}, 34}, // beyond b
        {{-3, 4}, {0, 0}, {10, 0}, 25},                                        // before a
        {{3, 4}, {0, 0}, {0, 0}, 25},                                          // a point, not a segment
        {{1, 2}, {0, 0}, {3, 1}, 5}, // nearest (1.5, 0.5) rounds to (2, 0)
        {{0, 0}, {-big, -big}, {big, big}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentDistance2(c.p, c.a, c.b), c.d2) << c.p.x() << "," << c.p.y();
}

} // namespace
