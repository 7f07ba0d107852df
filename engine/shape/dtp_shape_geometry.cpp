// Shape geometry: the box and angle with undo records, constraints and locks, grouped children
// following their parent, coordinate conversions, drag steps and hit tests.
#include "engine/bitmap/dtp_transform.h"
#include "engine/bitmap/dtp_util.h"
#include "engine/handles/dtp_handle_drawing.h"
#include "engine/shape/dtp_shape.h"
#include "engine/shape/dtp_shape_document.h"
#include "platform/exception.h"
#include "platform/numtext.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

// A single NaN or infinity makes the whole list fail. The setters below use this to refuse a new
// box as a whole, so a bad value never reaches the stored geometry or the undo records.
bool AllFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// One axis of a grouped child's new box: position p and size s against the parent's old size S and
// new size S2, with proportional position, proportional size, near lock and far lock.
void FollowParentAxis(double& p, double& s, double S, double S2, bool prop, bool sizeProp, bool nearLock,
                      bool farLock)
{
    // Proportional position scales the child's centre, not its near edge. With S 100, S2 200, p 10
    // and s 20, the centre goes from 20 to 40: p becomes 20 if the size doubles to 40, or 30 if
    // the size stays 20. Without prop or nearLock the far edge stays put (p + s is kept); with
    // nearLock alone p is unchanged.
    if (S != 0) {
        const double r = S2 / S;
        const double s2 = sizeProp ? s * r : s;
        if (prop)
            p = r * (p + s / 2) - s2 / 2;
        else if (!nearLock)
            p = p + s - s2;
        s = s2;
    } else {
        // An old size of 0 gives no ratio to scale by, so the child is put at the start of the
        // parent or given its full new size instead.
        if (prop || nearLock)
            p = 0;
        if (sizeProp || farLock)
            s = S2;
    }
}

// 0 <= angle < 360 in single precision; a tiny negative angle would round to 360.
float NormalizeAngle(double angle)
{
    // Brings any finite angle into one turn: -90 gives 270 and 725 gives 5. NaN and infinity give
    // 0, so the cosine and sine made from the result are finite.
    if (!std::isfinite(angle))
        return 0;
    const float a = float(angle - std::floor(angle / 360.0) * 360.0);
    return a >= 0.0f && a < 360.0f ? a : 0.0f;
}

QPoint RoundPoint(QPointF p)
{
    return {plat::RoundInt(p.x()), plat::RoundInt(p.y())};
}

} // namespace

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

// NaN gives 0, because both comparisons are false.
int Sign(double value)
{
    return (value > 0) - (value < 0);
}

// ---------------------------------------------------------------------------------------------
// Box and angle

void TdtpShape::StoreAngle(double angle)
{
    // The one place here that writes the angle together with its cosine and sine. The pair is
    // computed from the stored single-precision value, so the conversions that read it agree
    // exactly with FDocAngle. It records no undo and repaints nothing; SetDocAngle does that
    // around the call.
    const float a = NormalizeAngle(angle);
    FDocAngle = a;
    FAngleCos = std::cos(double(a) * kDegToRad);
    FAngleSin = std::sin(double(a) * kDegToRad);
}

// The four single-value setters go through SetDocBounds rather than writing the field, so that
// undo, repainting, grouped children and notices work the same however the box is changed. NaN
// passes the comparison but is refused further down.
void TdtpShape::SetDocLeft(float value)
{
    if (value != FDocLeft)
        SetDocBounds(value, FDocTop, FDocWidth, FDocHeight);
}

void TdtpShape::SetDocTop(float value)
{
    if (value != FDocTop)
        SetDocBounds(FDocLeft, value, FDocWidth, FDocHeight);
}

void TdtpShape::SetDocWidth(float value)
{
    if (value != FDocWidth)
        SetDocBounds(FDocLeft, FDocTop, value, FDocHeight);
}

void TdtpShape::SetDocHeight(float value)
{
    if (value != FDocHeight)
        SetDocBounds(FDocLeft, FDocTop, FDocWidth, value);
}

void TdtpShape::SetDocBounds(float left, float top, float width, float height)
{
    SetDocBoundsAngle(left, top, width, height, FDocAngle);
}

