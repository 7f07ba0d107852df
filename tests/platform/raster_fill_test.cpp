/*
 * Tests filling paths with antialiased edges, from collecting points to blending pixels. A
 * RasterPath gathers contours and filters their coordinates, RenderCoverage turns them into
 * coverage spans for a sink, and SpanBlender mixes a colour into pixels by coverage. The blender
 * is compared with the per-pixel functions, and the spans with the results of WriteCoverage and
 * FillPath, so a change in one route that the others don't share shows up as a mismatch.
 */
#include "platform/raster_coverage.h"
#include "platform/raster_fill.h"
#include "platform/raster_span.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using plat::FillRule;
using plat::PointD;
using plat::RasterPaint;
using plat::RasterPath;

namespace {

constexpr TColor32 kRed = 0xFFFF0000u;

// Corners are added in a fixed order, so two rectangles with ordered corners wind the same way;
// the ring test depends on this. The first point is not repeated, as filling closes the contour.
// Starting with NewContour lets a second rectangle be appended to the same path.
void AddRect(RasterPath& path, double x0, double y0, double x1, double y1)
{
    path.NewContour();
    path.Add(x0, y0);
    path.Add(x1, y0);
    path.Add(x1, y1);
    path.Add(x0, y1);
}

RasterPath Rect(double x0, double y0, double x1, double y1)
{
    RasterPath path;
    AddRect(path, x0, y0, x1, y1);
    return path;
}

} // namespace

TEST(RasterPath, DropsPointsThatAreNotFiniteAndReadsFixedPoint)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    RasterPath path;
    path.Add(1, 2);
    path.Add(nan, 3);
    path.Add(4, -inf);
    // Fixed point has 16 fraction bits: 3 * 65536 + 32768 reads as 3.5 and -65536 as -1. This
    // becomes point 1 of the contour because the NaN and infinite points before it were dropped.
    path.AddFixed(3 * 65536 + 32768, -65536);
    path.NewContour();
    path.NewContour(); // an empty contour is reused, not stacked
    // Finite, so unlike the infinity above it is kept and clamped to the limit.
    path.Add(1e300, -1e300);
    ASSERT_EQ(path.ContourCount(), 2u);
    ASSERT_EQ(path.Contour(0).size(), 2u);
    EXPECT_EQ(path.Contour(0)[1], (PointD{3.5, -1}));
    EXPECT_EQ(path.Contour(1)[0], (PointD{plat::kRasterCoordLimit, -plat::kRasterCoordLimit}));
}

TEST(RasterPath, TransformMapsAndDropsOverflowingPoints)
{
    RasterPath path;
    path.Add(1, 1);
    path.Add(2, 3);
    path.NewContour();
    path.Add(1e300, 0); // clamped to 1e12 as it is added
    path.NewContour();
    path.Add(5, 5);
    // The last two numbers are the offset: point (2, 3) becomes 2 * 2 + 10 = 14 and 0.5 * 3 + 20 =
    // 21.5.
    path.Transform({2, 0, 0, 0.5, 10, 20});
    EXPECT_EQ(path.Contour(0)[1], (PointD{14, 21.5}));
    path.Transform({1e300, 0, 0, 1, 0, 0});
    // A contour that loses its points stays in place, so the indexes of later contours don't
    // shift.
    ASSERT_EQ(path.ContourCount(), 3u);
    EXPECT_EQ(path.Contour(0)[1], (PointD{plat::kRasterCoordLimit, 21.5})); // large but finite: clamped
    EXPECT_EQ(path.Contour(1).size(), 0u);                                  // 1e12 * 1e300 overflows: dropped
    EXPECT_EQ(path.Contour(2).size(), 1u);
    // The NaN offset spoils every x, so all points go. Empty() then holds although the contours
    // can still be addressed.
    path.Transform({0, 0, 0, 0, std::numeric_limits<double>::quiet_NaN(), 0});
    EXPECT_TRUE(path.Empty());
    EXPECT_EQ(path.Contour(2).size(), 0u);
}

