// Polygon shapes: contours, their mapping into render pixels, fill, outline band, hairline and
// stipple, margins, regions and XML.
#include "engine/shapes/dtp_polygon_shape.h"

#include "engine/shape/dtp_shape_document.h"
#include "platform/exception.h"
#include "platform/numtext.h"
#include "platform/raster_fill.h"
#include "platform/raster_line.h"
#include "platform/raster_stipple.h"
#include "platform/raster_stroke.h"
#include "platform/text.h"

#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <numbers>

// The step count grows with the arc's length in pixels, here a = length * pi / 2. A length of 10
// gives a = 15.7 and 4 steps; 100 gives a = 157 and 16 steps. The largest branch is capped while
// still a double, because converting a huge value to int would be undefined.
int QuarterArc(double length, std::vector<QPointF>& points)
{
    points.clear();
    if (!std::isfinite(length))
        return 0;
    const double a = length * std::numbers::pi / 2;
    int n;
    if (a <= 0.5)
        n = 1;
    else if (a < 3)
        n = 2;
    else if (a < 7)
        n = 3;
    else if (a < 100)
        n = int(std::ceil(a / 5));
    else
        n = int(std::min(std::ceil(a / 10), double(kMaxQuarterArcPoints)));
    points.reserve(std::size_t(n) + 1);
    points.push_back({1, 0});
    for (int i = 1; i < n; ++i) {
        const double t = double(i) / n * std::numbers::pi / 2;
        points.push_back({std::cos(t), std::sin(t)});
    }
    // The end point is written out because the computed cos(pi / 2) is not exactly 0, and
    // adjoining edges rely on meeting it exactly.
    points.push_back({0, 1});
    return n;
}

// ---------------------------------------------------------------------------------------------
// Construction

TdtpPolygonShape::TdtpPolygonShape()
{
    // Virtual calls made during this constructor cannot reach a figure's BuildOutline, so figure
    // classes call Rebuild in their own constructors.
    SetDocWidth(40);
    SetDocHeight(30);
    SetOutlineWidth(0.5f);
}

TdtpPolygonShape::~TdtpPolygonShape() = default;

void TdtpPolygonShape::Clear()
{
    ClearPoints();
    TdtpEffectShape::Clear();
}

// Stored points are data and stay as they are; computed ones are made anew before the margins,
// which depend on them.
void TdtpPolygonShape::Rebuild()
{
    if (!FStorePoints)
        BuildOutline();
    FPolygonsDirty = true;
    UpdateMargins();
}

float TdtpPolygonShape::ReadFiniteSingle(const TXmlNode& node, const char* name, float def)
{
    const float v = node.ReadSingle(name, def);
    return std::isfinite(v) ? v : def;
}

// The old contours are gone and both sizes are written even when the result is false, so a figure
// that stops there is left with one empty contour.
bool TdtpPolygonShape::BeginFigure(float& width, float& height)
{
    ClearPoints();
    width = DocWidth();
    height = DocHeight();
    return std::isfinite(width) && std::isfinite(height);
}

// The length of the mapped X unit vector, so a rotation does not change it: a = 3, b = 4 gives 5.
// A zero or non-finite length falls back to 1, which keeps widths and arc lengths usable.
double TdtpPolygonShape::RenderScale() const
{
    const plat::RasterMatrix& m = RenderMapping();
    const double s = std::hypot(m.a, m.b);
    return s > 0 && std::isfinite(s) ? s : 1.0;
}

// ---------------------------------------------------------------------------------------------
// Points

void TdtpPolygonShape::ClearPoints()
{
    // One contour always remains, so the next point has somewhere to go without a NewContour call.
    FContours.assign(1, ArrayOfFPoint{});
    FPolygonsDirty = true;
}

void TdtpPolygonShape::NewContour()
{
    FContours.emplace_back();
    FPolygonsDirty = true;
}

void TdtpPolygonShape::AddFloatPoint(TFloatPoint point)
{
    // ContourList lets derived classes empty the list entirely, so the first contour may have to
    // be made here.
    if (FContours.empty())
        FContours.emplace_back();
    FContours.back().push_back(point);
    FPolygonsDirty = true;
}

// Two or more contours count as not empty, even if none of them holds a point.
bool TdtpPolygonShape::IsEmpty() const
{
    return FContours.empty() || (FContours.size() == 1 && FContours.front().empty());
}

