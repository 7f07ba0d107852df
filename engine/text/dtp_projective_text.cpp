/*
 * Maps a line of text onto a quadrilateral whose corners can be dragged singly. FPoints is the
 * master state, in the shape's own coordinates; the box and the font height are derived from it. A
 * dragged corner or a resize changes FPoints and then goes through FitToPoints, which moves the
 * box, shifts the corners to its origin and rebuilds the glyphs. While that runs FFitting is set,
 * so the setters it calls fall back to their inherited behaviour instead of starting another fit.
 * ApplyPathTransform then bends the laid-out outlines to the corners.
 */
#include "engine/text/dtp_projective_text.h"

#include "engine/shape/dtp_shape_document.h"
#include "engine/text/dtp_fixed_transform.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCorners = 4;

// A flag set for a scope.
class TFitting {
public:
    // Clears the flag on exit rather than restoring it, which is enough because FitToPoints
    // returns at once when the flag is already set.
    explicit TFitting(bool& flag) : FFlag(flag) { FFlag = true; }
    ~TFitting() { FFlag = false; }
    TFitting(const TFitting&) = delete;
    TFitting& operator=(const TFitting&) = delete;

private:
    bool& FFlag;
};

bool Finite(QPointF p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

} // namespace

TdtpProjectiveText::TdtpProjectiveText()
{
    SetNormalize(false);
    SetAutoSize(false);
    SetDocWidth(40);
    SetDocHeight(30);
    // Filled in last: while FPoints is empty, the methods that scale or map corners return early.
    // These values match the 40 by 30 box.
    FPoints = {{0, 0}, {40, 0}, {0, 30}, {40, 30}};
}

QPointF TdtpProjectiveText::Point(int index) const
{
    if (index < 0 || index >= int(FPoints.size()))
        return {};
    return FPoints[std::size_t(index)];
}

// Corners (0,0), (40,10), (0,30), (40,20) have sides of 30 and 10, so the height is 20. Corners
// turned upside down give a negative height.
double TdtpProjectiveText::GetFontHeight() const
{
    if (FPoints.size() != kCorners)
        return 0;
    return ((FPoints[2].y() - FPoints[0].y()) + (FPoints[3].y() - FPoints[1].y())) / 2;
}

void TdtpProjectiveText::SetFontHeight(double value)
{
    if (FFitting) {
        TdtpPolygonText::SetFontHeight(value);
        return;
    }
    // Outside a fit the height is changed by scaling the box both ways: going from 30 to 15 turns
    // a 40 by 30 box into 20 by 15. A current height of 0 gives no ratio.
    const double current = GetFontHeight();
    if (current == 0 || value == current || !std::isfinite(value))
        return;
    const double ratio = value / current;
    SetDocBounds(DocLeft(), DocTop(), float(DocWidth() * ratio), float(DocHeight() * ratio));
}

void TdtpProjectiveText::SetDocSize(float width, float height)
{
    const float oldWidth = DocWidth(), oldHeight = DocHeight();
    TdtpPolygonText::SetDocSize(width, height);
    if (FFitting || FPoints.size() != kCorners)
        return;
    // The ratios use the size read back after the inherited call, which need not be the one asked
    // for. Widening from 40 to 60 gives 1.5 and moves a corner at x = 40 to 60.
    const double rx = oldWidth != 0 ? double(DocWidth()) / oldWidth : 1;
    const double ry = oldHeight != 0 ? double(DocHeight()) / oldHeight : 1;
    if ((rx == 1 && ry == 1) || !std::isfinite(rx) || !std::isfinite(ry))
        return;
    Invalidate();
    for (QPointF& p : FPoints)
        p = {p.x() * rx, p.y() * ry};
    FitToPoints();
    Changed();
}

