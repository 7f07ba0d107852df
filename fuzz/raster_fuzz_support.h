#pragma once
// Shared body of the picture decoder fuzz targets.
#include "engine/raster/dtp_image_filer.h"
#include "engine/raster/raster_formats.h"
#include "platform/exception.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace rasterfuzz {

inline void RegisterFormatsOnce()
{
    static const bool registered = [] {
        RegisterRasterFormats();
        return true;
    }();
    (void)registered;
}

// Loads through a configured filer: a raster error or a clean load with readable pixels.
inline int LoadChecked(TdtpImageFiler& filer)
{
    TBitmap32 bitmap;
    try {
        filer.LoadBitmap(&bitmap);
    } catch (const ERasterError&) {
        return 0;
    } catch (const Exception&) {
        std::abort(); // damaged data must be reported as a raster error
    }
    if (bitmap.PixelCount() > 0) {
        volatile TColor32 sink = bitmap.Bits()[bitmap.PixelCount() - 1]; // the pixels must be readable
        (void)sink;
    }
    return 0;
}

inline int DecodeThroughFiler(const char* format, const std::uint8_t* data, std::size_t size)
{
    RegisterFormatsOnce();
    plat::MemoryStream stream(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    TdtpImageFiler filer;
    filer.SetFormat(QString::fromLatin1(format));
    filer.SetStream(&stream);
    return LoadChecked(filer);
}

} // namespace rasterfuzz
