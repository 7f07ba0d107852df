/*
 * Reads Windows bitmaps, uncompressed, with bit fields or run-length coded, into a TBitmap32, and
 * writes uncompressed 32-bit and 24-bit ones. Loading follows the file's order: file header, info
 * header with its masks, palette, then the pixels through ReadRows or ReadRle, with BmpInfo
 * carrying the header values along. Size and format are checked before the palette and pixels are
 * read. The picture is decoded into a local bitmap and handed over at the end, so a file that
 * fails leaves the caller's bitmap untouched. Both writers share WriteBmpHeaders and store the
 * bottom row first.
 */
#include "engine/raster/bmp_format.h"

#include "engine/raster/raster_support.h"
#include "platform/binary_io.h"
#include "platform/exception.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

static_assert(std::endian::native == std::endian::little, "pixel rows are written as stored in memory");

namespace {

enum : std::uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitFields = 3, kBiAlphaBitFields = 6 };
constexpr TColor32 kOpaqueBlack = 0xFF000000u;

[[noreturn]] void Invalid(const QString& why)
{
    throw ERasterError(QStringLiteral("Invalid bitmap: %1").arg(why));
}

// A short read throws, so callers can use the whole buffer without checking a count.
void ReadExact(plat::Stream& stream, void* buffer, std::int64_t count)
{
    if (stream.Read(buffer, count) != count)
        Invalid(QStringLiteral("the file is truncated"));
}

std::uint16_t U16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

std::uint32_t U32(const std::uint8_t* p)
{
    // Each byte is widened to unsigned before the shift; as an int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Width and Height are 64 bits wide so that the row size arithmetic does not overflow.
// ReadInfoHeader stores the height without its sign and keeps the direction in TopDown. A mask of
// 0 means the channel is absent.
struct BmpInfo {
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    bool TopDown = false;
    int BitCount = 0;
    std::uint32_t Compression = kBiRgb;
    std::array<std::uint32_t, 4> Masks{}; // red, green, blue, alpha
    // Set for the 12-byte header, whose palette entries take three bytes instead of four.
    bool Core = false;
    std::uint32_t ColorsUsed = 0;
};

BmpInfo ReadInfoHeader(plat::Stream& stream)
{
    std::uint8_t sizeBytes[4];
    ReadExact(stream, sizeBytes, 4);
    const std::uint32_t headerSize = U32(sizeBytes);
    BmpInfo info;
    // Indexed by offsets within the header, which is why reading starts at h + 4, after the size
    // field. Bytes that are not read stay zero.
    std::array<std::uint8_t, 124> h{};
    // The oldest header has unsigned 16-bit sides and no compression field, so the defaults of
    // BmpInfo, bottom-up and uncompressed, stand.
    if (headerSize == 12) {
        ReadExact(stream, h.data() + 4, 8);
        info.Core = true;
        info.Width = U16(h.data() + 4);
        info.Height = U16(h.data() + 6);
        info.BitCount = U16(h.data() + 10);
        return info;
    }
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 64 && headerSize != 108 &&
        headerSize != 124)
        Invalid(QStringLiteral("unsupported header size %1").arg(headerSize));
    ReadExact(stream, h.data() + 4, headerSize - 4);
    info.Width = std::int32_t(U32(h.data() + 4));
    const std::int32_t height = std::int32_t(U32(h.data() + 8));
    info.TopDown = height < 0;
    // Widened before the sign is changed, because -2147483648 has no positive counterpart in 32
    // bits.
    info.Height = info.TopDown ? -std::int64_t(height) : height;
    info.BitCount = U16(h.data() + 14);
    info.Compression = U32(h.data() + 16);
    info.ColorsUsed = U32(h.data() + 32);
    // The 64-byte OS/2 header gives compression codes above 2 other meanings, so they must not be
    // taken for bit fields.
    if (headerSize == 64 && info.Compression > kBiRle4)
        Invalid(QStringLiteral("unsupported compression %1").arg(info.Compression));
    const bool bitFields = info.Compression == kBiBitFields || info.Compression == kBiAlphaBitFields;
    // After a 40-byte header the masks follow as 12 or 16 extra bytes. They have to be consumed
    // here, or the palette would be read from the wrong place.
    if (bitFields && headerSize == 40) {
        const int count = info.Compression == kBiAlphaBitFields ? 4 : 3;
        ReadExact(stream, h.data() + 40, 4 * count);
        for (int i = 0; i < count; ++i)
            info.Masks[i] = U32(h.data() + 40 + 4 * i);
    } else if (headerSize >= 52 && headerSize != 64) {
        for (int i = 0; i < (headerSize >= 56 ? 4 : 3); ++i)
            info.Masks[i] = U32(h.data() + 40 + 4 * i);
    }
    return info;
}

