/*
 * Turns mouse and key input on the document into selecting, dragging, rubber banding, inserting
 * and in-place editing of shapes. One mode, FMode, decides how an event is read: a press hit-tests
 * and sets FDragOrigin and FHitKind, moves update FDragDelta and redraw an overlay mark, and the
 * release calls a Finish method that applies or cancels. The pending, hit and edited shapes are
 * held by the document, while the drag state lives here. Clipboard work goes through the functions
 * in Commands, which also serve dragging shapes out and dropping them in.
 */
#include "engine/document/dtp_document_editor.h"

#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_scopes.h"
#include "engine/document/dtp_view_overlay.h"
#include "engine/handles/dtp_handle_drawing.h"
#include "engine/shapes/dtp_freehand_shape.h"
#include "platform/exception.h"
#include "platform/key_translation.h"
#include "platform/numtext.h"

#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Squared screen distance a held button must move before a drag starts (about 3.2 pixels).
constexpr double kDragThresholdSquared = 10;

// A range test, so the resize kinds must stay consecutive from hkTopLeft to hkTop. TurnResizeKind
// also counts on eight of them, in order around the box.
bool IsResizeKind(int kind)
{
    return kind >= hkTopLeft && kind <= hkTop;
}

} // namespace

int TurnResizeKind(int kind, double angle)
{
    // Kinds that are no box handle, such as a move or a rotation, have no direction to turn. For
    // the others, an angle of 100 gives 122.5 after the shift by half a step, and the integer
    // division by 45 makes that 2 steps.
    if (!IsResizeKind(kind))
        return kind;
    // Steps of 45 degrees, the nearest one for the angle.
    const int steps = (plat::RoundInt(angle + 22.5) / 45) % 8;
    // The offset wraps around the eight kinds: hkTop has offset 7, so 2 steps lead to 9 % 8 = 1,
    // the kind after hkTopLeft. The remainder keeps the sign of its operand in C++, hence the
    // added 8 and the second remainder for a negative sum.
    return hkTopLeft + (((kind - hkTopLeft + steps) % 8) + 8) % 8;
}

int ResizeCursor(int kind, double angle)
{
    // Opposite handles share a cursor because a double arrow looks the same from both ends. The
    // kind is turned first, so the arrow follows the edge as it appears on a rotated shape.
    switch (TurnResizeKind(kind, angle)) {
    case hkTopLeft:
    case hkBottomRight:
        return crSizeNWSE;
    case hkLeft:
    case hkRight:
        return crSizeWE;
    case hkBottomLeft:
    case hkTopRight:
        return crSizeNESW;
    case hkBottom:
    case hkTop:
        return crSizeNS;
    default:
        return crDefault;
    }
}

TdtpDocumentEditor::TdtpDocumentEditor(TdtpDocument& document) : FDocument(document)
{
    // The default commands call the document. They are std::function objects that can be empty, so
    // code that runs one tests it first.
    Commands.DeleteSelection = [this] { FDocument.DeleteSelection(); };
    Commands.CopySelection = [this] { FDocument.CopySelection(); };
    Commands.CutSelection = [this] { FDocument.CutSelection(); };
    Commands.Paste = [this] { FDocument.Paste(); };
    Commands.SelectionToXmlText = [this] { return FDocument.SelectionToXmlText(); };
    Commands.PasteXmlText = [this](const QString& text) { return FDocument.PasteXmlText(text); };
    // Goes through the Commands entries at the time of the call, so a replaced copy or paste
    // function serves duplication too.
    Commands.DuplicateSelection = [this] {
        if (!Commands.SelectionToXmlText || !Commands.PasteXmlText)
            return;
        // The text has to be taken before DeselectAll, which empties the selection it is made
        // from. Deselecting the originals also lets the callers tell the pasted shapes by their
        // selected state.
        const QString xml = Commands.SelectionToXmlText();
        FDocument.DeselectAll();
        Commands.PasteXmlText(xml);
    };
    DragStarter = [this](TdtpDocument& document) {
        std::unique_ptr<QMimeData> data = CreateDragData();
        if (!data)
            return;
        // The drag (a child of the viewport) owns the data; exec runs a nested event loop until
        // the drop.
        auto* drag = new QDrag(document.viewport());
        drag->setMimeData(data.release());
        drag->exec(Qt::CopyAction);
        drag->deleteLater();
    };
}

// Defined here, where QMenu is a complete type, as deleting the menu held by FEditMenu requires.
TdtpDocumentEditor::~TdtpDocumentEditor() = default;

std::unique_ptr<QMimeData> TdtpDocumentEditor::CreateDragData() const
{
    TdtpPage* page = Page();
    if (!page || !Commands.SelectionToXmlText)
        return nullptr;
    // FDragOrigin is still the point of the press here: MouseMove ends the drag before it calls
    // DragStarter, but FinishDrag leaves the origin alone.
    const QString xml = Commands.SelectionToXmlText();
    if (xml.isEmpty())
        return nullptr;
    // The drag origin relative to the page, then the XML.
    const QPointF origin = FDragOrigin - QPointF(page->DocLeft(), page->DocTop());
    // DropShapes reads this layout back, so the two must change together. With the page at (10,
    // 10) and the press at (30, 25), the header line holds 20 and 15, parted by one space.
    QByteArray bytes =
        plat::FloatToText(origin.x()).toUtf8() + ' ' + plat::FloatToText(origin.y()).toUtf8() + '\n';
    bytes += xml.toUtf8();
    auto data = std::make_unique<QMimeData>();
    data->setData(ShapesMimeType(), bytes);
    return data;
}

