#include "platform/raster_line.h"
#include "platform/raster_stipple.h"
#include "platform/raster_stroke.h"
#include "tests/support/test_support.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using plat::FillRule;
using plat::PointD;
using plat::RasterPath;
using plat::StrokeStyle;

namespace {

constexpr TColor32 kBlack = 0xFF000000u;

RasterPath Polyline(std::initializer_list<PointD> points)
{
    RasterPath path;
    path.AddContour(std::span<const PointD>(points.begin(), points.size()));
    return path;
}

StrokeStyle Style(double width, bool closed)
{
    StrokeStyle s;
    s.width = width;
    s.closed = closed;
    return s;
}

unsigned ColumnCoverage(const TBitmap32& b, int x, int y0, int y1)
{
    unsigned sum = 0;
    for (int y = y0; y < y1; ++y)
        sum += plat::AlphaOf(b.Pixel(x, y));
    return sum;
}

} // namespace

// The band is centred on the edge: measured across the top edge of a rectangle it is as wide as asked.
TEST(RasterStroke, WidthMeasuredAcrossAHorizontalEdge)
{
    for (double width : {1.0, 2.5, 5.9, 6.0, 11.3}) {
        TBitmap32 b(60, 60);
        plat::StrokePath(b, Polyline({{10, 20}, {50, 20}, {50, 50}, {10, 50}}), Style(width, true), {kBlack});
        EXPECT_NEAR(ColumnCoverage(b, 30, 0, 35), width * 255, 2) << width;
        EXPECT_EQ(b.Pixel(30, 35), 0u); // the inside of the rectangle stays empty
    }
    TBitmap32 b(60, 60);
    plat::StrokePath(b, Polyline({{10, 20}, {50, 20}}), Style(6, false), {kBlack});
    EXPECT_EQ(b.Pixel(30, 16), 0u);
    EXPECT_EQ(b.Pixel(30, 17), kBlack);
    EXPECT_EQ(b.Pixel(30, 22), kBlack);
    EXPECT_EQ(b.Pixel(30, 23), 0u);
}

TEST(RasterStroke, OpenContoursHaveButtCapsAndNoClosingEdge)
{
    const RasterPath path = Polyline({{10, 20}, {30, 20}, {30, 40}});
    for (bool closed : {false, true}) {
        TBitmap32 b(50, 50);
        plat::StrokePath(b, path, Style(6, closed), {kBlack});
        EXPECT_EQ(b.Pixel(10, 20), kBlack);
        EXPECT_EQ(b.Pixel(30, 38), kBlack);
        if (!closed) {
            EXPECT_EQ(b.Pixel(9, 20), 0u) << "butt cap ends at the first point";
            EXPECT_EQ(b.Pixel(30, 40), 0u) << "butt cap ends at the last point";
        }
        EXPECT_EQ(b.Pixel(20, 30), closed ? kBlack : 0u) << "the closing diagonal";
    }
}

// A V with its apex at (30, 20), legs down to (30 +- dx, 60), stroked 10 wide: a miter while its
// length stays within twice the half width (half angle over 30 degrees), a bevel beyond.
TEST(RasterStroke, MiterUpToLimitTwoThenBevel)
{
    const struct {
        double dx;
        int probeY; // in the miter tip, outside the bevel
        bool covered;
    } cases[] = {
        {40, 14, true},  // half angle 45 degrees: miter tip at y 12.9, bevel at 16.5
        {10, 16, false}, // half angle 14 degrees: bevel at y 18.8 (a miter would reach y -0.6)
        {10, 19, true},
    };
    for (const auto& c : cases) {
        TBitmap32 b(60, 70);
        plat::StrokePath(b, Polyline({{30 - c.dx, 60}, {30, 20}, {30 + c.dx, 60}}), Style(10, false),
                         {kBlack});
        EXPECT_EQ(b.Pixel(30, c.probeY), c.covered ? kBlack : 0u) << c.dx << " " << c.probeY;
    }
}

TEST(RasterStroke, DegenerateInputGivesNoOutline)
{
    EXPECT_TRUE(plat::StrokeOutline(Polyline({{1, 1}, {5, 5}}), Style(0, false)).Empty());
    EXPECT_TRUE(plat::StrokeOutline(Polyline({{1, 1}, {5, 5}}), Style(NAN, false)).Empty());
    EXPECT_TRUE(plat::StrokeOutline(Polyline({{1, 1}}), Style(3, true)).Empty());
    EXPECT_TRUE(plat::StrokeOutline(Polyline({{1, 1}, {1, 1}, {1, 1}}), Style(3, false)).Empty());
    TBitmap32 empty;
    plat::StrokePath(empty, Polyline({{1, 1}, {5, 5}}), Style(3, false), {kBlack});
}

