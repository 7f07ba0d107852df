/*
 * Adapts the raster and compressor services to what resources need. Pictures go through the raster
 * loader or a TdtpImageFiler chosen by extension or file name, and byte arrays go through the
 * buffer packer and the plane filters. No state is kept between calls.
 */
#include "engine/resource/dtp_resource_codec.h"

#include "engine/raster/compressors.h"
#include "engine/raster/dtp_image_filer.h"
#include "engine/raster/dtp_raster.h"

#include <limits>

TResourceFormat ResourceFormatOf(const QString& ext)
{
    const TRasterClass rasterClass = RasterRegistry().RasterClassForExtension(ext);
    const std::uint16_t flags = RasterClassFlags(rasterClass);
    return {rasterClass != nullptr, (flags & kRasterLoadsFromStream) != 0,
            (flags & kRasterSavesToStream) != 0};
}

void DecodeResourceBitmap(plat::Stream& bytes, const QString& ext, TBitmap32& bitmap)
{
    // Resources keep pictures at full size.
    constexpr int kUnlimited = std::numeric_limits<int>::max();
    LoadRasterFromStream(bytes, ext, &bitmap, 0, QPoint(kUnlimited, kUnlimited));
}

void EncodeResourceBitmap(const TBitmap32& bitmap, const QString& ext, plat::Stream& bytes)
{
    TdtpImageFiler filer;
    // The format and the stream must both be set before SaveBitmap, which has no other source for
    // them.
    filer.SetFormat(ext);
    filer.SetStream(&bytes);
    filer.SaveBitmap(&bitmap);
}

void LoadPictureFile(const QString& fileName, TBitmap32& bitmap)
{
    TdtpImageFiler filer;
    filer.SetFileName(fileName);
    filer.LoadBitmap(&bitmap);
}

namespace {

// The non-const data() detaches a shared QByteArray, so writing through the pointer cannot alter
// other copies.
std::uint8_t* Data(QByteArray& bytes)
{
    return reinterpret_cast<std::uint8_t*>(bytes.data());
}

} // namespace

// Taken by value because packing overwrites its input; the caller's array keeps its content.
QByteArray PackResourceBytes(QByteArray data)
{
    return PackBuffer(Data(data), data.size());
}

QByteArray UnpackResourceBytes(QByteArrayView packed, std::int64_t size)
{
    // The variant that allocates only once the data has proved its size.
    const auto bytes =
        UnpackBuffer(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size(), size);
    return QByteArray(reinterpret_cast<const char*>(bytes.get()), qsizetype(size));
}

void SplitBytePlanes(QByteArray& bytes, int stride)
{
    // Source and destination are the same buffer, so the planes are rearranged in place.
    if (!bytes.isEmpty())
        SplitPlanes(Data(bytes), Data(bytes), bytes.size(), stride);
}

void InterleaveBytePlanes(QByteArray& bytes, int stride)
{
    if (!bytes.isEmpty())
        InterleavePlanes(Data(bytes), Data(bytes), bytes.size(), stride);
}