void TdtpProjectiveText::FitToPoints()
{
    if (FFitting || FPoints.size() != kCorners || !(DocWidth() > 0 && DocHeight() > 0))
        return;
    if (!std::all_of(FPoints.begin(), FPoints.end(), Finite))
        return;
    TFitting fitting(FFitting);
    TUndoOff undo(Document());
    double minX = FPoints[0].x(), maxX = minX, minY = FPoints[0].y(), maxY = minY;
    for (const QPointF& p : FPoints) {
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    const double boxWidth = maxX - minX, boxHeight = maxY - minY;
    if (boxHeight == 0)
        return;
    // Dragging corner 0 of the initial shape to (-5,-10) gives (0,0), (45,10), (5,40), (45,40) and
    // a box of 45 by 40.
    for (QPointF& p : FPoints)
        p -= QPointF(minX, minY);
    if (boxHeight != DocHeight())
        SetFontHeight(GetFontHeight() * boxHeight / DocHeight());
    else
        UpdateLayout();
    // minX and minY belong to the old box, so they are converted before SetDocBounds moves it.
    const QPointF origin = ShapeToParent({minX, minY});
    SetDocBounds(float(origin.x()), float(origin.y()), float(boxWidth), float(boxHeight));
    // The corners moved: the glyphs follow even when the font height stayed.
    RebuildGlyphs();
    UpdateGlyphBounds();
}

void TdtpProjectiveText::SetPoint(int index, QPointF point)
{
    if (index < 0 || index >= int(FPoints.size()) || !Finite(point))
        return;
    FPoints[std::size_t(index)] = point;
    Invalidate();
    FitToPoints();
    Refresh();
    Changed();
}

void TdtpProjectiveText::ApplyPathTransform(std::int32_t w, std::int32_t h)
{
    // A text without width or height has no box to map.
    if (FPoints.size() != kCorners || w == 0 || h == 0)
        return;
    // Bilinear mapping: u and v are the point's fractions of the text size. If corner 1 of the
    // initial shape is at (60,0), the middle of the text lies between (30,0) above and (20,30)
    // below, at (25,15).
    TFixedPoint c[kCorners];
    for (int i = 0; i < kCorners; ++i)
        c[i] = {plat::RoundFixed(FPoints[std::size_t(i)].x() * 65536),
                plat::RoundFixed(FPoints[std::size_t(i)].y() * 65536)};
    auto lerp = [](std::int32_t a, std::int32_t b, std::int32_t t) {
        return plat::SaturateInt32(std::int64_t(FixedMul(a, plat::kFixedOne - t)) + FixedMul(b, t));
    };
    for (auto& contour : GlyphPolygon().Contours())
        for (TFixedPoint& p : contour) {
            const std::int32_t u = FixedDiv(p.X, w), v = FixedDiv(p.Y, h);
            const std::int32_t topX = lerp(c[0].X, c[1].X, u), topY = lerp(c[0].Y, c[1].Y, u);
            const std::int32_t bottomX = lerp(c[2].X, c[3].X, u), bottomY = lerp(c[2].Y, c[3].Y, u);
            p = {lerp(topX, bottomX, v), lerp(topY, bottomY, v)};
        }
}

void TdtpProjectiveText::UpdateHandlePainter()
{
    TdtpPolygonText::UpdateHandlePainter();
    IdtpHandlePainter* painter = HandlePainter();
    if (!painter || FPoints.size() != kCorners)
        return;
    painter->SetHandleCount(5);
    // Handle i is corner i, which lets ApplyDragGeometry pass the handle index straight to
    // SetPoint.
    for (int i = 0; i < kCorners; ++i) {
        const QPointF p = FPoints[std::size_t(i)];
        painter->Handle(i) = {hkCustom, p.x(), p.y(), p.x(), p.y()};
    }
    const QPointF right = (FPoints[1] + FPoints[3]) / 2 + QPointF(0.03 * DocWidth(), 0);
    painter->Handle(4) = {hkRotate, right.x(), right.y(), right.x(), right.y()};
    painter->SetLineCount(4);
    painter->Line(0) = {0, 1, hkTop, true, true};
    painter->Line(1) = {1, 3, hkRight, true, true};
    painter->Line(2) = {3, 2, hkBottom, true, true};
    painter->Line(3) = {2, 0, hkLeft, true, true};
}

void TdtpProjectiveText::ApplyDragGeometry()
{
    IdtpHandlePainter* painter = HandlePainter();
    const int index = DragHandleIndex();
    if (painter && index >= 0 && index < kCorners && index < painter->HandleCount() &&
        painter->Handle(index).Kind == hkCustom) {
        const TdtpHandle& handle = painter->Handle(index);
        SetPoint(index, {handle.DragX, handle.DragY});
        return;
    }
    TdtpPolygonText::ApplyDragGeometry();
}

void TdtpProjectiveText::SaveToXmlNode(TXmlNode node)
{
    if (!node)
        return;
    // The corners come before every other key.
    for (const QPointF& p : FPoints) {
        TXmlNode point = node.NodeNew("Point");
        point.WriteSingle("X", float(p.x()), 0);
        point.WriteSingle("Y", float(p.y()), 0);
    }
    TdtpPolygonText::SaveToXmlNode(node);
}

void TdtpProjectiveText::LoadFromXmlNode(TXmlNode node)
{
    // Corners are read before the inherited load, which may lay out the text. Missing points keep
    // their present values and surplus ones are ignored.
    if (node) {
        const std::vector<TXmlNode> points = node.Nodes("Point");
        for (std::size_t i = 0; i < points.size() && i < FPoints.size(); ++i) {
            const float x = points[i].ReadSingle("X", 0), y = points[i].ReadSingle("Y", 0);
            FPoints[i] = {std::isfinite(x) ? x : 0.0, std::isfinite(y) ? y : 0.0};
        }
    }
    TdtpPolygonText::LoadFromXmlNode(node);
}