// The common path for box and angle changes. It applies no size constraints and no move lock;
// callers that want them go through SetDocBoundsConstrained.
void TdtpShape::SetDocBoundsAngle(float left, float top, float width, float height, float angle)
{
    if (!AllFinite({left, top, width, height, angle}))
        return;
    if (left == FDocLeft && top == FDocTop && width == FDocWidth && height == FDocHeight &&
        angle == FDocAngle)
        return;
    // Repaints the area the shape covers now; once the fields have changed, that area could no
    // longer be computed. The second call below covers the new place.
    Invalidate();
    const bool sizeChanged = width != FDocWidth || height != FDocHeight;
    // The children must follow before SetDocSize runs, because the ratio needs the old size still
    // held in FDocWidth and FDocHeight. A child that is itself a group passes the change on to its
    // own children through SetDocBounds. A pure move or turn needs nothing here, since child
    // positions are relative to the parent.
    if (FGrouped && sizeChanged) {
        for (auto& child : FShapes) {
            try {
                const std::uint16_t a = child->Anchors();
                // The default bit overrides the other anchor bits: position is proportional, size
                // is proportional only if this parent may be resized, and locks are ignored.
                const bool byDefault = a & akDefault;
                double x = child->DocLeft(), w = child->DocWidth();
                double y = child->DocTop(), h = child->DocHeight();
                FollowParentAxis(x, w, FDocWidth, width, byDefault || (a & akPosXProp),
                                 byDefault ? FAllowResize : bool(a & akSizeXProp),
                                 !byDefault && (a & akLeftLock), !byDefault && (a & akRightLock));
                FollowParentAxis(y, h, FDocHeight, height, byDefault || (a & akPosYProp),
                                 byDefault ? FAllowResize : bool(a & akSizeYProp),
                                 !byDefault && (a & akTopLock), !byDefault && (a & akBottomLock));
                child->SetDocBounds(float(x), float(y), float(w), float(h));
            } catch (const std::exception&) {
                // A child that cannot follow keeps its box; the parent still changes.
            }
        }
    }
    {
        // Position, size and angle are recorded inside one undo group, which ends with this block,
        // before the notices go out.
        TUndoGroup group(FDocument);
        if (left != FDocLeft || top != FDocTop)
            SetDocPosition(left, top);
        if (sizeChanged)
            SetDocSize(width, height);
        if (angle != FDocAngle)
            SetDocAngle(angle);
    }
    Invalidate();
    Changed();
    if (OnBoundsChange)
        OnBoundsChange(this);
}

// The plain position step of SetDocBoundsAngle: it records and stores, but neither repaints nor
// announces. Each old value is recorded before it is overwritten, and only if it differs. The
// cache stays valid, because a move does not alter the picture in the shape's own axes.
void TdtpShape::SetDocPosition(float left, float top)
{
    if (!AllFinite({left, top}))
        return;
    TUndoGroup group(FDocument);
    if (left != FDocLeft)
        RecordFloatChange(ukProperty, QStringLiteral("DocLeft"), FDocLeft);
    if (top != FDocTop)
        RecordFloatChange(ukProperty, QStringLiteral("DocTop"), FDocTop);
    FDocLeft = left;
    FDocTop = top;
}

// Like SetDocPosition, this leaves repainting and notices to the caller. Grouped children are not
// touched either, so calling it directly on a group would leave them at their old size.
void TdtpShape::SetDocSize(float width, float height)
{
    if (!AllFinite({width, height}))
        return;
    TUndoGroup group(FDocument);
    const bool w = width != FDocWidth;
    const bool h = height != FDocHeight;
    if (w)
        RecordFloatChange(ukProperty, QStringLiteral("DocWidth"), FDocWidth);
    if (h)
        RecordFloatChange(ukProperty, QStringLiteral("DocHeight"), FDocHeight);
    // The cached picture was made for the old size, so it is dropped as soon as either side
    // changes.
    if (w || h) {
        FDocWidth = width;
        FDocHeight = height;
        InvalidateCache();
    }
}

// Turns the shape about its top-left corner, as FDocLeft and FDocTop stay the same;
// SetDocAngleCentered keeps the centre instead. The comparison uses the normalized angle, so
// asking for 370 on a shape at 10 does nothing and records nothing.
void TdtpShape::SetDocAngle(float angle)
{
    if (!std::isfinite(angle) || NormalizeAngle(angle) == FDocAngle)
        return;
    RecordFloatChange(ukProperty, QStringLiteral("DocAngle"), FDocAngle);
    Invalidate();
    StoreAngle(angle);
    // The parent's cache is dropped but the shape's own is kept: the own cache is laid out in the
    // shape's axes, which turn along with it.
    if (FParent)
        FParent->InvalidateCache();
    Invalidate();
    Changed();
}

void TdtpShape::SetDocAngleCentered(float angle)
{
    if (!std::isfinite(angle) || angle == FDocAngle)
        return;
    // The centre in parent coordinates is the corner plus the turned half size. The new corner is
    // that centre minus the half size turned by the new angle. A 100 x 50 box at (0, 0) going from
    // 0 to 90 degrees has its centre at (50, 25), so its corner moves to (25, 75).
    const double w = FDocWidth / 2.0;
    const double h = FDocHeight / 2.0;
    const double c = FAngleCos, s = FAngleSin;
    const double a = double(angle) * kDegToRad;
    const double c2 = std::cos(a), s2 = std::sin(a);
    const double left = FDocLeft + (w * c + h * s) - (w * c2 + h * s2);
    const double top = FDocTop + (-w * s + h * c) - (-w * s2 + h * c2);
    SetDocBoundsAngle(float(left), float(top), FDocWidth, FDocHeight, angle);
}

