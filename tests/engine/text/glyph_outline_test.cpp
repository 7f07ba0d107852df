/*
 * Checks the way from a font's glyph points to a drawable polygon, and the ordering and lookup of
 * a sorted pointer list. Shape builds a glyph by hand, BuildNativeOutline turns it into records of
 * lines and quadratic splines, and ConvertNativeOutline turns records into closed polygon contours
 * with Y negated. The stages are tested apart, so a failure points at one of them. Curves are
 * judged by the distance of the polygon points from the exact formula, small cases by their exact
 * integer points.
 */
#include "engine/text/dtp_glyph.h"
#include "engine/text/dtp_glyph_outline.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using Kind = plat::OutlinePointKind;
using Contour = std::vector<TFixedPoint>;

constexpr std::int32_t F = 65536;

// Whole font units to 16.16 fixed point. The product must fit 32 bits, so coordinates have to stay
// within -32768 to 32767.
TFixedPoint Fx(std::int32_t x, std::int32_t y)
{
    return {x * F, y * F};
}

plat::GlyphShape Shape(std::initializer_list<std::vector<plat::OutlinePoint>> contours)
{
    plat::GlyphShape shape;
    shape.found = shape.hasInk = true;
    for (const auto& c : contours) {
        shape.points.insert(shape.points.end(), c.begin(), c.end());
        // An end is the index of the contour's last point, counted over the whole glyph. Contours
        // of 6, 3 and 3 points give the ends 5, 8 and 11.
        shape.contourEnds.push_back(int(shape.points.size()) - 1);
    }
    return shape;
}

// Squared distance in font units from p to the nearest of many samples of a Bezier curve.
template <typename Curve> double DistanceToCurve(TFixedPoint p, Curve curve)
{
    double best = 1e300;
    for (int i = 0; i <= 4000; ++i) {
        // The curve is a callable from t in 0 to 1 to a pair of doubles in font units. The
        // fixed-point side is divided by 65536 to match, so the limits the tests use are font
        // units too.
        const auto [x, y] = curve(i / 4000.0);
        best = std::min(best, std::hypot(p.X / 65536.0 - x, p.Y / 65536.0 - y));
    }
    return best;
}

} // namespace

TEST(NativeOutline, RecordsStartOnCurveAndLeaveTheClosingLineImplicit)
{
    const plat::GlyphShape shape = Shape({
        // Starts with a control: the record starts at the first on-curve point and the trailing
        // control curves back to it.
        {{5, 0, Kind::Conic},
         {10, 0, Kind::On},
         {10, 10, Kind::On},
         {5, 10, Kind::Conic},
         {0, 10, Kind::Conic},
         {0, 5, Kind::On}},
        // No on-curve point at all: the start is implied between the last and first controls.
        {{0, 0, Kind::Conic}, {4, 0, Kind::Conic}, {4, 4, Kind::Conic}},
        // Straight triangle: the closing line back to the start is not listed.
        {{0, 0, Kind::On}, {3, 0, Kind::On}, {0, 3, Kind::On}},
    });
    // A QSpline lists its controls and then its end point. In the first record the control (5, 0)
    // was read first but is listed last, because it leads back to the start (10, 0). In the
    // second, (2, 2) is the middle of (4, 4) and (0, 0), and it serves as start and as end.
    const TTOutline expected = {
        {Fx(10, 0),
         {{TTCurveType::Line, {Fx(10, 10)}},
          {TTCurveType::QSpline, {Fx(5, 10), Fx(0, 10), Fx(0, 5)}},
          {TTCurveType::QSpline, {Fx(5, 0), Fx(10, 0)}}}},
        {Fx(2, 2), {{TTCurveType::QSpline, {Fx(0, 0), Fx(4, 0), Fx(4, 4), Fx(2, 2)}}}},
        {Fx(0, 0), {{TTCurveType::Line, {Fx(3, 0), Fx(0, 3)}}}},
    };
    EXPECT_EQ(BuildNativeOutline(shape), expected);
}

