#pragma once
// Pens and shapes of the handle looks on a QPainter, matching the pixels of the GDI calls they
// replace: no antialiasing, copy mode, rectangles and ellipses inside [left, right) x [top, bottom).
#include "platform/color.h"

#include <QColor>
#include <QPainter>
#include <QPen>
#include <QRect>

namespace handledraw {

// Saves the painter and sets the copy-mode, aliased state the looks draw with; restores on exit.
class TCanvasState {
public:
    explicit TCanvasState(QPainter& canvas) : FCanvas(canvas)
    {
        FCanvas.save();
        FCanvas.setRenderHint(QPainter::Antialiasing, false);
        FCanvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    ~TCanvasState() { FCanvas.restore(); }
    TCanvasState(const TCanvasState&) = delete;
    TCanvasState& operator=(const TCanvasState&) = delete;

private:
    QPainter& FCanvas;
};

inline QColor Color(TColor color)
{
    return QColor::fromRgba(plat::Color32(color));
}

inline QPen SolidPen(TColor color, int width)
{
    QPen pen(Color(color), width, Qt::SolidLine, width > 1 ? Qt::RoundCap : Qt::SquareCap, Qt::RoundJoin);
    pen.setCosmetic(true);
    return pen;
}

// One pixel on, one pixel off.
inline QPen DottedPen(TColor color)
{
    QPen pen(Color(color), 1, Qt::CustomDashLine, Qt::FlatCap);
    pen.setDashPattern({1, 1});
    pen.setCosmetic(true);
    return pen;
}

inline void Rectangle(QPainter& canvas, const QRect& rect)
{
    if (rect.width() > 0 && rect.height() > 0)
        canvas.drawRect(rect.adjusted(0, 0, -1, -1));
}

inline void Ellipse(QPainter& canvas, const QRect& rect)
{
    if (rect.width() > 0 && rect.height() > 0)
        canvas.drawEllipse(rect.adjusted(0, 0, -1, -1));
}

// A dotted frame in the state above (the rubber band and insert outline marks).
inline void DottedRectangle(QPainter& canvas, const QRect& rect, TColor color)
{
    TCanvasState state(canvas);
    canvas.setPen(DottedPen(color));
    canvas.setBrush(Qt::NoBrush);
    Rectangle(canvas, rect);
}

} // namespace handledraw