void TdtpShape::SetDocBoundsConstrained(float left, float top, float width, float height)
{
    // The size must be settled first, because the move lock compares it with the current size. If
    // a locked shape already at its minimum width is dragged narrower by its left edge, the width
    // returns to the old value and the left edge is then held too. In the other order the shape
    // would creep sideways.
    ApplySizeConstraints(width, height);
    ApplyMoveLock(left, top, width, height);
    SetDocBounds(left, top, width, height);
}

void TdtpShape::SetDocRect(const TFloatRect& rect)
{
    // The edges may come in either order: Left 30 and Right 10 give left 10 and width 20.
    SetDocBoundsConstrained(float(std::min(rect.Left, rect.Right)), float(std::min(rect.Top, rect.Bottom)),
                            float(std::abs(rect.Right - rect.Left)), float(std::abs(rect.Bottom - rect.Top)));
}

void TdtpShape::ApplyConstraints()
{
    float w = FDocWidth, h = FDocHeight;
    ApplySizeConstraints(w, h);
    SetDocBounds(FDocLeft, FDocTop, w, h);
}

// Adjusts the wanted size in place. It returns false only when resizing is not allowed, and then
// both values are reset to the current size, so a caller may use them without looking at the
// result.
bool TdtpShape::ApplySizeConstraints(float& width, float& height)
{
    if (!FAllowResize) {
        width = FDocWidth;
        height = FDocHeight;
        return false;
    }
    if (!std::isfinite(width))
        width = FDocWidth;
    if (!std::isfinite(height))
        height = FDocHeight;
    const TFloatSizeConstraint& c = FConstraints;
    // A limit of 0 or less means no limit. The maximum is applied after the minimum, so it wins if
    // the two contradict each other. The floor of 0.1 keeps later divisions by the size valid.
    if (c.MinWidth > 0)
        width = std::max(c.MinWidth, width);
    if (c.MaxWidth > 0)
        width = std::min(c.MaxWidth, width);
    if (c.MinHeight > 0)
        height = std::max(c.MinHeight, height);
    if (c.MaxHeight > 0)
        height = std::min(c.MaxHeight, height);
    width = std::max(width, 0.1f);
    height = std::max(height, 0.1f);
    // A ratio of 0 (a file that sets the lock without a ratio) locks nothing.
    if (FPreserveAspect && FAspectRatio > 0) {
        const float r = FAspectRatio;
        // The ratio is width over height, and the side that is too long is shortened. With a ratio
        // of 2, a size of 100 x 40 becomes 80 x 40.
        if (width / height > r)
            width = height * r;
        else
            height = width / r;
        // Shortening may have gone below a minimum, so the size is raised again with the ratio
        // kept: a minimum width of 90 turns 80 x 40 into 90 x 45. The height check comes second
        // and can only enlarge, so the minimum width still holds after it.
        if (width < c.MinWidth) {
            width = c.MinWidth;
            height = c.MinWidth / r;
        }
        if (height < c.MinHeight) {
            height = c.MinHeight;
            width = c.MinHeight * r;
        }
    }
    return true;
}

bool TdtpShape::ApplyMoveLock(float& left, float& top, float width, float height)
{
    // The lock holds the position only while the size is unchanged. A resize by the left or top
    // edge has to move the corner, and that stays possible for a shape that may not be moved.
    if (!FAllowMove && width == FDocWidth && height == FDocHeight) {
        left = FDocLeft;
        top = FDocTop;
    }
    return FAllowMove;
}

void TdtpShape::InflateDocBounds(float dx, float dy)
{
    SetDocBounds(FDocLeft - dx, FDocTop - dy, FDocWidth + 2 * dx, FDocHeight + 2 * dy);
}

// The corners run round the box: top-left, top-right, bottom-right, bottom-left. CreateDrawRegion
// joins them in this order, so changing it could make the polygon cross itself. Margins widen the
// box outwards on each side.
std::array<QPointF, 4> TdtpShape::BoxCorners(bool withMargins) const
{
    const TdtpMargins m = withMargins ? FDrawMargins : TdtpMargins{};
    return {QPointF(-double(m.Left), -double(m.Top)), QPointF(double(FDocWidth) + m.Right, -double(m.Top)),
            QPointF(double(FDocWidth) + m.Right, double(FDocHeight) + m.Bottom),
            QPointF(-double(m.Left), double(FDocHeight) + m.Bottom)};
}

