#pragma once
// System text output for the text shapes: Qt fonts asked for by cell height (ascent + descent) the
// way the shapes think of font sizes, measured and drawn without kerning or shaping so that a
// string's advance is the sum of its characters' advances, with grey antialiasing.
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

class QPaintDevice;

// Largest cell height in pixels text is measured or drawn at.
constexpr int kMaxTextPixels = 10000;

// The device text is measured on (72 dots per inch, so point sizes are pixel sizes); null when
// there is no GUI application, and then nothing is measured or drawn.
const QPaintDevice* TextMeasuringDevice();
// Makes an image 72 dots per inch, like the measuring device.
void SetTextDeviceResolution(class QImage& image);

// A pixel count for a cell height: rounded half to even, at least 1, at most kMaxTextPixels.
int TextCellPixels(double height);

// The text as it is measured and drawn: line breaks inside a single line show as nothing.
QString DrawableText(QStringView text);

// Fonts of one face and style by cell height; remembers the face's cell-to-em ratio.
class TdtpSystemTextFont {
public:
    // The font whose cell is cellPixels high (style bits: bold, italic, underline, strike-out).
    QFont Font(const QString& name, int style, int cellPixels);
    // Advance width in pixels of the text in that font; 0 without measuring device.
    static double Advance(const QFont& font, QStringView text);
    // Advance widths of the text's first 1, 2, ... n characters.
    static std::vector<double> PrefixAdvances(const QFont& font, QStringView text);

private:
    QFont BaseFont(const QString& name, int style) const;

    QString FName;
    int FStyle = -1;
    double FCellPerEm = 1;
};

// The height h (pixels) at which a text fits a box of boxWidth x boxHeight pixels, starting at
// start: when the extent at start exceeds the box in either direction the height goes down one
// pixel at a time until it fits (never below 1); when it is smaller both ways it goes up while it
// stays smaller both ways. Long ways are crossed by estimates from the extents' proportion, landing
// on the same height for extents that grow with the height. extent(h) gives the width and height.
struct TTextFit {
    int Height = 1;
    QSizeF Extent;
};
TTextFit FitTextHeight(const std::function<QSizeF(int)>& extent, int start, double boxWidth,
                       double boxHeight);
