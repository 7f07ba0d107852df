/*
 * Lays out eight handles clockwise around the shape's box and a ninth for rotation, and paints
 * them as circles. UpdateHandles fills the base class's lists, from which Paint draws the visible
 * lines, here at most the stem, and then the handles on top. The drag outline is inherited and
 * uses the four edge lines.
 */
#include "engine/handles/dtp_w2k3_handle_painter.h"

#include "engine/handles/dtp_handle_drawing.h"
#include "engine/shape/dtp_shape.h"

namespace {

constexpr TColor clLime = 0x00FF00;

} // namespace

void TdtpW2K3HandlePainter::UpdateHandles()
{
    const TdtpShape& shape = CheckedShape();
    const double w = shape.DocWidth();
    const double h = shape.DocHeight();
    // The count stays nine even when the shape may not rotate, which keeps the indices fixed. The
    // stem is then invisible and PaintHandle skips the rotate handle.
    SetHandleCount(9);
    PutHandle(0, 0, 0, hkTopLeft);
    PutHandle(1, w / 2, 0, hkTop);
    PutHandle(2, w, 0, hkTopRight);
    PutHandle(3, w, h / 2, hkRight);
    PutHandle(4, w, h, hkBottomRight);
    PutHandle(5, w / 2, h, hkBottom);
    PutHandle(6, 0, h, hkBottomLeft);
    PutHandle(7, 0, h / 2, hkLeft);
    // y grows downwards, so the negative value lies above the box: for a width of 100 mm the
    // handle is at (50, -5).
    PutHandle(kRotateHandle, w / 2, -kRotateStem, hkRotate);
    // The edges only form the drag outline; the stem is drawn but never part of it.
    SetLineCount(5);
    // The edges run from corner to corner, handles 0, 2, 4 and 6, passing over the middle ones.
    PutLine(0, 0, 2, hkNone, false, true);
    PutLine(1, 2, 4, hkNone, false, true);
    PutLine(2, 4, 6, hkNone, false, true);
    PutLine(3, 6, 0, hkNone, false, true);
    PutLine(kStemLine, 1, kRotateHandle, hkNone, shape.AllowRotate(), false);
}

void TdtpW2K3HandlePainter::PaintHandle(QPainter& canvas, int index)
{
    const TdtpShape& shape = CheckedShape();
    const int kind = Handle(index).Kind;
    TColor fill;
    // hkNone, unknown kinds and a rotate handle that is not allowed end in the return below and
    // draw nothing.
    if ((kind >= hkMove && kind <= hkTop) || kind == hkCustom)
        fill = plat::clWhite;
    else if (kind == hkRotate && shape.AllowRotate())
        fill = clLime;
    else
        return;
    const handledraw::TCanvasState state(canvas);
    canvas.setPen(handledraw::SolidPen(plat::clBlack, 1));
    canvas.setBrush(handledraw::Color(fill));
    handledraw::Ellipse(canvas, HandleRect(index));
}

void TdtpW2K3HandlePainter::Paint(QPainter& canvas)
{
    CheckedShape();
    {
        const handledraw::TCanvasState state(canvas);
        canvas.setBrush(Qt::NoBrush);
        canvas.setPen(handledraw::SolidPen(plat::clBlack, 1));
        PaintDragLines(canvas);
    }
    for (int i = 0; i < HandleCount(); ++i)
        PaintHandle(canvas, i);
}