// The span blender must give exactly what the per-pixel compositing functions give.
TEST(SpanBlender, MatchesMergeAndBlendPixelForEveryCoverage)
{
    // The alphas cover transparent, opaque, half, nearly transparent and nearly opaque targets,
    // where rounding or a special path is most likely to differ.
    const TColor32 backgrounds[] = {0x00000000u, 0xFF102030u, 0x80FFFFFFu, 0x01808080u, 0xFE00FF00u};
    const TColor32 colors[] = {0xFFFF0000u, 0x80336699u, 0x01FFFFFFu};
    const unsigned masters[] = {255, 128, 0};
    for (TCombineMode mode : {TCombineMode::cmMerge, TCombineMode::cmBlend})
        for (TColor32 color : colors)
            for (unsigned master : masters)
                for (TColor32 bg : backgrounds) {
                    // The same blender is driven in two ways, one pixel at a time through Solid
                    // and a whole row through Covers, and both must agree with the reference.
                    plat::SpanBlender blender(color, master, mode);
                    std::vector<std::uint8_t> covers(256);
                    std::vector<TColor32> row(256, bg), solid(256, bg);
                    for (unsigned c = 0; c < 256; ++c) {
                        covers[c] = std::uint8_t(c);
                        blender.Solid(&solid[c], 1, c);
                    }
                    blender.Covers(row.data(), 256, covers.data());
                    for (unsigned c = 0; c < 256; ++c) {
                        // The order of the two scalings matters because each one rounds. Alpha
                        // 0x80 with master 128 gives 64 first, and the coverage is applied to that
                        // 64. When the result is 0 the background must stay bit for bit the same.
                        unsigned a = plat::MulDiv255(plat::MulDiv255(plat::AlphaOf(color), master), c);
                        TColor32 f = plat::SetAlpha(color, a);
                        TColor32 want = a == 0 ? bg : plat::CombinePixel(f, bg, 255, mode);
                        ASSERT_EQ(row[c], want) << std::hex << color << " on " << bg << " cover " << c;
                        ASSERT_EQ(solid[c], want);
                    }
                }
}

TEST(SpanBlender, MatchesMergePixelOnRandomColours)
{
    // The fixed seed makes a failure repeatable. The unsigned arithmetic wraps at 32 bits by
    // design, and the single bytes below come from the top bits because the low bits of such a
    // generator repeat quickly.
    std::uint32_t state = 12345;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (int i = 0; i < 200000; ++i) {
        TColor32 color = next(), bg = next();
        if (i % 4 == 0)
            bg |= 0xFF000000u; // opaque backgrounds take their own path
        unsigned master = next() >> 24, cover = next() >> 24;
        // Every third round blends and every fourth has an opaque background. As 3 and 4 share no
        // factor, both modes meet both kinds of background.
        auto mode = i % 3 ? TCombineMode::cmMerge : TCombineMode::cmBlend;
        TColor32 got = bg;
        plat::SpanBlender(color, master, mode).Pixel(&got, cover);
        unsigned a = plat::MulDiv255(plat::MulDiv255(plat::AlphaOf(color), master), cover);
        TColor32 want = a == 0 ? bg : plat::CombinePixel(plat::SetAlpha(color, a), bg, 255, mode);
        ASSERT_EQ(got, want) << std::hex << color << " on " << bg << " cover " << cover;
    }
}

TEST(RasterFill, EdgesAreAntialiasedAndTheInteriorExact)
{
    TBitmap32 b(40, 40);
    // Pixel n spans n to n + 1, so the right edge at 30 leaves column 30 empty. The left edge at
    // 10.5 covers half of column 10, giving alpha 0x80, and the bottom edge at 30.25 covers a
    // quarter of row 30, giving 0x40.
    plat::FillPath(b, Rect(10.5, 10, 30, 30.25), FillRule::NonZero, {kRed});
    EXPECT_EQ(b.Pixel(20, 20), kRed);
    EXPECT_EQ(b.Pixel(9, 20), 0u);
    EXPECT_EQ(b.Pixel(30, 20), 0u);
    EXPECT_EQ(b.Pixel(10, 20), 0x80FF0000u) << std::hex << b.Pixel(10, 20); // half covered
    EXPECT_EQ(b.Pixel(20, 30), 0x40FF0000u) << std::hex << b.Pixel(20, 30); // quarter covered
    EXPECT_EQ(b.Pixel(20, 9), 0u);
}