// The upright rectangle around the turned box. For a 100 x 50 shape at (0, 0) turned by 90 degrees
// it spans 0 to 50 across and -100 to 0 down, so its corner is generally not DocLeft, DocTop.
TFloatRect TdtpShape::GetParentBounds(bool withMargins) const
{
    const std::array<QPointF, 4> corners = BoxCorners(withMargins);
    TFloatRect r;
    for (int i = 0; i < 4; ++i) {
        const QPointF p = ShapeToParent(corners[i]);
        if (i == 0) {
            r = {p.x(), p.y(), p.x(), p.y()};
            continue;
        }
        r.Left = std::min(r.Left, p.x());
        r.Top = std::min(r.Top, p.y());
        r.Right = std::max(r.Right, p.x());
        r.Bottom = std::max(r.Bottom, p.y());
    }
    return r;
}

// The bounds setters move the shape by the distance between the wanted side and the present one. A
// shift moves the upright bounds by the same amount at any angle, so this also works for turned
// shapes without solving for the corner.
void TdtpShape::SetBoundsLeft(double x)
{
    MoveTo(float(FDocLeft + (x - GetBoundsLeft())), FDocTop);
}

void TdtpShape::SetBoundsTop(double y)
{
    MoveTo(FDocLeft, float(FDocTop + (y - GetBoundsTop())));
}

void TdtpShape::SetBoundsRight(double x)
{
    MoveTo(float(FDocLeft + (x - GetBoundsRight())), FDocTop);
}

void TdtpShape::SetBoundsBottom(double y)
{
    MoveTo(FDocLeft, float(FDocTop + (y - GetBoundsBottom())));
}

void TdtpShape::CenterAt(double x, double y)
{
    // The bounds are read once for their extent, which the two moves do not change.
    const TFloatRect b = GetParentBounds(false);
    SetBoundsLeft(x - (b.Right - b.Left) / 2);
    SetBoundsTop(y - (b.Bottom - b.Top) / 2);
}

// The result is in this shape's own coordinates, the parent system of the children, and leaves out
// their drawing margins.
TFloatRect TdtpShape::GetChildrenBounds() const
{
    TFloatRect r;
    bool first = true;
    for (const auto& child : FShapes) {
        const TFloatRect b = child->GetParentBounds(false);
        if (first) {
            r = b;
            first = false;
            continue;
        }
        r.Left = std::min(r.Left, b.Left);
        r.Top = std::min(r.Top, b.Top);
        r.Right = std::max(r.Right, b.Right);
        r.Bottom = std::max(r.Bottom, b.Bottom);
    }
    return r;
}

void TdtpShape::FitToChildren()
{
    if (FShapes.empty())
        return;
    // The children are shifted back by as much as the box will move forward. For an unturned group
    // at (0, 0) whose children start at (30, 20), they shift by (-30, -20) and the group moves to
    // (30, 20), so they stay in place on the page.
    const TFloatRect b = GetChildrenBounds();
    for (auto& child : FShapes)
        child->MoveTo(float(child->DocLeft() + FDocLeft - b.Left), float(child->DocTop() + FDocTop - b.Top));
    // Grouping is switched off while the box is set; otherwise SetDocBoundsAngle would scale the
    // children as if the user had resized the group. It is switched on again on the failing path
    // too, before the exception goes on.
    FGrouped = false;
    try {
        SetDocBoundsConstrained(float(b.Left), float(b.Top), float(b.Right - b.Left),
                                float(b.Bottom - b.Top));
    } catch (...) {
        FGrouped = true;
        throw;
    }
    FGrouped = true;
    // Stretching the group unevenly would distort a child that keeps its ratio, so one such child
    // is enough to lock the whole group.
    if (std::any_of(FShapes.begin(), FShapes.end(), [](const auto& c) { return c->PreserveAspect(); }))
        LockAspectRatio();
    for (auto& child : FShapes) {
        child->SetSelected(false);
        child->SetAllowSelect(false);
    }
}

QPointF TdtpShape::SnapPoint(QPointF point)
{
    // The request climbs through the parents, converted into each one's coordinates on the way up
    // and back on the way down. A shape without a parent returns the point unchanged.
    if (!FParent)
        return point;
    return ParentToShape(FParent->SnapPoint(ShapeToParent(point)));
}

// ---------------------------------------------------------------------------------------------
// Coordinates

QPointF TdtpShape::ShapeToParent(QPointF p) const
{
    // Positive angles turn anticlockwise with y pointing down: at 90 degrees the point (10, 0)
    // lands 10 above the corner. The sine signs here, in ParentToShape and in the drag code must
    // agree.
    return {FDocLeft + p.x() * FAngleCos + p.y() * FAngleSin,
            FDocTop - p.x() * FAngleSin + p.y() * FAngleCos};
}