TEST(RasterStroke, HugeCoordinatesAreClippedQuickly)
{
    TBitmap32 b(100, 80);
    // A star of huge spikes through the bitmap, and a ring far larger than the bitmap.
    RasterPath path;
    for (int i = 0; i < 200; ++i) {
        double t = i * 2 * std::numbers::pi / 200, r = i % 2 ? 1e9 : 30;
        path.Add(50 + r * std::cos(t), 40 + r * std::sin(t));
    }
    path.NewContour();
    for (int i = 0; i < 64; ++i) {
        double t = i * 2 * std::numbers::pi / 64;
        path.Add(1e9 * std::cos(t), 1e9 * std::sin(t));
    }
    plat::StrokePath(b, path, Style(5.9, true), {kBlack});
    plat::DrawHairline(b, path, true, {kBlack});
    plat::Stipple stipple({kBlack, 0xFFFFFFFFu}, 0.5);
    plat::DrawStippledPath(b, path, true, stipple);
    EXPECT_EQ(b.Pixel(50, 40), 0u); // the centre is inside the inner points' ring, untouched
    EXPECT_EQ(plat::AlphaOf(b.Pixel(50, 5)), 255u);
}

TEST(RasterHairline, CoversAboutOnePixel)
{
    TBitmap32 b(40, 40);
    plat::DrawHairline(b, Polyline({{5.5, 10.5}, {20.5, 10.5}}), false, {kBlack});
    EXPECT_EQ(b.Pixel(4, 10), 0u);
    EXPECT_EQ(b.Pixel(5, 10), kBlack); // square ends cover the end pixels
    EXPECT_EQ(b.Pixel(20, 10), kBlack);
    EXPECT_EQ(b.Pixel(21, 10), 0u);
    EXPECT_EQ(b.Pixel(12, 9), 0u);
    EXPECT_EQ(b.Pixel(12, 11), 0u);

    // A shallow slope: each column holds one pixel's worth of coverage (1.02 for slope 0.2).
    b.Clear();
    plat::DrawHairline(b, Polyline({{2, 20.3}, {38, 27.5}}), false, {kBlack});
    for (int x = 4; x < 36; ++x) {
        unsigned sum = ColumnCoverage(b, x, 0, 40);
        EXPECT_NEAR(sum, 260, 4) << x;
        EXPECT_LT(sum, 300u);
    }

    // Closed contours come back to their first point.
    b.Clear();
    plat::DrawHairline(b, Polyline({{5.5, 5.5}, {30.5, 5.5}, {30.5, 30.5}}), true, {kBlack});
    EXPECT_GT(plat::AlphaOf(b.Pixel(18, 18)), 220u); // on the closing diagonal
}

TEST(Stipple, ColourInterpolatesAndWraps)
{
    plat::Stipple s({0xFF000000u, 0xFFFFFFFFu}, 0.5);
    const struct {
        double counter;
        TColor32 color;
    } cases[] = {{0, 0xFF000000u},    {0.5, 0xFF808080u},  {1, 0xFFFFFFFFu},
                 {1.5, 0xFF808080u},  {2, 0xFF000000u},    {2.25, 0xFF404040u},
                 {-0.5, 0xFF808080u}, {1e17, 0xFF000000u}, {NAN, 0xFF000000u}};
    for (const auto& c : cases)
        EXPECT_EQ(s.ColorAt(c.counter), c.color) << c.counter;
    EXPECT_EQ(plat::Stipple({0x00FF0000u, 0xFFFF0000u}, 1).ColorAt(0.25), 0x40FF0000u); // alpha too

    const TColor32 walk[] = {0xFF000000u, 0xFF808080u, 0xFFFFFFFFu, 0xFF808080u, 0xFF000000u};
    for (TColor32 c : walk)
        EXPECT_EQ(s.Next(), c);
    EXPECT_DOUBLE_EQ(s.Counter(), 0.5);
    EXPECT_EQ(plat::Stipple().Next(), 0u);
}

namespace {

// Four white then four black, one entry per pixel: the pattern of an 8-pixel stipple period.
plat::Stipple EightPixelStipple()
{
    const TColor32 w = 0xFFFFFFFFu, k = 0xFF000000u;
    return plat::Stipple({w, w, w, w, k, k, k, k}, 1);
}

} // namespace

TEST(Stipple, AntialiasedLineFollowsThePatternAcrossSegments)
{
    TBitmap32 b(40, 40);
    plat::Stipple s = EightPixelStipple();
    plat::DrawStippledPolyline(b, std::vector<PointD>{{0.5, 5.5}, {30.5, 5.5}, {30.5, 25.5}}, false, s);
    for (int x = 1; x < 30; ++x)
        ASSERT_EQ(b.Pixel(x, 5), s.Pattern()[x % 8]) << x;
    // The second segment starts at counter 30: pixel (30, y) is 30 + (y - 5) along the line.
    for (int y = 7; y < 25; ++y)
        ASSERT_EQ(b.Pixel(30, y), s.Pattern()[(25 + y) % 8]) << y;
    EXPECT_DOUBLE_EQ(s.Counter(), 50 % 8);
    EXPECT_EQ(b.Pixel(10, 4), 0u);
    EXPECT_EQ(b.Pixel(10, 6), 0u);

    // A following call continues where the last one stopped.
    plat::DrawStippledPolyline(b, std::vector<PointD>{{0.5, 30.5}, {20.5, 30.5}}, false, s);
    for (int x = 1; x < 20; ++x)
        ASSERT_EQ(b.Pixel(x, 30), s.Pattern()[(2 + x) % 8]) << x;
    EXPECT_DOUBLE_EQ(s.Counter(), 22 % 8);
    // A closed contour also walks its closing edge: 3 + 4 + 5 pixels.
    plat::DrawStippledPolyline(b, std::vector<PointD>{{1, 1}, {4, 1}, {4, 5}}, true, s);
    EXPECT_DOUBLE_EQ(s.Counter(), (22 + 12) % 8);
}

