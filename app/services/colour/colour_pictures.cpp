/*
 * Paints palette images as 32-bit pixels, turning TColor and TRGBTriple values into QRgb through
 * the two ToRgb overloads. The charts and the spectrum start from NewPicture, while the gradient
 * and the strips paint into an image the caller supplies. PaintStrip colours row 0 through a
 * per-column function and copies it downwards; chart cells go through the clipping FillPicture.
 */
#include "app/services/colour/colour_pictures.h"

#include "app/services/colour/colour_conversions.h"
#include "app/services/colour/colour_tables.h"
#include "platform/limits.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cstdint>

namespace svc {

namespace {

QRgb ToRgb(TColor color)
{
    const TColor rgb = plat::ColorToRGB(color);
    return qRgb(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QRgb ToRgb(TRGBTriple pixel)
{
    return qRgb(pixel.Red, pixel.Green, pixel.Blue);
}

// Every row of the strip repeats the first one.
template <typename ColumnColor> void PaintStrip(QImage& strip, ColumnColor columnColor)
{
    if (strip.isNull())
        return;
    // The first scanLine call detaches an image shared with others, so first stays valid while
    // later rows are fetched.
    auto* first = reinterpret_cast<QRgb*>(strip.scanLine(0));
    for (int x = 0; x < strip.width(); ++x)
        first[x] = ToRgb(columnColor(x));
    for (int y = 1; y < strip.height(); ++y)
        std::copy_n(first, strip.width(), reinterpret_cast<QRgb*>(strip.scanLine(y)));
}

// The colour i/255 of the way from a to b, each channel rounded.
QRgb Blend(TColor a, TColor b, int i)
{
    // i runs 0..255 and both ends are exact: from 100 to 200, i 51 gives 120.
    const QRgb from = ToRgb(a), to = ToRgb(b);
    auto channel = [i](int first, int second) {
        return plat::RoundInt(first + (second - first) * i / 255.0);
    };
    return qRgb(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)),
                channel(qBlue(from), qBlue(to)));
}

void FillRows(QImage& picture, int top, int bottom, QRgb rgb)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, picture.height());
    for (int y = top; y < bottom; ++y)
        std::fill_n(reinterpret_cast<QRgb*>(picture.scanLine(y)), picture.width(), rgb);
}

} // namespace

QImage NewPicture(int width, int height, TColor color)
{
    plat::CheckPixelCount(width, height);
    QImage picture(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    picture.fill(ToRgb(color));
    return picture;
}

TColor PictureColor(const QImage& picture, int x, int y)
{
    if (!picture.valid(x, y))
        return 0;
    const QRgb rgb = picture.pixel(x, y);
    return TColor(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16);
}

void FillPicture(QImage& picture, const QRect& rect, TColor color)
{
    // bottom() is the last row itself, hence <=; a rectangle wholly outside clips to an empty one
    // and the loop does not run.
    const QRect clipped = rect & picture.rect();
    const QRgb rgb = ToRgb(color);
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(picture.scanLine(y)) + clipped.left(), clipped.width(), rgb);
}

void GradFill3Colors(TColor top, TColor middle, TColor bottom, QImage& picture)
{
    const int half = picture.height() / 2;
    for (int i = 0; i < 256; ++i) {
        // A band starts where the one before ended, so rounding leaves neither gap nor overlap.
        // With half 128, band 0 is 0..0 and empty, band 1 is 0..1 and paints row 0.
        const int from = plat::RoundInt(double(half) * i / 256);
        const int to = plat::RoundInt(double(half) * (i + 1) / 256);
        FillRows(picture, from, to, Blend(top, middle, i));
        FillRows(picture, half + from, half + to, Blend(middle, bottom, i));
    }
}

QImage CreateSpectrumPicture(int width, int height)
{
    QImage picture = NewPicture(width, height);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        // A single row takes lightness 0.5, avoiding a division by 0; with 101 rows, row 50 gets
        // 0.5.
        const double lightness = height > 1 ? 1.0 - double(y) / (height - 1) : 0.5;
        for (int x = 0; x < width; ++x)
            line[x] = ToRgb(HSLToRGB(double(x) / width, 1.0, lightness));
    }
    return picture;
}

QRect GretagPatchRect(int index, int width, int height)
{
    // Multiplying before dividing keeps the patches proportional in integers. At 275 x 185, index
    // 7 is column 1, row 1: left 50, top 50, 40 x 40.
    const int left = width * (index % kGretagColumns * 45 + 5) / 275;
    const int top = height * (index / kGretagColumns * 45 + 5) / 185;
    return QRect(left, top, width * 40 / 275, height * 40 / 185);
}

QImage CreateGretagPicture(int width, int height)
{
    QImage picture = NewPicture(width, height, 0);
    const auto patches = GretagMacbethColors();
    for (int i = 0; i < int(patches.size()); ++i)
        FillPicture(picture, GretagPatchRect(i, width, height), patches[i].Color);
    return picture;
}

QImage CreateNamedPicture(int width, int height)
{
    QImage picture = NewPicture(width, height, 0);
    // Remainders of the divisions stay black at the right and bottom. At 250 x 190 cells are 10 x
    // 10, and entry 26 fills 8 x 8 pixels from (11,11).
    const int cw = width / kNamedColumns, ch = height / kNamedRows;
    const auto entries = NamedColors();
    for (int i = 0; i < int(entries.size()); ++i) {
        const QRect cell(cw * (i % kNamedColumns), ch * (i / kNamedColumns), cw, ch);
        // The black outline is the background left around the inside.
        FillPicture(picture, cell.adjusted(1, 1, -1, -1), entries[i].Color);
    }
    return picture;
}

void PaintChannelStrip(QImage& strip, int channel)
{
    PaintStrip(strip, [channel](int i) {
        // The channel is full from column 85 on; without the limit, higher columns would spill
        // into the next byte.
        const int v = std::min(3 * i, 255);
        return TColor(v << (8 * std::clamp(channel, 0, 2)));
    });
}

void PaintHueStrip(QImage& strip, int saturation, int value)
{
    // 55 columns span 300 degrees, so column 11 is hue 60; past column 66 the hue wraps.
    PaintStrip(strip,
               [&](int i) { return HSVToRGBTriple(plat::RoundInt(300.0 * i / 55), saturation, value); });
}

void PaintSaturationStrip(QImage& strip, int hue, int value)
{
    PaintStrip(strip, [&](int i) { return HSVToRGBTriple(hue, 3 * i, value); });
}

void PaintValueStrip(QImage& strip, int hue, int saturation)
{
    PaintStrip(strip, [&](int i) { return HSVToRGBTriple(hue, saturation, 4 * i); });
}

} // namespace svc
