#include "engine/text/dtp_system_text.h"

#include "platform/numtext.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Dots per metre of 72 dots per inch.
constexpr int kPointDpm = 2835;
// Extents within this many pixels of the box count as equal (sums of advances are not exact).
constexpr double kExtentSlack = 1e-4;
// Height distances up to this are walked one pixel at a time.
constexpr int kSingleSteps = 8;

bool Exceeds(const QSizeF& e, double w, double h)
{
    return e.width() > w + kExtentSlack || e.height() > h + kExtentSlack;
}

bool Smaller(const QSizeF& e, double w, double h)
{
    return e.width() < w - kExtentSlack && e.height() < h - kExtentSlack;
}

// The height the box allows if extents grow in proportion to it.
double Proportional(int h, const QSizeF& e, double w, double boxH)
{
    double r = std::numeric_limits<double>::infinity();
    if (e.width() > 0)
        r = std::min(r, w / e.width());
    if (e.height() > 0)
        r = std::min(r, boxH / e.height());
    // Held to the heights there are, so that it converts to int.
    return std::isfinite(r) ? std::clamp(h * r, 0.0, double(kMaxTextPixels)) : double(kMaxTextPixels);
}

// The largest height in [lo, hi) that passes, given that lo passes and hi does not, for extents that
// grow with the height.
TTextFit Bisect(const std::function<QSizeF(int)>& extent, int lo, QSizeF loExtent, int hi,
                const std::function<bool(const QSizeF&)>& passes)
{
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        const QSizeF e = extent(mid);
        if (passes(e)) {
            lo = mid;
            loExtent = e;
        } else {
            hi = mid;
        }
    }
    return {lo, loExtent};
}

} // namespace

const QPaintDevice* TextMeasuringDevice()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    // Made once, never changed: only its resolution is read.
    static const QImage device = [] {
        QImage image(8, 8, QImage::Format_RGB32);
        SetTextDeviceResolution(image);
        return image;
    }();
    return &device;
}

void SetTextDeviceResolution(QImage& image)
{
    image.setDotsPerMeterX(kPointDpm);
    image.setDotsPerMeterY(kPointDpm);
}

int TextCellPixels(double height)
{
    if (!(height >= 1))
        return 1;
    if (height >= kMaxTextPixels)
        return kMaxTextPixels;
    return std::max(1, plat::RoundInt(height));
}

QString DrawableText(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (c != u'\r' && c != u'\n')
            result.append(c);
    return result;
}

QFont TdtpSystemTextFont::BaseFont(const QString& name, int style) const
{
    QFont font(name);
    font.setStyleStrategy(
        QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias | QFont::PreferNoShaping));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    font.setBold((style & 1) != 0);
    font.setItalic((style & 2) != 0);
    font.setUnderline((style & 4) != 0);
    font.setStrikeOut((style & 8) != 0);
    return font;
}

QFont TdtpSystemTextFont::Font(const QString& name, int style, int cellPixels)
{
    if (name != FName || style != FStyle) {
        FName = name;
        FStyle = style;
        FCellPerEm = 1;
        // The cell of an em of 1000: (ascent + descent) / em of the face Qt chose.
        if (const QPaintDevice* device = TextMeasuringDevice()) {
            QFont probe = BaseFont(name, style);
            probe.setPointSizeF(1000);
            const QFontMetricsF metrics(probe, device);
            const double ratio = (metrics.ascent() + metrics.descent()) / 1000;
            if (ratio > 0.2 && ratio < 5)
                FCellPerEm = ratio;
        }
    }
    QFont font = BaseFont(name, style);
    font.setPointSizeF(std::clamp(cellPixels, 1, kMaxTextPixels) / FCellPerEm);
    return font;
}

double TdtpSystemTextFont::Advance(const QFont& font, QStringView text)
{
    const QPaintDevice* device = TextMeasuringDevice();
    if (!device || text.isEmpty())
        return 0;
    return QFontMetricsF(font, device).horizontalAdvance(text.toString());
}

std::vector<double> TdtpSystemTextFont::PrefixAdvances(const QFont& font, QStringView text)
{
    std::vector<double> result(std::size_t(text.size()), 0.0);
    const QPaintDevice* device = TextMeasuringDevice();
    if (!device)
        return result;
    const QFontMetricsF metrics(font, device);
    double sum = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // The pair counts at its second half.
            result[std::size_t(i)] = sum;
            sum += metrics.horizontalAdvance(text.mid(i, 2).toString());
            result[std::size_t(++i)] = sum;
            continue;
        }
        if (c != u'\r' && c != u'\n')
            sum += metrics.horizontalAdvance(c);
        result[std::size_t(i)] = sum;
    }
    return result;
}

TTextFit FitTextHeight(const std::function<QSizeF(int)>& extent, int start, double boxWidth, double boxHeight)
{
    int h = std::clamp(start, 1, kMaxTextPixels);
    QSizeF e = extent(h);
    if (Exceeds(e, boxWidth, boxHeight)) {
        while (h > 1 && Exceeds(e, boxWidth, boxHeight)) {
            const double estimate = Proportional(h, e, boxWidth, boxHeight);
            if (h - estimate > kSingleSteps) {
                // Far away: jump to a height just above the estimate when it still exceeds.
                const int probe = std::clamp(int(std::floor(estimate)) + kSingleSteps / 2, 1, h - 1);
                const QSizeF pe = extent(probe);
                if (Exceeds(pe, boxWidth, boxHeight)) {
                    h = probe;
                    e = pe;
                    continue;
                }
                // The fit lies between the probe (fits) and h (exceeds).
                return Bisect(extent, probe, pe, h,
                              [&](const QSizeF& x) { return !Exceeds(x, boxWidth, boxHeight); });
            }
            --h;
            e = extent(h);
        }
        return {h, e};
    }
    if (!Smaller(e, boxWidth, boxHeight))
        return {h, e};
    // Up while still smaller both ways; the last smaller height is the fit.
    while (h < kMaxTextPixels) {
        const double estimate = Proportional(h, e, boxWidth, boxHeight);
        if (estimate - h > kSingleSteps) {
            const int probe = std::clamp(int(std::ceil(estimate)) - kSingleSteps / 2, h + 1, kMaxTextPixels);
            const QSizeF pe = extent(probe);
            if (Smaller(pe, boxWidth, boxHeight)) {
                h = probe;
                e = pe;
                continue;
            }
            return Bisect(extent, h, e, probe,
                          [&](const QSizeF& x) { return Smaller(x, boxWidth, boxHeight); });
        }
        const QSizeF next = extent(h + 1);
        if (!Smaller(next, boxWidth, boxHeight))
            break;
        ++h;
        e = next;
    }
    return {h, e};
}
