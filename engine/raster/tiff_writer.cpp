#include "engine/raster/tiff_writer.h"

#include "platform/binary_io.h"
#include "platform/exception.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kPixelOffset = 40;
// Ten bytes at offset 30: the text with the zero that ends TIFF's text fields (its count), then a
// padding byte. A zero inside the count makes readers warn.
constexpr char kSoftware[10] = {'F', 'r', 'e', 's', 'c', 'o', 'l', 'a', '\0', '\0'};
constexpr std::uint32_t kSoftwareCount = 9;

enum : std::uint16_t { kShort = 3, kLong = 4, kAscii = 2, kRational = 5 };

struct DirEntry {
    std::uint16_t Tag;
    std::uint16_t Type;
    std::uint32_t Count;
    std::uint32_t Value; // a short sits in the low half, as little-endian storage puts it first
};

} // namespace

void EncodeBmp2Tiff(plat::Stream& stream, const TBitmap32& bitmap)
{
    if (bitmap.Empty())
        return;
    const std::int64_t w = bitmap.Width(), h = bitmap.Height();
    const std::int64_t pixelBytes = 3 * w * h;
    const std::int64_t directory = kPixelOffset + pixelBytes;
    if (w > 0xFFFF || h > 0xFFFF || directory + 2 + 15 * 12 + 4 > 0xFFFFFFFFll)
        throw ERasterError(
            QStringLiteral("A picture of %1 x %2 pixels cannot be written as TIFF").arg(w).arg(h));

    const DirEntry entries[] = {
        {254, kLong, 1, 0},                         // new subfile type
        {256, kShort, 1, std::uint32_t(w)},         // width
        {257, kShort, 1, std::uint32_t(h)},         // length
        {258, kShort, 3, 24},                       // bits per sample, at offset 24
        {259, kShort, 1, 1},                        // no compression
        {262, kShort, 1, 2},                        // RGB
        {273, kLong, 1, kPixelOffset},              // strip offset
        {277, kShort, 1, 3},                        // samples per pixel
        {278, kLong, 1, std::uint32_t(h)},          // rows per strip
        {279, kLong, 1, std::uint32_t(pixelBytes)}, // strip byte count
        {282, kRational, 1, 8},                     // X resolution, at offset 8
        {283, kRational, 1, 16},                    // Y resolution, at offset 16
        {284, kShort, 1, 1},                        // chunky
        {296, kShort, 1, 2},                        // inch
        {305, kAscii, kSoftwareCount, 30},          // software, at offset 30
    };

    plat::BinaryWriter out(stream);
    out.WriteUInt8('I');
    out.WriteUInt8('I');
    out.WriteUInt16(42);
    out.WriteUInt32(std::uint32_t(directory));
    for (int i = 0; i < 2; ++i) { // 87.7 pixels per inch
        out.WriteUInt32(877);
        out.WriteUInt32(10);
    }
    for (int i = 0; i < 3; ++i)
        out.WriteUInt16(8);
    out.WriteRaw(kSoftware, sizeof kSoftware);

    std::vector<std::uint8_t> row(std::size_t(3 * w));
    for (int y = 0; y < bitmap.Height(); ++y) {
        const TColor32* src = bitmap.ScanLine(y);
        for (std::int64_t x = 0; x < w; ++x) {
            row[3 * x] = std::uint8_t(src[x] >> 16);
            row[3 * x + 1] = std::uint8_t(src[x] >> 8);
            row[3 * x + 2] = std::uint8_t(src[x]);
        }
        out.WriteRaw(row.data(), std::int64_t(row.size()));
    }

    out.WriteUInt16(std::uint16_t(std::size(entries)));
    for (const DirEntry& e : entries) {
        out.WriteUInt16(e.Tag);
        out.WriteUInt16(e.Type);
        out.WriteUInt32(e.Count);
        out.WriteUInt32(e.Value);
    }
    out.WriteUInt32(0); // no next directory
}