QPointF TdtpShape::ParentToShape(QPointF p) const
{
    // The exact inverse of ShapeToParent: the corner is subtracted first, then the rotation is
    // undone.
    const double x = p.x() - FDocLeft;
    const double y = p.y() - FDocTop;
    return {x * FAngleCos - y * FAngleSin, x * FAngleSin + y * FAngleCos};
}

QPointF TdtpShape::ShapeToDoc(QPointF point) const
{
    for (const TdtpShape* s = this; s; s = s->FParent)
        point = s->ShapeToParent(point);
    return point;
}

QPointF TdtpShape::DocToShape(QPointF point) const
{
    // The chain is gathered from the shape upwards but must be applied from the root downwards, as
    // each step expects coordinates of the system just above it.
    std::vector<const TdtpShape*> chain;
    for (const TdtpShape* s = this; s; s = s->FParent)
        chain.push_back(s);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        point = (*it)->ParentToShape(point);
    return point;
}

QPointF TdtpShape::ShapeToScreen(QPointF point) const
{
    const QPointF doc = ShapeToDoc(point);
    return FDocument ? FDocument->DocToScreen(doc) : doc;
}

QPointF TdtpShape::ScreenToShape(QPointF pixel) const
{
    return DocToShape(FDocument ? FDocument->ScreenToDoc(pixel) : pixel);
}

// Turns a direction or distance from document axes into the shape's axes. Only the rotations of
// the chain apply; the corner positions must stay out, since a drag distance has no place.
QPointF TdtpShape::RotateToShapeAxes(QPointF v) const
{
    const QPointF r = FParent ? FParent->RotateToShapeAxes(v) : v;
    return {r.x() * FAngleCos - r.y() * FAngleSin, r.x() * FAngleSin + r.y() * FAngleCos};
}

// ---------------------------------------------------------------------------------------------
// Handles and outlines

void TdtpShape::UpdateHandlePainter()
{
    // The painter is created once and then kept. The document is asked first, and the standard
    // painter fills in when it offers none or there is no document, so the painter is set after
    // this call.
    if (!FHandlePainter && FDocument)
        FHandlePainter = FDocument->CreateHandlePainter(this);
    if (!FHandlePainter)
        FHandlePainter = std::make_unique<TdtpHandlePainter>();
    FHandlePainter->SetShape(this);
    FHandlePainter->UpdateHandles();
}

void TdtpShape::PaintHandles(QPainter& canvas)
{
    if (!FDocument)
        return;
    UpdateHandlePainter();
    if (FHandlePainter)
        FHandlePainter->Paint(canvas);
}

void TdtpShape::PaintDragOutline(QPainter& canvas)
{
    // The handles are not updated here, so the outline is drawn from what the painter holds,
    // including the drag positions ComputeDragGeometry stored in it.
    if (FDocument && FHandlePainter)
        FHandlePainter->PaintDragOutline(canvas);
}

void TdtpShape::PaintInsertOutline(QPainter& canvas, const QRect& rect, TColor color)
{
    // Drawn as an overlay over the last rendered view; erasing is a repaint.
    handledraw::DottedRectangle(canvas, rect.normalized(), color);
}

// ---------------------------------------------------------------------------------------------
// Drag

void TdtpShape::ApplyDragGeometry()
{
    // Takes over what ComputeDragGeometry left in the FDrag fields. The box comes first: the drag
    // position of a rotation is that of the unturned box, and the centred turn then works out the
    // final corner from the new size.
    SetDocBoundsConstrained(FDragLeft, FDragTop, FDragWidth, FDragHeight);
    SetDocAngleCentered(FDragAngle);
}

void TdtpShape::DragCustomHandle(double&, double&, int, QPointF, double&, double&, double&) {}

