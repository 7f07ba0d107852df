/*
 * Loads and saves JPEG 2000 files through a plug-in library that works with file names, not
 * streams. Loading has the plug-in fill a TImageContainer, checks it, converts its pixels into a
 * TBitmap32 and has the container freed. Saving packs the bitmap into three bytes a pixel, points
 * a container at those bytes and lets the plug-in write a temporary file. Failures are thrown as
 * ERasterError, while a text left in message after a good load is only a notice.
 */
#include "engine/raster/j2k_format.h"

#include "engine/raster/raster_support.h"
#include "platform/exception.h"
#include "platform/limits.h"
#include "platform/save_file.h"

#include <QFile>
#include <QFileInfo>

namespace {

[[noreturn]] void NotLoaded()
{
    throw ERasterError(QStringLiteral("Library for image format not loaded"));
}

// The text goes out twice, in message and in the exception, so a caller holding the string has it
// after the throw as well.
[[noreturn]] void Fail(QString& message, const QString& text)
{
    message = text;
    throw ERasterError(text);
}

QString LoadErrorText(int result)
{
    switch (result) {
    case JP2_CANNOT_OPEN:
        return QStringLiteral("Unable to open file");
    case JP2_BAD_DATA:
        return QStringLiteral("Error in bitmap data");
    case JP2_BAD_PIXEL_FORMAT:
        return QStringLiteral("Invalid pixel Format");
    default:
        return QStringLiteral("Error in bitmap data") + QStringLiteral(" (%1)").arg(result);
    }
}

// The extension as the plug-in takes it: without its dot.
QByteArray PluginExtension(const QString& fileName)
{
    return ExtractFileExt(fileName).mid(1).toLocal8Bit();
}

// Frees what the plug-in allocated for a successful load.
class LoadedContainer {
public:
    // LibFreeImage is called only after SetFilled, so a failed load frees nothing, while a check
    // that throws later still frees the image. The library is held by reference and has to outlive
    // this object.
    explicit LoadedContainer(const TJ2KLibrary& library) : FLibrary(library) {}
    ~LoadedContainer()
    {
        if (FFilled)
            FLibrary.LibFreeImage(&Container);
    }
    LoadedContainer(const LoadedContainer&) = delete;
    LoadedContainer& operator=(const LoadedContainer&) = delete;
    void SetFilled() { FFilled = true; }

    TImageContainer Container{};

private:
    const TJ2KLibrary& FLibrary;
    bool FFilled = false;
};

} // namespace

TJ2KPixels TJ2KPixels::FromBitmap32(const TBitmap32& bitmap)
{
    TJ2KPixels pixels;
    pixels.Width = bitmap.Width();
    pixels.Height = bitmap.Height();
    pixels.BitsPerPixel = 24;
    // Rows are packed without padding, blue first, and alpha is dropped.
    pixels.Bytes.resize(std::size_t(bitmap.PixelCount()) * 3);
    std::uint8_t* out = pixels.Bytes.data();
    const TColor32* src = bitmap.Bits();
    for (std::int64_t i = 0; i < bitmap.PixelCount(); ++i, out += 3) {
        out[0] = std::uint8_t(src[i]);
        out[1] = std::uint8_t(src[i] >> 8);
        out[2] = std::uint8_t(src[i] >> 16);
    }
    return pixels;
}

void DecodeJ2KFile(const TJ2KLibrary& library, const QString& fileName, QString& message, TBitmap32& bitmap)
{
    message.clear();
    if (!library.CanRead())
        NotLoaded();
    LoadedContainer loaded(library);
    TImageContainer& c = loaded.Container;
    const int result = library.LibLoadImage(QFile::encodeName(fileName).constData(),
                                            PluginExtension(fileName).constData(), &c);
    if (result != JP2_OK)
        Fail(message, LoadErrorText(result));
    loaded.SetFilled();

    // given keeps the real count because the strides depend on it; components is what gets used.
    // Of four interleaved components, three are read and the fourth is stepped over.
    const int given = c.flags & JP2_COMPONENT_MASK;
    const int components = std::min(given, 3);
    const bool planar = (c.flags & JP2_LAYOUT_MASK) == JP2_LAYOUT_PLANAR && components > 1;
    if (components == 0)
        Fail(message, QStringLiteral("Unsupported bitmap Format"));
    // What the plug-in hands back is checked like any outside data.
    if (c.width <= 0 || c.height <= 0 || !plat::PixelCountAllowed(c.width, c.height) || !c.pixels)
        Fail(message, QStringLiteral("Error in bitmap data"));
    if (components == 2) {
        bitmap.SetSize(0, 0);
        Fail(message, QStringLiteral("Unsupported pixel Format"));
    }

    const std::int64_t width = c.width, height = c.height, plane = width * height;
    TBitmap32 decoded(c.width, c.height);
    if (components == 1) {
        TColor32 palette[256];
        for (int i = 0; i < 256; ++i) {
            // Palette entries are three bytes with blue first; without a palette the index itself
            // is the grey level.
            const std::uint8_t* e = c.palette ? c.palette + 3 * i : nullptr;
            palette[i] = e ? plat::MakeColor32(e[2], e[1], e[0]) : plat::MakeColor32(i, i, i);
        }
        for (std::int64_t y = 0; y < height; ++y) {
            const std::uint8_t* src = c.pixels + y * width * given;
            TColor32* dst = decoded.ScanLine(int(y));
            for (std::int64_t x = 0; x < width; ++x)
                dst[x] = palette[src[x * given]];
        }
    } else {
        // The real stride of the given components; only the first three of each pixel are taken.
        for (std::int64_t y = 0; y < height; ++y) {
            TColor32* dst = decoded.ScanLine(int(y));
            for (std::int64_t x = 0; x < width; ++x) {
                // In a 4 x 2 image, the third component of pixel 1, 1 lies at 2 * 8 + 4 + 1 = 21
                // when planar, and at (4 + 1) * 4 + 2 = 22 when interleaved with four components.
                std::uint8_t bgr[3];
                for (int k = 0; k < 3; ++k)
                    bgr[k] =
                        planar ? c.pixels[k * plane + y * width + x] : c.pixels[(y * width + x) * given + k];
                dst[x] = plat::MakeColor32(bgr[2], bgr[1], bgr[0]);
            }
        }
    }
    bitmap.AdoptPixels(std::move(decoded));
    if (given > 3)
        message = QStringLiteral("The image contains %1 color planes, only 3 were loaded").arg(given);
}

