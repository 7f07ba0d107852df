/*
 * Paints the square where two rulers meet: the background first, then two scale bands, then the
 * unit text centred in the horizontal one. The corner position decides which edges the bands
 * reach, and the vertical band takes its start or end from the horizontal one, so the two join. An
 * empty unit text leaves just the bands.
 */
#include "engine/view/rs_ruler_corner.h"

#include <QFontMetrics>
#include <QPainter>

TRsRulerCorner::TRsRulerCorner(QWidget* parent) : TRsBaseRuler(parent)
{
    resize(24, 24);
    FUnitText = QStringLiteral("cm");
    setToolTip(QStringLiteral("centimeter"));
}

void TRsRulerCorner::SetUnits(TRulerUnit unit)
{
    if (unit == FUnits)
        return;
    FUnits = unit;
    QString text, hint;
    switch (unit) {
    case ruCenti:
        text = QStringLiteral("cm");
        hint = QStringLiteral("centimeter");
        break;
    case ruMilli:
        text = QStringLiteral("mm");
        hint = QStringLiteral("millimeter");
        break;
    case ruInch:
        text = QStringLiteral("in");
        hint = QStringLiteral("inch");
        break;
    case ruPixel:
        text = QStringLiteral("px");
        hint = QStringLiteral("pixel");
        break;
    // Text and hint stay empty, which clears the tooltip and makes paintEvent stop after the
    // bands.
    case ruNone:
        break;
    }
    FUnitText = text;
    setToolTip(hint);
    Repaint();
}

void TRsRulerCorner::SetPosition(TCornerPos value)
{
    Store(FPosition, value);
}

// The rulers' bands lie th + 7 pixels from the outer side (top ruler: height - th - 7 to height - 8,
// bottom ruler: 8 to th + 7; likewise across for the vertical rulers).
QRect TRsRulerCorner::HorizontalBand() const
{
    const int w = width(), h = height(), x0 = EdgeWidth(), th = ScaleTextHeight();
    const bool left = FPosition == cpLeftTop || FPosition == cpLeftBottom;
    // At a left corner the band starts x0 pixels in and runs to the right edge; a right corner
    // mirrors this.
    const int l = left ? x0 : 0;
    const int r = left ? w : w - x0;
    if (FPosition == cpLeftTop || FPosition == cpRightTop)
        return GdiRect(l, h - th - 7, r, h - 8);
    return GdiRect(l, 8, r, th + 7);
}

QRect TRsRulerCorner::VerticalBand() const
{
    const int w = width(), h = height(), th = ScaleTextHeight();
    const bool top = FPosition == cpLeftTop || FPosition == cpRightTop;
    const QRect across = HorizontalBand();
    // From the horizontal band to the side where the vertical ruler goes on.
    const int t = top ? across.top() : 0;
    // top() + height() is one past the last row, while QRect::bottom() would name the last row
    // itself. For cpLeftTop, 24 pixels high with th = 10, the horizontal band starts at 24 - 10 -
    // 7 = 7, so this one runs from 7 to 24.
    const int b = top ? h : across.top() + across.height();
    if (FPosition == cpLeftTop || FPosition == cpLeftBottom)
        return GdiRect(w - th - 6, t, w - 8, b);
    return GdiRect(8, t, th + 6, b);
}

void TRsRulerCorner::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    PaintBackground(canvas);
    const QColor scale = RulerColor(ScaleColor());
    canvas.fillRect(HorizontalBand(), scale);
    canvas.fillRect(VerticalBand(), scale);
    if (FUnitText.isEmpty())
        return;
    const QFontMetrics metrics(font());
    const QRect band = HorizontalBand();
    const int x = band.left() + (band.width() - metrics.horizontalAdvance(FUnitText)) / 2;
    const int y = band.top() + (band.height() - metrics.height()) / 2;
    DrawText(canvas, x, y, FUnitText);
}