// Computes a drag without changing the shape's box: the result goes to the FDrag fields and the
// handles' drag positions, and the returned matrix maps the present box to the dragged one in
// shape axes. Offsets dx and dy, scales and da all start from "no change", so a kind that sets
// nothing leaves the shape as it is.
plat::RasterMatrix TdtpShape::ComputeDragGeometry(TdtpShape& shape, QPointF delta, bool invertSnap, int kind)
{
    const double W = shape.FDocWidth;
    const double H = shape.FDocHeight;
    const double a = shape.FDocAngle;
    double dx = 0, dy = 0, sx = 1, sy = 1, da = 0;
    IdtpHandlePainter* painter = shape.FHandlePainter.get();
    const int handleCount = painter ? painter->HandleCount() : 0;
    for (int i = 0; i < handleCount; ++i) {
        TdtpHandle& h = painter->Handle(i);
        h.DragX = h.X;
        h.DragY = h.Y;
    }
    // The distance is turned into the shape's axes, so that a side handle of a turned shape pulls
    // along that side's own direction.
    QPointF d = shape.RotateToShapeAxes(delta);
    if (!AllFinite({d.x(), d.y()}))
        d = {};

    switch (kind) {
    case hkMove:
        dx = d.x();
        dy = d.y();
        break;
    case hkTopLeft:
    case hkLeft:
    case hkBottomLeft:
    case hkBottom:
    case hkBottomRight:
    case hkRight:
    case hkTopRight:
    case hkTop: {
        // Scale factors divide by the size: a box without extent is not resized by dragging.
        if (!(W > 0 && H > 0))
            break;
        const bool left = kind == hkTopLeft || kind == hkLeft || kind == hkBottomLeft;
        const bool right = kind == hkBottomRight || kind == hkRight || kind == hkTopRight;
        const bool top = kind == hkTopLeft || kind == hkTopRight || kind == hkTop;
        const bool bottom = kind == hkBottomLeft || kind == hkBottom || kind == hkBottomRight;
        if (left)
            sx = (W - d.x()) / W;
        if (right)
            sx = (W + d.x()) / W;
        if (top)
            sy = (H - d.y()) / H;
        if (bottom)
            sy = (H + d.y()) / H;
        // A side handle sets one scale only, so the other follows it. At a corner both are set,
        // and ApplySizeConstraints brings them to the ratio.
        if (shape.FPreserveAspect && shape.FAspectRatio > 0) {
            if (kind == hkLeft || kind == hkRight)
                sy = sx;
            if (kind == hkBottom || kind == hkTop)
                sx = sy;
        }
        // At least 1 mm while dragging.
        float w = float(std::max(1.0, sx * W));
        float h = float(std::max(1.0, sy * H));
        shape.ApplySizeConstraints(w, h);
        // The scales are taken again from the constrained size, and the offsets below use it as
        // well, so the opposite edge stays fixed even when a limit stops the drag. With W 100 and
        // the left handle pulled 20 inwards, w is 80 and dx 20: the right edge remains at 100.
        sx = w / W;
        sy = h / H;
        if (left)
            dx = W - w;
        if (top)
            dy = H - h;
        // With a side handle the other axis can change only through ratio or limits, and that
        // change is shared equally: a height going from 50 to 40 gives dy 5.
        if (kind == hkLeft || kind == hkRight)
            dy = (H - h) / 2;
        if (kind == hkBottom || kind == hkTop)
            dx = (W - w) / 2;
        break;
    }
    case hkRotate: {
        const int index = shape.FDragHandleIndex;
        if (index >= 0 && index < handleCount) {
            const TdtpHandle& h = painter->Handle(index);
            // The turn is the change of the handle's direction as seen from the box centre. It is
            // old minus new because atan2 grows clockwise with y down, while shape angles grow
            // anticlockwise.
            const double a0 = std::atan2(h.Y - H / 2, h.X - W / 2);
            const double a1 = std::atan2(h.Y + d.y() - H / 2, h.X + d.x() - W / 2);
            da = (a0 - a1) * 180 / std::numbers::pi;
        }
        const double stepAngle = shape.FDocument ? shape.FDocument->StepAngle() : 0;
        // invertSnap reverses the document's setting: it frees a drag that would snap, and snaps a
        // free one in steps of 5 degrees. The resulting angle is snapped, not the change: from 7
        // degrees with da 10 and step 15, 17 goes to 15 and da becomes 8.
        if ((stepAngle > 0) != invertSnap) {
            const double step = stepAngle > 0 ? stepAngle : 5;
            const double snapped = double(plat::Round((a + da) / step)) * step;
            da = snapped - a;
        }
        break;
    }
    case hkCustom: {
        const int index = shape.FDragHandleIndex;
        if (index >= 0 && index < handleCount) {
            TdtpHandle& h = painter->Handle(index);
            // Only the grabbed handle moves; the box stays as it is.
            h.DragX = h.X + d.x();
            h.DragY = h.Y + d.y();
        }
        break;
    }
    default:
        // Other kinds are left to the override, while the base version changes nothing. Note the
        // order of the last arguments: the vertical scale comes before the horizontal one.
        shape.DragCustomHandle(dx, dy, kind, d, da, sy, sx);
        break;
    }
    if (!AllFinite({dx, dy, sx, sy, da})) {
        dx = dy = da = 0;
        sx = sy = 1;
    }

    const double c = shape.FAngleCos, s = shape.FAngleSin;
    // dx and dy are in shape axes, while the position is in the parent's, so the offset is turned
    // as in ShapeToParent.
    shape.FDragLeft = float(shape.FDocLeft + dx * c + dy * s);
    shape.FDragTop = float(shape.FDocTop - dx * s + dy * c);
    shape.FDragWidth = float(sx * W);
    shape.FDragHeight = float(sy * H);
    shape.FDragAngle = float(a + da);

    TdtpAffineTransform t;
    t.Scale(sx, sy);
    if (da != 0)
        t.Rotate(shape.FDragWidth / 2.0, shape.FDragHeight / 2.0, -da);
    t.Translate(dx, dy);
    // This relies on the move, resize and rotate kinds lying between hkMove and hkRotate in the
    // enumeration. For other kinds the drag positions set above must not be overwritten.
    if (kind >= hkMove && kind <= hkRotate)
        for (int i = 0; i < handleCount; ++i) {
            TdtpHandle& h = painter->Handle(i);
            const QPointF p = t.TransformPoint(QPointF(h.X, h.Y));
            h.DragX = p.x();
            h.DragY = p.y();
        }
    return {t.a, t.b, t.c, t.d, t.e, t.f};
}

