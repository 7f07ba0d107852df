/*
 * Paints a two-colour gradient for a style name and frames it with a thin border. The setters
 * store a value and request a repaint when it differs. The style name is interpreted in paintEvent
 * alone, so a name it does not know is stored all the same and drawn like the default.
 */
#include "app/widgets/gradient_preview.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {
QColor ToQColor(TColor color)
{
    const TColor rgb = plat::ColorToRGB(color);
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}
} // namespace

TGradientPreview::TGradientPreview(QWidget* parent) : QWidget(parent) {}

void TGradientPreview::SetBeginColor(TColor color)
{
    if (FBegin != color) {
        FBegin = color;
        update();
    }
}

void TGradientPreview::SetEndColor(TColor color)
{
    if (FEnd != color) {
        FEnd = color;
        update();
    }
}

void TGradientPreview::SetStyle(const QString& style)
{
    if (FStyle != style) {
        FStyle = style;
        update();
    }
}

void TGradientPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF r = rect().adjusted(0, 0, -1, -1);
    const QColor begin = ToQColor(FBegin), end = ToQColor(FEnd);
    if (FStyle == QLatin1String("gsRadialC")) {
        // Half the longer side: at 120 x 24 the radius is 59.5, so the end colour is reached at
        // the left and right edges but not at the top centre.
        QRadialGradient g(r.center(), std::max(r.width(), r.height()) / 2);
        g.setColorAt(0, begin);
        g.setColorAt(1, end);
        painter.fillRect(r, g);
    } else {
        // Left to right unless a branch below moves the ends; gsLinearH has no branch of its own.
        QPointF from = r.topLeft(), to = r.topRight();
        if (FStyle == QLatin1String("gsLinearV")) {
            to = r.bottomLeft();
        } else if (FStyle == QLatin1String("gsArrowU") || FStyle == QLatin1String("gsDiagonalLB")) {
            from = r.bottomLeft();
            to = r.topRight();
        } else if (FStyle == QLatin1String("gsArrowD") || FStyle == QLatin1String("gsDiagonalLF")) {
            to = r.bottomRight();
        } else if (FStyle == QLatin1String("gsDiagonalRF")) {
            from = r.topRight();
            to = r.bottomLeft();
        } else if (FStyle == QLatin1String("gsDiagonalRB")) {
            from = r.bottomRight();
            to = r.topLeft();
        }
        QLinearGradient g(from, to);
        g.setColorAt(0, begin);
        g.setColorAt(1, end);
        painter.fillRect(r, g);
    }
    painter.setPen(palette().color(QPalette::Mid));
    // Drawn last, so that the outline lies over the gradient's edge.
    painter.drawRect(r);
}
