/*
 * Builds a polygon from mouse input while the shape is being edited. A press starts a contour,
 * moves append points, and the release ends the stroke, then either prepares the next contour or
 * ends the edit. Each position goes from pixels to document coordinates and from there to the
 * shape's own, is appended, and the box is then refitted around all points. Because the box moves
 * with each fit, the last position is remembered in document coordinates. Ending the edit can free
 * the shape, so nothing may touch its members after that call.
 */
#include "engine/shapes/dtp_freehand_shape.h"

#include "engine/shape/dtp_shape_document.h"
#include "platform/key_translation.h"

namespace {

// Squared distance (mm^2) the mouse must move before a new point is taken: half a millimetre.
constexpr double kMinStepSquared = 0.25;

} // namespace

TdtpFreehandShape::TdtpFreehandShape()
{
    SetStorePoints(true);
    SetIsClosed(false);
    SetUseFill(false);
}

void TdtpFreehandShape::BeginEdit()
{
    if (IdtpShapeDocument* doc = Document()) {
        doc->BeginUndo();
        FUndoDocument = doc;
    }
}

void TdtpFreehandShape::EndEdit(bool accept)
{
    IdtpShapeDocument* doc = Document();
    // Taken now: the group is closed after the shape may be gone.
    IdtpShapeDocument* undoDocument = FUndoDocument;
    // Cleared before anything else runs, so a repeated EndEdit finds no group to close a second
    // time.
    FUndoDocument = nullptr;
    FDrawing = false;
    // Without a document the strokes are kept even on cancel, since the removal below needs one.
    if ((accept && !IsEmpty()) || !doc) {
        ArrayOfArrayOfFPoint& contours = ContourList();
        // Stops at the first long contour from the end: sizes 40, 1, 12, 0 become 40, 1, 12.
        while (!contours.empty() && contours.back().size() < 2)
            contours.pop_back();
        MarkPolygonsDirty();
        Invalidate();
        if (undoDocument)
            undoDocument->EndUndo();
        return;
    }
    // Removing the shape frees it: only locals from here on.
    if (TdtpShape* parent = ParentShape())
        parent->RemoveShape(this);
    // Still inside the undo group, which is closed last so that it spans the removal.
    doc->ShapeListChanged();
    if (undoDocument)
        undoDocument->EndUndo();
}

void TdtpFreehandShape::EditKeyDown(int& key, unsigned shift)
{
    (void)shift;
    IdtpShapeDocument* doc = Document();
    if (!doc)
        return;
    switch (key) {
    case plat::kKeyCancel:
    case plat::kKeyEscape:
        doc->EndShapeEdit(false);
        break;
    case plat::kKeySpace:
        // Must come before the edit ends, as the shape may be gone afterwards.
        SetIsClosed(true);
        doc->EndShapeEdit(true);
        break;
    case plat::kKeyTab:
    case plat::kKeyReturn:
    case plat::kKeyExecute:
    case plat::kKeyF2:
        doc->EndShapeEdit(true);
        break;
    default:
        break;
    }
}

QPointF TdtpFreehandShape::ClientToDoc(int x, int y) const
{
    const QPointF pixel(x, y);
    return Document() ? Document()->ScreenToDoc(pixel) : pixel;
}

TFloatPoint TdtpFreehandShape::DocToShapePoint(QPointF point) const
{
    // The result holds only until the box next moves, so callers convert just before adding the
    // point.
    const QPointF p = DocToShape(point);
    return {float(p.x()), float(p.y())};
}

void TdtpFreehandShape::EditMouseDown(bool left, bool right, bool shift, bool ctrl, int x, int y)
{
    (void)left, (void)shift, (void)ctrl;
    if (right) {
        if (IdtpShapeDocument* doc = Document())
            doc->EndShapeEdit(true);
        return;
    }
    FDrawing = true;
    // Set at the press, so the first move is measured from where the stroke began.
    FLastPoint = ClientToDoc(x, y);
    NewContour();
    AddFreehandPoint(DocToShapePoint(FLastPoint));
}

