/*
 * Turns bitmaps into resource bytes and back, choosing the codec by file extension, and reshapes
 * raw byte arrays for storage. An extension that does not match ends in ERasterError before a
 * codec touches the stream. The byte helpers need no bitmap: they hand the array's memory to the
 * raster compressors, and the two plane helpers rewrite it in place.
 */
#include "engine/dtp_resource_codec.h"

#include "engine/raster/compressors.h"
#include "engine/raster/vzq_codec.h"
#include "platform/exception.h"

namespace {

// QByteArray::data() detaches a shared array first, so writing through this pointer leaves other
// copies of the array unchanged.
std::uint8_t* Data(QByteArray& bytes)
{
    return reinterpret_cast<std::uint8_t*>(bytes.data());
}

[[noreturn]] void UnknownFormat(const QString& ext)
{
    throw ERasterError(QStringLiteral("Unknown raster format \"%1\"").arg(ext));
}

} // namespace

// The match is case-sensitive and includes the dot: ".VZQ" or "vzq" gets the default flags.
TResourceFormat ResourceFormatOf(const QString& ext)
{
    if (ext == QLatin1String(".vzq"))
        return {true, true, true};
    return {};
}

void DecodeResourceBitmap(plat::Stream& bytes, const QString& ext, TBitmap32& bitmap)
{
    if (ext != QLatin1String(".vzq"))
        UnknownFormat(ext);
    TVzqCodec codec;
    codec.Load(&bytes, bitmap, 0, QPoint(0, 0));
}

void EncodeResourceBitmap(const TBitmap32& bitmap, const QString& ext, plat::Stream& bytes)
{
    if (ext != QLatin1String(".vzq"))
        throw ERasterError(QStringLiteral("Cannot save format \"%1\"").arg(ext));
    TVzqCodec codec;
    codec.Save(&bytes, bitmap);
}

void LoadPictureFile(const QString& fileName, TBitmap32& bitmap)
{
    (void)bitmap;
    UnknownFormat(fileName);
}

QByteArray PackResourceBytes(QByteArray data)
{
    return PackBuffer(Data(data), data.size());
}

// size must be the exact unpacked length, since that many bytes are copied out of the temporary
// buffer.
QByteArray UnpackResourceBytes(QByteArrayView packed, std::int64_t size)
{
    // The variant that allocates only once the data has proved its size.
    const auto bytes =
        UnpackBuffer(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size(), size);
    return QByteArray(reinterpret_cast<const char*>(bytes.get()), qsizetype(size));
}

void SplitBytePlanes(QByteArray& bytes, int stride)
{
    if (!bytes.isEmpty())
        SplitPlanes(Data(bytes), Data(bytes), bytes.size(), stride);
}

void InterleaveBytePlanes(QByteArray& bytes, int stride)
{
    if (!bytes.isEmpty())
        InterleavePlanes(Data(bytes), Data(bytes), bytes.size(), stride);
}
