/*
 * Derives label and tick spacing from the zoom and paints the scale along the side that the
 * direction selects. PaintScale runs ForEachMark twice over the result of RulerScale, once for the
 * labels and once for ticks ten times as dense. The hair line is inverted on top as the last step
 * of a paint. A changed property repaints everything and drops the hair line, while SetHairLinePos
 * repaints only the pixels that differ.
 */
#include "engine/view/rs_ruler.h"

#include "platform/numtext.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kMmPerInch = 25.4;
// Labels stand about this many pixels apart at least.
constexpr double kLabelPixels = 40;
// Bound on the marks of one paint, for offsets so large that positions lose their precision.
constexpr double kMaxMarks = 100000;

bool PositiveFinite(double v)
{
    return std::isfinite(v) && v > 0;
}

// Runs f(k, p) for k from floor(h / step) to ceil((h + length) / step), p = -h + step * k + 1,
// skipping positions far off the ruler.
template <class F> void ForEachMark(double h, double length, double step, F f)
{
    // Marks are counted from the document's zero, so a mark keeps its number while the view
    // scrolls. With h = 50, step = 20 and length = 100, k runs from 2 to 8 and p from -9 to 111.
    const double first = std::floor(h / step);
    const double last = std::ceil((h + length) / step);
    const double count = std::min(last - first, kMaxMarks);
    for (int n = 0; n <= count; ++n) {
        const double k = first + n;
        const double p = -h + step * k + 1;
        // One step of slack at both ends keeps a label whose centre lies just off the ruler, so
        // its visible half is still drawn.
        if (p < -step - 1 || p > length + step + 1)
            continue;
        f(k, plat::RoundInt(p));
    }
}

} // namespace

TRulerScale RulerScale(TRulerUnit unit, double screenDpm, double designDpi)
{
    TRulerScale s;
    switch (unit) {
    case ruCenti:
        s.PixelsPerUnit = screenDpm * 10;
        break;
    case ruMilli:
        s.PixelsPerUnit = screenDpm;
        break;
    case ruInch:
        s.PixelsPerUnit = screenDpm * kMmPerInch;
        break;
    case ruPixel:
        // A design pixel is 25.4 / designDpi millimetres: at 300 dpi and 2.3 screen pixels per
        // millimetre it covers about 0.195 screen pixels.
        s.PixelsPerUnit = screenDpm / designDpi * kMmPerInch;
        break;
    case ruNone:
        s.PixelsPerUnit = 1;
        break;
    }
    const double c = s.PixelsPerUnit;
    // The units that fill the wanted label distance, reduced below to a factor of at most 10 and a
    // power of ten in v. For millimetres at 2.3 pixels each, e = 17.4 becomes 1.74 with v = 10;
    // the 2 step then gives v = 20, a label every 46 pixels. Since v starts at 1 and only grows,
    // labels are never closer than one whole unit, however large the zoom.
    double e = kLabelPixels / c;
    // A zero or tiny resolution would make the step loop below endless.
    if (!PositiveFinite(c) || !PositiveFinite(e))
        return s;
    double v = 1;
    while (e > 10) {
        v *= 10;
        e /= 10;
    }
    int g = 5;
    // The thresholds lie a little above 1, 2 and 5, so labels may move as close as about 32 pixels
    // before the next step is taken.
    if (e < 1.2) {
    } else if (e < 2.5)
        v *= 2;
    else if (e < 6) {
        // Ten ticks over 5 units are half a unit each, so every second one falls on a whole unit
        // and is drawn long.
        v *= 5;
        g = 2;
    } else
        v *= 10;
    const double l = c * v;
    // The step can overflow to infinity at extreme zooms; the scale then stays not Valid and
    // nothing is drawn.
    if (!PositiveFinite(v) || !PositiveFinite(l))
        return s;
    s.LabelUnits = v;
    s.LabelPixels = l;
    s.LongTickEvery = g;
    s.Valid = true;
    return s;
}

double RulerUnitFactor(TRulerUnit unit, double screenPpi)
{
    switch (unit) {
    case ruCenti:
        return 0.1;
    case ruMilli:
    case ruNone:
        return 1;
    case ruInch:
        return 0.03937007874015748;
    case ruPixel:
        return screenPpi / kMmPerInch;
    }
    return 1;
}

TRsRuler::TRsRuler(QWidget* parent) : TRsBaseRuler(parent)
{
    resize(200, 33);
}

void TRsRuler::SetUnits(TRulerUnit unit)
{
    if (unit == FUnits)
        return;
    const double from = RulerUnitFactor(FUnits, logicalDpiX());
    const double to = RulerUnitFactor(unit, logicalDpiX());
    if (PositiveFinite(from) && std::isfinite(to))
        FOffset = FOffset / from * to;
    FUnits = unit;
    Repaint();
}

void TRsRuler::SetDirection(TRulerDir value)
{
    if (value == FDirection)
        return;
    // Must be read before FDirection changes, because Horizontal answers from that field.
    const bool wasHorizontal = Horizontal();
    FDirection = value;
    if (wasHorizontal != Horizontal())
        resize(height(), width());
    // The size hint depends on the direction, so a surrounding layout has to ask for it again.
    updateGeometry();
    Repaint();
}

void TRsRuler::SetHairLine(bool value)
{
    Store(FHairLine, value);
}
void TRsRuler::SetHairLineStyle(THairLineStyle value)
{
    Store(FHairLineStyle, value);
}
void TRsRuler::SetOffset(double value)
{
    Store(FOffset, value);
}
void TRsRuler::SetShowMinus(bool value)
{
    Store(FShowMinus, value);
}
void TRsRuler::SetScreenDpm(double value)
{
    Store(FScreenDpm, value);
}
void TRsRuler::SetDesignResolution(double value)
{
    Store(FDesignResolution, value);
}

