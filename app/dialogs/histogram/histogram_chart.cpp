/*
 * Keeps its own copy of a histogram and paints the visible series as overlapping bars above a
 * level axis. SetHistogram and SetSeriesVisible change the state and request a repaint; paintEvent
 * then works out plot area, scale and bars afresh. Hiding the series with the tallest bar
 * therefore rescales the others. Without positive counts, just the white ground and the axis
 * appear.
 */
#include "app/dialogs/histogram/histogram_chart.h"

#include <QPainter>
#include <algorithm>

namespace {

constexpr int kMarginX = 10, kMarginTop = 8, kAxisHeight = 22;

} // namespace

THistogramChart::THistogramChart(QWidget* parent) : QWidget(parent)
{
    // Tells Qt not to erase the background first, which holds because paintEvent fills the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void THistogramChart::SetHistogram(const THistogram* histogram)
{
    if (histogram)
        FData = *histogram;
    else
        FData.reset();
    update();
}

// The pointer leads into FData, so it must not be kept across SetHistogram.
const std::array<std::int64_t, 256>* THistogramChart::Series(THistogramSeries series) const
{
    if (!FData)
        return nullptr;
    switch (series) {
    case srGray:
        return &FData->Grey;
    case srBlue:
        return &FData->Blue;
    case srGreen:
        return &FData->Green;
    case srRed:
        return &FData->Red;
    }
    return nullptr;
}

void THistogramChart::SetSeriesVisible(THistogramSeries series, bool visible)
{
    // The enum values 0 to 3 are the array indices, so a further series needs a longer FVisible.
    FVisible[series] = visible;
    update();
}

std::int64_t THistogramChart::MaxVisibleCount() const
{
    std::int64_t top = 0;
    for (THistogramSeries series : {srGray, srBlue, srGreen, srRed})
        if (FVisible[series])
            if (const auto* counts = Series(series))
                top = std::max(top, *std::max_element(counts->begin(), counts->end()));
    return top;
}

QColor THistogramChart::SeriesColor(THistogramSeries series)
{
    switch (series) {
    case srGray:
        return Qt::black;
    case srBlue:
        return QColor(0, 0, 255);
    case srGreen:
        return QColor(0, 255, 0);
    case srRed:
        return QColor(255, 0, 0);
    }
    return Qt::black;
}

QRect THistogramChart::PlotRect() const
{
    // A widget of 443 by 186 gives a plot of 423 by 156. The lower bound of 0 keeps a tiny widget
    // from producing negative sizes.
    return QRect(kMarginX, kMarginTop, std::max(0, width() - 2 * kMarginX),
                 std::max(0, height() - kMarginTop - kAxisHeight));
}

void THistogramChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QRect plot = PlotRect();
    const std::int64_t top = MaxVisibleCount();
    if (top > 0 && plot.width() > 0 && plot.height() > 0) {
        for (THistogramSeries series : {srGray, srBlue, srGreen, srRed}) {
            const auto* counts = Series(series);
            if (!FVisible[series] || !counts)
                continue;
            const QColor color = SeriesColor(series);
            for (int v = 0; v < 256; ++v) {
                const std::int64_t count = (*counts)[std::size_t(v)];
                // Without this, the minimum height below would draw a bar for an empty level.
                if (count <= 0)
                    continue;
                // Bars touch: each fills its level's share of the width.
                const int x0 = plot.left() + v * plot.width() / 256;
                // The same formula as the next bar's left edge, so rounding leaves no gaps. At
                // width 423, level 128 runs from offset 211 to 213. In a plot narrower than 256
                // both edges can coincide, hence the minimum width of 1.
                const int x1 = plot.left() + (v + 1) * plot.width() / 256;
                // Rounded to the nearest pixel, but at least 1 so that rare levels stay visible:
                // 30 of 1000 at height 156 is 4.68, drawn as 5.
                const int h = std::max(1, int(double(count) * plot.height() / double(top) + 0.5));
                p.fillRect(QRect(x0, plot.bottom() + 1 - h, std::max(1, x1 - x0), h), color);
            }
        }
    }
    // The level axis.
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(plot.left(), plot.bottom() + 1, plot.right(), plot.bottom() + 1);
    p.setPen(QColor(0x40, 0x40, 0x40));
    const QFontMetrics metrics(font());
    for (int level = 0; level <= 250; level += 50) {
        // The last term is half a level's width, which moves the tick to the middle of its bar; in
        // whole pixels it is 0 until the plot is 512 wide.
        const int x = plot.left() + level * plot.width() / 256 + plot.width() / 512;
        p.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 4);
        const QString text = QString::number(level);
        const int w = metrics.horizontalAdvance(text);
        p.drawText(QRect(x - w, plot.bottom() + 5, 2 * w, kAxisHeight - 5), Qt::AlignHCenter | Qt::AlignTop,
                   text);
    }
}