TEST(NativeOutline, ContourEndsBeyondThePointsAreIgnored)
{
    plat::GlyphShape shape = Shape({{{0, 0, Kind::On}, {3, 0, Kind::On}, {0, 3, Kind::On}}});
    // The glyph has points 0 to 2, so the end 7 describes no contour and must not lead to a read
    // past the points.
    shape.contourEnds.push_back(7);
    EXPECT_EQ(BuildNativeOutline(shape).size(), 1u);
}

TEST(NativeOutline, CubicPiecesBecomeLinesCloseToTheCurve)
{
    const plat::GlyphShape shape =
        Shape({{{0, 0, Kind::On}, {0, 600, Kind::Cubic}, {600, 600, Kind::Cubic}, {600, 0, Kind::On}}});
    const TTOutline records = BuildNativeOutline(shape);
    ASSERT_EQ(records.size(), 1u);
    // The cubic gives one run of line points, not one curve per piece, so that run can be checked
    // as a whole.
    ASSERT_EQ(records[0].Curves.size(), 1u);
    const TTCurve& run = records[0].Curves[0];
    EXPECT_EQ(run.Type, TTCurveType::Line);
    ASSERT_GT(run.Points.size(), 8u);
    EXPECT_LT(run.Points.size(), 200u);
    EXPECT_EQ(run.Points.back(), Fx(600, 0));
    // The start (0, 0) adds nothing to the sum, and neither do the zero coordinates of the other
    // points, which is why so few terms are left.
    const auto cubic = [](double t) {
        const double u = 1 - t;
        return std::pair{3 * u * t * t * 600 + t * t * t * 600, 3 * u * u * t * 600 + 3 * u * t * t * 600};
    };
    for (const TFixedPoint& p : run.Points)
        EXPECT_LT(DistanceToCurve(p, cubic), 2.0) << p.X / 65536.0 << ", " << p.Y / 65536.0;
}

TEST(NativeOutline, ConversionFollowsTheRecords)
{
    struct Case {
        const char* name;
        TTPolygon record;
        Contour expected; // Y already negated
    };
    // The numbers here are raw fixed-point values, small enough for the rounding to show. In the
    // first case the piece (0, 0), (8, 0), (8, 4) yields the middles (4, 0) and (8, 2), their
    // middle (6, 1), and the end. A control equal to the start adds just itself and the end.
    // Repeated line points collapse, and a contour that already ends at its start gets no second
    // closing point.
    const Case cases[] = {
        // Two controls: the first piece ends at their implied midpoint (8, 4), the last at the
        // record's final point. Small pieces contribute their middle control and end point.
        {"implied midpoint",
         {{0, 0}, {{TTCurveType::QSpline, {{8, 0}, {8, 8}, {0, 8}}}}},
         {{0, 0}, {4, 0}, {6, -1}, {8, -2}, {8, -4}, {8, -6}, {6, -7}, {4, -8}, {0, -8}, {0, 0}}},
        // Midpoints truncate towards zero: mid(0, -3) is -1, not -2.
        {"negative midpoints",
         {{0, 0}, {{TTCurveType::QSpline, {{-3, 0}, {-3, -3}}}}},
         {{0, 0}, {-1, 0}, {-2, 0}, {-3, 1}, {-3, 3}, {0, 0}}},
        {"control on an end point",
         {{0, 0}, {{TTCurveType::QSpline, {{0, 0}, {4, 4}}}}},
         {{0, 0}, {0, 0}, {4, -4}, {0, 0}}},
        {"repeated line points",
         {{0, 0}, {{TTCurveType::Line, {{5, 0}, {5, 0}, {5, 5}}}}},
         {{0, 0}, {5, 0}, {5, -5}, {0, 0}}},
        {"closed already",
         {{1, 1}, {{TTCurveType::Line, {{5, 1}, {5, 5}, {1, 1}}}}},
         {{1, -1}, {5, -1}, {5, -5}, {1, -1}}},
    };
    for (const Case& c : cases) {
        TPolygon32 polygon;
        ConvertNativeOutline({c.record}, polygon);
        ASSERT_EQ(polygon.ContourCount(), 1u) << c.name;
        EXPECT_EQ(polygon.Contour(0), c.expected) << c.name;
    }
}

