/*
 * Turns an uncompressed BMP held in memory into an 8-bit grey one. The header fields are read and
 * checked first, then a new file of header, grey ramp and rows is built beside the source, and
 * dest takes it over at the very end. A TBitmap32 is first written as a BMP in memory and goes the
 * same way.
 */
#include "engine/raster/grey_bitmap.h"

#include "engine/raster/bmp_format.h"
#include "platform/limits.h"

#include <QCursor>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::int64_t kGreyHeaderSize = 14 + 40 + 256 * 4; // 1078

class WaitCursor {
public:
    // Without a GUI application there is no cursor to set. Qt keeps override cursors on a stack,
    // so set and restore must stay paired; the destructor sees to that on early returns too.
    WaitCursor() : FShown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (FShown)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor()
    {
        if (FShown)
            QGuiApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    bool FShown;
};

// Header fields may lie at unaligned addresses, so they are copied rather than read through a cast
// pointer.
std::uint32_t U32(const char* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

std::uint16_t U16(const char* p)
{
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void PutU32(char* p, std::uint32_t v)
{
    std::memcpy(p, &v, 4);
}

void PutU16(char* p, std::uint16_t v)
{
    std::memcpy(p, &v, 2);
}

} // namespace

bool BitmapToGrayscale(const QByteArray& source, QByteArray& dest)
{
    const WaitCursor wait;
    const std::int64_t size = source.size();
    const char* s = source.constData();
    if (size < 54 || s[0] != 'B' || s[1] != 'M' || U32(s + 14) != 40 || U32(s + 30) != 0)
        return false;
    const int bits = U16(s + 28);
    if (bits != 8 && bits != 24 && bits != 32)
        return false;
    const std::int32_t width = std::int32_t(U32(s + 18));
    const std::int32_t height = std::int32_t(U32(s + 22));
    const std::int64_t rows = std::abs(std::int64_t(height)); // top-down sources count too
    if (width < 0 || !plat::PixelCountAllowed(width, rows))
        return false;
    const std::int64_t dataOffset = U32(s + 10);
    // Rows are padded to 4 bytes: 5 pixels of 24 bits take (120 + 31) / 32 * 4 = 16 bytes, and 8
    // bytes in the grey result.
    const std::int64_t sourceStride = (std::int64_t(bits) * width + 31) / 32 * 4;
    if (dataOffset + sourceStride * rows > size)
        return false;

    // Indices past the end of a short palette stay at 0, black.
    std::uint8_t table[256] = {};
    if (bits == 8) // the palette follows the information header, up to where the pixels start
        for (std::int64_t i = 0, at = 54; i < 256 && at + 4 <= std::min(dataOffset, size); ++i, at += 4)
            table[i] = std::uint8_t(
                GreyLevel(std::uint8_t(s[at + 2]), std::uint8_t(s[at + 1]), std::uint8_t(s[at])));

    const std::int64_t stride = (std::int64_t(width) * 8 + 31) / 32 * 4;
    QByteArray grey(qsizetype(kGreyHeaderSize + stride * rows), '\0');
    char* d = grey.data();
    d[0] = 'B';
    d[1] = 'M';
    PutU32(d + 2, std::uint32_t(grey.size()));
    PutU32(d + 10, std::uint32_t(kGreyHeaderSize));
    PutU32(d + 14, 40);
    PutU32(d + 18, std::uint32_t(width));
    // The sign is kept and the rows are copied in file order, so a top-down source stays top-down.
    PutU32(d + 22, std::uint32_t(height));
    PutU16(d + 26, 1);
    PutU16(d + 28, 8);
    PutU32(d + 38, 96);
    PutU32(d + 42, 96);
    for (int i = 0; i < 256; ++i)
        std::memset(d + 54 + 4 * i, i, 3);

    // Source pixels are stored blue first, hence src[2] for red. The grey weights add up to 256,
    // so white gives 255 and the level fits a byte.
    const int step = bits / 8;
    for (std::int64_t k = 0; k < rows; ++k) {
        const auto* src = reinterpret_cast<const std::uint8_t*>(s + dataOffset + k * sourceStride);
        auto* dst = reinterpret_cast<std::uint8_t*>(d + kGreyHeaderSize + k * stride);
        for (std::int32_t x = 0; x < width; ++x, src += step)
            dst[x] = bits == 8 ? table[*src] : std::uint8_t(GreyLevel(src[2], src[1], src[0]));
    }
    dest = std::move(grey);
    return true;
}

bool BitmapToGrayscale(const TBitmap32& source, QByteArray& dest)
{
    plat::MemoryStream bmp;
    TdtpBmpFormat().SaveToStream(bmp, source);
    return BitmapToGrayscale(bmp.Data(), dest);
}