// Adds the dragged shapes to the current page and returns the count given by the paste command. It
// returns 0 when there is no page, no paste command or no data of this format, and throws when the
// format is there but its header is malformed.
int TdtpDocumentEditor::DropShapes(const QMimeData& data, QPoint clientPoint)
{
    TdtpPage* page = Page();
    if (!page || !Commands.PasteXmlText || !data.hasFormat(ShapesMimeType()))
        return 0;
    const QByteArray bytes = data.data(ShapesMimeType());
    const qsizetype newline = bytes.indexOf('\n');
    // Without a newline the header is taken as empty instead of passing -1 as a length; the check
    // below then throws.
    const QList<QByteArray> origin = bytes.left(std::max<qsizetype>(newline, 0)).split(' ');
    if (newline < 0 || origin.size() != 2)
        throw Exception(QStringLiteral("The dragged data holds no shapes"));
    // The finite check is separate because a number parser may accept infinities or NaN, and such
    // an origin would spoil the position of each pasted shape.
    double x = 0, y = 0;
    if (!plat::TextToFloat(QString::fromUtf8(origin[0]), x) ||
        !plat::TextToFloat(QString::fromUtf8(origin[1]), y) || !std::isfinite(x) || !std::isfinite(y))
        throw Exception(QStringLiteral("The dragged data holds no shapes"));
    const QPointF target =
        FDocument.ScreenToDoc(QPointF(clientPoint)) - QPointF(page->DocLeft(), page->DocTop());
    // Shifting by this difference keeps the grabbed point under the mouse: with a stored origin of
    // (20, 15) and a drop at (50, 40) on the page, the shapes move by (30, 25).
    const QPointF delta = target - QPointF(x, y);
    // Taken before the paste, so that the loop below starts at the first shape added. This relies
    // on the paste appending its shapes and leaving them selected.
    const int before = page->GetShapeCount();
    // Open for the rest of the method, so the paste and the position changes after it fall into
    // one undo group.
    TUndoGroup undo(&FDocument);
    FDocument.DeselectAll();
    const int count = Commands.PasteXmlText(QString::fromUtf8(bytes.mid(newline + 1)));
    for (int i = before; i < page->GetShapeCount(); ++i) {
        TdtpShape* shape = page->GetShapes(i);
        if (shape->Selected()) {
            shape->SetBoundsLeft(shape->GetBoundsLeft() + delta.x());
            shape->SetBoundsTop(shape->GetBoundsTop() + delta.y());
        }
    }
    return count;
}

TdtpPage* TdtpDocumentEditor::Page() const
{
    return FDocument.GetCurrentPage();
}

// The shape waiting to be placed, or null. The document keeps ownership, and the pointer is of no
// use once FinishInsert has moved the shape out.
TdtpShape* TdtpDocumentEditor::PendingShape() const
{
    return FDocument.FInsertShape.get();
}

void TdtpDocumentEditor::ShowCursor(int id)
{
    FCursorId = id;
    FDocument.viewport()->setCursor(FCursors.Cursor(id));
}

int TdtpDocumentEditor::CursorForKind(int kind, const TdtpShape* shape) const
{
    // The arrow is turned by the shape's angle in the document; without a shape it counts as
    // upright.
    if (IsResizeKind(kind))
        return ResizeCursor(kind, shape ? shape->DocAngle() : 0);
    switch (kind) {
    case hkRotate:
        return crRotation;
    case hkCustom:
        return crSizeAll;
    // hkMove ends up here as well. MouseMove picks the hand or the move cursor for it by itself.
    default:
        return crDefault;
    }
}

QPointF TdtpDocumentEditor::SnapDocPoint(QPointF point, bool alt) const
{
    TdtpPage* page = Page();
    // Alt reverses the grid setting: the point is snapped when the grid is on and Alt is up, or
    // when the grid is off and Alt is down. Equal values therefore mean no snapping.
    if (!page || FDocument.Settings().SnapToGrid == alt)
        return point;
    // The page snaps in its own coordinates, so its origin is taken off before and added back
    // after.
    const QPointF origin(page->DocLeft(), page->DocTop());
    return page->SnapPoint(point - origin) + origin;
}

// ---------------------------------------------------------------------------------------------
// Modes, insertion, in-place editing

void TdtpDocumentEditor::SetInteractionMode(TdtpInteractionMode mode)
{
    if (mode == FMode)
        return;
    // An unfinished drag, rubber band or insertion box is cancelled before the new mode starts,
    // which also removes its overlay mark. Those Finish methods set FMode to imIdle themselves, so
    // the new mode has to be assigned after them.
    switch (FMode) {
    case imDragging:
        FinishDrag(false);
        break;
    case imRubberBand:
        FinishRubberBand(false);
        break;
    case imInsertDrag:
        FinishInsert(false);
        break;
    default:
        break;
    }
    FMode = mode;
    // Waiting for an insertion and in-place editing count as a mouse action too, not just a held
    // button.
    FDocument.SetMouseActionActive(FMode != imIdle);
}

