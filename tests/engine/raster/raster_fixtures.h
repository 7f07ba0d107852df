#pragma once
// Picture files built byte by byte for the codec tests: layouts our own writers never produce
// (palettes, bit fields, interlacing, frames off the screen) and hostile headers.
#include "platform/bitmap32.h"
#include "platform/exception.h"
#include "platform/stream.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace rastertest {

struct BmpLayout {
    int HeaderSize = 40; // 12 (core), 40, 56, 108, 124
    std::int32_t Width = 0;
    std::int32_t Height = 0; // negative: top-down
    int BitCount = 24;
    std::uint32_t Compression = 0;
    std::vector<std::uint32_t> Masks{}; // after a 40-byte header, or inside a larger one
    std::vector<TColor32> Palette{};    // written as B, G, R(, 0)
    std::uint32_t ColorsUsed = 0;
    QByteArray PixelData{}; // exactly as stored in the file
};
QByteArray BuildBmp(const BmpLayout& layout);

struct PngLayout {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    int BitDepth = 8;
    int ColorType = 6; // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    bool Interlace = false;
    QByteArray Palette{};      // PLTE contents
    QByteArray Transparency{}; // tRNS contents
    // Samples, channel by channel, pixel by pixel, rows from the top.
    std::vector<std::uint16_t> Samples{};
};
QByteArray BuildPng(const PngLayout& layout);
// A PNG chunk with its length and check sum.
QByteArray PngChunk(const char* type, const QByteArray& data);

struct GifFrameLayout {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool Interlace = false;
    std::vector<std::uint8_t> Indices{}; // rows from the top
    std::vector<TColor32> LocalMap{};    // power-of-two size, or empty
    // A graphic control extension when any of these is set.
    int Transparent = -1;
    int Delay = 0;    // hundredths of a second
    int Disposal = 0; // 0-3
};
QByteArray BuildGif(int screenWidth, int screenHeight, const std::vector<TColor32>& globalMap,
                    const std::vector<GifFrameLayout>& frames);

// Whether the first image of a GIF carries a graphic control extension, and its colour map size.
struct GifFacts {
    bool HasControlExtension = false;
    int TransparentIndex = -1;
    int MapSize = 0;
    std::vector<TColor32> Map{};
};
GifFacts InspectGif(const QByteArray& gif);

// JPEG layouts our writer does not produce: a progressive grey picture (a horizontal ramp,
// x * 10) and an Adobe CMYK one (stored inverted, as Adobe writes it) of one flat colour.
QByteArray MakeProgressiveGreyJpeg(int width, int height);
QByteArray MakeAdobeCmykJpeg(int width, int height, const std::uint8_t cmyk[4]);

// Flat areas, gradients and a few shapes, with a transparent margin when wanted.
TBitmap32 MakeDesign(int width, int height, bool transparentBackground);

QByteArray Encode(const char* format, const TBitmap32& bitmap);
TBitmap32 Decode(const char* format, const QByteArray& data, QPoint maxSize = QPoint(4000, 4000));

// Whole files; WriteFile raises when it cannot write, ReadFile gives nothing for a missing file.
void WriteFile(const QString& path, const QByteArray& data);
QByteArray ReadFile(const QString& path);

// The message of the ERasterError that f raises; "<no ERasterError>" when it raises none.
template <class F> QString RasterErrorOf(F f)
{
    try {
        f();
    } catch (const ERasterError& e) {
        return e.Message();
    }
    return QStringLiteral("<no ERasterError>");
}

// Designs for round trips: one pixel, odd sizes, a transparent margin.
struct NamedBitmap {
    const char* What;
    TBitmap32 Bitmap;
};
std::vector<NamedBitmap> RoundTripDesigns();
// For formats without alpha: loaded holds original's colours, every pixel opaque.
void ExpectOpaqueCopy(const TBitmap32& loaded, const TBitmap32& original, const std::string& what);

} // namespace rastertest