// Two contours of the same orientation: the hole shows only under the even-odd rule.
TEST(RasterFill, EvenOddRingHasAHoleNonZeroDoesNot)
{
    RasterPath ring = Rect(5, 5, 35, 35);
    AddRect(ring, 15, 15, 25, 25);
    // The centre lies inside both contours, so its winding number is 2: even, hence a hole, but
    // not zero, hence filled under the other rule.
    const struct {
        FillRule rule;
        TColor32 centre;
    } cases[] = {{FillRule::EvenOdd, 0u}, {FillRule::NonZero, kRed}};
    for (const auto& c : cases) {
        TBitmap32 b(40, 40);
        plat::FillPath(b, ring, c.rule, {kRed});
        EXPECT_EQ(b.Pixel(20, 20), c.centre);
        EXPECT_EQ(b.Pixel(10, 10), kRed);
        EXPECT_EQ(b.Pixel(2, 2), 0u);
    }
}

TEST(RasterFill, PaintOptionsScaleAndCombine)
{
    // Paint fields are colour, master alpha and mode. Master 128 turns alpha 255 into 128, or
    // 0x80. Blending half-transparent blue onto 0 scales blue to 0x80 and forces the alpha to
    // 0xFF, whereas merging onto 0 leaves the colour as it is.
    const struct {
        const char* name;
        TColor32 background;
        RasterPaint paint;
        TColor32 inside;
    } cases[] = {
        {"merge onto transparent keeps the colour", 0u, {0x80123456u}, 0x80123456u},
        {"master alpha halves", 0u, {kRed, 128}, 0x80FF0000u},
        {"merge over opaque mixes", 0xFFFFFFFFu, {0x800000FFu}, plat::MergePixel(0x800000FFu, 0xFFFFFFFFu)},
        {"merge honours target alpha",
         0x80FFFFFFu,
         {0x800000FFu},
         plat::MergePixel(0x800000FFu, 0x80FFFFFFu)},
        {"blend makes opaque", 0u, {0x800000FFu, 255, TCombineMode::cmBlend}, 0xFF000080u},
        {"transparent colour paints nothing", 0x12345678u, {0x00FF0000u}, 0x12345678u},
    };
    for (const auto& c : cases) {
        TBitmap32 b(8, 8);
        b.Clear(c.background);
        plat::FillPath(b, Rect(1, 1, 7, 7), FillRule::NonZero, c.paint);
        EXPECT_EQ(b.Pixel(3, 3), c.inside) << c.name;
        // The square starts at (1, 1), so this corner must keep the background whatever the paint.
        EXPECT_EQ(b.Pixel(0, 0), c.background) << c.name;
    }
}

TEST(RasterFill, HugeAndBrokenCoordinatesAreClipped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double big = 1e9;
    TBitmap32 b(64, 48);
    // Covers the whole bitmap, with a NaN point in the middle that must simply vanish.
    RasterPath path;
    for (PointD p :
         {PointD{-big, -big}, PointD{big, -big}, PointD{nan, 5}, PointD{big, big}, PointD{-big, big}})
        path.Add(p);
    plat::FillPath(b, path, FillRule::EvenOdd, {kRed});
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            ASSERT_EQ(b.Pixel(x, y), kRed) << x << "," << y;

    // A thin sliver between far away points still lands where it crosses the bitmap.
    b.Clear();
    RasterPath sliver;
    // These x values exceed the coordinate limit and are clamped when added. The long edges are
    // horizontal, so that doesn't move the band between y 10 and 20.
    for (PointD p : {PointD{-1e15, 10}, PointD{1e15, 10}, PointD{1e15, 20}, PointD{-1e15, 20}})
        sliver.Add(p);
    plat::FillPath(b, sliver, FillRule::NonZero, {kRed});
    EXPECT_EQ(b.Pixel(0, 15), kRed);
    EXPECT_EQ(b.Pixel(63, 15), kRed);
    EXPECT_EQ(b.Pixel(30, 25), 0u);
}