void TdtpDocumentEditor::InsertShape(std::unique_ptr<TdtpShape> shape, bool byDrag)
{
    // Comes first, before the edit, the waiting shape or the selection is touched.
    FDocument.CheckBusy();
    if (FDocument.EditedShape())
        FDocument.EndShapeEdit(true);
    // A shape still waiting goes away first.
    FinishInsert(false);
    // A null shape thus ends an in-place edit and cancels a waiting insertion without starting
    // another.
    if (!shape)
        return;
    FDocument.FInsertShape = std::move(shape);
    FDocument.DeselectAll();
    SetInteractionMode(imWaitInsert);
    // Read at the next press: when false, MouseDown places the shape at once in its own size; when
    // true, the press starts a box to be drawn.
    FInsertByDrag = byDrag;
    // The box is drawn like a bottom-right corner drag.
    FHitKind = hkBottomRight;
}

// Ends an insertion, placing the pending shape when apply is true and destroying it otherwise. It
// can be called with nothing pending; the mode still goes back to idle.
void TdtpDocumentEditor::FinishInsert(bool apply)
{
    if (FMode == imInsertDrag)
        RemoveOverlayMark(omInsertOutline);
    // The state is reset and the shape moved out of the document before handlers run, so a handler
    // finds the insertion already over.
    FMode = imIdle;
    FDocument.SetMouseActionActive(false);
    std::unique_ptr<TdtpShape> shape = std::move(FDocument.FInsertShape);
    FDocument.FHitShape = nullptr;
    if (!shape)
        return;
    TdtpPage* page = Page();
    if (!apply || !page) {
        // A null shape tells the handler that nothing was placed. The document hears of the
        // destruction next, while the shape still exists; it is deleted on return.
        if (FDocument.OnShapeInsertClosed)
            FDocument.OnShapeInsertClosed(&FDocument, nullptr);
        FDocument.ShapeDestroyed(shape.get());
        return;
    }
    // A delta of zero in both directions means a plain click, which keeps the shape's own size.
    // With the origin at (20, 30) on the page and a delta of (60, 40), the rectangle runs from
    // (20, 30) to (80, 70).
    const QPointF topLeft = FDragOrigin - QPointF(page->DocLeft(), page->DocTop());
    const QPointF extent = FDragDelta.x() == 0 && FDragDelta.y() == 0
                               ? QPointF(shape->DocWidth(), shape->DocHeight())
                               : FDragDelta;
    shape->SetDocRect({topLeft.x(), topLeft.y(), topLeft.x() + extent.x(), topLeft.y() + extent.y()});
    // The raw pointer is kept because the move below empties the unique_ptr. After a negative
    // result the page did not take the shape, so the pointer must not be used.
    TdtpShape* placed = shape.get();
    if (page->AddShape(std::move(shape)) < 0)
        return;
    if (FDocument.OnShapeInsertClosed)
        FDocument.OnShapeInsertClosed(&FDocument, placed);
    placed->Refresh();
    placed->SetSelected(true);
    // A freehand shape goes straight into in-place editing once it is placed.
    if (dynamic_cast<TdtpFreehandShape*>(placed))
        BeginShapeEdit(placed);
}

// The box of the insertion in viewport pixels. Its width and height are negative when the mouse is
// dragged left or up, so callers that need a proper rectangle must normalize it.
QRect TdtpDocumentEditor::InsertOutlineRect() const
{
    const QPointF a = FDocument.DocToScreen(FDragOrigin);
    const QPointF b = FDocument.DocToScreen(FDragOrigin + FDragDelta);
    int w = plat::RoundInt(b.x() - a.x());
    int h = plat::RoundInt(b.y() - a.y());
    const TdtpShape* shape = PendingShape();
    if (shape && shape->PreserveAspect() && shape->DocWidth() > 0 && shape->DocHeight() > 0) {
        // The smaller scale wins, so the box fits inside the dragged one. A 40 by 20 shape dragged
        // to 100 by 30 gets min(1.5, 2.5) = 1.5 and thus 60 by 30. Sign restores the drag
        // direction that the absolute values lose.
        const double s =
            std::min(std::abs(h / double(shape->DocHeight())), std::abs(w / double(shape->DocWidth())));
        w = Sign(w) * plat::RoundInt(s * shape->DocWidth());
        h = Sign(h) * plat::RoundInt(s * shape->DocHeight());
    }
    const QPoint origin(plat::RoundInt(a.x()), plat::RoundInt(a.y()));
    return QRect(origin, QSize(w, h));
}

