/*
 * Keeps a line as two ends in fractions of its box and derives a filled contour from them. Moving
 * an end, turning the line and loading it work out the ends in parent millimetres and hand them to
 * FitBoxToPoints, which replaces box and fractions together. BuildOutline turns the fractions back
 * into millimetres and has AppendArrowEnd add one half of the contour for each end. The arrows
 * hold style and size and call back into the line when a setter changes them. Edits of the ends
 * record the old fractions before overwriting them, so that undo can bring them back.
 */
#include "engine/shapes/dtp_line_shape.h"

#include "engine/handles/dtp_handle_drawing.h"
#include "engine/shape/dtp_shape_document.h"
#include "platform/numtext.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// Indexed by the enum's value, so the order must match TdtpArrowStyle. These names are also what
// files hold, so changing one stops older files from being read with that style.
const std::array<QString, kArrowStyleCount> kArrowStyleNames = {
    QStringLiteral("NoArrow"),      QStringLiteral("Arrow"),   QStringLiteral("OpenArrow"),
    QStringLiteral("StealthArrow"), QStringLiteral("Diamond"), QStringLiteral("Oval")};

// A line never holds more than its two ends.
constexpr std::size_t kLineEnds = 2;

// The sign tells on which side of b the vector a lies: (1, 0) with (0, 1) gives 1, swapped it
// gives -1.
double Cross(QPointF a, QPointF b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// Value 15 in an extent of 20 starting at 10 gives 0.25. Values outside the box give results below
// 0 or above 1, which SetLinePoint relies on; an extent of zero gives 0 instead of a division by
// zero.
float Fraction(double value, double origin, double extent)
{
    return extent > 0 ? float((value - origin) / extent) : 0.0f;
}

} // namespace

QString ArrowStyleName(TdtpArrowStyle style)
{
    const auto i = std::size_t(style);
    return i < kArrowStyleNames.size() ? kArrowStyleNames[i] : QString();
}

// ---------------------------------------------------------------------------------------------
// Arrow

template <class T> void TdtpArrow::Set(T& field, T value)
{
    if (value == field)
        return;
    // Called while the old value still holds, so the present drawing is marked for repaint before
    // the new one replaces it.
    if (FOwner)
        FOwner->Invalidate();
    field = value;
    if (FOwner)
        FOwner->ArrowChanged();
}

void TdtpArrow::SetStyle(TdtpArrowStyle value)
{
    // The enum's base type is unsigned, so a check against the upper end is enough.
    if (int(value) < kArrowStyleCount)
        Set(FStyle, value);
}

void TdtpArrow::SetWidth(float value)
{
    // NaN and infinity leave the old size. Negative sizes are stored, and AppendArrowEnd then
    // draws no head.
    if (std::isfinite(value))
        Set(FWidth, value);
}

void TdtpArrow::SetLength(float value)
{
    if (std::isfinite(value))
        Set(FLength, value);
}

void TdtpArrow::LoadFromXmlNode(TXmlNode node)
{
    if (!node)
        return;
    const QString name = node.ReadString("Style");
    for (int i = 0; i < kArrowStyleCount; ++i)
        if (name == kArrowStyleNames[std::size_t(i)])
            SetStyle(TdtpArrowStyle(i));
    const float width = node.ReadSingle("Width", 0);
    const float length = node.ReadSingle("Length", 0);
    // Stored without telling the owner: the line's own load finishes with a Rebuild that takes
    // them in. A missing entry gives 0, not the 5 and 7 of a new arrow.
    FWidth = std::isfinite(width) ? width : 0;
    FLength = std::isfinite(length) ? length : 0;
}

void TdtpArrow::SaveToXmlNode(TXmlNode node) const
{
    if (!node)
        return;
    node.WriteString("Style", ArrowStyleName(FStyle));
    node.WriteSingle("Width", FWidth, 0);
    node.WriteSingle("Length", FLength, 0);
}

// ---------------------------------------------------------------------------------------------
// Construction

