/*
 * Makes a one-image icon file out of a bitmap. BitmapToIcon fits the design into the size asked
 * for and makes one colour transparent; SaveIconToStream then writes the directory, the bitmap
 * header, the colour rows and the mask from that picture. Sizes are worked out up front, so what
 * is written must match them byte for byte.
 */
#include "engine/raster/ico_format.h"

#include "engine/raster/raster_save_settings.h"
#include "platform/binary_io.h"
#include "platform/resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kMaxIconSize = 256;
constexpr TColor32 kColourMask = 0x00FFFFFFu;

} // namespace

TBitmap32 BitmapToIcon(const TBitmap32& source)
{
    // 0 until an export sets the size.
    const int w = std::clamp(IconWidth(), 1, kMaxIconSize);
    const int h = std::clamp(IconHeight(), 1, kMaxIconSize);
    TBitmap32 icon(w, h);
    if (source.Empty())
        return icon; // nothing to show: all transparent
    // The design keeps its proportions, centred; what it leaves of the square stays transparent.
    const double scale = std::min(double(w) / source.Width(), double(h) / source.Height());
    // A 200 x 100 design in a 32 x 32 icon has scale 0.16 and becomes 32 x 16, 8 rows from the
    // top. The lower clamp keeps a very flat design at least one pixel high.
    const int fitW = std::clamp(int(std::nearbyint(source.Width() * scale)), 1, w);
    const int fitH = std::clamp(int(std::nearbyint(source.Height() * scale)), 1, h);
    TBitmap32 fitted(fitW, fitH);
    // Averaging keeps thin strokes and small texts that single samples would miss.
    plat::Resample(fitted, fitted.BoundsRect(), source, source.BoundsRect(), plat::kFilterDraft, false);
    // Taken from source, not from the resampled copy, where the corner may be a mix. Only exact
    // matches become transparent below, so blended edge pixels end up opaque.
    const TColor32 transparent = source.Pixel(0, source.Height() - 1) & kColourMask;
    TColor32* bits = fitted.Bits();
    std::for_each(bits, bits + fitted.PixelCount(),
                  [transparent](TColor32& c) { c = (c & kColourMask) == transparent ? 0 : c | 0xFF000000u; });
    const int left = (w - fitW) / 2, top = (h - fitH) / 2;
    for (int y = 0; y < fitH; ++y)
        std::copy_n(fitted.ScanLine(y), fitW, icon.ScanLine(top + y) + left);
    return icon;
}

void SaveIconToStream(plat::Stream& stream, const TBitmap32& source)
{
    const TBitmap32 icon = BitmapToIcon(source);
    const int w = icon.Width(), h = icon.Height();
    const std::uint32_t colourBytes = std::uint32_t(w) * h * 4;
    const std::uint32_t maskStride = std::uint32_t(w + 31) / 32 * 4;
    // For 32 x 32 pixels this is 40 + 4096 + 4 * 32 = 4264.
    const std::uint32_t imageBytes = 40 + colourBytes + maskStride * h;

    plat::BinaryWriter out(stream);
    out.WriteUInt16(0); // icon directory
    out.WriteUInt16(1); // of icons
    out.WriteUInt16(1); // one image
    // A byte cannot hold 256; the format writes 0 for it.
    out.WriteUInt8(std::uint8_t(w == kMaxIconSize ? 0 : w));
    out.WriteUInt8(std::uint8_t(h == kMaxIconSize ? 0 : h));
    out.WriteUInt8(0); // no palette
    out.WriteUInt8(0);
    out.WriteUInt16(1);  // planes
    out.WriteUInt16(32); // bits per pixel
    out.WriteUInt32(imageBytes);
    // The image starts right after the 6-byte directory header and its one 16-byte entry.
    out.WriteUInt32(6 + 16);

    out.WriteUInt32(40);
    out.WriteInt32(w);
    out.WriteInt32(2 * h); // colours and mask
    out.WriteUInt16(1);
    out.WriteUInt16(32);
    out.WriteUInt32(0);
    out.WriteUInt32(colourBytes + maskStride * h);
    for (int i = 0; i < 4; ++i)
        out.WriteUInt32(0);
    // Icon bitmaps are stored bottom row first, the mask likewise.
    for (int y = h - 1; y >= 0; --y)
        out.WriteRaw(icon.ScanLine(y), std::int64_t(w) * 4);
    std::vector<std::uint8_t> mask(maskStride);
    for (int y = h - 1; y >= 0; --y) {
        std::fill(mask.begin(), mask.end(), 0);
        const TColor32* row = icon.ScanLine(y);
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
        for (int x = 0; x < w; ++x)
            if (plat::AlphaOf(row[x]) == 0)
                mask[x / 8] |= std::uint8_t(0x80 >> (x % 8));
        out.WriteRaw(mask.data(), maskStride);
    }
}

void TdtpRasterIco::SaveToStream(plat::Stream& stream, const TBitmap32& bitmap)
{
    SaveIconToStream(stream, bitmap);
}

void RegisterIcoFormat()
{
    RegisterRasterClass(RasterClassOf<TdtpRasterIco>(), QStringLiteral("Ico Files"), QStringLiteral(".ico;"),
                        79);
}