void TdtpDocumentEditor::DrawInsertOutline()
{
    TdtpShape* shape = PendingShape();
    if (!shape)
        return;
    const QRect rect = InsertOutlineRect();
    const TColor color = FDocument.HandleColor();
    // The overlay gets a normalized area with one pixel to spare, while the shape is handed the
    // raw rectangle and so still sees the direction. The closure holds a plain pointer to the
    // pending shape, which is why FinishInsert removes this mark before the shape can go.
    SetOverlayMark(omInsertOutline, rect.normalized().adjusted(-1, -1, 1, 1),
                   [shape, rect, color](QPainter& canvas) {
                       // Like the rubber band: combined with the view as an XOR pen, so white shows on white.
                       canvas.save();
                       canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
                       shape->PaintInsertOutline(canvas, rect, color);
                       canvas.restore();
                   });
}

void TdtpDocumentEditor::BeginShapeEdit(TdtpShape* shape)
{
    // The mode changes first, since that may cancel a drag that still uses the hit shape. The
    // document then knows the edited shape before BeginEdit runs.
    SetInteractionMode(imEditing);
    FDocument.FEditedShape = shape;
    if (shape)
        shape->BeginEdit();
}

void TdtpDocumentEditor::ShapeEditEnded()
{
    // A mode begun in the meantime is left as it is.
    if (FMode == imEditing)
        SetInteractionMode(imIdle);
}

// ---------------------------------------------------------------------------------------------
// Hit testing and decoding

std::pair<int, TdtpShape*> TdtpDocumentEditor::HitTestShapes(QPoint point) const
{
    TdtpShape* shape = nullptr;
    const int kind = FDocument.HitTestShapes(point, shape);
    return {kind, shape};
}

// Besides decoding, this stores the Alt state in FMouseAlt, where DrawOutlines picks it up. The
// button flags tell what is held after the event, so on a release the released button is already
// false.
TdtpMouseMessage TdtpDocumentEditor::DecodeMouseMessage(const QMouseEvent& event)
{
    TdtpMouseMessage m;
    const Qt::MouseButtons buttons = event.buttons();
    m.Left = buttons.testFlag(Qt::LeftButton);
    m.Right = buttons.testFlag(Qt::RightButton);
    m.Middle = buttons.testFlag(Qt::MiddleButton);
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    m.Shift = modifiers.testFlag(Qt::ShiftModifier);
    m.Ctrl = modifiers.testFlag(Qt::ControlModifier);
    m.Alt = modifiers.testFlag(Qt::AltModifier);
    // Positions travel as signed 16-bit values.
    FMouseAlt = m.Alt;
    const QPointF p = event.position();
    // A coordinate beyond the 16-bit range wraps: 40000 becomes -25536.
    m.X = std::int16_t(plat::RoundInt(p.x()));
    m.Y = std::int16_t(plat::RoundInt(p.y()));
    return m;
}

// ---------------------------------------------------------------------------------------------
// Mouse

void TdtpDocumentEditor::ReportButton(
    const std::function<void(TdtpDocument*, Qt::MouseButton, unsigned, int, int)>& handler,
    Qt::MouseButton button, const TdtpMouseMessage& m)
{
    // The button bit is taken from the button that changed, not from the held flags, which no
    // longer include it on a release. Alt is not passed on.
    unsigned shift = m.Shift ? plat::ssShift : 0u;
    if (m.Ctrl)
        shift |= plat::ssCtrl;
    switch (button) {
    case Qt::LeftButton:
        shift |= plat::ssLeft;
        break;
    case Qt::RightButton:
        shift |= plat::ssRight;
        break;
    case Qt::MiddleButton:
        shift |= plat::ssMiddle;
        break;
    default:
        return; // other buttons are not reported
    }
    if (handler)
        handler(&FDocument, button, shift, m.X, m.Y);
}

void TdtpDocumentEditor::MouseDown(const QMouseEvent& event)
{
    const TdtpMouseMessage m = DecodeMouseMessage(event);
    if (event.button() != Qt::LeftButton) {
        ReportButton(FDocument.OnMouseDown, event.button(), m);
        return;
    }
    if (FDocument.OnDebugMessage)
        FDocument.OnDebugMessage(&FDocument, QStringLiteral("WMLButtonDown"));
    FDoubleClick = false;
    FDocument.setFocus(Qt::MouseFocusReason);
    ReportButton(FDocument.OnMouseDown, Qt::LeftButton, m);
    // A box begun by an earlier press and released without movement is still open. This press must
    // not reset its origin; the release after it closes the box.
    if (FMode == imInsertDrag)
        return;
    const QPointF docPoint = FDocument.ScreenToDoc(QPointF(m.Point()));
    FDragDelta = {0, 0};
    // The origin is snapped by the same rule as the later mouse points, so a snapped drag moves in
    // whole grid distances.
    FDragOrigin = SnapDocPoint(docPoint, m.Alt);
    if (FMode == imEditing && FDocument.EditedShape()) {
        FDocument.EditedShape()->EditMouseDown(m.Left, m.Right, m.Shift, m.Ctrl, m.X, m.Y);
        return;
    }
    if (FMode == imWaitInsert) {
        if (!FInsertByDrag) {
            FinishInsert(true);
        } else {
            // Set directly, as SetInteractionMode has no cleanup to do for the waiting mode and
            // the mouse action is already marked active.
            FMode = imInsertDrag;
            DrawInsertOutline();
        }
        return;
    }
    if (FDocument.Settings().Mode != vmEdit)
        return;
    // With this method Ctrl starts a band even over a shape, hence before the hit test.
    if (m.Ctrl && FDocument.Settings().MultiSelectMethod == msmCtrl) {
        StartRubberBand(m.Point());
        return;
    }
    const auto [kind, shape] = HitTestShapes(m.Point());
    FDocument.FHitShape = shape;
    FHitKind = kind;
    if (shape) {
        // Shift adds or removes the shape. Otherwise it becomes the whole selection, except when
        // the body of a selected shape is pressed: that keeps the selection, so several shapes can
        // be dragged together.
        if (m.Shift) {
            FDocument.ToggleSelected(shape);
        } else if (!(kind == hkMove && shape->Selected())) {
            TUpdateScope update(FDocument);
            FDocument.DeselectAll();
            FDocument.SetFocusedShape(shape);
            shape->SetSelected(true);
        }
    }
    // A rotation is measured from the exact mouse point, not from the grid point set above.
    if (kind == hkRotate)
        FDragOrigin = docPoint;
    if (kind == hkNone) {
        if (FDocument.Settings().MultiSelectMethod == msmSimple)
            StartRubberBand(m.Point());
        else
            FDocument.DeselectAll();
        FDocument.SetFocusedShape(nullptr);
    }
    // Kept for the drag, when the mouse may be far from the handle and no hit test is made.
    FDragCursorId = CursorForKind(kind, shape);
}