TdtpLineShape::TdtpLineShape()
{
    // A new line runs from the top-left to the bottom-right corner of its box.
    FPoints = {{0, 0}, {1, 1}};
    FLineWidth = 1.0f;
    SetFillColor(0);
    // The body is a filled area, so the line width is part of the geometry and no pen outline is
    // used. The contour can be rebuilt from the ends at any time, so it is not kept as stored
    // points.
    SetIsClosed(true);
    SetStorePoints(false);
    SetUseOutline(false);
    SetUseFill(true);
    SetInsertCursor(-33);
    Rebuild();
}

TdtpLineShape::~TdtpLineShape() = default;

TdtpArrow* TdtpLineShape::GetArrows(int index)
{
    if (index == 0)
        return &FArrow0;
    if (index == 1)
        return &FArrow1;
    return nullptr;
}

void TdtpLineShape::ArrowChanged()
{
    MarkPolygonsDirty();
    Refresh();
    Changed();
}

void TdtpLineShape::SetLineWidth(float value)
{
    if (!std::isfinite(value) || value == FLineWidth)
        return;
    FLineWidth = value;
    MarkPolygonsDirty();
    Refresh();
    Changed();
}

// ---------------------------------------------------------------------------------------------
// Points

QPointF TdtpLineShape::PointInShape(const TFloatPoint& f) const
{
    return {double(f.X) * DocWidth(), double(f.Y) * DocHeight()};
}

QPointF TdtpLineShape::GetLinePoint(int index) const
{
    if (index < 0 || index >= GetPointCount())
        return {0, 0};
    // Only the corner is added, no rotation, because SetDocAngle turns the ends and leaves the box
    // upright.
    return PointInShape(FPoints[std::size_t(index)]) + QPointF(DocLeft(), DocTop());
}

QString TdtpLineShape::LinePointsText() const
{
    QStringList parts;
    // Gives x and y of each end in turn; SetPropertyByName reads the same order back.
    for (const TFloatPoint& p : FPoints)
        parts << plat::FloatToText(p.X) << plat::FloatToText(p.Y);
    return parts.join(QLatin1Char(';'));
}

void TdtpLineShape::RecordLinePoints()
{
    // Records the current fractions, so it must run before FPoints is changed.
    RecordPropertyChange(ukProperty, QStringLiteral("LinePoints"), LinePointsText());
}

void TdtpLineShape::SetLinePoint(int index, QPointF point)
{
    if (index < 0 || index > 1 || index >= GetPointCount() || !std::isfinite(point.x()) ||
        !std::isfinite(point.y()))
        return;
    // The fractions and the box change together and go back together.
    TUndoGroup group(Document());
    RecordLinePoints();
    // Measured against the old box, so it may lie outside 0 to 1. With the box at 10 and 20 wide,
    // moving an end to 40 stores 1.5; NormalizeLinePoints reads that back as 40 and, with the
    // other end at 10, makes the box 30 wide and the fraction 1.
    FPoints[std::size_t(index)] = {Fraction(point.x(), DocLeft(), DocWidth()),
                                   Fraction(point.y(), DocTop(), DocHeight())};
    NormalizeLinePoints();
    MarkPolygonsDirty();
    Refresh();
    Changed();
}

void TdtpLineShape::AddLinePoint(QPointF point)
{
    if (FPoints.size() >= kLineEnds)
        return;
    // SetLinePoint accepts only existing indices, so a placeholder is added first.
    FPoints.push_back({});
    SetLinePoint(GetPointCount() - 1, point);
}

void TdtpLineShape::NormalizeLinePoints()
{
    // Copied out in parent millimetres first, because the fit overwrites both the fractions and
    // the box they are measured in.
    std::vector<QPointF> points;
    points.reserve(FPoints.size());
    for (int i = 0; i < GetPointCount(); ++i)
        points.push_back(GetLinePoint(i));
    FitBoxToPoints(points);
}