TFloatRect TdtpPolygonShape::GetPointBounds() const
{
    bool any = false;
    TFloatRect b;
    for (const ArrayOfFPoint& contour : FContours)
        for (const TFloatPoint& p : contour) {
            // A NaN or infinite coordinate would spoil the whole box, so such a point is left out
            // of the bounds though it stays in its contour.
            if (!std::isfinite(p.X) || !std::isfinite(p.Y))
                continue;
            if (!any) {
                b = {p.X, p.Y, p.X, p.Y};
                any = true;
                continue;
            }
            b.Left = std::min(b.Left, double(p.X));
            b.Top = std::min(b.Top, double(p.Y));
            b.Right = std::max(b.Right, double(p.X));
            b.Bottom = std::max(b.Bottom, double(p.Y));
        }
    return b;
}

void TdtpPolygonShape::OffsetPoints(float dx, float dy)
{
    // A zero move returns early and so does not force a polygon rebuild.
    if (dx == 0 && dy == 0)
        return;
    for (ArrayOfFPoint& contour : FContours)
        for (TFloatPoint& p : contour) {
            p.X += dx;
            p.Y += dy;
        }
    FPolygonsDirty = true;
}

void TdtpPolygonShape::ScalePoints(float sx, float sy)
{
    for (ArrayOfFPoint& contour : FContours)
        for (TFloatPoint& p : contour) {
            p.X *= sx;
            p.Y *= sy;
        }
    FPolygonsDirty = true;
}

// Scaling works about the origin, so the points are moved there first and to the target last.
// Points spanning 10..30 fitted to 5..45 become 0..20, then 0..40, then 5..45. If either box has
// no width or no height, neither axis is scaled and the points are only moved.
void TdtpPolygonShape::FitPointsToRect(const TFloatRect& rect)
{
    const TFloatRect b = GetPointBounds();
    OffsetPoints(float(-b.Left), float(-b.Top));
    const double bw = b.Right - b.Left, bh = b.Bottom - b.Top;
    const double rw = rect.Right - rect.Left, rh = rect.Bottom - rect.Top;
    if (bw > 0 && bh > 0 && rw > 0 && rh > 0)
        ScalePoints(float(rw / bw), float(rh / bh));
    OffsetPoints(float(rect.Left), float(rect.Top));
}

// ---------------------------------------------------------------------------------------------
// Polygons and painting

void TdtpPolygonShape::UpdatePolygons()
{
    // Computed contours are made again even if the size is unchanged, because a figure may choose
    // its number of points from RenderScale, as a rounded corner does.
    if (!FStorePoints)
        BuildOutline();
    const plat::RasterMatrix& m = RenderMapping();
    FFillPolygon.Clear();
    for (const ArrayOfFPoint& contour : FContours) {
        FFillPolygon.NewContour();
        for (const TFloatPoint& p : contour)
            FFillPolygon.Add(m.Map({p.X, p.Y}));
    }
    // Cleared whenever it is not rebuilt, so that no band of an earlier width stays behind.
    FOutlinePolygon.Clear();
    if (FUseOutline && FOutlineWidth > 0) {
        plat::StrokeStyle style;
        // Millimetres to pixels: 0.5 mm at 4 pixels per mm is a band 2 pixels wide. The fill
        // polygon it follows is already in pixels.
        style.width = double(FOutlineWidth) * RenderScale();
        style.closed = FIsClosed;
        style.miterLimit = 2;
        FOutlinePolygon = plat::StrokeOutline(FFillPolygon, style);
    }
    // Cleared last, because BuildOutline sets the flag again through ClearPoints and
    // AddFloatPoint.
    FPolygonsDirty = false;
}

void TdtpPolygonShape::Paint(TBitmap32& bitmap, const TdtpRenderInfo& info)
{
    (void)info;
    // Comes before the empty-bitmap test, so the polygons are current even when nothing is drawn.
    if (FPolygonsDirty)
        UpdatePolygons();
    if (bitmap.Empty())
        return;
    const TCombineMode combine = bitmap.CombineMode();
    // Even-odd filling turns a contour inside another into a hole. The outline band below uses the
    // non-zero rule instead, so parts of the band that overlap in the same direction do not cancel
    // out. Only the fill takes FFillAlpha; the outline is opaque.
    if (FUseFill)
        plat::FillPath(bitmap, FFillPolygon, plat::FillRule::EvenOdd,
                       {plat::Color32(FFillColor, unsigned(FFillAlpha)), 255, combine});
    if (FUseOutline) {
        const plat::RasterPaint outline{plat::Color32(FOutlineColor), 255, combine};
        // Only a width of exactly 0 selects the hairline, and the stipple then replaces it. With a
        // real band the stipple is drawn on top.
        if (FOutlineWidth != 0)
            plat::FillPath(bitmap, FOutlinePolygon, plat::FillRule::NonZero, outline);
        else if (!FUseStipple)
            plat::DrawHairline(bitmap, FFillPolygon, FIsClosed, outline);
    }
    if (FUseStipple)
        PaintStipple(bitmap);
}