void TdtpDocumentEditor::MouseMove(const QMouseEvent& event)
{
    const TdtpMouseMessage m = DecodeMouseMessage(event);
    // Hovering looks for what a click would grab; a body under the mouse gets its hint.
    const bool hovering =
        !m.Left && !m.Right && (FMode == imIdle || FMode == imDragging || FMode == imRubberBand);
    const std::pair<int, TdtpShape*> hover =
        hovering ? HitTestShapes(m.Point()) : std::pair<int, TdtpShape*>();
    // Called in each mode and before the early returns, so the view hears of moves during editing
    // and insertion too.
    FDocument.ViewMouseMove(m.Point(), m.Left || m.Right || m.Middle,
                            hover.first == hkMove ? hover.second : nullptr);
    TdtpShape* edited = FDocument.EditedShape();
    if (FMode == imEditing && edited) {
        edited->EditMouseMove(m.Left, m.Right, m.Shift, m.Ctrl, m.X, m.Y);
        return;
    }
    if (FMode == imWaitInsert) {
        if (!m.Left && !m.Right && !m.Middle && PendingShape())
            ShowCursor(PendingShape()->InsertCursor());
        return;
    }
    QPointF current = FDocument.ScreenToDoc(QPointF(m.Point()));
    if (m.Left && ((FHitKind >= hkMove && FHitKind <= hkTop) || FHitKind == hkCustom))
        current = SnapDocPoint(current, m.Alt);
    QPointF delta = current - FDragOrigin;
    if (m.Shift && FHitKind == hkMove) {
        // Moves stay horizontal or vertical.
        if (std::abs(delta.x()) < std::abs(delta.y()))
            delta.setX(0);
        else
            delta.setY(0);
    }
    // Lets the drawing modes skip repainting when snapping or the Shift lock leaves the delta as
    // it was.
    const bool changed = delta != FDragDelta;
    switch (FMode) {
    case imInsertDrag:
        if (changed) {
            FDragDelta = delta;
            DrawInsertOutline();
        }
        return;
    case imIdle:
    case imDragging:
    case imRubberBand:
        break;
    default:
        return;
    }
    // Neither left nor right is held past the inner return, and the mode is one of the three hover
    // modes, so the hit test above has been made and can choose the cursor.
    if (!m.Left) {
        FDocument.FHitShape = nullptr;
        if (m.Right)
            return;
        const auto [kind, shape] = hover;
        ShowCursor(kind == hkMove ? crHandPoint : CursorForKind(kind, shape));
        return;
    }
    if (FMode == imRubberBand) {
        ShowCursor(crDefault);
        if (changed) {
            FDragDelta = delta;
            DrawRubberBand();
        }
        return;
    }
    if (FMode == imIdle) {
        // The delta is stored before StartDrag, which draws the first outlines from it. The
        // threshold is compared in pixels: 3 across and 1 down gives exactly 10 and does not
        // start, 3 and 2 gives 13 and does.
        FDragDelta = delta;
        const double dpm = FDocument.Settings().ScreenDpm;
        const double dx = delta.x() * dpm, dy = delta.y() * dpm;
        if (dx * dx + dy * dy > kDragThresholdSquared) {
            StartDrag();
            if (FHitKind == hkMove)
                ShowCursor(crSizeAll);
            else if (FMode == imDragging)
                ShowCursor(FDragCursorId);
        }
        return;
    }
    // Dragging.
    if (FHitKind == hkMove && !FDocument.viewport()->rect().contains(m.Point())) {
        // A move that leaves the viewport becomes a drag and drop of the shapes. The inner drag is
        // ended first, without moving anything, because the starter may run a nested event loop.
        FinishDrag(false);
        if (DragStarter)
            DragStarter(FDocument);
        return;
    }
    if (FHitKind == hkMove)
        ShowCursor(m.Ctrl ? crSizeCopy : crSizeAll);
    if (changed) {
        FDragDelta = delta;
        DrawOutlines();
    }
}