TEST(NativeOutline, LargeQuadraticIsFlattenedToTwoPercentOfTheEm)
{
    const TFixedPoint p0 = Fx(0, 0), p1 = Fx(500, 1000), p2 = Fx(1000, 0);
    TPolygon32 polygon;
    // p0 goes in first, so the loop below also measures the step that leaves the start of the
    // curve.
    polygon.Add(p0);
    FlattenQuadratic(polygon, p0, p1, p2);
    const Contour& points = polygon.Contour(0);
    EXPECT_EQ(points.back(), p2);
    EXPECT_LT(points.size(), 600u);
    // Y keeps its sign here, unlike in the converted outlines above, so the formula has its peak
    // on the positive side.
    const auto quad = [](double t) {
        const double u = 1 - t;
        return std::pair{2 * u * t * 500 + t * t * 1000, 2 * u * t * 1000};
    };
    for (std::size_t i = 1; i < points.size(); ++i) {
        EXPECT_LE(plat::ManhattanLength(points[i - 1], points[i]), kFlatnessLimit) << i;
        EXPECT_LT(DistanceToCurve(points[i], quad), 5.0) << i;
    }
}

TEST(SortedList, KeepsOrderAndReportsInsertionPoints)
{
    TSortedList<int> list;
    list.OnCompare = [](const int* a, const int* b) { return *a < *b ? -1 : (*a > *b ? 1 : 0); };
    for (int v : {5, 1, 9, 5, 3})
        list.Add(std::make_unique<int>(v));
    std::vector<int> values;
    for (int i = 0; i < list.Count(); ++i)
        values.push_back(*list.Items(i));
    EXPECT_EQ(values, (std::vector<int>{1, 3, 5, 5, 9}));

    struct Probe {
        int value;
        bool found;
        int index;
    };
    // For equal items Find reports the first one, index 2 for the two fives. On a miss the index
    // is where the value would go: 4 belongs before the fives at 2, and 10 after the five items at
    // 5.
    for (const Probe& p : {Probe{5, true, 2}, Probe{0, false, 0}, Probe{4, false, 2}, Probe{10, false, 5}}) {
        int index = -1;
        EXPECT_EQ(list.Find(&p.value, index), p.found) << p.value;
        EXPECT_EQ(index, p.index) << p.value;
    }

    // Unsorted: appended as they come, a miss reports the count, Sort restores the order.
    list.SetSorted(false);
    list.Add(std::make_unique<int>(2));
    EXPECT_EQ(*list.Items(5), 2);
    int index = -1;
    const int missing = 7;
    EXPECT_FALSE(list.Find(&missing, index));
    // Six items are in the list by now, and a miss without sorting gives that count instead of an
    // insertion point.
    EXPECT_EQ(index, 6);
    list.Sort();
    EXPECT_TRUE(list.Sorted());
    EXPECT_EQ(*list.Items(1), 2);
}

TEST(SortedList, WithoutCompareEventItemsCompareByIdentity)
{
    TSortedList<int> list;
    auto owned = std::make_unique<int>(0);
    // The address is taken before the move, since owned is null afterwards. The list then owns the
    // item, and item stays usable as long as the list keeps it.
    const int* item = owned.get();
    list.Add(std::make_unique<int>(0));
    list.Add(std::move(owned));
    list.Add(std::make_unique<int>(0));
    int index = -1;
    ASSERT_TRUE(list.Find(item, index));
    EXPECT_EQ(list.Items(index), item);
    // Equal in value to the three zeros but stored elsewhere, so a search by address must miss it.
    const int other = 0;
    EXPECT_FALSE(list.Find(&other, index));
}
