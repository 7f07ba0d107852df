/*
 * Lays out a shape's selection handles and drag lines in millimetres and paints them in client
 * pixels. UpdateHandles fills two lists that the position and paint methods then read, so it has
 * to run again when the shape's size or its right to rotate changes. Lines name their ends by
 * handle index and hold no coordinates. Screen positions are not stored but taken from
 * ShapeToScreen at each use, and whatever needs them raises when no shape is set.
 */
#include "engine/handles/dtp_handle_painter.h"

#include "engine/handles/dtp_handle_drawing.h"
#include "engine/shape/dtp_shape.h"
#include "engine/shape/dtp_shape_document.h"
#include "platform/exception.h"
#include "platform/numtext.h"

#include <QPainter>

namespace {

template <class List> auto& At(List& list, int index)
{
    // The negative test comes before the cast, which would turn -1 into a huge unsigned index.
    // List is deduced as const for the const accessors, so one function serves both.
    if (index < 0 || std::size_t(index) >= list.size())
        throw Exception(QStringLiteral("List index out of bounds (%1)").arg(index));
    return list[std::size_t(index)];
}

void CheckCount(int count)
{
    // A negative count would become an enormous size once cast for resize.
    if (count < 0)
        throw Exception(QStringLiteral("List count out of bounds (%1)").arg(count));
}

QPoint RoundPoint(QPointF p)
{
    return {plat::RoundInt(p.x()), plat::RoundInt(p.y())};
}

} // namespace

IdtpShapeDocument* TdtpHandlePainter::Document() const
{
    return FShape ? FShape->Document() : nullptr;
}

TColor TdtpHandlePainter::GetHandleColor() const
{
    const IdtpShapeDocument* document = Document();
    return document ? document->HandleColor() : 0;
}

TColor TdtpHandlePainter::GetHandleEdgeColor() const
{
    const IdtpShapeDocument* document = Document();
    return document ? document->HandleEdgeColor() : 0;
}

TdtpShape& TdtpHandlePainter::CheckedShape() const
{
    if (!FShape)
        throw Exception(QStringLiteral("Shape object must be assigned"));
    return *FShape;
}

void TdtpHandlePainter::SetHandleCount(int count)
{
    CheckCount(count);
    // Handles that remain keep their values and new ones start as hkNone at (0, 0). References
    // obtained from Handle() may dangle after this call.
    FHandles.resize(std::size_t(count));
}

TdtpHandle& TdtpHandlePainter::Handle(int index)
{
    return At(FHandles, index);
}

const TdtpHandle& TdtpHandlePainter::Handle(int index) const
{
    return At(FHandles, index);
}

void TdtpHandlePainter::SetLineCount(int count)
{
    CheckCount(count);
    FLines.resize(std::size_t(count));
}

TdtpDragLine& TdtpHandlePainter::Line(int index)
{
    return At(FLines, index);
}

const TdtpDragLine& TdtpHandlePainter::Line(int index) const
{
    return At(FLines, index);
}

void TdtpHandlePainter::PutHandle(int index, double x, double y, std::uint8_t kind)
{
    TdtpHandle& h = Handle(index);
    h.Kind = kind;
    // The drag position starts on the handle, so the drag outline coincides with the box until a
    // drag step moves it.
    h.X = h.DragX = x;
    h.Y = h.DragY = y;
}

void TdtpHandlePainter::PutLine(int index, int from, int to, std::uint8_t kind, bool visible, bool outline)
{
    Line(index) = {from, to, kind, visible, outline};
}

bool TdtpHandlePainter::LineValid(const TdtpDragLine& line) const
{
    // PutLine stores indices unchecked, and shrinking the handle list can leave a line pointing
    // past its end. The paint loops skip such lines instead of raising halfway through.
    const auto n = std::int64_t(FHandles.size());
    return line.FromIndex >= 0 && line.ToIndex >= 0 && line.FromIndex < n && line.ToIndex < n;
}

QPoint TdtpHandlePainter::HandlePoint(int index) const
{
    const TdtpHandle& h = Handle(index);
    return RoundPoint(CheckedShape().ShapeToScreen({h.X, h.Y}));
}

QPoint TdtpHandlePainter::HandleDragPoint(int index) const
{
    const TdtpHandle& h = Handle(index);
    return RoundPoint(CheckedShape().ShapeToScreen({h.DragX, h.DragY}));
}