void TdtpDocumentEditor::MouseUp(const QMouseEvent& event)
{
    const TdtpMouseMessage m = DecodeMouseMessage(event);
    if (event.button() != Qt::LeftButton) {
        ReportButton(FDocument.OnMouseUp, event.button(), m);
        return;
    }
    // The release that belongs to a double click. It cancels a drag begun since then and is not
    // reported to OnMouseUp.
    if (FDoubleClick) {
        FDoubleClick = false;
        FinishDrag(false);
        return;
    }
    TdtpShape* edited = FDocument.EditedShape();
    switch (FMode) {
    case imEditing:
        if (edited)
            edited->EditMouseUp(m.Left, m.Right, m.Shift, m.Ctrl, m.X, m.Y);
        break;
    case imInsertDrag:
        // A release without movement waits for the next one.
        if (FDragDelta.x() != 0 || FDragDelta.y() != 0)
            FinishInsert(true);
        break;
    case imRubberBand:
        // FinishRubberBand returns early for a band without area, so this call is what clears the
        // selection after a plain click on an empty place.
        FDocument.DeselectAll();
        FinishRubberBand(true);
        break;
    case imDragging:
        if (FHitKind == hkMove && m.Ctrl) {
            const QPointF delta = FDragDelta;
            // With Ctrl the drag is cancelled, so the originals stay where they are and the copies
            // take the distance.
            FinishDrag(false);
            DuplicateSelection(delta);
        } else {
            FinishDrag(true);
        }
        FDocument.ShapeChanged(FDocument.GetFocusedShape());
        break;
    default:
        break;
    }
    ReportButton(FDocument.OnMouseUp, Qt::LeftButton, m);
}

void TdtpDocumentEditor::DoubleClick(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton)
        return;
    if (FDocument.OnDebugMessage)
        FDocument.OnDebugMessage(&FDocument, QStringLiteral("WMLButtonDblClick"));
    // Makes the release that follows end without applying anything; the next single press clears
    // it.
    FDoubleClick = true;
    FDocument.setFocus(Qt::MouseFocusReason);
    const TdtpMouseMessage m = DecodeMouseMessage(event);
    if (FMode == imEditing && FDocument.EditedShape()) {
        FDocument.EditedShape()->EditDblClick();
        return;
    }
    TdtpPage* page = Page();
    if (!page)
        return;
    TdtpShape* hit = nullptr;
    // Runs from the last shape, the topmost, down to the first hit. A failed test may leave
    // something in the pointer, so it is cleared before the next round.
    for (int i = page->GetShapeCount() - 1; i >= 0 && !hit; --i)
        if (!page->GetShapes(i)->HitTestChild(m.Point(), hit))
            hit = nullptr;
    if (!hit)
        return;
    if (FDocument.Settings().ReadOnly || !hit->AllowEdit()) {
        hit->DoEdit();
        FDocument.FHitShape = nullptr;
    } else {
        BeginShapeEdit(hit);
    }
}

// ---------------------------------------------------------------------------------------------
// Rubber band

QRect TdtpDocumentEditor::RubberBandRect() const
{
    const QPointF a = FDocument.DocToScreen(FDragOrigin);
    const QPointF b = FDocument.DocToScreen(FDragOrigin + FDragDelta);
    // The corners are sorted, so the band can be drawn in any direction. QRect includes its last
    // pixel, hence the -1: from 10 to 50 the right edge is 49 and the width 40, and a zero delta
    // gives an empty rectangle.
    return QRect(
        QPoint(plat::RoundInt(std::min(a.x(), b.x())), plat::RoundInt(std::min(a.y(), b.y()))),
        QPoint(plat::RoundInt(std::max(a.x(), b.x())) - 1, plat::RoundInt(std::max(a.y(), b.y())) - 1));
}

void TdtpDocumentEditor::StartRubberBand(QPoint point)
{
    // Must precede the two assignments below, since changing the mode may first cancel another
    // action that uses them.
    SetInteractionMode(imRubberBand);
    FDragOrigin = FDocument.ScreenToDoc(QPointF(point));
    FDragDelta = {0, 0};
    DrawRubberBand();
}

void TdtpDocumentEditor::DrawRubberBand()
{
    const QRect rect = RubberBandRect();
    if (rect.isEmpty()) {
        RemoveOverlayMark(omRubberBand);
        return;
    }
    const TColor color = FDocument.HandleColor();
    // Combined with the view like an XOR pen, so that the default white shows on a white page.
    SetOverlayMark(omRubberBand, rect, [rect, color](QPainter& canvas) {
        canvas.save();
        canvas.setRenderHint(QPainter::Antialiasing, false);
        canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        canvas.setPen(handledraw::DottedPen(color));
        canvas.setBrush(Qt::NoBrush);
        handledraw::Rectangle(canvas, rect);
        canvas.restore();
    });
}