// ---------------------------------------------------------------------------------------------
// Hit tests and regions

QRect TdtpShape::GetDrawRect()
{
    const std::array<QPointF, 4> corners = BoxCorners(true);
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const QPointF p = ShapeToScreen(corners[i]);
        if (i == 0) {
            minX = maxX = p.x();
            minY = maxY = p.y();
            continue;
        }
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
    }
    // The half pixel pushes each side outwards, so that partly covered pixels are repainted too:
    // 10.2 to 20.3 becomes 10 to 21.
    const int left = plat::RoundInt(minX - 0.5);
    const int top = plat::RoundInt(minY - 0.5);
    const int right = plat::RoundInt(maxX + 0.5);
    const int bottom = plat::RoundInt(maxY + 0.5);
    return QRect(left, top, right - left, bottom - top);
}

// Follows the turned box, unlike GetDrawRect, so the empty corners of the upright rectangle do not
// count as part of the shape.
QRegion TdtpShape::CreateDrawRegion()
{
    QPolygon polygon;
    for (const QPointF& corner : BoxCorners(true))
        polygon << RoundPoint(ShapeToScreen(corner));
    return QRegion(polygon, Qt::OddEvenFill);
}

QPoint TdtpShape::ScreenRegionPoint(QPointF point) const
{
    // Beyond these screen coordinates a region would only cost time.
    constexpr double kMaxRegionCoord = 1e6;
    const QPointF p = ShapeToScreen(point);
    return {plat::RoundInt(std::clamp(p.x(), -kMaxRegionCoord, kMaxRegionCoord)),
            plat::RoundInt(std::clamp(p.y(), -kMaxRegionCoord, kMaxRegionCoord))};
}

// The box without drawing margins. HitTest uses it for shapes that have no cache to look at.
QRegion TdtpShape::CreateShapeRegion()
{
    QPolygon polygon;
    polygon << RoundPoint(ShapeToScreen({0, 0})) << RoundPoint(ShapeToScreen({0, double(FDocHeight)}))
            << RoundPoint(ShapeToScreen({double(FDocWidth), double(FDocHeight)}))
            << RoundPoint(ShapeToScreen({double(FDocWidth), 0}));
    return QRegion(polygon, Qt::OddEvenFill);
}

bool TdtpShape::IntersectsDrawRegion(const QRect& rect)
{
    const QRegion region = CreateDrawRegion();
    return !region.isEmpty() && region.intersects(rect);
}

QRect TdtpShape::GetScreenBounds()
{
    // The handles are brought up to date first because their rectangles stick out beyond the box.
    // HandleHitTest depends on this call to have a current painter.
    UpdateHandlePainter();
    QRect r = GetDrawRect();
    if (FAllowSelect && FHandlePainter)
        for (int i = 0; i < FHandlePainter->HandleCount(); ++i)
            r = r.united(FHandlePainter->HandleRect(i));
    return r;
}

