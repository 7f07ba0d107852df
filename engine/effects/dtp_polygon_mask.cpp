/*
 * Renders a mask from an outline held in unit-box fractions, which is scaled into the mask's
 * rectangle only at render time. Setters and loading just mark the outline dirty, and the next
 * RenderCoverage rebuilds it through BuildOutline before filling it. Moving or resizing the mask
 * therefore needs no rebuild. Built-in shapes and points added from outside both go through
 * AddPoint, so one limit covers them.
 */
#include "engine/effects/dtp_polygon_mask.h"

#include "engine/effects/dtp_outline_points.h"
#include "engine/shape/dtp_shape.h"
#include "platform/raster_coverage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Length estimate of the built-in outlines' quarter arcs.
constexpr double kArcLength = 100;

} // namespace

void TdtpPolygonMask::ClearOutline()
{
    FOutline.clear();
    FPointCount = 0;
}

// Explicit contours count towards the same limit as points, so a long run of empty contours is
// bounded too. At the limit the call does nothing, and later points join the last contour.
void TdtpPolygonMask::NewContour()
{
    if (FPointCount >= kMaxMaskOutlinePoints)
        return;
    FOutline.emplace_back();
    ++FPointCount;
}

void TdtpPolygonMask::AddPoint(float x, float y)
{
    if (FPointCount >= kMaxMaskOutlinePoints)
        return;
    if (FOutline.empty())
        FOutline.emplace_back();
    FOutline.back().push_back({x, y});
    ++FPointCount;
}

void TdtpPolygonMask::BuildOutline()
{
    // Returns before ClearOutline, because points added by hand exist only in FOutline and could
    // not be rebuilt.
    if (FStyle == kMaskStylePoints)
        return;
    ClearOutline();
    if (FStyle == kMaskStyleBuiltIn)
        AddBuiltInShape();
}

void TdtpPolygonMask::AddBuiltInShape()
{
    // The shapes below call no NewContour: the outline was just cleared, so the first AddPoint
    // starts the contour.
    const auto add = [this](double x, double y) { AddPoint(float(x), float(y)); };
    std::vector<QPointF> arc;
    switch (FShape) {
    case mshEllipse: {
        // The arc runs from (1, 0) to (0, 1) in n steps. Each quarter leaves out its end point
        // because the next one starts there, so no point is doubled. With n = 1 the loops give (1,
        // 0.5), (0.5, 1), (0, 0.5) and (0.5, 0).
        const int n = QuarterArc(kArcLength, arc);
        auto rx = [&](int i) { return 0.5 * arc[std::size_t(i)].x(); };
        auto ry = [&](int i) { return 0.5 * arc[std::size_t(i)].y(); };
        // Clockwise on screen from the right end of the horizontal axis.
        for (int i = 0; i < n; ++i)
            add(0.5 + rx(i), 0.5 + ry(i));
        for (int i = n; i >= 1; --i)
            add(0.5 - rx(i), 0.5 + ry(i));
        for (int i = 0; i < n; ++i)
            add(0.5 - rx(i), 0.5 - ry(i));
        for (int i = n; i >= 1; --i)
            add(0.5 + rx(i), 0.5 - ry(i));
        break;
    }
    case mshRoundRect:
        QuarterArc(kArcLength, arc);
        // The radii are fractions of the unit box, so a mask rectangle that isn't square gets
        // elliptical corners.
        RoundRectPoints(0, 0, 1, 1, 0.2, 0.2, arc, add);
        break;
    case mshStar: {
        // Five tips, the first straight up, with the inner corners 36 degrees further at 0.39.
        std::vector<QPointF> points;
        // y grows downwards, so -90 degrees is the top: i = 0 gives the tip (0, -1) and an inner
        // corner at -54 degrees.
        for (int i = 0; i < 5; ++i) {
            const double outer = (i * 72.0 - 90.0) * std::numbers::pi / 180;
            const double inner = outer + 36.0 * std::numbers::pi / 180;
            points.push_back({std::cos(outer), std::sin(outer)});
            points.push_back({0.39 * std::cos(inner), 0.39 * std::sin(inner)});
        }
        // Each axis scaled on its own so that the points fill the unit box.
        const auto [minX, maxX] = std::minmax_element(points.begin(), points.end(),
                                                      [](QPointF a, QPointF b) { return a.x() < b.x(); });
        const auto [minY, maxY] = std::minmax_element(points.begin(), points.end(),
                                                      [](QPointF a, QPointF b) { return a.y() < b.y(); });
        // x spans about -0.951 to 0.951 and y spans -1 to 0.809, so w is about 1.902 and h about
        // 1.809. The top tip (0, -1) lands on (0.5, 0).
        const double x0 = minX->x(), w = maxX->x() - x0, y0 = minY->y(), h = maxY->y() - y0;
        for (const QPointF& p : points)
            add((p.x() - x0) / w, (p.y() - y0) / h);
        break;
    }
    // A file can hold any byte as Shape; an unknown one leaves the outline empty.
    default:
        break;
    }
}