void TdtpDocumentEditor::FinishRubberBand(bool apply)
{
    if (FMode != imRubberBand)
        return;
    RemoveOverlayMark(omRubberBand);
    FMode = imIdle;
    FDocument.SetMouseActionActive(false);
    TdtpPage* page = Page();
    // The product is zero when either side is zero, so a band that is a mere line selects nothing.
    if (!apply || !page || FDragDelta.x() * FDragDelta.y() == 0)
        return;
    QRect band = RubberBandRect();
    TdtpShape* first = nullptr;
    {
        TUpdateScope update(FDocument);
        for (int i = 0; i < page->GetShapeCount(); ++i) {
            TdtpShape* shape = page->GetShapes(i);
            // Sets the state both ways, so shapes outside the band lose their selection. It is
            // read back below rather than assumed, and the first selected shape in page order gets
            // the focus, or none if the band caught nothing.
            shape->SetSelected(shape->IntersectsDrawRegion(band));
            if (!first && shape->Selected())
                first = shape;
        }
        FDocument.SetFocusedShape(first);
    }
}

// ---------------------------------------------------------------------------------------------
// Dragging

void TdtpDocumentEditor::StartDrag()
{
    TdtpPage* page = Page();
    if (FHitKind != hkMove)
        FDocument.SetFocusedShape(FDocument.FHitShape);
    if (FHitKind == hkMove && page) {
        for (int i = 0; i < page->GetShapeCount(); ++i) {
            const TdtpShape* shape = page->GetShapes(i);
            // One selected shape that may not move stops the move of the whole selection. The mode
            // stays idle, and the cleared kind keeps the caller from showing the move cursor.
            if (shape->Selected() && !shape->AllowMove()) {
                FHitKind = hkNone;
                return;
            }
        }
    }
    SetInteractionMode(imDragging);
    // Makes DrawOutlines take the Alt state afresh for this drag.
    FOutlinesShown = false;
    DrawOutlines();
}

void TdtpDocumentEditor::DrawOutlines()
{
    if (!Page())
        return;
    // Alt is fixed at the first outline and used for the geometry until the drag ends, while the
    // grid snapping in MouseMove follows the key as it is held.
    if (!FOutlinesShown)
        FOutlineAlt = FMouseAlt;
    FOutlinesShown = true;
    ComputeDragGeometries();
    // Painting the handles rebuilds them, which resets their drag positions: each paint of the
    // outlines computes the geometry of the current delta again.
    SetOverlayMark(omDragOutline, FDocument.viewport()->rect(), [this](QPainter& canvas) {
        TdtpPage* page = Page();
        if (!page)
            return;
        ComputeDragGeometries();
        for (int i = 0; i < page->GetShapeCount(); ++i) {
            TdtpShape* shape = page->GetShapes(i);
            if (shape->Selected())
                shape->PaintDragOutline(canvas);
        }
    });
}

// Works from the whole delta since the press, not from the last step, so it can be repeated for
// the same mouse position without adding up.
void TdtpDocumentEditor::ComputeDragGeometries()
{
    TdtpPage* page = Page();
    if (!page)
        return;
    for (int i = 0; i < page->GetShapeCount(); ++i) {
        TdtpShape* shape = page->GetShapes(i);
        if (shape->Selected())
            shape->SetDragTransform(
                TdtpShape::ComputeDragGeometry(*shape, FDragDelta, FOutlineAlt, FHitKind));
    }
}

void TdtpDocumentEditor::HideOutlines()
{
    if (!FOutlinesShown)
        return;
    FOutlinesShown = false;
    RemoveOverlayMark(omDragOutline);
}

void TdtpDocumentEditor::FinishDrag(bool apply)
{
    if (FMode != imDragging)
        return;
    // Going idle before the shapes change makes a nested call to FinishDrag return at the check
    // above.
    FMode = imIdle;
    FDocument.SetMouseActionActive(false);
    HideOutlines();
    TdtpPage* page = Page();
    if (apply && page) {
        TUndoGroup undo(&FDocument);
        // The last paint may have reset the drag positions, so they are computed once more before
        // being applied.
        ComputeDragGeometries();
        for (int i = 0; i < page->GetShapeCount(); ++i) {
            TdtpShape* shape = page->GetShapes(i);
            if (shape->Selected())
                shape->ApplyDragGeometry();
        }
    }
    FHitKind = hkNone;
    FDocument.FHitShape = nullptr;
}