void TdtpPolygonShape::PaintStipple(TBitmap32& bitmap)
{
    // One white-and-black period spans StippleSize millimetres.
    const double period = RenderScale() * FStippleSize;
    // Written as negated comparisons so that NaN is rejected along with zero and negative sizes;
    // the period is a divisor below.
    if (!(FStippleSize > 0) || !(period > 0) || !std::isfinite(period))
        return;
    constexpr TColor32 white = 0xFFFFFFFFu, black = 0xFF000000u;
    // Eight colours cover one period, so 8 / period is the number of pattern entries per pixel. A
    // size of 2 mm at 4 pixels per mm gives a period of 8 pixels and a step of 1; twice the scale
    // gives 0.5.
    plat::Stipple stipple({white, white, white, white, black, black, black, black}, 8 / period);
    const TColor32 single = plat::Color32(FOutlineColor);
    for (std::size_t c = 0; c < FFillPolygon.ContourCount(); ++c) {
        const std::span<const plat::PointD> points = FFillPolygon.Contour(c);
        if (points.size() == 1) {
            // A lone point has no line to stipple and becomes one pixel in the outline colour. The
            // limits keep the conversion to int in range, and NaN fails them too.
            if (FIsClosed && std::abs(points[0].x) < 1e9 && std::abs(points[0].y) < 1e9)
                bitmap.SetPixelS(int(std::floor(points[0].x)), int(std::floor(points[0].y)), single);
        } else if (points.size() >= 2) {
            plat::DrawStippledPolyline(bitmap, points, FIsClosed, stipple);
        }
    }
}

void TdtpPolygonShape::SetRenderInfo(const plat::RasterMatrix& mapping)
{
    // The polygons are kept in render pixels, so a new mapping makes them stale although the
    // contours in millimetres have not changed.
    TdtpEffectShape::SetRenderInfo(mapping);
    FPolygonsDirty = true;
}

void TdtpPolygonShape::PrepareRender(const TdtpRenderInfo& info)
{
    (void)info;
    // The same rebuild as in Paint; once done here, Paint finds the flag cleared and only draws.
    if (FPolygonsDirty)
        UpdatePolygons();
}

void TdtpPolygonShape::ExtendMargins(TdtpMargins& margins)
{
    if (!FStorePoints)
        BuildOutline();
    TFloatRect b = GetPointBounds();
    if (FUseOutline) {
        // Grows by the full width, and by at least 0.5 mm so that a hairline gets room too.
        const double grow = std::max(FOutlineWidth, 0.5f);
        b = {b.Left - grow, b.Top - grow, b.Right + grow, b.Bottom + grow};
    }
    // Margins only ever grow here. A point at x = -3 asks for 3 mm on the left, while points
    // inside the box give negative values that lose to the margin already present.
    margins.Left = std::max(float(-b.Left), margins.Left);
    margins.Top = std::max(float(-b.Top), margins.Top);
    margins.Right = std::max(float(b.Right - DocWidth()), margins.Right);
    margins.Bottom = std::max(float(b.Bottom - DocHeight()), margins.Bottom);
    TdtpEffectShape::ExtendMargins(margins);
}

QRegion TdtpPolygonShape::CreateShapeRegion()
{
    // Contours combine under the alternate rule: each one's odd-even region, exclusive-ored.
    QRegion region;
    for (const ArrayOfFPoint& contour : FContours) {
        QPolygon polygon;
        polygon.reserve(qsizetype(contour.size()));
        for (const TFloatPoint& p : contour)
            polygon << ScreenRegionPoint({p.X, p.Y});
        // Fewer than three points enclose no area. Combining by exclusive-or leaves holes where
        // Paint's even-odd fill leaves them.
        if (polygon.size() >= 3)
            region = region.xored(QRegion(polygon, Qt::OddEvenFill));
    }
    return region;
}