void TRsRuler::SetHairLinePos(int value)
{
    if (value == FHairLinePos)
        return;
    // Pixels covered both before and after are already inverted on screen and are left alone. In
    // the hlsRect style, going from 10 to 15 repaints only pixels 10 to 14. The old rectangle has
    // to be taken before the field changes.
    const QRegion before(HairLineRect(FHairLinePos));
    FHairLinePos = value;
    if (FHairLine)
        update(before.xored(QRegion(HairLineRect(FHairLinePos))));
}

void TRsRuler::Repaint()
{
    // With the position at -1, the next mouse position counts as a change even if it is the same
    // pixel as before, so the line comes back.
    FHairLinePos = -1;
    update();
}

QSize TRsRuler::sizeHint() const
{
    return Horizontal() ? QSize(200, 33) : QSize(33, 200);
}

QRect TRsRuler::ScaleBand() const
{
    // The band keeps 8 pixels free on the tick side, enough for the 7-pixel long ticks. For rdTop
    // with a height of 33 and a text height of 16 it covers rows 10 to 24, and the long ticks
    // start at row 26.
    const int w = width(), h = height(), x0 = EdgeWidth(), th = ScaleTextHeight();
    switch (FDirection) {
    case rdTop:
        return GdiRect(x0, h - th - 7, w - x0, h - 8);
    case rdBottom:
        return GdiRect(x0, 8, w - x0, th + 7);
    case rdLeft:
        return GdiRect(w - th - 6, x0, w - 8, h - x0);
    case rdRight:
        return GdiRect(8, x0, th + 6, h - x0);
    }
    return {};
}

QRect TRsRuler::HairLineRect(int position) const
{
    if (position == -1)
        return {};
    const int w = width(), h = height(), th = ScaleTextHeight();
    // Along the ruler: one pixel before the position, or everything from 1 up to it.
    const int from = FHairLineStyle == hlsLine ? position - 1 : 1;
    const int to = position;
    switch (FDirection) {
    case rdTop:
        return GdiRect(from, h - th - 7, to, h - 8);
    case rdBottom:
        return GdiRect(from, 8, to, FHairLineStyle == hlsLine ? th + 6 : th + 7);
    case rdLeft:
        return GdiRect(w - th - 6, from, w - 8, to);
    case rdRight:
        return GdiRect(8, from, th + 6, to);
    }
    return {};
}

void TRsRuler::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    PaintBackground(canvas);
    canvas.fillRect(ScaleBand(), RulerColor(ScaleColor()));
    PaintScale(canvas);
    if (FHairLine && FHairLinePos != -1) {
        // This mode flips the pixels already painted and ignores the brush, so the white has no
        // effect. It has to follow PaintScale, or the labels would be drawn over the line
        // uninverted.
        canvas.setCompositionMode(QPainter::RasterOp_NotDestination);
        canvas.fillRect(HairLineRect(FHairLinePos), Qt::white);
    }
}

void TRsRuler::PaintScale(QPainter& canvas)
{
    const TRulerScale scale = Scale();
    const double h = FOffset * FScreenDpm;
    if (!scale.Valid || !std::isfinite(h))
        return;
    const int w = width(), ht = height();
    const double length = Horizontal() ? w : ht;
    const QFontMetrics metrics(font());
    const int th = ScaleTextHeight();

    ForEachMark(h, length, scale.LabelPixels, [&](double m, int p) {
        // Adding 0.0 turns a negative zero into a plain one, so the label at the origin gets no
        // minus sign.
        double value = scale.LabelUnits * m + 0.0;
        if (!FShowMinus)
            value = std::fabs(value);
        const QString text = plat::FloatToText(value);
        const int tw = metrics.horizontalAdvance(text);
        switch (FDirection) {
        case rdTop:
            DrawText(canvas, p - tw / 2, ht - th - 8, text);
            break;
        case rdBottom:
            DrawText(canvas, p - tw / 2, 8, text);
            break;
        case rdLeft:
            // Turned 90 degrees: the text runs upwards from its origin.
            canvas.save();
            // The origin lies half the text width below the mark, and the text runs upwards from
            // there, which centres it on the mark.
            canvas.translate(w - th - 7, p + tw / 2);
            canvas.rotate(-90);
            DrawText(canvas, 0, 0, text);
            canvas.restore();
            break;
        case rdRight:
            canvas.save();
            // Here the text runs downwards, so it starts half its width above the mark. Its top
            // faces right, which is why the origin is a text height further in.
            canvas.translate(th + 7, p - tw / 2);
            canvas.rotate(90);
            DrawText(canvas, 0, 0, text);
            canvas.restore();
            break;
        }
    });

    const QColor tick = RulerColor(TickColor());
    const int g = scale.LongTickEvery;
    ForEachMark(h, length, scale.LabelPixels / 10, [&](double k, int p) {
        // The tick number k is whole and counted from the document's zero, so long ticks scroll
        // along with the labels. Both possible values of g, 5 and 2, divide 10, so the tick at a
        // label is always long; negative numbers work too, as fmod(-5, 5) compares equal to 0.
        const int len = std::fmod(k, g) == 0 ? 7 : 5;
        switch (FDirection) {
        case rdTop:
            canvas.fillRect(p, ht - len, 1, len, tick);
            break;
        case rdBottom:
            canvas.fillRect(p, 0, 1, len, tick);
            break;
        case rdLeft:
            canvas.fillRect(w - len, p, len, 1, tick);
            break;
        case rdRight:
            canvas.fillRect(0, p, len, 1, tick);
            break;
        }
    });
}