int TdtpShape::HandleHitTest(QPoint point)
{
    if (!FSelected || !GetScreenBounds().contains(point))
        return hkNone;
    // The index names the grabbed handle for ComputeDragGeometry. It stays -1 when a line is hit,
    // as no single handle is held then.
    FDragHandleIndex = -1;
    IdtpHandlePainter* painter = FHandlePainter.get();
    if (!painter)
        return hkNone;
    const auto resizeKind = [](int k) { return (k >= hkTopLeft && k <= hkTop) || k == hkCustom; };
    int result = hkNone;
    for (int i = 0; i < painter->HandleCount(); ++i) {
        if (!painter->HandleRect(i).contains(point))
            continue;
        const int kind = painter->Handle(i).Kind;
        // A locked handle is passed over rather than ending the search, so another one lying under
        // the same point can still be found.
        if (resizeKind(kind) && !FAllowResize)
            continue;
        if (kind != hkNone) {
            result = kind;
            FDragHandleIndex = i;
            break;
        }
    }
    // Handles take precedence over the lines joining them. Both ends are converted to pixels
    // before measuring, so the reach of a line is the same at each zoom.
    if (result == hkNone) {
        const int handles = painter->HandleCount();
        for (int i = 0; i < painter->LineCount(); ++i) {
            const TdtpDragLine& line = painter->Line(i);
            if (line.Kind == hkNone || line.FromIndex < 0 || line.ToIndex < 0 || line.FromIndex >= handles ||
                line.ToIndex >= handles)
                continue;
            const TdtpHandle& from = painter->Handle(line.FromIndex);
            const TdtpHandle& to = painter->Handle(line.ToIndex);
            const QPoint a = RoundPoint(ShapeToScreen({from.X, from.Y}));
            const QPoint b = RoundPoint(ShapeToScreen({to.X, to.Y}));
            if (SegmentDistance2(point, a, b) >= 10)
                continue;
            if (resizeKind(line.Kind) && !FAllowResize)
                continue;
            result = line.Kind;
            break;
        }
    }
    if (result == hkRotate && !FAllowRotate) {
        result = hkNone;
        FDragHandleIndex = -1;
    }
    return result;
}

bool TdtpShape::ScreenToCachePixel(QPoint point, QPoint& pixel) const
{
    const double dpm = FCacheActualDpm;
    const QPointF s = ScreenToShape(QPointF(point));
    // The shape's origin lies inside the cache by the margin rounded up to whole pixels: at 4 dots
    // per mm a left margin of 0.3 mm takes 2 pixels, so x = 5 mm is pixel 22. The pixel is stored
    // even when the result is false.
    pixel = {plat::RoundInt(s.x() * dpm + std::ceil(double(FDrawMargins.Left) * dpm)),
             plat::RoundInt(s.y() * dpm + std::ceil(double(FDrawMargins.Top) * dpm))};
    return FCache && pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() < FCache->Width() &&
           pixel.y() < FCache->Height();
}

bool TdtpShape::PixelHitTest(QPoint point)
{
    // Without a cache, or with a point outside it, there is no pixel to judge by and the answer is
    // yes. Callers therefore check the draw region first.
    if (!FCache)
        return true;
    QPoint pixel;
    if (!ScreenToCachePixel(point, pixel))
        return true;
    if (!FDocument)
        return false;
    // The limit shrinks with the shape's own opacity, so a faint shape can still be hit: 50 at
    // full alpha, 25 at 128.
    const unsigned threshold = unsigned(FMasterAlpha) * 50 / 255;
    // Neighbouring pixels count as well, which makes thin lines easier to hit; those beyond the
    // cache edge are skipped.
    for (const QPoint& offset : FDocument->HitOffsets()) {
        const int x = pixel.x() + offset.x();
        const int y = pixel.y() + offset.y();
        if (x < 0 || y < 0 || x >= FCache->Width() || y >= FCache->Height())
            continue;
        if ((FCache->Pixel(x, y) >> 24) > threshold)
            return true;
    }
    return false;
}

bool TdtpShape::HitTest(QPoint point)
{
    if (!CreateDrawRegion().contains(point))
        return false;
    if (FCache)
        return PixelHitTest(point);
    if (!FDocument)
        return false;
    const QRegion region = CreateShapeRegion();
    if (region.isEmpty())
        return false;
    // Without a cache the same offsets are tried against the box outline instead of pixels.
    for (const QPoint& offset : FDocument->HitOffsets())
        if (region.contains(point + offset))
            return true;
    return false;
}

// Finds the deepest shape under the point. Children are searched only if the point lies in this
// shape's draw region, so parts of a child outside it are not found here.
bool TdtpShape::HitTestChild(QPoint point, TdtpShape*& shape)
{
    shape = nullptr;
    if (!CreateDrawRegion().contains(point))
        return false;
    shape = this;
    // Runs from the end of the list, so where children overlap the later one wins.
    for (int i = int(FShapes.size()) - 1; i >= 0; --i) {
        TdtpShape* hit = nullptr;
        if (FShapes[std::size_t(i)]->HitTestChild(point, hit)) {
            shape = hit;
            return true;
        }
    }
    // A shape with children is not hit through the gaps between them. The result is then false
    // although shape still names this shape, so callers must go by the return value.
    if (!FShapes.empty())
        return false;
    if (FCache && !PixelHitTest(point)) {
        shape = nullptr;
        return false;
    }
    return true;
}
