/*
 * Turns the tagged points of a glyph into contour records, and those records into closed polygons.
 * BuildNativeOutline cuts the points into contours and feeds each to a builder, which groups them
 * into line runs and quadratic splines and flattens cubics into line points at once.
 * ConvertNativeOutline later expands the splines piece by piece through FlattenQuadratic. Both
 * kinds of curve are flattened by recursive halving against the same leg limit.
 */
#include "engine/text/dtp_glyph_outline.h"

namespace {

using plat::FixedMidpoint;
using plat::ManhattanLength;

// Halving shortens the legs by half each level; the cap only guards against a miscount.
constexpr int kMaxDepth = 48;

// Splits the curve at its middle and tests each half on its own, so one half can stop while the
// other goes deeper. The start point p0 is not appended; the caller must have put it in the
// polygon.
void FlattenQuadraticPiece(TPolygon32& polygon, TFixedPoint p0, TFixedPoint p1, TFixedPoint p2, int depth)
{
    // A control that coincides with an end makes the piece a straight line, so halving it further
    // would gain nothing.
    if (p0 == p1 || p1 == p2 || depth >= kMaxDepth) {
        polygon.Add(p1);
        polygon.Add(p2);
        return;
    }
    const TFixedPoint a = FixedMidpoint(p0, p1);
    const TFixedPoint b = FixedMidpoint(p1, p2);
    const TFixedPoint c = FixedMidpoint(a, b);
    // For p0 (0,0), p1 (40,0), p2 (40,40) in font units, a is (20,0) and c is (30,10). The legs
    // sum to 20 + 20 = 40, above the limit of 20, so this half is split again; its own halves then
    // measure exactly 20 and count as flat.
    if (ManhattanLength(p0, a) + ManhattanLength(a, c) > kFlatnessLimit) {
        FlattenQuadraticPiece(polygon, p0, a, c, depth + 1);
    } else {
        polygon.Add(a);
        polygon.Add(c);
    }
    if (ManhattanLength(c, b) + ManhattanLength(b, p2) > kFlatnessLimit) {
        FlattenQuadraticPiece(polygon, c, b, p2, depth + 1);
    } else {
        // A flat half adds its control as well as its end, so the polygon follows the control legs
        // and not the chord.
        polygon.Add(b);
        polygon.Add(p2);
    }
}

// Cubic pieces end in their end point once their control legs are flat enough.
void FlattenCubic(std::vector<TFixedPoint>& out, TFixedPoint p0, TFixedPoint p1, TFixedPoint p2,
                  TFixedPoint p3, int depth)
{
    // The three control legs are at least as long as the curve, so a short sum bounds the whole
    // piece.
    if (depth >= kMaxDepth ||
        ManhattanLength(p0, p1) + ManhattanLength(p1, p2) + ManhattanLength(p2, p3) <= kFlatnessLimit) {
        out.push_back(p3);
        return;
    }
    const TFixedPoint a = FixedMidpoint(p0, p1);
    const TFixedPoint b = FixedMidpoint(p1, p2);
    const TFixedPoint c = FixedMidpoint(p2, p3);
    const TFixedPoint ab = FixedMidpoint(a, b);
    const TFixedPoint bc = FixedMidpoint(b, c);
    // The point on the curve at its middle parameter; it ends the first half and starts the
    // second, which keeps the two joined.
    const TFixedPoint m = FixedMidpoint(ab, bc);
    FlattenCubic(out, p0, a, ab, m, depth + 1);
    FlattenCubic(out, m, bc, c, p3, depth + 1);
}

TFixedPoint ToFixed(const plat::OutlinePoint& p)
{
    return {plat::RoundFixed(p.x * 65536), plat::RoundFixed(p.y * 65536)};
}

// Collects one contour point by point. Between calls at most one of conics and cubics holds
// points, and cubics never holds more than two; current is the last point reached, from which a
// cubic starts.
struct ContourBuilder {
    TTPolygon polygon;
    TFixedPoint current;
    std::vector<TFixedPoint> conics;
    std::vector<TFixedPoint> cubics;

    std::vector<TFixedPoint>& LineRun()
    {
        // Consecutive lines and flattened cubics share one run; a new one is opened only at the
        // start or after a spline.
        if (polygon.Curves.empty() || polygon.Curves.back().Type != TTCurveType::Line)
            polygon.Curves.push_back({TTCurveType::Line, {}});
        return polygon.Curves.back().Points;
    }

    // An on-curve point ends whatever is pending. The contour's closing line stays implicit.
    void On(TFixedPoint p, bool closing)
    {
        if (!conics.empty()) {
            // The on-curve end is stored as the last point of the spline, after its controls.
            conics.push_back(p);
            polygon.Curves.push_back({TTCurveType::QSpline, std::move(conics)});
            // A moved-from vector has no guaranteed content, so it is emptied explicitly before
            // its next use.
            conics.clear();
        } else if (cubics.size() == 2) {
            FlattenCubic(LineRun(), current, cubics[0], cubics[1], p, 0);
        } else if (!cubics.empty()) {
            CubicsAsCorners();
            LineRun().push_back(p);
        } else if (!closing) {
            // With nothing pending, a closing call adds no point, which is what leaves the last
            // line implicit.
            LineRun().push_back(p);
        }
        cubics.clear();
        current = p;
    }