void TdtpLineShape::FitBoxToPoints(const std::vector<QPointF>& points, bool mirrored, bool flipped)
{
    if (points.empty())
        return;
    double minX = points[0].x(), minY = points[0].y();
    double maxX = minX, maxY = minY;
    for (const QPointF& p : points) {
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
    }
    // A line along an axis still gets a box of 1 mm across.
    if (maxX - minX == 0)
        maxX = minX + 1;
    // For a level line at y = 5 the box reaches from 5 to 6 and both ends get the fraction 0, so
    // the line lies on the box's top edge.
    if (maxY - minY == 0)
        maxY = minY + 1;
    const double w = maxX - minX, h = maxY - minY;
    for (std::size_t i = 0; i < points.size() && i < FPoints.size(); ++i) {
        const float fx = Fraction(points[i].x(), minX, w), fy = Fraction(points[i].y(), minY, h);
        // Ends at x 10 and 30 give 0 and 1, or 1 and 0 when mirrored; ShownPoint mirrors them back
        // to where they were.
        FPoints[i] = {mirrored ? 1 - fx : fx, flipped ? 1 - fy : fy};
    }
    MarkPolygonsDirty();
    SetDocBounds(float(minX), float(minY), float(w), float(h));
}

void TdtpLineShape::SetDocAngle(float angle)
{
    // The angle is a turn from the present position, not an absolute direction, so whole turns
    // change nothing and are not recorded.
    if (!std::isfinite(angle) || std::fmod(double(angle), 360.0) == 0)
        return;
    TUndoGroup group(Document());
    RecordLinePoints();
    const double a = double(angle) * std::numbers::pi / 180;
    const double c = std::cos(a), s = std::sin(a);
    std::vector<QPointF> turned;
    turned.reserve(FPoints.size());
    for (const TFloatPoint& f : FPoints) {
        const QPointF p = PointInShape(f);
        // An end 10 mm to the right of the corner moves to 10 mm above it for an angle of 90,
        // which is counterclockwise with y running down.
        turned.push_back({DocLeft() + p.x() * c + p.y() * s, DocTop() - p.x() * s + p.y() * c});
    }
    FitBoxToPoints(turned);
    Refresh();
    Changed();
}

void TdtpLineShape::SetDocRect(const TFloatRect& rect)
{
    // A line drawn from right to left or bottom to top starts where the drag started.
    const bool swapX = rect.Right < rect.Left, swapY = rect.Bottom < rect.Top;
    if ((swapX || swapY) && FPoints.size() >= kLineEnds) {
        RecordLinePoints();
        if (swapX) {
            // Dragging from x 50 to x 20 gives the first end the fraction 1, the right edge, and
            // the second 0. An axis that is not reversed keeps its fractions.
            FPoints[0].X = 1;
            FPoints[1].X = 0;
        }
        if (swapY) {
            FPoints[0].Y = 1;
            FPoints[1].Y = 0;
        }
        MarkPolygonsDirty();
    }
    TdtpPolygonShape::SetDocRect(rect);
}

void TdtpLineShape::ApplyDragGeometry()
{
    TUndoGroup group(Document());
    const int index = DragHandleIndex();
    // A negative index means that no single end is being dragged, so the general handling applies.
    if (index < 0) {
        // A turn records the points itself (SetDocAngle), inside this group.
        TdtpPolygonShape::ApplyDragGeometry();
        return;
    }
    IdtpHandlePainter* painter = HandlePainter();
    if (!painter || index >= painter->HandleCount() || index >= GetPointCount())
        return;
    const TdtpHandle& handle = painter->Handle(index);
    if (!std::isfinite(handle.DragX) || !std::isfinite(handle.DragY))
        return;
    RecordLinePoints();
    // The ends where they are shown (a mirrored or flipped line shows them mirrored in its box), the
    // dragged one where it was dropped; the box is fitted to them and the ends are stored unmirrored.
    std::vector<QPointF> shown;
    shown.reserve(FPoints.size());
    for (int i = 0; i < GetPointCount(); ++i)
        shown.push_back(ShownPoint(i) + QPointF(DocLeft(), DocTop()));
    // The handle's position is relative to the box, hence the corner is added to match the other
    // entries.
    shown[std::size_t(index)] = QPointF(handle.DragX + DocLeft(), handle.DragY + DocTop());
    FitBoxToPoints(shown, Mirrored(), Flipped());
    Refresh();
    Changed();
}