void TdtpPolygonShape::SetDocSize(float width, float height)
{
    const float oldWidth = DocWidth(), oldHeight = DocHeight();
    TdtpEffectShape::SetDocSize(width, height);
    // Read back after the base call, so the ratio uses the size now in effect and not the one
    // requested. Going from 40 to 80 doubles every stored X. A zero size on either side skips the
    // scaling, which would divide by zero or flatten the points for good.
    const float newWidth = DocWidth(), newHeight = DocHeight();
    if (newWidth > 0 && newHeight > 0 && oldWidth > 0 && oldHeight > 0) {
        if (FStorePoints) {
            // Points being drawn in place keep where they were put.
            const bool editing = Document() && Document()->EditedShape() == this;
            if (!editing)
                ScalePoints(newWidth / oldWidth, newHeight / oldHeight);
        } else {
            BuildOutline();
        }
    }
    FPolygonsDirty = true;
}

// ---------------------------------------------------------------------------------------------
// Setters

void TdtpPolygonShape::RecordOld(const QString& name, float value)
{
    // SetLook picks among these overloads by the type of the field it changes.
    RecordFloatChange(ukProperty, name, value);
}

void TdtpPolygonShape::RecordOld(const QString& name, std::int32_t value)
{
    RecordIntegerChange(ukProperty, name, value);
}

void TdtpPolygonShape::RecordOld(const QString& name, bool value)
{
    RecordEnumChange(ukProperty, name, value);
}

void TdtpPolygonShape::SetFillAlpha(int value)
{
    // Clamped before the comparison, so 300 on a shape already at 255 changes and records nothing.
    value = std::clamp(value, 0, 255);
    // The alpha is recorded as a float.
    if (value != FFillAlpha)
        RecordOld(QStringLiteral("FillAlpha"), float(FFillAlpha));
    // No record name is passed: the old value is already recorded above, and a name would add a
    // second record as an integer.
    SetLook(FFillAlpha, value);
}

void TdtpPolygonShape::SetFillColor(TColor value)
{
    SetLook(FFillColor, value, QStringLiteral("FillColor"));
}

void TdtpPolygonShape::SetOutlineColor(TColor value)
{
    SetLook(FOutlineColor, value, QStringLiteral("OutlineColor"));
}

void TdtpPolygonShape::SetIsClosed(bool value)
{
    SetLook(FIsClosed, value, QStringLiteral("IsClosed"));
}

void TdtpPolygonShape::SetUseFill(bool value)
{
    SetLook(FUseFill, value, QStringLiteral("UseFill"));
}

void TdtpPolygonShape::SetUseOutline(bool value)
{
    // The outline reaches beyond the fill: its area is repainted before it goes.
    if (value != FUseOutline)
        Invalidate();
    SetLook(FUseOutline, value, QStringLiteral("UseOutline"));
}

void TdtpPolygonShape::SetUseStipple(bool value)
{
    // Without a record name SetLook makes no undo record, and the same holds for the stipple size.
    SetLook(FUseStipple, value);
}

void TdtpPolygonShape::SetStippleSize(float value)
{
    if (std::isfinite(value))
        SetLook(FStippleSize, value);
}

void TdtpPolygonShape::SetStorePoints(bool value)
{
    if (value == FStorePoints)
        return;
    // Switching on keeps the contours as they are and turns them into data; switching off replaces
    // them with computed ones.
    FStorePoints = value;
    Rebuild();
}

void TdtpPolygonShape::SetOutlineWidth(float value)
{
    if (!std::isfinite(value))
        return;
    // Set even when the width is unchanged. Half the width, but at least 0.1: a width of 0.5 gives
    // 0.25 and a width of 0 gives 0.1.
    SetCurb(std::max(value / 2, 0.1f));
    if (value == FOutlineWidth)
        return;
    RecordFloatChange(ukProperty, QStringLiteral("OutlineWidth"), FOutlineWidth);
    // Called while the old width still holds, so the area of a wider old outline is repainted.
    // This is why the setter does not simply use SetLook.
    Invalidate();
    FOutlineWidth = value;
    SetCurb(std::max(value / 2, 0.1f));
    FPolygonsDirty = true;
    UpdateShape();
    Changed();
}

void TdtpPolygonShape::SetPropertyByName(const QString& name, const QString& value)
{
    // Values go through the public setters, so they are limited, recorded and announced like any
    // other change.
    TdtpEffectShape::SetPropertyByName(name, value);
    if (plat::SameText(name, u"IsClosed"))
        SetIsClosed(TextToBool(value));
    if (plat::SameText(name, u"UseFill"))
        SetUseFill(TextToBool(value));
    if (plat::SameText(name, u"UseOutline"))
        SetUseOutline(TextToBool(value));
    if (plat::SameText(name, u"UseStipple"))
        SetUseStipple(TextToBool(value));
    if (plat::SameText(name, u"OutlineWidth"))
        SetOutlineWidth(float(TextToFloat(value)));
    // The alpha is recorded as a float.
    if (plat::SameText(name, u"FillAlpha"))
        SetFillAlpha(int(std::clamp<std::int64_t>(plat::Round(TextToFloat(value)), 0, 255)));
    if (plat::SameText(name, u"FillColor"))
        SetFillColor(TextToInteger(value));
    if (plat::SameText(name, u"OutlineColor"))
        SetOutlineColor(TextToInteger(value));
}

