#pragma once
// JPEG 2000 pictures through the plug-in (j2k_library.h). The plug-in works on files only, so the
// format neither decodes from nor encodes to streams.
#include "engine/raster/dtp_raster.h"
#include "engine/raster/j2k_library.h"

#include <array>
#include <cstdint>
#include <vector>

// A picture of 8 bits (with a palette) or 24 bits per pixel, as the plug-in takes it.
struct TJ2KPixels {
    int Width = 0;
    int Height = 0;
    int BitsPerPixel = 24;
    // Rows from the top without padding: one palette index, or blue, green, red, per pixel.
    std::vector<std::uint8_t> Bytes;
    // 8 bits per pixel: blue, green, red per entry.
    std::array<std::array<std::uint8_t, 3>, 256> Palette{};

    // 24 bits per pixel; alpha is dropped.
    static TJ2KPixels FromBitmap32(const TBitmap32& bitmap);
};

// Decodes the file into bitmap (opaque pixels). Failures raise ERasterError with the plug-in's
// message; a two-component picture first leaves bitmap empty. On success message is empty, or says
// that only three of more colour planes were loaded.
void DecodeJ2KFile(const TJ2KLibrary& library, const QString& fileName, QString& message, TBitmap32& bitmap);
// Encodes bitmap into the file: the plug-in writes a temporary file that replaces the target only
// when it succeeded. Failures raise ERasterError; message stays empty.
void EncodeJ2KFile(const TJ2KLibrary& library, const QString& fileName, QString& message,
                   const TJ2KPixels& bitmap);

class TJ2KImage : public TdtpRaster {
public:
    static constexpr char kClassName[] = "TJ2KImage";

    // The process-wide plug-in.
    TJ2KImage();
    explicit TJ2KImage(std::shared_ptr<const TJ2KLibrary> library);

    // Page and MaxSize are ignored.
    void LoadFromFile(const QString& fileName, TBitmap32& bitmap, int page, const QPoint& maxSize) override;
    // 24 bits per pixel; alpha is dropped.
    void SaveToFile(const QString& fileName, const TBitmap32& bitmap) override;

    // The notice of the last load (more than three colour planes), empty otherwise.
    const QString& Notice() const { return FNotice; }

private:
    std::shared_ptr<const TJ2KLibrary> FLibrary;
    QString FNotice;
};

// Loads the plug-in from the program's folder, then registers the format (also without the plug-in).
void RegisterJ2KFormat();