void EncodeJ2KFile(const TJ2KLibrary& library, const QString& fileName, QString& message,
                   const TJ2KPixels& bitmap)
{
    message.clear();
    if (!library.CanWrite())
        NotLoaded();
    // The byte count has to match exactly, because the container is given bare pointers without a
    // length.
    const int components = bitmap.BitsPerPixel / 8;
    if ((bitmap.BitsPerPixel != 8 && bitmap.BitsPerPixel != 24) || bitmap.Width < 0 || bitmap.Height < 0 ||
        std::int64_t(bitmap.Bytes.size()) != std::int64_t(bitmap.Width) * bitmap.Height * components)
        Fail(message, QStringLiteral("Unsupported bitmap Format"));

    // The plug-in gets a copy, not the caller's bytes. Both vectors must live until the save below
    // is done, since c points into them.
    std::vector<std::uint8_t> pixels = bitmap.Bytes;
    std::vector<std::uint8_t> palette;
    if (components == 1) {
        palette.resize(256 * 3);
        for (int i = 0; i < 256; ++i) {
            const auto& e = bitmap.Palette[i];
            // An entry of three zeros counts as unset and becomes the grey of its index: entry 200
            // is written as 200, 200, 200.
            const bool unset = e[0] == 0 && e[1] == 0 && e[2] == 0;
            for (int k = 0; k < 3; ++k)
                palette[3 * i + k] = unset ? std::uint8_t(i) : e[k];
        }
    }
    TImageContainer c{};
    c.width = bitmap.Width;
    c.height = bitmap.Height;
    c.flags = components;
    c.pixels = pixels.data();
    c.palette = palette.empty() ? nullptr : palette.data();
    // Taken from the target's name, as the temporary file the plug-in writes to may be named
    // otherwise.
    const QByteArray extension = PluginExtension(fileName);
    plat::SaveFileAtomically(fileName, [&](plat::Stream& stream) {
        // The plug-in writes by name: over the temporary file that will replace the target.
        const auto* file = dynamic_cast<const plat::FileStream*>(&stream);
        if (!file)
            Fail(message, QStringLiteral("Error in bitmap data"));
        const int result =
            library.LibSaveImage(QFile::encodeName(file->Path()).constData(), extension.constData(), &c);
        if (result != JP2_OK)
            Fail(message, QStringLiteral("Error in bitmap data") + QStringLiteral("(%1)").arg(result));
    });
}

TJ2KImage::TJ2KImage() : TJ2KImage(J2KLibrary()) {}

TJ2KImage::TJ2KImage(std::shared_ptr<const TJ2KLibrary> library)
    : TdtpRaster(RasterClassOf<TJ2KImage>()), FLibrary(std::move(library))
{
}

void TJ2KImage::LoadFromFile(const QString& fileName, TBitmap32& bitmap, int, const QPoint&)
{
    // Cleared first, so a load that throws does not leave the notice of an earlier one.
    FNotice.clear();
    QString message;
    DecodeJ2KFile(*FLibrary, fileName, message, bitmap);
    FNotice = message;
    FWidth = bitmap.Width();
    FHeight = bitmap.Height();
    FByteSize = QFileInfo(fileName).size();
}

void TJ2KImage::SaveToFile(const QString& fileName, const TBitmap32& bitmap)
{
    // Asked before the pixels are converted, so that no copy is made for a library that cannot
    // write.
    if (!FLibrary->CanWrite())
        NotLoaded();
    QString message;
    EncodeJ2KFile(*FLibrary, fileName, message, TJ2KPixels::FromBitmap32(bitmap));
    FByteSize = QFileInfo(fileName).size();
}

void RegisterJ2KFormat()
{
    // The format is registered whatever comes of this call; a library that cannot read or write is
    // reported when a file is loaded or saved.
    LoadJ2KLibrary(plat::ProgramFolder());
    RegisterRasterClass(RasterClassOf<TJ2KImage>(), QStringLiteral("JPeg2000 Image"), QStringLiteral(".jp2;"),
                        10);
}
