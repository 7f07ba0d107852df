#pragma once
// TIFF pictures: read through libtiff, bound at run time (tiff_library.h), and written by our own
// writer (tiff_writer.h), which needs no library.
#include "engine/raster/dtp_raster.h"
#include "engine/raster/tiff_library.h"

class TTifImage : public TdtpRaster {
public:
    static constexpr char kClassName[] = "TTifImage";

    // The process-wide library.
    TTifImage();
    // Reads through the given library instead.
    explicit TTifImage(std::shared_ptr<const TTiffLibrary> library);

    // Reads page `page` (0-based) at the stream's position; offsets in the file count from there.
    // PageCount becomes the file's directory count. MaxSize is ignored.
    void LoadFromStream(plat::Stream& stream, TBitmap32& bitmap, int page, const QPoint& maxSize) override;
    // The same, libtiff opening the file itself.
    void LoadFromFile(const QString& fileName, TBitmap32& bitmap, int page, const QPoint& maxSize) override;
    // Uncompressed RGB, one strip; alpha is dropped.
    void SaveToStream(plat::Stream& stream, const TBitmap32& bitmap) override;

private:
    std::shared_ptr<const TTiffLibrary> FLibrary;
};

// Loads the library from the program's folder, then registers the format (also without the library:
// writing needs none).
void RegisterTifFormat();
