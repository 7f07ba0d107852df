/*
 * Turns bitmap bytes into an opaque ARGB32 image. DecodePackedMetafileDib works out from the
 * header where the pixel rows begin, splits the buffer there and hands both halves to
 * DecodeMetafileDib. That function reads size, depth, masks and colour table from the first half,
 * checks that the rows fit into the second, and converts pixel by pixel. Both must agree on the
 * layout of header, masks and table, or the rows would be read from the wrong byte. Failure is
 * reported as a null image, so callers have to test for it.
 */
#include "engine/metafile/metafile_dib.h"

#include "engine/raster/raster_support.h"
#include "platform/limits.h"

#include <array>
#include <bit>
#include <vector>

namespace {

enum : std::uint32_t { kBiRgb = 0, kBiBitFields = 3, kBiAlphaBitFields = 6 };

// Builds the little-endian value byte by byte, so p needs no alignment.
std::uint32_t U32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}

} // namespace

QImage DecodeMetafileDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                         bool paletteIndexes)
{
    if (info.size() < 12)
        return {};
    const std::uint32_t headerSize = U32(info.data());
    std::int64_t width = 0, height = 0;
    int bitCount = 0;
    std::uint32_t compression = kBiRgb, colorsUsed = 0;
    // The 12-byte header has 16-bit fields with an unsigned width and a signed height; headers of
    // 40 bytes and more have 32-bit sizes and further fields.
    if (headerSize == 12) {
        width = U16(info.data() + 4);
        height = std::int16_t(U16(info.data() + 6));
        bitCount = U16(info.data() + 10);
    } else if (headerSize >= 40 && headerSize <= info.size()) {
        width = std::int32_t(U32(info.data() + 4));
        height = std::int32_t(U32(info.data() + 8));
        bitCount = U16(info.data() + 14);
        compression = U32(info.data() + 16);
        colorsUsed = U32(info.data() + 32);
    } else {
        return {};
    }
    const bool topDown = height < 0;
    // Negated in 64 bits, so even the lowest 32-bit height has a positive counterpart.
    height = topDown ? -height : height;
    if (width <= 0 || height <= 0 || !plat::PixelCountAllowed(width, height))
        return {};
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return {};
    if (compression != kBiRgb && !(compression == kBiBitFields && (bitCount == 16 || bitCount == 32)) &&
        !(compression == kBiAlphaBitFields && (bitCount == 16 || bitCount == 32)))
        return {};

    // Masks follow a 40-byte header; larger headers carry them inside.
    std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    // Without stored masks, 16-bit pixels are read as 5-5-5 and 32-bit pixels with red in bits 16
    // to 23.
    if (bitCount == 32)
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    std::size_t tableAt = headerSize;
    if (compression != kBiRgb) {
        // Right after a 40-byte header, inside the larger ones: at offset 40 either way.
        if (info.size() < 52)
            return {};
        for (int i = 0; i < 3; ++i)
            masks[i] = U32(info.data() + 40 + 4 * i);
        if (headerSize == 40)
            tableAt += compression == kBiAlphaBitFields ? 16 : 12;
    }

    std::vector<std::uint32_t> palette;
    if (bitCount <= 8) {
        const std::size_t entries =
            colorsUsed && colorsUsed < (1u << bitCount) ? colorsUsed : (1u << bitCount);
        // Has a slot for each index the depth can express and starts as opaque black, so a pixel
        // pointing past a short colour table still reads a valid entry.
        palette.assign(std::size_t(1) << bitCount, 0xFF000000u);
        const std::size_t entrySize = headerSize == 12 ? 3 : 4;
        for (std::size_t i = 0; i < entries; ++i) {
            if (paletteIndexes) {
                // Spreads the indexes over the grey range: at 4 bits, index 1 gives 1 * 255 / 15 =
                // 17 and index 15 gives 255.
                const std::uint32_t g = std::uint32_t(i * 255 / (palette.size() - 1));
                palette[i] = 0xFF000000u | g << 16 | g << 8 | g;
                continue;
            }
            const std::size_t at = tableAt + i * entrySize;
            if (at + 3 > info.size())
                break;
            const std::uint8_t* e = info.data() + at;
            palette[i] = 0xFF000000u | std::uint32_t(e[2]) << 16 | std::uint32_t(e[1]) << 8 | e[0];
        }
    }

    // Rows are padded to 32 bits: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, so 12
    // bytes.
    const std::int64_t stride = (width * bitCount + 31) / 32 * 4;
    if (stride * height > std::int64_t(bits.size()))
        return {};
    QImage image(int(width), int(height), QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    const raster::MaskChannel r(masks[0]), g(masks[1]), b(masks[2]);
    for (std::int64_t y = 0; y < height; ++y) {
        // Unless the header's height was negative, the last stored row is the top one.
        const std::uint8_t* row = bits.data() + (topDown ? y : height - 1 - y) * stride;
        auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(int(y)));
        for (std::int64_t x = 0; x < width; ++x) {
            std::uint32_t c = 0;
            switch (bitCount) {
            case 1:
                // The leftmost pixel is in the highest bit of its byte, so x = 0 shifts by 7 and x
                // = 7 by 0.
                c = palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                c = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15];
                break;
            case 8:
                c = palette[row[x]];
                break;
            case 16: {
                const std::uint32_t v = U16(row + 2 * x);
                c = 0xFF000000u | r.Get(v) << 16 | g.Get(v) << 8 | b.Get(v);
                break;
            }
            case 24:
                c = 0xFF000000u | std::uint32_t(row[3 * x + 2]) << 16 | std::uint32_t(row[3 * x + 1]) << 8 |
                    row[3 * x];
                break;
            default: {
                const std::uint32_t v = U32(row + 4 * x);
                c = 0xFF000000u | r.Get(v) << 16 | g.Get(v) << 8 | b.Get(v);
                break;
            }
            }
            out[x] = c;
        }
    }
    return image;
}

QImage DecodePackedMetafileDib(std::span<const std::uint8_t> packed, bool paletteIndexes)
{
    if (packed.size() < 12)
        return {};
    const std::uint32_t headerSize = U32(packed.data());
    std::uint64_t tableBytes = 0;
    if (headerSize == 12) {
        const int bitCount = U16(packed.data() + 10);
        if (bitCount <= 8)
            tableBytes = 3ull << bitCount;
    } else if (headerSize >= 40 && headerSize <= packed.size()) {
        const int bitCount = U16(packed.data() + 14);
        const std::uint32_t compression = U32(packed.data() + 16), used = U32(packed.data() + 32);
        // With 8 bits and used = 0 the table has 256 entries, so after a 40-byte header the rows
        // begin at 40 + 1024 = 1064; with used = 16 they begin at 104.
        if (bitCount <= 8)
            tableBytes =
                4ull * (used && used < (1u << std::min(bitCount, 8)) ? used : (1u << std::min(bitCount, 8)));
        // Larger headers hold the masks within headerSize, so adding them there would count them
        // twice.
        if (headerSize == 40 && compression == kBiBitFields)
            tableBytes += 12;
        if (headerSize == 40 && compression == kBiAlphaBitFields)
            tableBytes += 16;
    } else {
        return {};
    }
    const std::uint64_t bitsAt = headerSize + tableBytes;
    if (bitsAt > packed.size())
        return {};
    return DecodeMetafileDib(packed.first(std::size_t(bitsAt)), packed.subspan(std::size_t(bitsAt)),
                             paletteIndexes);
}