QPointF TdtpLineShape::ShownPoint(int index) const
{
    QPointF p = PointInShape(FPoints[std::size_t(index)]);
    // In a box 20 mm wide a stored 0.25 lies at 5 and is shown at 15.
    if (Mirrored())
        p.setX(DocWidth() - p.x());
    if (Flipped())
        p.setY(DocHeight() - p.y());
    return p;
}

void TdtpLineShape::UpdateHandlePainter()
{
    TdtpPolygonShape::UpdateHandlePainter();
    IdtpHandlePainter* painter = HandlePainter();
    if (!painter)
        return;
    const int count = GetPointCount();
    // Replaces the handles set up by the base class. Handle i must stay point i, because
    // ApplyDragGeometry uses the handle index as the point index.
    painter->SetHandleCount(count);
    for (int i = 0; i < count; ++i) {
        const QPointF p = ShownPoint(i);
        painter->Handle(i) = {hkCustom, p.x(), p.y(), p.x(), p.y()};
    }
    // Two ends give one connecting line; the maximum keeps the count from going negative when
    // there are no points.
    painter->SetLineCount(std::max(0, count - 1));
    for (int i = 0; i + 1 < count; ++i)
        painter->Line(i) = {i, i + 1, hkMove, true, true};
}

void TdtpLineShape::PaintInsertOutline(QPainter& canvas, const QRect& rect, TColor color)
{
    // Overlay drawing over the last rendered view; erasing is a repaint.
    handledraw::TCanvasState state(canvas);
    canvas.setPen(handledraw::DottedPen(color));
    canvas.drawLine(rect.left(), rect.top(), rect.right(), rect.bottom());
}

void TdtpLineShape::SetPropertyByName(const QString& name, const QString& value)
{
    TdtpPolygonShape::SetPropertyByName(name, value);
    if (!plat::SameText(name, u"LinePoints"))
        return;
    const QStringList parts = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    ArrayOfFPoint points;
    // Numbers are taken in pairs and a leftover one is dropped, so "0;0;1" gives one point.
    for (qsizetype i = 0; i + 1 < parts.size() && points.size() < kLineEnds; i += 2)
        points.push_back({float(TextToFloat(parts[i])), float(TextToFloat(parts[i + 1]))});
    if (points == FPoints)
        return;
    // Records the points about to be replaced, so that this change can itself be reverted.
    RecordLinePoints();
    Invalidate();
    // The box is left alone: these are fractions, and a change of the box is recorded separately.
    FPoints = std::move(points);
    MarkPolygonsDirty();
    Refresh();
    Changed();
}

// ---------------------------------------------------------------------------------------------
// Outline

void TdtpLineShape::BuildOutline()
{
    // A line still being read, or one from a damaged file, has no outline until it has both ends.
    if (FPoints.size() < kLineEnds) {
        ClearPoints();
        return;
    }
    const QPointF p0 = PointInShape(FPoints[0]);
    const QPointF p1 = PointInShape(FPoints[1]);
    if (p0 == p1)
        return;
    ClearPoints();
    // Both calls add to one contour. Swapping the ends reverses u and n, so the second half
    // continues on the side where the first stopped. For a line from (0, 0) to (10, 0), 2 wide and
    // without heads, the corners are (0, 1), (0, -1), (10, -1), (10, 1).
    AppendArrowEnd(FArrow0, p0, p1);
    AppendArrowEnd(FArrow1, p1, p0);
    for (const ArrayOfFPoint& contour : Contours())
        for (const TFloatPoint& p : contour)
            if (!std::isfinite(p.X) || !std::isfinite(p.Y)) {
                // Sizes beyond any use: no outline rather than one through infinity.
                ClearPoints();
                return;
            }
}