// ---------------------------------------------------------------------------------------------
// XML

void TdtpPolygonShape::SaveToXmlNode(TXmlNode node)
{
    if (!node)
        return;
    TdtpEffectShape::SaveToXmlNode(node);
    // The defaults given here and in LoadFromXmlNode must stay in pairs. They are not the field
    // initialisers: UseFill starts as true but defaults to false in XML.
    node.WriteSingle("OutlineWidth", FOutlineWidth, 0);
    node.WriteInteger("FillAlpha", FFillAlpha, 0);
    node.WriteColor("FillColor", FFillColor, 0);
    node.WriteColor("OutlineColor", FOutlineColor, 0);
    node.WriteBool("UseFill", FUseFill, false);
    node.WriteBool("UseOutline", FUseOutline, false);
    node.WriteBool("UseStipple", FUseStipple, false);
    node.WriteSingle("StippleSize", FStippleSize, 2.0f);
    node.WriteBool("IsClosed", FIsClosed, true);
    node.WriteBool("StorePoints", FStorePoints, false);
    if (FStorePoints)
        SavePoints(node);
}

void TdtpPolygonShape::SavePoints(TXmlNode node) const
{
    // An earlier list is removed first, so saving twice into one node does not leave two.
    node.Delete("Polygon");
    TXmlNode polygon = node.NodeNew("Polygon");
    for (std::size_t c = 0; c < FContours.size(); ++c) {
        // Empty contours get a node too, which keeps the contour count through a save and load.
        // Numbering starts at 1.
        TXmlNode line = polygon.NodeNewIndexed("Line", int(c) + 1);
        const ArrayOfFPoint& contour = FContours[c];
        for (std::size_t i = 0; i < contour.size(); ++i) {
            TXmlNode point = line.NodeNewIndexed("Point", int(i) + 1);
            point.WriteSingle("X", contour[i].X, 0);
            point.WriteSingle("Y", contour[i].Y, 0);
        }
    }
}

void TdtpPolygonShape::LoadFromXmlNode(TXmlNode node)
{
    TdtpEffectShape::LoadFromXmlNode(node);
    // Goes through the setter so that the curb follows the width; the other fields are assigned
    // directly, without records or notices.
    SetOutlineWidth(ReadFiniteSingle(node, "OutlineWidth", 0));
    FFillAlpha = std::clamp(node.ReadInteger("FillAlpha", 0), 0, 255);
    FFillColor = node.ReadColor("FillColor", 0);
    FOutlineColor = node.ReadColor("OutlineColor", 0);
    FUseFill = node.ReadBool("UseFill", false);
    FUseOutline = node.ReadBool("UseOutline", false);
    FUseStipple = node.ReadBool("UseStipple", false);
    FStippleSize = ReadFiniteSingle(node, "StippleSize", 2.0f);
    FIsClosed = node.ReadBool("IsClosed", true);
    FStorePoints = node.ReadBool("StorePoints", false);
    // FStorePoints must be set before Rebuild, which would otherwise compute the outline over the
    // loaded points.
    if (FStorePoints)
        LoadPoints(node);
    Rebuild();
}

void TdtpPolygonShape::LoadPoints(TXmlNode node)
{
    // Leaves one empty contour, which takes the first line; only later lines start a new one.
    ClearPoints();
    const std::vector<TXmlNode> lines = node.NodeByName("Polygon").Nodes("Line");
    // Empty lines count too: each one is a contour.
    std::int64_t count = 0;
    auto countOne = [&count] {
        // Lines and points share the limit, so two lines of three points count as 8. The check
        // comes before each addition, so the contours never outgrow the limit.
        if (++count > kMaxPolygonPoints)
            throw Exception(QStringLiteral("The polygon has more than %1 points").arg(kMaxPolygonPoints));
    };
    for (std::size_t c = 0; c < lines.size(); ++c) {
        countOne();
        if (c > 0)
            NewContour();
        for (const TXmlNode& point : lines[c].Nodes("Point")) {
            countOne();
            AddPoint(ReadFiniteSingle(point, "X", 0), ReadFiniteSingle(point, "Y", 0));
        }
    }
}