void TdtpPolygonMask::RenderCoverage(TByteMap& coverage, const TByteMap& alpha, const TMaskBox& box)
{
    if (FOutlineDirty) {
        BuildOutline();
        FOutlineDirty = false;
    }
    if (!coverage.Empty()) {
        // The unit box onto the mask's rectangle, in doubles: file values may be huge.
        const double bw = double(box.Width()), bh = double(box.Height());
        // A fraction u lands on box.Left + bw * (Left + u * Width). With a box 200 wide starting
        // at 10, Left 0.25 and Width 0.5, sx is 100 and ox is 60, so the outline spans 60 to 160.
        const double sx = bw * Width(), ox = bw * Left() + double(box.Left);
        const double sy = bh * Height(), oy = bh * Top() + double(box.Top);
        plat::RasterPath path;
        for (const ArrayOfFPoint& contour : FOutline) {
            path.NewContour();
            for (const TFloatPoint& p : contour)
                path.Add(sx * p.X + ox, sy * p.Y + oy);
        }
        // Under the even-odd rule a contour inside another one cuts a hole, whichever way it runs.
        plat::WriteCoverage(path, plat::FillRule::EvenOdd, coverage.Bits(), coverage.Width(),
                            coverage.Height(), coverage.Width());
    }
    // Has to come last: the base inverts the finished coverage when FlipAlphaChannel is set.
    TdtpMask::RenderCoverage(coverage, alpha, box);
}

void TdtpPolygonMask::SetShape(std::uint8_t value)
{
    if (value == FShape)
        return;
    FShape = value;
    // Set before Changed, so whatever that call sets off already finds the outline out of date.
    FOutlineDirty = true;
    Changed();
}

void TdtpPolygonMask::SetStyle(std::uint8_t value)
{
    if (value == FStyle)
        return;
    FStyle = value;
    FOutlineDirty = true;
    Changed();
}

void TdtpPolygonMask::LoadFromXmlNode(TXmlNode node)
{
    TdtpPositionMask::LoadFromXmlNode(node);
    FGlyphFontName = node.ReadString("GlyphFontName");
    FShape = std::uint8_t(node.ReadInteger("Shape", 0));
    // A missing Style reads as 0, the added points, although a new mask starts with the built-in
    // style. Only the low byte is kept, so 259 becomes 3.
    FStyle = std::uint8_t(node.ReadInteger("Style", 0));
    FGlyphFontStyle = 0;
    if (const TXmlNode style = node.NodeByName("GlyphFontStyle")) {
        FGlyphFontStyle |= style.ReadBool("Bold", false) ? fsBold : 0;
        FGlyphFontStyle |= style.ReadBool("Italic", false) ? fsItalic : 0;
        FGlyphFontStyle |= style.ReadBool("Underline", false) ? fsUnderline : 0;
        FGlyphFontStyle |= style.ReadBool("Strikeout", false) ? fsStrikeOut : 0;
    }
    FGlyphText = node.ReadWideString("GlyphText");
    FOutlineDirty = true;
}

void TdtpPolygonMask::SaveToXmlNode(TXmlNode node)
{
    TdtpPositionMask::SaveToXmlNode(node);
    node.WriteString("GlyphFontName", FGlyphFontName);
    node.WriteInteger("Shape", FShape, 0);
    node.WriteInteger("Style", FStyle, 0);
    // An earlier node is removed first, so saving a plain style again leaves no old flags behind.
    node.Delete("GlyphFontStyle");
    if (FGlyphFontStyle & (fsBold | fsItalic | fsUnderline | fsStrikeOut)) {
        TXmlNode style = node.NodeNew("GlyphFontStyle");
        style.WriteBool("Bold", FGlyphFontStyle & fsBold, false);
        style.WriteBool("Italic", FGlyphFontStyle & fsItalic, false);
        style.WriteBool("Underline", FGlyphFontStyle & fsUnderline, false);
        style.WriteBool("Strikeout", FGlyphFontStyle & fsStrikeOut, false);
    }
    node.WriteWideString("GlyphText", FGlyphText);
}