std::vector<TColor32> ReadPalette(plat::Stream& stream, const BmpInfo& info)
{
    if (info.BitCount > 8)
        return {};
    const std::uint32_t maxColors = 1u << info.BitCount;
    const int entrySize = info.Core ? 3 : 4;
    // Some writers declare more entries than the pixels can index: those past the first ones are
    // skipped, as long as the file holds them all.
    if (info.ColorsUsed > maxColors && std::int64_t(info.ColorsUsed) * entrySize > stream.Remaining())
        Invalid(QStringLiteral("%1 palette entries").arg(info.ColorsUsed));
    // A count of 0 means a full palette: 16 colours at 4 bits, 256 at 8.
    const std::uint32_t count = info.ColorsUsed ? std::min(info.ColorsUsed, maxColors) : maxColors;
    std::vector<std::uint8_t> raw(std::size_t(count) * entrySize);
    ReadExact(stream, raw.data(), std::int64_t(raw.size()));
    // Steps over the surplus so that the pixels are found even when the file gives no data offset.
    // An 8-bit file declaring 300 entries has 256 read and 44 * 4 = 176 bytes skipped.
    if (info.ColorsUsed > count)
        stream.SetPosition(stream.Position() + std::int64_t(info.ColorsUsed - count) * entrySize);
    std::vector<TColor32> palette(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* e = raw.data() + std::size_t(i) * entrySize;
        // Entries are stored blue, green, red; a fourth byte, if there is one, is not used.
        palette[i] = plat::MakeColor32(e[2], e[1], e[0]);
    }
    return palette;
}

// A palette may be shorter than the pixel values allow; an index beyond it becomes opaque black
// rather than a read past the end.
TColor32 PaletteColor(const std::vector<TColor32>& palette, unsigned index)
{
    return index < palette.size() ? palette[index] : kOpaqueBlack;
}

// Uncompressed rows. Returns true when the pixels carry alpha of their own.
bool ReadRows(plat::Stream& stream, const BmpInfo& info, const std::vector<TColor32>& palette, TBitmap32& bmp)
{
    const std::int64_t width = info.Width, height = info.Height;
    const int bpp = info.BitCount;
    // rowBytes is what the pixels need and stride is the row padded to four bytes: 5 pixels of 24
    // bits need 15 bytes and occupy 16.
    const std::int64_t rowBytes = (width * bpp + 7) / 8;
    const std::int64_t stride = (width * bpp + 31) / 32 * 4;

    std::array<std::uint32_t, 4> masks = info.Masks;
    const bool bitFields = info.Compression == kBiBitFields || info.Compression == kBiAlphaBitFields;
    // Without bit fields, 16-bit pixels have five bits for each colour and no alpha.
    if (!bitFields && bpp == 16)
        masks = {0x7C00, 0x03E0, 0x001F, 0};
    // The top byte is taken as alpha for now; LoadFromStream makes the picture opaque if that byte
    // is zero throughout.
    if (!bitFields && bpp == 32)
        masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    if (bitFields && masks[0] == 0 && masks[1] == 0 && masks[2] == 0)
        Invalid(QStringLiteral("no colour masks"));
    const raster::MaskChannel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    const bool hasAlpha = masks[3] != 0;

    std::vector<std::uint8_t> row(static_cast<std::size_t>(stride));
    for (std::int64_t i = 0; i < height; ++i) {
        // The last row is read without its padding, in step with the length check in
        // LoadFromStream that allows the padding to be missing.
        ReadExact(stream, row.data(), i + 1 < height ? stride : rowBytes);
        TColor32* dst = bmp.ScanLine(int(info.TopDown ? i : height - 1 - i));
        const std::uint8_t* src = row.data();
        switch (bpp) {
        case 1:
        case 4:
        case 8: {
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 is shifted by 4 and x
            // = 1 by 0; at 1 bit, x = 0 is shifted by 7.
            const unsigned perByte = 8 / bpp, mask = (1u << bpp) - 1;
            for (std::int64_t x = 0; x < width; ++x) {
                const unsigned shift = unsigned(8 - bpp - (x % perByte) * bpp);
                dst[x] = PaletteColor(palette, (src[x / perByte] >> shift) & mask);
            }
            break;
        }
        case 24:
            for (std::int64_t x = 0; x < width; ++x, src += 3)
                dst[x] = plat::MakeColor32(src[2], src[1], src[0]);
            break;
        case 16:
        case 32:
            for (std::int64_t x = 0; x < width; ++x) {
                const std::uint32_t v = bpp == 16 ? U16(src + 2 * x) : U32(src + 4 * x);
                dst[x] =
                    plat::MakeColor32(red.Get(v), green.Get(v), blue.Get(v), hasAlpha ? alpha.Get(v) : 255);
            }
            break;
        }
    }
    return hasAlpha;
}

