// Figure outlines at their default sizes, quarter arcs, point operations and hostile counts.
#include "engine/shapes/dtp_ellipse_shape.h"
#include "engine/shapes/dtp_pentagon_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_rhombus_shape.h"
#include "engine/shapes/dtp_round_rect_shape.h"
#include "engine/shapes/dtp_sony_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/shapes/dtp_trapezoid_shape.h"
#include "engine/shapes/dtp_triangle_shape.h"
#include "tests/engine/shape/shape_test_support.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace {

using Points = std::vector<TFloatPoint>;

// Builds polygon shapes and checks the points they derive from their box, without painting a
// pixel. Unless a test resizes the shape, the box is 40 by 30 mm and points are in the shape's own
// millimetres. Each table case starts from a fresh shape, goes through the public setters and
// reads the contours back. The arc stepping is checked first by itself and then through the
// ellipse that depends on it; the region test adds a stub document for its scale.
class PolygonOutline : public ::testing::Test {
protected:
    void SetUp() override { shapetest::RegisterTestClasses(); }
};

TEST_F(PolygonOutline, FiguresAtTheirDefaultSize)
{
    // The order of the points counts as well as their places. The trapezoid and the rhombus repeat
    // their first point at the end, while the rectangle, triangle and pentagon leave the closing
    // edge implied. The triangle and the pentagon reach only to 39 and 29, one millimetre short of
    // the box.
    const struct {
        std::function<std::unique_ptr<TdtpPolygonShape>()> make;
        Points points;
        int cursor;
    } cases[] = {
        {[] { return std::make_unique<TdtpRectangleShape>(); }, {{0, 0}, {0, 30}, {40, 30}, {40, 0}}, -35},
        {[] { return std::make_unique<TdtpTriangleShape>(); }, {{0, 29}, {39, 29}, {20, 0}}, -35},
        {[] { return std::make_unique<TdtpPentagonShape>(); },
         {{9, 29}, {31, 29}, {39, 13.5f}, {20, 0}, {0, 14}},
         -35},
        {[] { return std::make_unique<TdtpTrapezoidShape>(); },
         {{10, 0}, {30, 0}, {40, 30}, {0, 30}, {10, 0}},
         -35},
        {[] { return std::make_unique<TdtpRhombusShape>(); },
         {{10, 0}, {40, 0}, {30, 30}, {0, 30}, {10, 0}},
         -3},
        {[] { return std::make_unique<TdtpSonyShape>(); },
         {{0, 0}, {40, 0}, {20, 15}, {0, 30}, {40, 30}, {20, 15}},
         -3},
    };
    for (const auto& c : cases) {
        auto shape = c.make();
        SCOPED_TRACE(shape->ClassName().toStdString());
        // An assertion, because the next line indexes the first contour.
        ASSERT_EQ(shape->Contours().size(), 1u);
        EXPECT_EQ(shape->Contours()[0], c.points);
        EXPECT_EQ(shape->InsertCursor(), c.cursor);
        // The curb is half the outline width: 0.5 / 2 = 0.25.
        EXPECT_EQ(shape->CurbLeft(), 0.25f);
        EXPECT_EQ(shape->CurbBottom(), 0.25f);
        EXPECT_EQ(shape->OutlineWidth(), 0.5f);
        // The high byte of the colour is blue, so this default fill is pure blue.
        EXPECT_EQ(shape->FillColor(), 0xFF0000);
        EXPECT_EQ(shape->FillAlpha(), 255);
        EXPECT_TRUE(shape->UseFill() && shape->UseOutline() && !shape->UseStipple() && shape->IsClosed());
    }
    EXPECT_EQ(TdtpPolygonShape().InsertCursor(), -3);
    EXPECT_EQ(TdtpEllipseShape().InsertCursor(), -36);
    EXPECT_TRUE(TdtpPolygonShape().IsEmpty());
}

TEST_F(PolygonOutline, DefaultStar)
{
    // Ten corners give eleven points, the last repeating the first. The tips need a wide
    // tolerance: tip 5 at (20, 1) is 15.36 from the centre, not 15.
    TdtpStarShape star;
    const Points& p = star.Contours()[0];
    ASSERT_EQ(p.size(), 11u);
    EXPECT_EQ(p[0], (TFloatPoint{20, 22}));
    EXPECT_EQ(p[5], (TFloatPoint{20, 1}));
    EXPECT_EQ(p[10], p[0]);
    // The odd points are the tips, on the radius 15 around (20, 16.36).
    for (int k = 1; k < 10; k += 2)
        EXPECT_NEAR(std::hypot(p[k].X - 20, p[k].Y - 1.2 * 30 / 2.2), 15, 1.5) << k;
}