void TdtpLineShape::AppendArrowEnd(const TdtpArrow& arrow, QPointF E, QPointF O)
{
    const double L = std::hypot(E.x() - O.x(), E.y() - O.y());
    if (!(L > 0) || !std::isfinite(L))
        return;
    // u points along the line and out through this end, n across it.
    const QPointF u = (E - O) / L;
    const QPointF n(-u.y(), u.x());
    // A negative width draws as a line of no width.
    const double w = std::max(0.0, double(FLineWidth));
    const double Wd = arrow.Width();
    // A head only where it is wider than the line.
    const TdtpArrowStyle style = Wd > w ? arrow.Style() : TdtpArrowStyle::NoArrow;
    // A head takes up at most 70 percent of the line: on a line of 5 mm a length of 7 becomes 3.5.
    const double r =
        style == TdtpArrowStyle::NoArrow ? 0 : std::max(0.0, std::min(0.7 * L, double(arrow.Length())));
    // B is where the body stops and the head begins, the same as E without a head. q and p are the
    // body's two corners there, and h reaches from the axis to a wing tip.
    const QPointF B = E - u * r;
    const QPointF q = B - n * (w / 2);
    const QPointF p = B + n * (w / 2);
    const QPointF h = n * (Wd / 2);
    // Only decides how finely arcs are divided, not the size of the head.
    const double s = RenderScale();
    auto add = [this](QPointF pt) { AddFloatPoint({float(pt.x()), float(pt.y())}); };
    std::vector<QPointF> arc;

    switch (style) {
    case TdtpArrowStyle::NoArrow:
        add(q);
        add(p);
        break;
    case TdtpArrowStyle::Arrow:
        add(q);
        add(B - h);
        add(E);
        add(B + h);
        add(p);
        break;
    case TdtpArrowStyle::OpenArrow:
    case TdtpArrowStyle::StealthArrow: {
        // Wd > w >= 0 here, so F is finite; v > 0 only when r > 0, so F > 0 where it divides.
        const double F = 2 * r / Wd;
        // v is how far past B the inner edge of an arm meets the body, with arms as thick as the
        // line is wide. Length 7, width 5 and line width 1 give F = 2.8 and v of about 2.63. Line
        // width 2 would make it negative, so v is 0, the gap closes and the shape equals a plain
        // Arrow.
        const double v = std::max(0.0, r - (std::sqrt(F * F + 1) + F / 2) * w);
        const bool stealth = style == TdtpArrowStyle::StealthArrow;
        add(q);
        if (v > 0) {
            if (stealth) {
                // Chosen so that the curve begins at q + u * v, like the open head, where the arc
                // point is (1, 0), and ends w / 4 inside the wing tip where it is (0, 1): 2.25 mm
                // from the axis for a width of 5 and a line width of 1.
                const double k = Wd / 2 - 0.75 * w - v / F;
                QuarterArc(v * s, arc);
                for (const QPointF& a : arc)
                    add(q + u * (v * a.x()) - n * (k * a.y()) - n * (v * (1 - a.x()) / F));
            } else {
                add(q + u * v);
                add(q - n * (v / F));
            }
        }
        add(B - h);
        add(E);
        add(B + h);
        if (v > 0) {
            if (stealth) {
                const double k = Wd / 2 - 0.75 * w - v / F;
                // The same arc backwards with n reversed, since the contour now runs from the wing
                // tip back to the body.
                for (auto a = arc.rbegin(); a != arc.rend(); ++a)
                    add(p + u * (v * a->x()) + n * (k * a->y()) + n * (v * (1 - a->x()) / F));
            } else {
                add(p + n * (v / F));
                add(p + u * v);
            }
        }
        add(p);
        break;
    }
    case TdtpArrowStyle::Diamond: {
        // The widest points lie halfway along the head, and its back edges start at the body's
        // corners.
        const double v = r / 2;
        add(q);
        add(B + u * v - h);
        add(E);
        add(B + u * v + h);
        add(p);
        break;
    }
    case TdtpArrowStyle::Oval: {
        const double v = r / 2, g = Wd / 2;
        // The larger half axis sets the number of steps, so a long thin oval is divided as finely
        // as its longer side needs.
        const int count = QuarterArc(std::max(g, v) * s, arc);
        if (count <= 0) {
            add(q);
            add(p);
            break;
        }
        // The two helpers cover the halves behind and ahead of the oval's centre at B + u * v;
        // side -1 is the side of q, 1 that of p.
        auto rear = [&](int i, double side) {
            return B + u * (v * (1 - arc[std::size_t(i)].x())) + n * (side * g * arc[std::size_t(i)].y());
        };
        auto front = [&](int i, double side) {
            return B + u * (v * (1 + arc[std::size_t(i)].x())) + n * (side * g * arc[std::size_t(i)].y());
        };
        add(q);
        // Rear points inside the body are left out.
        for (int i = 1; i < count; ++i)
            if (const QPointF pt = rear(i, -1); Cross(pt - q, u) > 0)
                add(pt);
        for (int i = count; i >= 1; --i)
            add(front(i, -1));
        // The loop before leaves out index 0, and this one leaves out count, with which the rear
        // loop below begins, so the points where the loops meet are not added twice.
        for (int i = 0; i < count; ++i)
            add(front(i, 1));
        for (int i = count; i >= 1; --i)
            if (const QPointF pt = rear(i, 1); Cross(pt - p, u) < 0)
                add(pt);
        add(p);
        break;
    }
    }
}