// Works through pairs of bytes: a nonzero count repeats the second byte, a zero count makes it a
// command. Rows are counted from the bottom, which fits because LoadFromStream refuses run-length
// files stored top-down.
void ReadRle(plat::Stream& stream, const BmpInfo& info, const std::vector<TColor32>& palette, TBitmap32& bmp)
{
    const std::int64_t width = info.Width, height = info.Height;
    const bool rle4 = info.Compression == kBiRle4;
    // Absolute runs cost at most a byte a pixel plus their headers and padding.
    const std::int64_t limit = std::min(stream.Remaining(), 2 * width * height + 4 * height + 16);
    std::vector<std::uint8_t> data(static_cast<std::size_t>(limit));
    ReadExact(stream, data.data(), limit);

    std::int64_t x = 0, row = 0, p = 0;
    const std::int64_t n = limit;
    // The position can lie outside the picture after a delta, so it is tested before the pixel is
    // set.
    auto put = [&](unsigned index) {
        if (x < width && row < height)
            bmp.SetPixel(int(x), int(height - 1 - row), PaletteColor(palette, index));
        ++x;
    };
    while (row < height && p + 1 < n) {
        const unsigned count = data[p], value = data[p + 1];
        p += 2;
        if (count > 0) {
            // A 4-bit run alternates between the two halves of the byte: count 5 with value 0x12
            // gives 1, 2, 1, 2, 1. Pixels past the right edge are dropped, not carried to the next
            // row.
            for (unsigned k = 0; k < count && x < width; ++k)
                put(rle4 ? (k % 2 ? value & 0xF : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++row;
        } else if (value == 1) { // end of bitmap
            return;
        } else if (value == 2) { // delta
            if (p + 2 > n)
                Invalid(QStringLiteral("the file is truncated"));
            // A delta may move past the right edge or the last row. put ignores such columns, and
            // a row beyond the picture ends the loop.
            x += data[p];
            row += data[p + 1];
            p += 2;
        } else { // absolute run, padded to a word
            const std::int64_t bytes = rle4 ? (value + 1) / 2 : value;
            if (p + bytes > n)
                Invalid(QStringLiteral("the file is truncated"));
            for (unsigned k = 0; k < value && x < width; ++k)
                put(rle4 ? (k % 2 ? data[p + k / 2] & 0xF : data[p + k / 2] >> 4) : data[p + k]);
            // Moves by the full length even when the loop above stopped at the right edge, or the
            // next pair would be read from the middle of the run. Five 4-bit pixels take 3 bytes
            // plus 1 of padding.
            p += bytes + (bytes & 1);
        }
    }
    // One byte left over is half a pair, which counts as truncated. Data that stops exactly
    // between two pairs is accepted without an end mark.
    if (p < n && row < height)
        Invalid(QStringLiteral("the file is truncated"));
}

} // namespace

void TdtpBmpFormat::LoadFromStream(plat::Stream& stream, TBitmap32& bitmap, int page, const QPoint&)
{
    CheckSinglePage(page);
    // The data offset in the file header counts from here, so a bitmap can be read from the middle
    // of a larger stream.
    const std::int64_t start = stream.Position();
    std::uint8_t fileHeader[14];
    ReadExact(stream, fileHeader, sizeof fileHeader);
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M')
        Invalid(QStringLiteral("not a Windows bitmap"));
    const std::uint32_t dataOffset = U32(fileHeader + 10);

    const BmpInfo info = ReadInfoHeader(stream);
    if (info.Width < 0)
        Invalid(QStringLiteral("negative width"));
    // Comes before any arithmetic or allocation that depends on the sides.
    raster::CheckDecodeSize(info.Width, info.Height);
    const bool rle = info.Compression == kBiRle8 || info.Compression == kBiRle4;
    const int bpp = info.BitCount;
    bool supported = false;
    switch (info.Compression) {
    case kBiRgb:
        supported = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
        break;
    case kBiRle8:
        supported = bpp == 8 && !info.TopDown;
        break;
    case kBiRle4:
        supported = bpp == 4 && !info.TopDown;
        break;
    case kBiBitFields:
    case kBiAlphaBitFields:
        supported = bpp == 16 || bpp == 32;
        break;
    }
    if (!supported)
        Invalid(QStringLiteral("unsupported format (%1 bits per pixel, compression %2)")
                    .arg(bpp)
                    .arg(info.Compression));

    const std::vector<TColor32> palette = ReadPalette(stream, info);
    // An offset of 0 means that the pixels follow directly after the palette.
    if (dataOffset != 0)
        stream.SetPosition(start + dataOffset);

    // Checked before the bitmap is allocated; the padding of the last row may be missing.
    const std::int64_t stride = (info.Width * bpp + 31) / 32 * 4;
    // This can be computed only for uncompressed rows; for run-length data the length depends on
    // the contents and ReadRle checks it.
    if (!rle && info.Height > 0 &&
        stream.Remaining() < stride * (info.Height - 1) + (info.Width * bpp + 7) / 8)
        Invalid(QStringLiteral("the file is truncated"));

    TBitmap32 decoded(int(info.Width), int(info.Height));
    bool hasAlpha = false;
    if (decoded.Empty()) {
        // nothing to read
    } else if (rle) {
        // Pixels the runs skip are left undefined by the format: they stay transparent, and a short
        // file claiming a large picture costs no more than the memory it touches.
        ReadRle(stream, info, palette, decoded);
    } else {
        hasAlpha = ReadRows(stream, info, palette, decoded);
    }
    // Many writers leave the fourth byte unused (0): such files are opaque.
    if (hasAlpha) {
        TColor32* bits = decoded.Bits();
        const std::int64_t n = decoded.PixelCount();
        // One pixel with a nonzero alpha is enough to keep all values as stored, so real
        // transparency survives.
        if (std::none_of(bits, bits + n, [](TColor32 c) { return plat::AlphaOf(c) != 0; }))
            std::for_each(bits, bits + n, [](TColor32& c) { c |= 0xFF000000u; });
    }
    // Set after all decoding has succeeded, and before the pixels are moved out of the local
    // bitmap.
    FWidth = decoded.Width();
    FHeight = decoded.Height();
    bitmap.AdoptPixels(std::move(decoded));
}

namespace {

// File and info headers of an uncompressed bottom-up bitmap.
void WriteBmpHeaders(plat::BinaryWriter& w, const TBitmap32& bitmap, int bitCount, std::int64_t imageSize,
                     double dotsPerInch = 0)
{
    // The two headers take 54 bytes and no palette follows, so the pixels start right there.
    const std::uint32_t dataOffset = 14 + 40;
    w.WriteUInt8('B');
    w.WriteUInt8('M');
    w.WriteUInt32(std::uint32_t(dataOffset + imageSize)); // within 32 bits under the pixel cap
    w.WriteUInt32(0);
    w.WriteUInt32(dataOffset);
    w.WriteUInt32(40);
    w.WriteInt32(bitmap.Width());
    // A positive height tells readers that the bottom row comes first, which is the order both
    // writers use.
    w.WriteInt32(bitmap.Height());
    w.WriteUInt16(1);
    w.WriteUInt16(std::uint16_t(bitCount));
    w.WriteUInt32(kBiRgb);
    w.WriteUInt32(std::uint32_t(imageSize));
    const std::uint32_t pixelsPerMetre = raster::PixelsPerMetre(dotsPerInch);
    w.WriteUInt32(pixelsPerMetre);
    w.WriteUInt32(pixelsPerMetre);
    w.WriteUInt32(0);
    w.WriteUInt32(0);
}

} // namespace

// Keeps alpha in the fourth byte. Rows of four bytes a pixel are already multiples of four, so
// they go out straight from memory without padding.
void TdtpBmpFormat::SaveToStream(plat::Stream& stream, const TBitmap32& bitmap)
{
    plat::BinaryWriter w(stream);
    WriteBmpHeaders(w, bitmap, 32, bitmap.PixelCount() * 4, Resolution());
    for (int y = bitmap.Height() - 1; y >= 0; --y)
        w.WriteRaw(bitmap.ScanLine(y), std::int64_t(bitmap.Width()) * 4);
}

// Drops the alpha channel without blending: each pixel keeps just its three stored colour bytes.
void SaveBmp24ToStream(plat::Stream& stream, const TBitmap32& bitmap)
{
    // Rounds up to a multiple of four: 5 pixels take 15 bytes and are written as 16.
    const std::int64_t stride = (std::int64_t(bitmap.Width()) * 3 + 3) / 4 * 4;
    plat::BinaryWriter w(stream);
    WriteBmpHeaders(w, bitmap, 24, stride * bitmap.Height());
    // Zeroed once; the loop overwrites only the colour bytes, so the padding at the end stays zero
    // in every row.
    std::vector<std::uint8_t> row(std::size_t(stride), 0);
    for (int y = bitmap.Height() - 1; y >= 0; --y) {
        const TColor32* p = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            // The low byte is blue, then green, then red, the order the file format expects.
            row[std::size_t(x) * 3] = std::uint8_t(p[x]);
            row[std::size_t(x) * 3 + 1] = std::uint8_t(p[x] >> 8);
            row[std::size_t(x) * 3 + 2] = std::uint8_t(p[x] >> 16);
        }
        w.WriteRaw(row.data(), stride);
    }
}

void RegisterBmpFormat()
{
    RegisterRasterClass(RasterClassOf<TdtpBmpFormat>(), QStringLiteral("Windows Bitmap"),
                        QStringLiteral(".bmp;.dib;"), 15);
}