TEST_F(PolygonOutline, StarCornerCountsFromFiles)
{
    // Zero and negative counts leave one contour with no points. Otherwise the closing point adds
    // one, so 3 corners give 4 points.
    const struct {
        std::int32_t count;
        std::size_t points;
    } cases[] = {{0, 0}, {-4, 0}, {3, 4}, {std::numeric_limits<std::int32_t>::max(), kMaxStarCorners + 1u}};
    for (const auto& c : cases) {
        TdtpStarShape star;
        star.SetCornerCount(c.count);
        EXPECT_EQ(star.Contours()[0].size(), c.points) << c.count;
        // The limit applies only to the points built; the property still returns the number it was
        // given.
        EXPECT_EQ(star.CornerCount(), c.count);
    }
}

TEST_F(PolygonOutline, QuarterArcSteps)
{
    // a = length * pi / 2 decides the number of steps.
    const struct {
        // The pairs straddle the thresholds 0.5, 3, 7 and 100, where the rule changes, so n can
        // fall as a grows. From 7 to 100 the numbers fit a / 5 rounded up (99.9 gives 20), above
        // 100 a / 10 rounded up (100.1 gives 11), until the limit holds.
        double a;
        int n;
    } cases[] = {{0, 1},
                 {0.49, 1},
                 {0.51, 2},
                 {2.99, 2},
                 {3.01, 3},
                 {6.99, 3},
                 {7.01, 2},
                 {12, 3},
                 {99.9, 20},
                 {100.1, 11},
                 {1e9, kMaxQuarterArcPoints}};
    // One vector serves all calls, so the size check also shows that each call replaces the old
    // points instead of appending.
    std::vector<QPointF> points;
    for (const auto& c : cases) {
        // Turns a back into the length that the function takes.
        const int n = QuarterArc(c.a * 2 / std::numbers::pi, points);
        EXPECT_EQ(n, c.n) << c.a;
        ASSERT_EQ(points.size(), std::size_t(n) + 1);
        EXPECT_EQ(points.front(), QPointF(1, 0));
        EXPECT_EQ(points.back(), QPointF(0, 1));
    }
    // A length that is not finite gives no steps and empties the vector, which still held the
    // points of the largest case.
    EXPECT_EQ(QuarterArc(std::numeric_limits<double>::infinity(), points), 0);
    EXPECT_EQ(QuarterArc(std::numeric_limits<double>::quiet_NaN(), points), 0);
    EXPECT_TRUE(points.empty());
}

TEST_F(PolygonOutline, EllipsePointsFollowTheRenderScale)
{
    // Neighbouring quarters share an end point, so n steps per quarter make 4 n points and not 4
    // (n + 1). At scale 10, 3947.8 / 10 rounds up to 395 steps.
    const struct {
        double scale;
        std::size_t points;
    } cases[] = {
        {0, 4 * 40},   // taken as 1: a = 40 * 2 pi * pi / 2 = 394.8
        {10, 4 * 395}, // a = 3947.8
        {1e12, 4 * kMaxQuarterArcPoints},
    };
    for (const auto& c : cases) {
        TdtpEllipseShape ellipse;
        ellipse.SetRenderInfo({c.scale, 0, 0, c.scale, 0, 0});
        // Rebuilds the outline after the scale is set, since the number of steps depends on it.
        ellipse.UpdatePolygons();
        const Points& p = ellipse.Contours()[0];
        ASSERT_EQ(p.size(), c.points) << c.scale;
        // The quarters start at the right, bottom, left and top of the box, in that order.
        EXPECT_EQ(p[0], (TFloatPoint{40, 15}));
        EXPECT_EQ(p[p.size() / 4], (TFloatPoint{20, 30}));
        EXPECT_EQ(p[p.size() / 2], (TFloatPoint{0, 15}));
        EXPECT_EQ(p[3 * p.size() / 4], (TFloatPoint{20, 0}));
    }
}

TEST_F(PolygonOutline, RoundedRectangleCorners)
{
    // The last two columns are the corner size in millimetres that the outline must show. 25 % of
    // 40 is 10 and 10 % of 30 is 3; 80 % would be 32 by 24 and is held to 20 by 15.
    const struct {
        bool percent;
        float cornerWidth;
        float cornerHeight;
        float cw;
        float ch;
    } cases[] = {
        {false, 10, 7.5f, 10, 7.5f}, // the defaults: a quarter of the box
        {false, 30, 30, 20, 15},     // held to half the box
        {true, 25, 10, 10, 3},       // percentages of the box
        {true, 80, 80, 20, 15},      // 80 % is more than half
    };
    for (const auto& c : cases) {
        TdtpRoundRectShape shape;
        if (c.percent)
            shape.SetCornerPropertiesArePercentage(true);
        shape.SetCornerWidth(c.cornerWidth);
        shape.SetCornerHeight(c.cornerHeight);
        const Points& p = shape.Contours()[0];
        ASSERT_EQ(p.size() % 4, 0u);
        // Each of the four corners has n + 1 points. The top left one runs from p[0] to p[n], the
        // top right one from p[n + 1] to p[2 n + 1], and the last point ends the bottom left one.
        const std::size_t n = p.size() / 4 - 1;
        EXPECT_EQ(p[0], (TFloatPoint{0, c.ch})) << c.cornerWidth;
        EXPECT_EQ(p[n], (TFloatPoint{c.cw, 0})) << c.cornerWidth;
        EXPECT_EQ(p[n + 1], (TFloatPoint{40 - c.cw, 0})) << c.cornerWidth;
        EXPECT_EQ(p[2 * n + 1], (TFloatPoint{40, c.ch})) << c.cornerWidth;
        EXPECT_EQ(p.back(), (TFloatPoint{0, 30 - c.ch})) << c.cornerWidth;
    }
    TdtpRoundRectShape fresh;
    EXPECT_EQ(fresh.CornerWidth(), 10);
    EXPECT_EQ(fresh.CornerHeight(), 7.5f);
}