    // A cubic run that does not hold two controls forms no curve: its points become corners.
    void CubicsAsCorners()
    {
        auto& run = LineRun();
        run.insert(run.end(), cubics.begin(), cubics.end());
        current = cubics.back();
        cubics.clear();
    }

    void Add(TFixedPoint p, plat::OutlinePointKind kind)
    {
        switch (kind) {
        case plat::OutlinePointKind::On:
            On(p, false);
            break;
        case plat::OutlinePointKind::Conic:
            if (!cubics.empty())
                CubicsAsCorners();
            conics.push_back(p);
            break;
        case plat::OutlinePointKind::Cubic:
            if (!conics.empty()) {
                // A quadratic run interrupted by a cubic control: end it at the implied midpoint.
                On(FixedMidpoint(conics.back(), p), false);
            }
            // A third control in a row turns the two before it into corners and starts a new run
            // by itself.
            if (cubics.size() == 2)
                CubicsAsCorners();
            cubics.push_back(p);
            break;
        }
    }
};

// Both first and last are inclusive indices, and the range must hold at least one point.
TTPolygon BuildContour(const std::vector<plat::OutlinePoint>& points, int first, int last)
{
    const int n = last - first + 1;
    int start = -1;
    bool anyConic = false;
    for (int i = first; i <= last; ++i) {
        if (points[std::size_t(i)].kind == plat::OutlinePointKind::On && start < 0)
            start = i;
        anyConic = anyConic || points[std::size_t(i)].kind == plat::OutlinePointKind::Conic;
    }
    ContourBuilder b;
    // Wraps around the contour, so the walk can begin at any point. With 4 points and the start at
    // offset 2, k runs over 3, 4, 5 and visits offsets 3, 0, 1.
    const auto pointAt = [&](int k) { return points[std::size_t(first + k % n)]; };
    if (start >= 0) {
        b.polygon.Start = ToFixed(points[std::size_t(start)]);
        b.current = b.polygon.Start;
        for (int k = start - first + 1; k < start - first + n; ++k)
            b.Add(ToFixed(pointAt(k)), pointAt(k).kind);
    } else if (anyConic) {
        // The start is an implied point here and not one of the contour's own, so all n points
        // still have to be added.
        b.polygon.Start = FixedMidpoint(ToFixed(pointAt(n - 1)), ToFixed(pointAt(0)));
        b.current = b.polygon.Start;
        for (int k = 0; k < n; ++k)
            b.Add(ToFixed(pointAt(k)), pointAt(k).kind);
    } else {
        // Only cubic controls: no curve can be formed, keep the points as corners.
        b.polygon.Start = ToFixed(pointAt(0));
        b.current = b.polygon.Start;
        for (int k = 1; k < n; ++k)
            b.Add(ToFixed(pointAt(k)), plat::OutlinePointKind::On);
    }
    // Ends a curve still pending at the start point, so the contour closes through it.
    b.On(b.polygon.Start, true);
    // Returning a member would copy it without the explicit move.
    return std::move(b.polygon);
}

} // namespace

TTOutline BuildNativeOutline(const plat::GlyphShape& shape)
{
    TTOutline outline;
    int first = 0;
    const int count = int(shape.points.size());
    for (int end : shape.contourEnds) {
        // Ends are inclusive and must not run backwards: 3 and 7 over 8 points give 0..3 and 4..7.
        // The first bad end stops the loop, and the contours built so far are kept.
        if (end < first || end >= count)
            break;
        outline.push_back(BuildContour(shape.points, first, end));
        first = end + 1;
    }
    return outline;
}

void FlattenQuadratic(TPolygon32& polygon, TFixedPoint p0, TFixedPoint p1, TFixedPoint p2)
{
    FlattenQuadraticPiece(polygon, p0, p1, p2, 0);
}

void ConvertNativeOutline(const TTOutline& records, TPolygon32& polygon)
{
    // Contours already in the polygon keep their Y; only those added from here on are negated.
    const std::size_t firstNew = polygon.ContourCount();
    for (const TTPolygon& record : records) {
        polygon.NewLine();
        polygon.Add(record.Start);
        TFixedPoint current = record.Start;
        for (const TTCurve& curve : record.Curves) {
            const auto& pts = curve.Points;
            if (pts.empty())
                continue;
            if (curve.Type == TTCurveType::Line) {
                for (const TFixedPoint& p : pts) {
                    // Repeated points are dropped, so line runs add no edges of zero length.
                    if (!(p == polygon.Contours().back().back()))
                        polygon.Add(p);
                }
                current = pts.back();
            } else {
                // Points c0, c1, e give two pieces: one with control c0 ending midway between c0
                // and c1, then one with control c1 ending at e.
                for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
                    const TFixedPoint end =
                        i + 2 == pts.size() ? pts[i + 1] : FixedMidpoint(pts[i], pts[i + 1]);
                    FlattenQuadratic(polygon, current, pts[i], end);
                    current = end;
                }
            }
        }
        if (!(current == record.Start))
            polygon.Add(record.Start);
    }
    for (std::size_t i = firstNew; i < polygon.ContourCount(); ++i) {
        // Widened to 64 bits first, because the lowest 32-bit value has no positive counterpart.
        for (TFixedPoint& p : polygon.Contour(i))
            p.Y = plat::SaturateInt32(-std::int64_t(p.Y));
    }
}
