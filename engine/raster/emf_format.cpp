/*
 * Writes a bitmap as an enhanced metafile: a header, one record that paints the whole picture as
 * an uncompressed 24-bit bitmap, and an end record. An empty bitmap gets only the header and the
 * end record. All sizes are worked out before the first byte, because the header states the total
 * length and record count; the output therefore runs strictly forward. The size constants must
 * match the fields written one by one below.
 */
#include "engine/raster/emf_format.h"

#include "platform/binary_io.h"
#include "platform/exception.h"

#include <vector>

namespace {

enum : std::uint32_t { kEmrHeader = 1, kEmrEof = 14, kEmrStretchDIBits = 81 };
constexpr std::uint32_t kEmfSignature = 0x464D4520; // " EMF"
constexpr std::uint32_t kSrcCopy = 0x00CC0020;
constexpr std::uint32_t kHeaderSize = 108; // with both header extensions
// Counts the record's fields up to the bitmap header: 8 bytes of type and size, 16 of bounds, 56
// of the rest.
constexpr std::uint32_t kStretchFixedSize = 80;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kEofSize = 20;

// The reference screen: 0.25 mm a pixel, so the frame in 0.01 mm maps back to whole pixels.
constexpr std::int32_t kDeviceWidth = 1920, kDeviceHeight = 1080;
constexpr std::int32_t kDeviceMillimetresX = 480, kDeviceMillimetresY = 270;
// 100 * 480 / 1920 = 25 units a pixel.
constexpr std::int32_t kFramePerPixel = 100 * kDeviceMillimetresX / kDeviceWidth;
// Guards against a division with a remainder and against pixels that are not square: 25 * 1920 =
// 48000 and 25 * 1080 = 27000.
static_assert(kFramePerPixel * kDeviceWidth == 100 * kDeviceMillimetresX &&
              kFramePerPixel * kDeviceHeight == 100 * kDeviceMillimetresY);

void WriteRect(plat::BinaryWriter& out, std::int32_t left, std::int32_t top, std::int32_t right,
               std::int32_t bottom)
{
    out.WriteInt32(left);
    out.WriteInt32(top);
    out.WriteInt32(right);
    out.WriteInt32(bottom);
}

} // namespace