TEST_F(PolygonOutline, PointOperations)
{
    TdtpPolygonShape shape;
    shape.SetStorePoints(true);
    // Without points the bounds are the zero rectangle.
    EXPECT_EQ(shape.GetPointBounds(), TFloatRect{});
    shape.AddPoint(2, 3);
    shape.AddPoint(6, 11);
    shape.NewContour();
    shape.AddFloatPoint({-1, 5});
    EXPECT_EQ(shape.Contours().size(), 2u);
    EXPECT_EQ(shape.GetPointBounds(), (TFloatRect{-1, 3, 6, 11}));
    // The bounds grow from 7 by 8 to 14 by 16, a factor of 2 on both axes. The point (-1, 5) goes
    // to x = 10 and y = 20 + (5 - 3) * 2 = 24.
    shape.FitPointsToRect({10, 20, 24, 36});
    EXPECT_EQ(shape.GetPointBounds(), (TFloatRect{10, 20, 24, 36}));
    EXPECT_EQ(shape.Contours()[1][0], (TFloatPoint{10, 24}));
    shape.ClearPoints();
    EXPECT_TRUE(shape.IsEmpty());
    // Clearing leaves one empty contour, just as a new shape has.
    EXPECT_EQ(shape.Contours().size(), 1u);
}

TEST_F(PolygonOutline, StoredPointsFollowResizesExceptWhileEditedInPlace)
{
    class TEditingDocument : public shapetest::TStubDocument {
    public:
        TdtpShape* EditedShape() const override { return Edited; }
        TdtpShape* Edited = nullptr;
    };
    // Declared before the shape, so that it outlives the shape that points to it.
    TEditingDocument doc;
    TdtpPolygonShape shape;
    shape.SetDocument(&doc);
    shape.SetStorePoints(true);
    shape.AddPoint(10, 5);
    shape.AddPoint(40, 30);
    // Doubling the width from 40 to 80 doubles x and leaves y alone.
    shape.SetDocWidth(80);
    EXPECT_EQ(shape.Contours()[0], (Points{{20, 5}, {80, 30}}));
    doc.Edited = &shape;
    // The document now names this shape as the edited one, so the box widens but the points stay.
    shape.SetDocWidth(160);
    EXPECT_EQ(shape.Contours()[0], (Points{{20, 5}, {80, 30}}));
}

TEST_F(PolygonOutline, MarginsCoverTheOutline)
{
    // With the outline on the margin is the full width, with it off half of it, and it never falls
    // below 0.5 here, even for a zero or negative width.
    const struct {
        float width;
        bool useOutline;
        float margin;
    } cases[] = {{0.5f, true, 0.5f}, {3, true, 3}, {0, true, 0.5f}, {3, false, 1.5f}, {-2, true, 0.5f}};
    for (const auto& c : cases) {
        TdtpRectangleShape shape;
        shape.SetOutlineWidth(c.width);
        shape.SetUseOutline(c.useOutline);
        EXPECT_EQ(shape.DrawMargins(), (TdtpMargins{c.margin, c.margin, c.margin, c.margin})) << c.width;
    }
}

TEST_F(PolygonOutline, ShapeRegionUsesTheAlternateRule)
{
    shapetest::TStubDocument doc;
    // The region is in pixels at 2 per millimetre, so pixel (40, 10) is the point (20, 5) mm.
    doc.Scale = 2;
    TdtpSonyShape bowTie;
    bowTie.SetDocument(&doc);
    const QRegion region = bowTie.CreateShapeRegion();
    EXPECT_TRUE(region.contains(QPoint(40, 10)));  // top triangle
    EXPECT_TRUE(region.contains(QPoint(40, 50)));  // bottom triangle
    EXPECT_FALSE(region.contains(QPoint(4, 30)));  // left gap
    EXPECT_FALSE(region.contains(QPoint(76, 30))); // right gap
}

} // namespace