TEST(Stipple, HorizontalAndVerticalPixelLines)
{
    const TColor32 a = 0xFF0000FFu, bb = 0xFF00FF00u, c = 0xFFFF0000u, d = 0xFFFFFFFFu;
    const TColor32 p[] = {a, bb, c, d};
    const struct {
        const char* name;
        bool vertical;
        int from, at, to; // pixels from..to of row (or column) at
        int firstShown;   // first pixel inside the bitmap
        int firstIndex;   // pattern index it shows
        int dir;
        double counterAfter;
    } cases[] = {
        {"left to right", false, 2, 3, 7, 2, 0, 1, 2},
        {"right to left", false, 7, 3, 2, 7, 0, -1, 2},
        {"clipped start", false, -3, 3, 2, 0, 3, 1, 2},
        {"clipped end, reversed", false, 12, 3, 5, 9, 3, -1, 0},
        {"top to bottom", true, 1, 4, 6, 1, 0, 1, 2},
        {"clipped top, upwards", true, 3, 4, -2, 3, 0, -1, 2},
        {"row outside", false, 0, 20, 5, -1, 0, 1, 2},
        {"huge span", false, std::numeric_limits<int>::min(), 3, std::numeric_limits<int>::max(), 0, 0, 1, 0},
    };
    for (const auto& k : cases) {
        TBitmap32 b(10, 8);
        plat::Stipple s({a, bb, c, d}, 1);
        if (k.vertical)
            plat::VertLineStipple(b, k.at, k.from, k.to, s);
        else
            plat::HorzLineStipple(b, k.from, k.at, k.to, s);
        EXPECT_DOUBLE_EQ(s.Counter(), k.counterAfter) << k.name;
        auto pixel = [&](int i) { return k.vertical ? b.PixelS(k.at, i) : b.PixelS(i, k.at); };
        if (k.firstShown < 0) {
            for (int i = 0; i < 80; ++i)
                EXPECT_EQ(b.Bits()[i], 0u) << k.name;
            continue;
        }
        int lo = std::min(k.from, k.to), hi = std::max(k.from, k.to);
        for (int step = 0;; ++step) {
            int i = k.firstShown + k.dir * step;
            if (i < std::max(lo, 0) || i > std::min(hi, k.vertical ? 7 : 9))
                break;
            EXPECT_EQ(pixel(i), p[(k.firstIndex + step) % 4]) << k.name << " pixel " << i;
        }
        if (lo > 0) {
            EXPECT_EQ(pixel(lo - 1), 0u) << k.name;
        }
        if (hi < 9) {
            EXPECT_EQ(pixel(hi + 1), 0u) << k.name;
        }
    }
}

// A small picture with every kind of drawing, for a person to look at.
TEST(RasterSample, WritesAPicture)
{
    TBitmap32 b(240, 160);
    b.Clear(0xFFFFFFFFu);
    RasterPath star;
    for (int i = 0; i < 10; ++i) {
        double t = i * std::numbers::pi / 5, r = i % 2 ? 25 : 60;
        star.Add(80 + r * std::sin(t), 85 - r * std::cos(t));
    }
    plat::FillPath(b, star, FillRule::EvenOdd, {0xC02060E0u});
    plat::StrokePath(b, star, Style(5.9, true), {kBlack});

    RasterPath ring;
    for (double r : {45.0, 25.0}) {
        ring.NewContour();
        for (int i = 0; i < 96; ++i)
            ring.Add(180 + r * std::cos(i * std::numbers::pi / 48),
                     80 + 0.8 * r * std::sin(i * std::numbers::pi / 48));
    }
    plat::FillPath(b, ring, FillRule::EvenOdd, {0xA0E04020u});
    plat::DrawHairline(b, ring, true, {kBlack});

    plat::Stipple s = EightPixelStipple();
    plat::DrawStippledPolyline(b, std::vector<PointD>{{10.5, 150.5}, {230.5, 140.5}, {200.5, 10.5}}, false,
                               s);
    s.Reset();
    plat::HorzLineStipple(b, 5, 4, 234, s);
    plat::VertLineStipple(b, 4, 4, 155, s);

    QImage image = b.ConstImageView();
    ASSERT_TRUE(image.save(testsupport::OutputDir() + "/raster_sample.png"));
    // Enlarged without smoothing, to see the antialiasing.
    ASSERT_TRUE(
        image.copy(40, 0, 100, 70).scaled(400, 280).save(testsupport::OutputDir() + "/raster_sample_x4.png"));
}