TEST(RasterFill, EmptyTargetsAndPathsDoNothing)
{
    // There are no pixels to compare here; the test is that the call returns.
    for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 5}, std::pair{5, 0}}) {
        TBitmap32 b(w, h);
        plat::FillPath(b, Rect(-10, -10, 10, 10), FillRule::NonZero, {kRed});
    }
    TBitmap32 b(4, 4);
    RasterPath degenerate;
    degenerate.Add(1, 1);
    degenerate.Add(3, 3); // two points enclose nothing
    plat::FillPath(b, degenerate, FillRule::NonZero, {kRed});
    plat::FillPath(b, RasterPath(), FillRule::NonZero, {kRed});
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(b.Bits()[i], 0u);
}

namespace {

// Stores the spans it receives as a coverage map and notes whether they obey the sink's rules.
// Both flags are sticky: once false they stay false, so one check after rendering is enough.
struct RecordingSink : plat::CoverageSink {
    int width, height;
    std::vector<std::uint8_t> map;
    bool inside = true;
    int lastY = -1;
    bool ordered = true;

    // The map starts at zero, so a pixel that no span reaches counts as uncovered.
    RecordingSink(int w, int h) : width(w), height(h), map(std::size_t(w) * h) {}

    void Check(int y, int x, int len)
    {
        // This must run before the map is written. After the first span outside the area nothing
        // more is stored, which keeps a bad span from writing past the map and lets the test
        // report it instead.
        inside = inside && y >= 0 && y < height && x >= 0 && len > 0 && x + len <= width;
        // Rows may repeat but not go back, so several spans per row are fine; their order within a
        // row is not checked. The initial -1 admits row 0.
        ordered = ordered && y >= lastY;
        lastY = y;
    }
    void Covers(int y, int x, int len, const std::uint8_t* covers) override
    {
        Check(y, x, len);
        if (inside)
            std::copy(covers, covers + len, map.begin() + y * width + x);
    }
    void Solid(int y, int x, int len, std::uint8_t cover) override
    {
        Check(y, x, len);
        if (inside)
            std::fill_n(map.begin() + y * width + x, len, cover);
    }
};

} // namespace

TEST(RasterCoverage, SpansStayInsideTheClipAndMatchTheFill)
{
    // A triangle that sticks out on every side of a 30 x 20 area.
    RasterPath path;
    for (PointD p : {PointD{-12.3, -7.7}, PointD{45.2, 4.4}, PointD{3.3, 33.1}})
        path.Add(p);
    RecordingSink sink(30, 20);
    plat::RenderCoverage(path, FillRule::NonZero, 30, 20, sink);
    EXPECT_TRUE(sink.inside);
    EXPECT_TRUE(sink.ordered);

    std::vector<std::uint8_t> map(32 * 20, 7); // stride 32: the two spare bytes a row keep their 7
    plat::WriteCoverage(path, FillRule::NonZero, map.data(), 30, 20, 32);
    TBitmap32 b(30, 20);
    // Opaque black on an empty bitmap makes each pixel's alpha equal to its coverage, so the fill
    // can be compared with the sink directly.
    plat::FillPath(b, path, FillRule::NonZero, {0xFF000000u});
    int partial = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            unsigned cover = sink.map[y * 30 + x];
            EXPECT_EQ(plat::AlphaOf(b.Pixel(x, y)), cover);
            // WriteCoverage leaves uncovered pixels alone, so those still hold the initial 7 and
            // not 0.
            EXPECT_EQ(map[y * 32 + x], cover == 0 ? 7 : cover);
            partial += cover > 0 && cover < 255;
        }
        EXPECT_EQ(map[y * 32 + 30], 7);
    }
    // Guards against a trivial pass: without partly covered pixels the comparisons above would say
    // nothing about edges.
    EXPECT_GT(partial, 10); // the edges crossing the area are antialiased
}
