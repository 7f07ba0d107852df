/*
 * Supplies the painting and repaint groundwork that concrete rulers build on. Property setters
 * pass through Store, which ignores equal values and otherwise calls the virtual Repaint, so a
 * subclass can add its own reset there. Colours stay TColor until they are drawn, when RulerColor
 * converts them.
 */
#include "engine/view/rs_base_ruler.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

// System colour indexes of a raised edge.
constexpr int kBtnShadow = 16;
constexpr int kBtnHighlight = 20;
constexpr int kDkShadow3D = 21;
constexpr int kLight3D = 22;

} // namespace

// Right and bottom are exclusive: GdiRect(2, 3, 10, 8) is 8 pixels wide and 5 high. Reversed edges
// give a size of zero, not a negative one.
QRect GdiRect(int left, int top, int right, int bottom)
{
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

QColor RulerColor(TColor color)
{
    return QColor::fromRgba(plat::Color32(color));
}

TRsBaseRuler::TRsBaseRuler(QWidget* parent) : QWidget(parent)
{
    // Qt does not erase the widget before an opaque paint event, so the paint has to cover every
    // pixel; the full fill in PaintBackground does that.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TRsBaseRuler::SetFlat(bool value)
{
    Store(FFlat, value);
}
void TRsBaseRuler::SetColor(TColor value)
{
    Store(FColor, value);
}
void TRsBaseRuler::SetScaleColor(TColor value)
{
    Store(FScaleColor, value);
}
void TRsBaseRuler::SetTickColor(TColor value)
{
    Store(FTickColor, value);
}
void TRsBaseRuler::SetFontColor(TColor value)
{
    Store(FFontColor, value);
}

int TRsBaseRuler::ScaleTextHeight() const
{
    // The cell height, as the text height of a GDI canvas is, not the digit's ink.
    return QFontMetrics(font()).height();
}

void TRsBaseRuler::DrawText(QPainter& canvas, int x, int y, const QString& text)
{
    canvas.setPen(RulerColor(FFontColor));
    canvas.setFont(font());
    // Qt places text by its baseline, so the ascent is added to make y the top of the cell.
    canvas.drawText(QPoint(x, y + QFontMetrics(font()).ascent()), text);
}

void TRsBaseRuler::PaintBackground(QPainter& canvas)
{
    const int w = width(), h = height();
    canvas.fillRect(rect(), RulerColor(FColor));
    if (FFlat || w < 2 || h < 2)
        return;
    // Outer ring light / dark shadow, inner ring highlight / shadow, as a raised edge draws them.
    const auto ring = [&](int inset, int light, int dark) {
        // The light sides stop one pixel short and the dark sides run the full length, so the top
        // right and bottom left corners are dark.
        const QColor lc = RulerColor(plat::SystemColorRGB(light));
        const QColor dc = RulerColor(plat::SystemColorRGB(dark));
        const int l = inset, t = inset, r = w - 1 - inset, b = h - 1 - inset;
        // At a width of 2 the inner ring has l = 1 and r = 0, so there is no room for it and it is
        // skipped.
        if (r < l || b < t)
            return;
        canvas.fillRect(GdiRect(l, t, r, t + 1), lc);
        canvas.fillRect(GdiRect(l, t, l + 1, b), lc);
        canvas.fillRect(GdiRect(l, b, r + 1, b + 1), dc);
        canvas.fillRect(GdiRect(r, t, r + 1, b + 1), dc);
    };
    ring(0, kLight3D, kDkShadow3D);
    ring(1, kBtnHighlight, kBtnShadow);
}

void TRsBaseRuler::changeEvent(QEvent* event)
{
    // The text height depends on the font, so the whole control is painted again.
    if (event->type() == QEvent::FontChange)
        Repaint();
    QWidget::changeEvent(event);
}

void TRsBaseRuler::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the control cancels the click, even when the press began inside.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick(this);
    QWidget::mouseReleaseEvent(event);
}
