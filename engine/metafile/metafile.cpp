/*
 * Checks the bytes of a metafile and derives its pixel size, picture rectangle, resolution and
 * record list. The constructor picks a reader by signature; the reader takes the header first and
 * then walks the records to the end marker or the end of the data. Any fault raises from the
 * constructor, so a half-read object never reaches the caller. The records point into FBytes and
 * must not be used once those bytes are gone.
 */
#include "engine/metafile/metafile.h"

#include "platform/exception.h"
#include "platform/numtext.h"

#include <cmath>
#include <cstring>

namespace {

constexpr std::uint32_t kEmfSignature = 0x464D4520; // " EMF"
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t kEmrHeader = 1, kEmrEof = 14;
constexpr std::uint32_t kEmfHeaderMin = 88;
constexpr int kPlaceableSize = 22, kWmfHeaderSize = 18;
constexpr double kDefaultDpi = 96;

// Built byte by byte from little-endian data, so neither the alignment of p nor the byte order of
// the machine matters. The caller must have checked that four bytes are there.
std::uint32_t U32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::int32_t I32(const std::uint8_t* p)
{
    return std::int32_t(U32(p));
}
std::uint16_t U16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}
std::int16_t I16(const std::uint8_t* p)
{
    return std::int16_t(U16(p));
}

[[noreturn]] void Invalid(const QString& why)
{
    throw Exception(QStringLiteral("Invalid metafile: %1").arg(why));
}

// A side of the picture in whole pixels, refused when empty or beyond the cap.
int PictureSide(double pixels)
{
    // A mirrored frame gives a negative side. Its size is taken as positive here, while FPicture
    // keeps the direction.
    const double rounded = plat::Round(std::fabs(pixels));
    if (!(rounded >= 1 && rounded <= kMaxMetafileSide))
        Invalid(QStringLiteral("picture size out of range"));
    return int(rounded);
}

} // namespace

TMetafile::TMetafile(QByteArray bytes) : FBytes(std::move(bytes))
{
    if (FBytes.size() > kMaxMetafileBytes)
        Invalid(QStringLiteral("more than %1 bytes").arg(kMaxMetafileBytes));
    const auto* p = reinterpret_cast<const std::uint8_t*>(FBytes.constData());
    // The length test stands first in each condition, because the reads after it rely on that many
    // bytes being present.
    if (FBytes.size() >= kEmfHeaderMin && U32(p) == kEmrHeader && U32(p + 40) == kEmfSignature)
        ReadEnhanced();
    else if (FBytes.size() >= kPlaceableSize + kWmfHeaderSize && U32(p) == kPlaceableKey)
        ReadWindows();
    else
        Invalid(QStringLiteral("neither an enhanced nor a placeable Windows metafile"));
}

