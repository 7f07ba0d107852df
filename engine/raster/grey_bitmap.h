#pragma once
// Greyscale export: a Windows bitmap re-encoded as an 8-bit grey bitmap with a grey ramp palette.
#include "platform/bitmap32.h"

#include <QByteArray>

// Grey level of a colour: (77 R + 151 G + 28 B) div 256.
constexpr int GreyLevel(int red, int green, int blue)
{
    return (77 * red + 151 * green + 28 * blue) / 256;
}

// source: a BMP file of 8, 24 or 32 bits per pixel, uncompressed, with a 40-byte information header.
// Replaces dest with the grey BMP and returns true; returns false and leaves dest alone for any
// other source (other depths, compressed, another header, truncated). Rows keep the source's order
// and the height its sign. Shows the wait cursor while it runs.
bool BitmapToGrayscale(const QByteArray& source, QByteArray& dest);
// The same for a bitmap, written as a BMP first.
bool BitmapToGrayscale(const TBitmap32& source, QByteArray& dest);
