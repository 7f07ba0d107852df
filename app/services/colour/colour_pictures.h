#pragma once
// Pictures of the colour pages, painted without widgets: the gradients of the picker's saturation and
// brightness tabs, its spectrum, the two colour charts and the strips of the HSV page. All are opaque
// Format_RGB32 images.
#include "platform/color.h"

#include <QImage>
#include <QRect>

namespace svc {

// An opaque picture of the size, filled with the colour.
QImage NewPicture(int width, int height, TColor color = 0);
// The pixel's colour (0x00BBGGRR); black outside the picture.
TColor PictureColor(const QImage& picture, int x, int y);
void FillPicture(QImage& picture, const QRect& rect, TColor color);

// Upper half from top to middle, lower half from middle to bottom, each in 256 full-width bands.
void GradFill3Colors(TColor top, TColor middle, TColor bottom, QImage& picture);

// The picker's "Color" tab: hues across, white at the top through the full colours to black below.
QImage CreateSpectrumPicture(int width, int height);

// Patch i (0..23) of the chart: a 6 x 4 layout of 40-unit patches 45 units apart on a 275 x 185 grid.
QRect GretagPatchRect(int index, int width, int height);
QImage CreateGretagPicture(int width, int height);
// Cells of width div 25 by height div 19, each outlined in black, on black.
QImage CreateNamedPicture(int width, int height);

// Column i of a channel strip (channel 0 red, 1 green, 2 blue) holds 3 x i in that channel.
void PaintChannelStrip(QImage& strip, int channel);
// Column i holds HSVToRGBTriple(300 x i / 55, S, V).
void PaintHueStrip(QImage& strip, int saturation, int value);
// Column i holds HSVToRGBTriple(H, 3 x i, V).
void PaintSaturationStrip(QImage& strip, int hue, int value);
// Column i holds HSVToRGBTriple(H, S, 4 x i).
void PaintValueStrip(QImage& strip, int hue, int saturation);

} // namespace svc