void TMetafile::ReadEnhanced()
{
    FKind = TMetafileKind::Enhanced;
    const auto* p = reinterpret_cast<const std::uint8_t*>(FBytes.constData());
    const std::int64_t total = FBytes.size();
    const std::uint32_t headerSize = U32(p + 4);
    if (headerSize < kEmfHeaderMin || headerSize % 4 != 0 || headerSize > total)
        Invalid(QStringLiteral("header size %1").arg(headerSize));

    // The reference device: pixels and millimetres. Files without one are taken at 96 dpi.
    const std::int32_t devW = I32(p + 72), devH = I32(p + 76), mmW = I32(p + 80), mmH = I32(p + 84);
    if (devW > 0 && devH > 0 && mmW > 0 && mmH > 0) {
        // A device of 1920 pixels across 480 mm gives 4 pixels per mm.
        FDeviceDpmX = double(devW) / mmW;
        FDeviceDpmY = double(devH) / mmH;
    }
    // Also catches sizes that are positive but give an implausible ratio. Both axes fall back
    // together, to about 3.78 pixels per mm.
    if (!(FDeviceDpmX >= 0.1 && FDeviceDpmX <= 1000 && FDeviceDpmY >= 0.1 && FDeviceDpmY <= 1000))
        FDeviceDpmX = FDeviceDpmY = kDefaultDpi / 25.4;

    // The frame in 0.01 mm, inclusive.
    const double left = I32(p + 24), top = I32(p + 28), right = I32(p + 32), bottom = I32(p + 36);
    const double fx = FDeviceDpmX / 100, fy = FDeviceDpmY / 100;
    // Both edges belong to the frame, so one unit is added in the direction it runs. From 0 to
    // 9999 are 10000 units or 100 mm, which at 4 pixels per mm make 400 pixels.
    FWidth = PictureSide((right - left + (right >= left ? 1 : -1)) * fx);
    FHeight = PictureSide((bottom - top + (bottom >= top ? 1 : -1)) * fy);
    FPicture = QRectF(QPointF(left * fx, top * fy), QPointF(right * fx, bottom * fy));
    // FPicture is built without the added unit, so a frame with coinciding edges can pass
    // PictureSide at a high resolution and still have no extent to map.
    if (FPicture.width() == 0 || FPicture.height() == 0)
        Invalid(QStringLiteral("empty frame"));
    FObjectCount = U16(p + 56);

    std::int64_t at = 0;
    // The walk starts at 0, so the header itself becomes the first record. Eight bytes must remain
    // to read type and size; a shorter rest is ignored.
    while (at + 8 <= total) {
        const std::uint32_t type = U32(p + at), size = U32(p + at + 4);
        // The lower bound also keeps the loop moving, since a size of 0 would never advance.
        // Comparing with what is left, total - at, keeps the record inside the bytes.
        if (size < 8 || size % 4 != 0 || size > total - at)
            Invalid(QStringLiteral("record %1 of %2 bytes at %3").arg(type).arg(size).arg(at));
        if (std::int64_t(FRecords.size()) >= kMaxMetafileRecords)
            Invalid(QStringLiteral("more than %1 records").arg(kMaxMetafileRecords));
        FRecords.push_back({type, p + at, size});
        at += size;
        // The end record is stored before the walk stops, and anything behind it is ignored.
        // Running out of data without one is accepted too.
        if (type == kEmrEof)
            break;
    }
}

void TMetafile::ReadWindows()
{
    FKind = TMetafileKind::Windows;
    const auto* p = reinterpret_cast<const std::uint8_t*>(FBytes.constData());
    const std::int64_t total = FBytes.size();
    const double left = I16(p + 6), top = I16(p + 8), right = I16(p + 10), bottom = I16(p + 12);
    const int inch = U16(p + 14);
    if (inch == 0)
        Invalid(QStringLiteral("no units per inch"));
    // Units divided by units per inch are inches, taken at 96 dpi: a box 2880 wide with 1440 units
    // per inch makes 192 pixels.
    FWidth = PictureSide((right - left) * kDefaultDpi / inch);
    FHeight = PictureSide((bottom - top) * kDefaultDpi / inch);
    FPicture = QRectF(QPointF(left, top), QPointF(right, bottom));
    // The bounding box is the device the records draw on: inch units to the inch.
    FDeviceDpmX = FDeviceDpmY = inch / 25.4;

    const std::uint8_t* h = p + kPlaceableSize;
    const int type = U16(h), headerWords = U16(h + 2);
    // The header states its length in 16-bit words, so its 18 bytes must read as 9.
    if ((type != 1 && type != 2) || headerWords != kWmfHeaderSize / 2)
        Invalid(QStringLiteral("header type %1 of %2 words").arg(type).arg(headerWords));
    FObjectCount = U16(h + 10);

    std::int64_t at = kPlaceableSize + kWmfHeaderSize;
    while (at + 6 <= total) {
        // Record sizes count 16-bit words. Widening before doubling avoids a 32-bit overflow that
        // could make a huge size look small; the smallest record is 6 bytes, its size and function
        // number.
        const std::int64_t size = std::int64_t(U32(p + at)) * 2;
        const std::uint32_t function = U16(p + at + 4);
        if (size < 6 || size > total - at)
            Invalid(QStringLiteral("record %1 of %2 bytes at %3").arg(function).arg(size).arg(at));
        if (std::int64_t(FRecords.size()) >= kMaxMetafileRecords)
            Invalid(QStringLiteral("more than %1 records").arg(kMaxMetafileRecords));
        // The cast back to 32 bits loses nothing, as size is at most the file's length, which the
        // constructor has capped.
        FRecords.push_back({function, p + at, std::uint32_t(size)});
        at += size;
        // Function 0 marks the end and is stored like the records before it.
        if (function == 0)
            break;
    }
}