QRect TdtpHandlePainter::HandleRect(int index) const
{
    const TdtpHandle& h = Handle(index);
    const QPointF p = CheckedShape().ShapeToScreen({h.X, h.Y});
    const double s = GetHandleSize();
    // Each edge is rounded on its own from the unrounded centre. For a centre at 10 and size 3 the
    // edges are 7 and 14, a square of 7 pixels with pixel 10 in the middle; the extra 1 makes up
    // for the excluded right and bottom edges.
    const int left = plat::RoundInt(p.x() - s);
    const int top = plat::RoundInt(p.y() - s);
    const int right = plat::RoundInt(p.x() + s + 1);
    const int bottom = plat::RoundInt(p.y() + s + 1);
    return QRect(left, top, right - left, bottom - top);
}

void TdtpHandlePainter::UpdateHandles()
{
    const TdtpShape& shape = CheckedShape();
    const double w = shape.DocWidth();
    const double h = shape.DocHeight();
    // The counts must be set before PutHandle and PutLine, which raise on an index outside the
    // lists.
    SetHandleCount(shape.AllowRotate() ? 5 : 4);
    PutHandle(0, 0, 0, hkTopLeft);
    PutHandle(1, 0, h, hkBottomLeft);
    PutHandle(2, w, h, hkBottomRight);
    PutHandle(3, w, 0, hkTopRight);
    // The distance from the right edge grows with the shape: at a width of 100 mm the handle sits
    // at x = 103, halfway down.
    if (shape.AllowRotate())
        PutHandle(4, 1.03 * w, h / 2, hkRotate);
    SetLineCount(4);
    PutLine(0, 0, 1, hkLeft, true, true);
    PutLine(1, 1, 2, hkBottom, true, true);
    PutLine(2, 2, 3, hkRight, true, true);
    PutLine(3, 3, 0, hkTop, true, true);
}

void TdtpHandlePainter::PaintDragLines(QPainter& canvas)
{
    if (FLines.empty())
        return;
    // Raises for a missing shape even if no line turns out to be visible; with an empty list no
    // shape is needed.
    CheckedShape();
    for (const TdtpDragLine& line : FLines)
        if (line.Visible && LineValid(line))
            canvas.drawLine(HandlePoint(line.FromIndex), HandlePoint(line.ToIndex));
}

void TdtpHandlePainter::PaintDragOutline(QPainter& canvas)
{
    if (FLines.empty())
        return;
    CheckedShape();
    const handledraw::TCanvasState state(canvas);
    canvas.setPen(handledraw::DottedPen(GetHandleEdgeColor()));
    for (const TdtpDragLine& line : FLines)
        if (line.Outline && LineValid(line))
            canvas.drawLine(HandleDragPoint(line.FromIndex), HandleDragPoint(line.ToIndex));
}

void TdtpHandlePainter::PaintHandle(QPainter& canvas, int index)
{
    const TdtpShape& shape = CheckedShape();
    const TdtpHandle& h = Handle(index);
    const handledraw::TCanvasState state(canvas);
    canvas.setPen(handledraw::SolidPen(GetHandleEdgeColor(), 1));
    canvas.setBrush(handledraw::Color(GetHandleColor()));
    // A rotate handle can still be in the list after the shape has stopped allowing rotation, so
    // this is asked again when painting.
    if (h.Kind == hkRotate) {
        if (shape.AllowRotate())
            handledraw::Ellipse(canvas, HandleRect(index));
    } else
        handledraw::Rectangle(canvas, HandleRect(index));
}

void TdtpHandlePainter::Paint(QPainter& canvas)
{
    CheckedShape();
    {
        const handledraw::TCanvasState state(canvas);
        canvas.setBrush(Qt::NoBrush);
        // The wide white line goes down first and the dotted one over it, which keeps the dots
        // readable on a dark background. Swapping the passes would hide them.
        canvas.setPen(handledraw::SolidPen(plat::clWhite, 3));
        PaintDragLines(canvas);
        canvas.setPen(handledraw::DottedPen(GetHandleEdgeColor()));
        PaintDragLines(canvas);
    }
    // Handles come last so that they cover the line ends. PaintHandle is virtual, so a derived
    // look can change the handles alone.
    for (int i = 0; i < HandleCount(); ++i)
        PaintHandle(canvas, i);
}