void TdtpFreehandShape::EditMouseMove(bool left, bool right, bool shift, bool ctrl, int x, int y)
{
    (void)left, (void)right, (void)shift, (void)ctrl;
    if (!FDrawing)
        return;
    const QPointF point = ClientToDoc(x, y);
    const QPointF d = point - FLastPoint;
    // Moves of 0.3 by 0.3 mm give 0.18 and are skipped; 0.4 by 0.4 give 0.32 and are taken.
    // FLastPoint changes only with a taken point, so slow small moves add up until one counts.
    if (d.x() * d.x() + d.y() * d.y() > kMinStepSquared) {
        FLastPoint = point;
        AddFreehandPoint(DocToShapePoint(point));
    }
}

void TdtpFreehandShape::EditMouseUp(bool left, bool right, bool shift, bool ctrl, int x, int y)
{
    (void)left, (void)right, (void)shift, (void)ctrl;
    if (!FDrawing)
        return;
    // The release point is taken even below the minimum step, so the stroke ends where the button
    // came up.
    const QPointF point = ClientToDoc(x, y);
    // Exact: QPointF's own comparison is fuzzy.
    if (point.x() != FLastPoint.x() || point.y() != FLastPoint.y())
        AddFreehandPoint(DocToShapePoint(point));
    FDrawing = false;
    IdtpShapeDocument* doc = Document();
    if (!doc)
        return;
    if (FAutoRestart)
        NewContour();
    else
        doc->EndShapeEdit(true); // may free the shape
}

void TdtpFreehandShape::NewContour()
{
    ArrayOfArrayOfFPoint& contours = ContourList();
    // Drops the single point of a click without a drag instead of leaving it ahead of the next
    // stroke.
    if (!contours.empty() && contours.back().size() < 2) {
        contours.back().clear();
        MarkPolygonsDirty();
        return;
    }
    TdtpPolygonShape::NewContour();
}

void TdtpFreehandShape::AddFreehandPoint(TFloatPoint point)
{
    AddFloatPoint(point);
    FitBoxToPoints();
    if (NeedsTransformedRender())
        UpdateShape();
    else
        Invalidate();
}

void TdtpFreehandShape::FitBoxToPoints()
{
    const TFloatRect b = GetPointBounds();
    // A single point or a perfectly level or upright stroke has no area, so the old box stays.
    // Written as a negation so that NaN bounds also return here.
    if (!(b.Right - b.Left > 0 && b.Bottom - b.Top > 0))
        return;
    // Points and box shift by opposite amounts, so the drawing stays in place: with the box at 10
    // and points from 2 to 8, the points become 0 to 6 and the box starts at 12, 6 wide.
    OffsetPoints(float(-b.Left), float(-b.Top));
    FFittingBox = true;
    try {
        SetDocBounds(float(DocLeft() + b.Left), float(DocTop() + b.Top), float(b.Right - b.Left),
                     float(b.Bottom - b.Top));
    } catch (...) {
        // A flag left set would make later resizes by the user change the box without scaling the
        // points.
        FFittingBox = false;
        throw;
    }
    FFittingBox = false;
}

void TdtpFreehandShape::SetDocSize(float width, float height)
{
    if (!FFittingBox) {
        TdtpPolygonShape::SetDocSize(width, height);
        return;
    }
    // The points were just moved onto the new box; they keep their size.
    TdtpEffectShape::SetDocSize(width, height);
    MarkPolygonsDirty();
}

void TdtpFreehandShape::PaintHandles(QPainter& canvas)
{
    // No handles while the strokes are being drawn, only when the shape is not the edited one.
    if (Document() && Document()->EditedShape() == this)
        return;
    TdtpPolygonShape::PaintHandles(canvas);
}

void TdtpFreehandShape::SaveToXmlNode(TXmlNode node)
{
    if (!node)
        return;
    TdtpPolygonShape::SaveToXmlNode(node);
    node.WriteBool("AutoRestart", FAutoRestart, false);
}

void TdtpFreehandShape::LoadFromXmlNode(TXmlNode node)
{
    TdtpPolygonShape::LoadFromXmlNode(node);
    // A node without this entry gives false, although a newly built shape starts with true.
    FAutoRestart = node.ReadBool("AutoRestart", false);
}
