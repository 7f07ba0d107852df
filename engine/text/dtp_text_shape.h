#pragma once
// Text drawn with the system's text output into the shape's render bitmap: white antialiased text
// on black whose grey level becomes the alpha of FontColor. Each span's text is fitted into the
// span's measured box at the render resolution, so that it occupies the same box at every scale.
#include "engine/text/dtp_system_text.h"
#include "engine/text/dtp_text_base_shape.h"

// Pixels per millimetre of the measuring scale (300 dots per inch).
constexpr double kTextMeasureDpm = 11.8110236220472440945;

class TdtpTextShape : public TdtpTextBaseShape {
public:
    TdtpTextShape();

    static QString StaticClassName() { return QStringLiteral("TdtpTextShape"); }
    QString ClassName() const override { return StaticClassName(); }

    void Paint(TBitmap32& bitmap, const TdtpRenderInfo& info) override;
    void PrepareMeasure() override;
    QSizeF MeasureText(int charPos, int charCount) override;
    void PrepareSpanMeasure(double scale) override;
    std::vector<double> MeasureSpanChars(const TdtpTextSpan& span, double scale) override;

    // The span's text fitted at scale (pixels per mm) from the cell height start: the fitted cell
    // height, and the horizontal offset in mm inside the span for the alignment.
    struct TSpanFit {
        int Height = 1;
        double Offset = 0;
        double TextWidth = 0; // pixels
    };
    TSpanFit FitSpan(const TdtpTextSpan& span, double scale, int start);

protected:
    void PrepareLineWidths(int start, int end) override;
    double SpanWidth(int start, int end) override;

private:
    QFont FontAt(int cellPixels) { return FSystemFont.Font(GetFontName(), GetFontStyle(), cellPixels); }

    TdtpSystemTextFont FSystemFont;
    QFont FMeasureFont;
    int FMeasureCell = 1;
    int FSpanCell = 1;
    // Advances (pixels at the measuring scale) of the prefixes of the line being wrapped.
    std::vector<double> FLinePrefix;
    int FLineStart = 0;
};
