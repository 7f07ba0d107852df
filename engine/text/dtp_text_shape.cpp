/*
 * Measures and draws text with system fonts. Layout widths are taken at the fixed resolution
 * kTextMeasureDpm, while painting and caret geometry fit each line's font height to its measured
 * box at the current scale. PrepareMeasure must come before MeasureText and PrepareLineWidths, and
 * PrepareSpanMeasure before MeasureSpanChars, because they leave the cell size or font in members.
 * Paint turns the drawn text into alpha over a constant font colour.
 */
#include "engine/text/dtp_text_shape.h"

#include <QImage>
#include <QPainter>
#include <cmath>

TdtpTextShape::TdtpTextShape()
{
    SetForceTransformedRender(true);
    // Layout calls the virtual MeasureText, which is pure in the base, so the base constructor
    // could not do this.
    UpdateLayout();
}

void TdtpTextShape::PrepareMeasure()
{
    FMeasureCell = TextCellPixels(GetFontHeight() * kTextMeasureDpm);
    FMeasureFont = FontAt(FMeasureCell);
}

QSizeF TdtpTextShape::MeasureText(int charPos, int charCount)
{
    // Zero characters measure as a single W, so the width returned is not zero.
    const QString text =
        charCount == 0 ? QStringLiteral("W") : DrawableText(SpanText({this, charPos, charCount}));
    const double width = TdtpSystemTextFont::Advance(FMeasureFont, text);
    return {width / kTextMeasureDpm, FMeasureCell / kTextMeasureDpm};
}

void TdtpTextShape::PrepareLineWidths(int start, int end)
{
    FLineStart = start;
    // The leading 0 makes entry k the width of the first k characters. Advances of 5, 7 and 6
    // pixels give 0, 5, 12, 18, so the last two characters measure 18 - 5 = 13.
    FLinePrefix.assign(1, 0.0);
    const std::vector<double> prefix =
        TdtpSystemTextFont::PrefixAdvances(FMeasureFont, QStringView(Text()).mid(start, end - start));
    FLinePrefix.insert(FLinePrefix.end(), prefix.begin(), prefix.end());
}

double TdtpTextShape::SpanWidth(int start, int end)
{
    const std::int64_t a = std::int64_t(start) - FLineStart, b = std::int64_t(end) - FLineStart;
    // A piece outside the prepared line has no prefix entries and is measured by the base through
    // MeasureText.
    if (a < 0 || b < a || b >= std::int64_t(FLinePrefix.size()))
        return TdtpTextBaseShape::SpanWidth(start, end);
    return (FLinePrefix[std::size_t(b)] - FLinePrefix[std::size_t(a)]) / kTextMeasureDpm;
}

TdtpTextShape::TSpanFit TdtpTextShape::FitSpan(const TdtpTextSpan& span, double scale, int start)
{
    const QString text = DrawableText(SpanText(span));
    const double boxWidth = double(span.Width) * scale;
    const double boxHeight = double(span.Height) * scale;
    const TTextFit fit =
        FitTextHeight([&](int h) { return QSizeF(TdtpSystemTextFont::Advance(FontAt(h), text), double(h)); },
                      start, boxWidth, boxHeight);
    TSpanFit result;
    result.Height = fit.Height;
    result.TextWidth = fit.Extent.width();
    // The spare width is in pixels and is divided by scale to give millimetres. A 400 pixel box
    // with 380 pixel text at scale 10 gives an offset of 2 when right-aligned and 1 when centred.
    // Text wider than its box gives a negative offset.
    if (Alignment() == taRightJustify)
        result.Offset = (boxWidth - result.TextWidth) / scale;
    else if (Alignment() == taCenter)
        result.Offset = (boxWidth - result.TextWidth) / scale / 2;
    return result;
}

void TdtpTextShape::PrepareSpanMeasure(double scale)
{
    FSpanCell = TextCellPixels(GetFontHeight() * scale);
}

std::vector<double> TdtpTextShape::MeasureSpanChars(const TdtpTextSpan& span, double scale)
{
    // Written as a negation so that NaN is rejected too; the empty result means not measurable.
    if (!(scale > 0) || !std::isfinite(scale))
        return {};
    const TSpanFit fit = FitSpan(span, scale, FSpanCell);
    const std::vector<double> prefix = TdtpSystemTextFont::PrefixAdvances(FontAt(fit.Height), SpanText(span));
    // The first entry is the x before the first character. With offset 1, scale 10 and prefixes 50
    // and 120, the result is 1, 6, 13.
    std::vector<double> xs(prefix.size() + 1, fit.Offset);
    for (std::size_t k = 0; k < prefix.size(); ++k)
        xs[k + 1] = prefix[k] / scale + fit.Offset;
    return xs;
}

void TdtpTextShape::Paint(TBitmap32& bitmap, const TdtpRenderInfo& info)
{
    // Cleared first, so every early return leaves a fully transparent bitmap.
    bitmap.Clear(0);
    if (bitmap.Empty() || !TextMeasuringDevice())
        return;
    const plat::RasterMatrix& m = RenderMapping();
    double scale = std::hypot(m.a, m.b);
    if (!(scale > 0) || !std::isfinite(scale))
        scale = info.Dpm;
    if (!(scale > 0) || !std::isfinite(scale))
        return;

    // White on opaque black: the blue byte is the text's coverage.
    QImage canvas(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    if (canvas.isNull())
        return;
    canvas.fill(0xFF000000u);
    SetTextDeviceResolution(canvas);
    {
        // The enclosing block destroys the painter before the canvas pixels are read.
        QPainter painter(&canvas);
        painter.setPen(Qt::white);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        int height = TextCellPixels(GetFontHeight() * scale);
        for (int i = 0; i < SpanCount(); ++i) {
            const TdtpTextSpan& span = Spans(i);
            const QString text = DrawableText(SpanText(span));
            if (text.isEmpty())
                continue;
            const TSpanFit fit = FitSpan(span, scale, height);
            // The height fitted for this line is where the search for the next one starts.
            height = fit.Height;
            const double left = double(span.XOffset) + fit.Offset, top = span.YOffset;
            const plat::PointD a = m.Map({left, top});
            const plat::PointD b = m.Map({left + span.Width, top + double(span.Height)});
            // The mapping may flip an axis, so the corners are put in order before the validity
            // test, which would otherwise reject the rectangle.
            const QRectF rect = QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)).normalized();
            if (!rect.isValid() || !(std::abs(rect.left()) < 1e9 && std::abs(rect.top()) < 1e9))
                continue;
            painter.setFont(FontAt(height));
            painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
        }
    }
    // Coverage becomes the alpha byte and the colour stays unscaled: coverage 0x80 with colour
    // 0x112233 gives 0x80112233. Untouched pixels keep the colour with alpha 0.
    const TColor32 rgb = plat::Color32(GetFontColor()) & 0x00FFFFFFu;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const auto* source = reinterpret_cast<const std::uint32_t*>(canvas.constScanLine(y));
        TColor32* target = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x)
            target[x] = ((source[x] & 0xFFu) << 24) | rgb;
    }
}