void BitmapToMetafile(plat::Stream& stream, const TBitmap32& bitmap)
{
    const std::int32_t w = bitmap.Width(), h = bitmap.Height();
    const bool drawn = !bitmap.Empty();
    // Bitmap rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and give (120 +
    // 31) / 32 * 4 = 16. The 64-bit arithmetic keeps wide pictures from overflowing.
    const std::int64_t stride = (std::int64_t(w) * 24 + 31) / 32 * 4;
    const std::int64_t bitsSize = drawn ? stride * h : 0;
    const std::int64_t stretchSize = drawn ? kStretchFixedSize + kInfoHeaderSize + bitsSize : 0;
    // A 5 x 2 picture has 32 bytes of pixels, so 108 + 152 + 20 = 280.
    const std::int64_t total = kHeaderSize + stretchSize + kEofSize;
    // The length field has 32 unsigned bits and the frame 32 signed ones, which the int products
    // below rely on. Checking first means a refused picture leaves the stream untouched.
    if (total > 0xFFFFFFFFll || std::int64_t(w) * kFramePerPixel > 0x7FFFFFFF ||
        std::int64_t(h) * kFramePerPixel > 0x7FFFFFFF)
        throw ERasterError(
            QStringLiteral("A picture of %1 x %2 pixels cannot be written as a metafile").arg(w).arg(h));

    plat::BinaryWriter out(stream);
    out.WriteUInt32(kEmrHeader);
    out.WriteUInt32(kHeaderSize);
    WriteRect(out, 0, 0, w - 1, h - 1);                           // bounds, inclusive pixels
    WriteRect(out, 0, 0, w * kFramePerPixel, h * kFramePerPixel); // frame, 0.01 mm
    out.WriteUInt32(kEmfSignature);
    out.WriteUInt32(0x00010000); // version
    out.WriteUInt32(std::uint32_t(total));
    // The count includes the header and the end record.
    out.WriteUInt32(drawn ? 3 : 2); // records
    out.WriteUInt16(1);             // handles: the reserved one
    out.WriteUInt16(0);
    out.WriteUInt32(0); // no description
    out.WriteUInt32(0);
    out.WriteUInt32(0); // no palette
    out.WriteInt32(kDeviceWidth);
    out.WriteInt32(kDeviceHeight);
    out.WriteInt32(kDeviceMillimetresX);
    out.WriteInt32(kDeviceMillimetresY);
    out.WriteUInt32(0); // no pixel format
    out.WriteUInt32(0);
    out.WriteUInt32(0); // not OpenGL
    // The same device size in micrometres, the field of the second header extension.
    out.WriteUInt32(std::uint32_t(kDeviceMillimetresX) * 1000);
    out.WriteUInt32(std::uint32_t(kDeviceMillimetresY) * 1000);

    if (drawn) {
        out.WriteUInt32(kEmrStretchDIBits);
        out.WriteUInt32(std::uint32_t(stretchSize));
        WriteRect(out, 0, 0, w - 1, h - 1);
        for (std::int32_t v : {0, 0, 0, 0, w, h}) // destination and source origins, source size
            out.WriteInt32(v);
        // Offsets count from the start of this record: the bitmap header lies at 80, the pixels at
        // 120.
        out.WriteUInt32(kStretchFixedSize);
        out.WriteUInt32(kInfoHeaderSize);
        out.WriteUInt32(kStretchFixedSize + kInfoHeaderSize);
        out.WriteUInt32(std::uint32_t(bitsSize));
        out.WriteUInt32(0); // colours are RGB values
        out.WriteUInt32(kSrcCopy);
        // Destination size, equal to the source size, so the picture is drawn unscaled.
        out.WriteInt32(w);
        out.WriteInt32(h);

        out.WriteUInt32(kInfoHeaderSize);
        out.WriteInt32(w);
        out.WriteInt32(h); // bottom-up
        out.WriteUInt16(1);
        out.WriteUInt16(24);
        out.WriteUInt32(0); // uncompressed
        out.WriteUInt32(std::uint32_t(bitsSize));
        // Two resolution fields and two palette counts, all left at zero.
        for (int i = 0; i < 4; ++i)
            out.WriteUInt32(0);
        // Zeroed once; the loop touches only the first 3 * w bytes, so the padding stays zero in
        // every row.
        std::vector<std::uint8_t> row(std::size_t(stride), 0);
        // The positive height above declares the last row first, so the rows must go out in that
        // order.
        for (int y = h - 1; y >= 0; --y) {
            const TColor32* src = bitmap.ScanLine(y);
            for (std::int32_t x = 0; x < w; ++x) {
                // A 24-bit bitmap stores blue, green, red, taken here from the low byte upwards;
                // the top byte of the pixel is dropped.
                row[3 * x] = std::uint8_t(src[x]);
                row[3 * x + 1] = std::uint8_t(src[x] >> 8);
                row[3 * x + 2] = std::uint8_t(src[x] >> 16);
            }
            out.WriteRaw(row.data(), stride);
        }
    }

    out.WriteUInt32(kEmrEof);
    out.WriteUInt32(kEofSize);
    out.WriteUInt32(0);  // no palette entries
    out.WriteUInt32(16); // where they would start
    // The format ends this record by repeating its size, the fifth of five 4-byte fields.
    out.WriteUInt32(kEofSize);
}

void TdtpRasterEMF::SaveToStream(plat::Stream& stream, const TBitmap32& bitmap)
{
    BitmapToMetafile(stream, bitmap);
}

void RegisterEmfFormat()
{
    // 79 is 0x4F and so contains 0x0004 and 0x0008: the class counts as saving to streams and is
    // found when a save looks up its extension.
    RegisterRasterClass(RasterClassOf<TdtpRasterEMF>(), QStringLiteral("Enhanced Metafiles"),
                        QStringLiteral(".emf;.wmf;"), 79);
}