void TdtpDocumentEditor::DuplicateSelection(QPointF delta)
{
    TdtpPage* page = Page();
    if (!page || !Commands.DuplicateSelection)
        return;
    const int before = page->GetShapeCount();
    TUndoGroup undo(&FDocument);
    Commands.DuplicateSelection();
    // Shapes the command added have indexes from the old count on; the test keeps the originals in
    // place even if they are selected.
    for (int i = 0; i < page->GetShapeCount(); ++i) {
        TdtpShape* shape = page->GetShapes(i);
        if (i >= before && shape->Selected()) {
            shape->SetBoundsLeft(shape->GetBoundsLeft() + delta.x());
            shape->SetBoundsTop(shape->GetBoundsTop() + delta.y());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Popup menu

QMenu* TdtpDocumentEditor::GetPopupMenu()
{
    TdtpShape* edited = FDocument.EditedShape();
    // Outside in-place editing the general menu is returned, which can be null. During editing the
    // shape's own menu goes first, then a menu built on first use and kept for later edits.
    if (FMode != imEditing || !edited)
        return FPopupMenu;
    if (auto* own = qobject_cast<QMenu*>(edited->GetEditPopupMenu()))
        return own;
    if (!FEditMenu) {
        FEditMenu = std::make_unique<QMenu>();
        struct TItem {
            const char* Caption;
            QKeySequence Shortcut;
        };
        const TItem items[] = {{"Cut", QKeySequence(QStringLiteral("Ctrl+X"))},
                               {"Copy", QKeySequence(QStringLiteral("Ctrl+C"))},
                               {"Paste", QKeySequence(QStringLiteral("Ctrl+V"))}};
        for (const TItem& item : items) {
            QAction* action = FEditMenu->addAction(QString::fromLatin1(item.Caption));
            action->setShortcut(item.Shortcut);
            // The keys themselves reach the control; the shortcut is only shown.
            action->setShortcutContext(Qt::WidgetShortcut);
            QObject::connect(action, &QAction::triggered, FEditMenu.get(), [this, action] {
                // Looked up when the item is chosen, because the menu outlives a single edit and
                // the edit may have ended while it was open.
                TdtpShape* shape = FDocument.EditedShape();
                if (!shape)
                    return;
                const QString caption = action->text();
                QChar key;
                // The item is recognized by its caption, so a changed caption must be changed here
                // too. The codes are the ones KeyPress treats as cut, copy and paste.
                if (caption == QLatin1String("Cut"))
                    key = QChar(char16_t(24));
                else if (caption == QLatin1String("Copy"))
                    key = QChar(char16_t(3));
                else if (caption == QLatin1String("Paste"))
                    key = QChar(char16_t(22));
                if (!key.isNull())
                    shape->EditKeyPress(key);
            });
        }
    }
    return FEditMenu.get();
}

// ---------------------------------------------------------------------------------------------
// Keys

void TdtpDocumentEditor::KeyDown(int& key, unsigned shift)
{
    // An edited shape gets the key first, and zeroing it tells the caller that it is used up. The
    // keys handled below stay set, so OnKeyDown hears of them as well.
    if (TdtpShape* edited = FDocument.EditedShape(); FMode == imEditing && edited) {
        edited->EditKeyDown(key, shift);
        key = 0;
        return;
    }
    switch (key) {
    case plat::kKeyEscape:
        // The mode change cancels a running drag, rubber band or insertion box.
        SetInteractionMode(imIdle);
        break;
    case plat::kKeyDelete:
        if (Commands.DeleteSelection)
            Commands.DeleteSelection();
        break;
    case plat::kKeyF2:
        if (TdtpPage* page = Page()) {
            for (int i = 0; i < page->GetShapeCount(); ++i)
                if (page->GetShapes(i)->Selected()) {
                    // Edits the first selected shape in page order; the break leaves the others
                    // alone.
                    BeginShapeEdit(page->GetShapes(i));
                    break;
                }
        }
        break;
    case plat::kKeyF5:
        if (TdtpPage* page = Page())
            page->Refresh();
        break;
    default:
        break;
    }
    if (key != 0 && FDocument.OnKeyDown)
        FDocument.OnKeyDown(&FDocument, key, shift);
}

void TdtpDocumentEditor::KeyPress(QChar& key)
{
    if (TdtpShape* edited = FDocument.EditedShape(); FMode == imEditing && edited) {
        edited->EditKeyPress(key);
        key = QChar();
        return;
    }
    const std::function<void()>* command = nullptr;
    switch (key.unicode()) {
    case 3:
        command = &Commands.CopySelection;
        break;
    case 22:
        command = &Commands.Paste;
        break;
    case 24:
        command = &Commands.CutSelection;
        break;
    default:
        break;
    }
    if (command) {
        if (*command)
            (*command)();
        // Cleared even when the command is empty, so these three characters do not reach
        // OnKeyPress.
        key = QChar();
        return;
    }
    if (FDocument.OnKeyPress)
        FDocument.OnKeyPress(&FDocument, key);
}

void TdtpDocumentEditor::KeyUp(int& key, unsigned shift)
{
    if (TdtpShape* edited = FDocument.EditedShape(); FMode == imEditing && edited) {
        edited->EditKeyUp(key, shift);
        key = 0;
        return;
    }
    if (FDocument.OnKeyUp)
        FDocument.OnKeyUp(&FDocument, key, shift);
}

// ---------------------------------------------------------------------------------------------
// Overlay marks

void TdtpDocumentEditor::SetOverlayMark(int id, const QRect& bounds, std::function<void(QPainter&)> paint)
{
    // The closure runs at later repaints, so whatever it captures has to live until the mark is
    // removed.
    FDocument.Overlay().SetMark(id, bounds, std::move(paint));
}

void TdtpDocumentEditor::RemoveOverlayMark(int id)
{
    FDocument.Overlay().RemoveMark(id);
}
