#pragma once
// The histogram's bar chart: for each visible series one bar per level 0..255, the series drawn one
// over the other (grey, blue, green, red) and scaled to the tallest visible bar. No title, legend or
// value axis; a level axis below.
#include "app/dialogs/histogram/histogram_counts.h"

#include <QWidget>
#include <array>
#include <optional>

enum THistogramSeries : int { srGray = 0, srBlue = 1, srGreen = 2, srRed = 3 };

class THistogramChart : public QWidget {
    Q_OBJECT
public:
    explicit THistogramChart(QWidget* parent = nullptr);

    // Null clears every series.
    void SetHistogram(const THistogram* histogram);
    bool IsEmpty() const { return !FData.has_value(); }
    const std::array<std::int64_t, 256>* Series(THistogramSeries series) const;

    bool SeriesVisible(THistogramSeries series) const { return FVisible[series]; }
    void SetSeriesVisible(THistogramSeries series, bool visible);
    // The tallest bar of the visible series, 0 when there is none.
    std::int64_t MaxVisibleCount() const;

    static QColor SeriesColor(THistogramSeries series);
    // The rectangle the bars fill.
    QRect PlotRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<THistogram> FData;
    std::array<bool, 4> FVisible{true, true, true, true};
};