// ---------------------------------------------------------------------------------------------
// XML

void TdtpLineShape::SaveToXmlNode(TXmlNode node)
{
    if (!node)
        return;
    FArrow0.SaveToXmlNode(node.NodeNew("Arrow0"));
    FArrow1.SaveToXmlNode(node.NodeNew("Arrow1"));
    TXmlNode points = node.NodeNew("Points");
    for (int i = 0; i < GetPointCount(); ++i) {
        TXmlNode point = points.NodeNewIndexed("Point", i + 1);
        // Written in parent millimetres, not as fractions; loading derives the fractions and the
        // box from them again.
        const QPointF p = GetLinePoint(i);
        point.WriteSingle("X", float(p.x()), 0);
        point.WriteSingle("Y", float(p.y()), 0);
    }
    node.WriteSingle("LineWidth", FLineWidth, 0);
    TdtpPolygonShape::SaveToXmlNode(node);
}

void TdtpLineShape::LoadFromXmlNode(TXmlNode node)
{
    // Comes first because the box it reads is then replaced by the one fitted to the ends.
    TdtpPolygonShape::LoadFromXmlNode(node);
    FArrow0.LoadFromXmlNode(node.NodeByName("Arrow0"));
    FArrow1.LoadFromXmlNode(node.NodeByName("Arrow1"));
    // The ends are placed together: what adding them one by one gives, also for a file whose box
    // has no size (one by one, the first end would fall onto the box's corner).
    std::vector<QPointF> ends;
    if (TXmlNode points = node.NodeByName("Points"))
        for (const TXmlNode& point : points.Nodes("Point")) {
            // Only the two ends count; more points in a file are ignored.
            if (ends.size() >= kLineEnds)
                break;
            ends.push_back({ReadFiniteSingle(point, "X", 0), ReadFiniteSingle(point, "Y", 0)});
        }
    // Sized beforehand because FitBoxToPoints fills only entries that exist. A node without points
    // leaves the line empty, with the box as read and no outline.
    FPoints.assign(ends.size(), TFloatPoint{});
    FitBoxToPoints(ends);
    FLineWidth = ReadFiniteSingle(node, "LineWidth", 0);
    // Last, when heads, ends and width are all in place.
    Rebuild();
}
