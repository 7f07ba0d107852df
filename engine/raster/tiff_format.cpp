#include "engine/raster/tiff_format.h"

#include "engine/raster/raster_support.h"
#include "engine/raster/tiff_writer.h"
#include "platform/exception.h"
#include "platform/limits.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <mutex>

using namespace tiffapi;

namespace {

[[noreturn]] void NotLoaded()
{
    throw ERasterError(QStringLiteral("Library for image format not loaded"));
}

[[noreturn]] void NoSuchPage()
{
    throw ERasterError(QStringLiteral("Requested non-existing page"));
}

// What libtiff reported during one call. Its handlers are process-wide, so they write to the
// collector of the calling thread; the texts are raised only when the call itself fails.
class TiffMessages {
public:
    TiffMessages(const TTiffLibrary& library) : FPrevious(tCurrent)
    {
        {
            // Installing is a plain write inside libtiff: one thread at a time.
            static std::mutex installLock;
            const std::lock_guard lock(installLock);
            if (library.TIFFSetErrorHandler)
                library.TIFFSetErrorHandler(&Error);
            if (library.TIFFSetWarningHandler)
                library.TIFFSetWarningHandler(&Warning);
        }
        tCurrent = this;
    }
    ~TiffMessages() { tCurrent = FPrevious; }
    TiffMessages(const TiffMessages&) = delete;
    TiffMessages& operator=(const TiffMessages&) = delete;

    // The errors, else the warnings, else fallback.
    [[noreturn]] void Raise(const QString& fallback) const
    {
        const QStringList& texts = !FErrors.isEmpty() ? FErrors : FWarnings;
        throw ERasterError(texts.isEmpty() ? fallback : texts.join(QLatin1Char('\n')));
    }

private:
    static constexpr int kMaxTexts = 20; // a damaged file may report the same fault for every row

    static void Add(QStringList TiffMessages::*list, const char* module, const char* format, va_list args)
    {
        TiffMessages* current = tCurrent;
        if (!current || (current->*list).size() >= kMaxTexts)
            return;
        char buffer[1024];
        std::vsnprintf(buffer, sizeof buffer, format ? format : "", args);
        QString text = QString::fromLocal8Bit(buffer);
        if (module && *module)
            text = QString::fromLocal8Bit(module) + QStringLiteral(": ") + text;
        (current->*list).append(text);
    }
    static void Error(const char* module, const char* format, va_list args)
    {
        Add(&TiffMessages::FErrors, module, format, args);
    }
    static void Warning(const char* module, const char* format, va_list args)
    {
        Add(&TiffMessages::FWarnings, module, format, args);
    }

    static thread_local TiffMessages* tCurrent;
    TiffMessages* FPrevious;
    QStringList FErrors;
    QStringList FWarnings;
};

thread_local TiffMessages* TiffMessages::tCurrent = nullptr;

// The stream as libtiff's client: offsets count from where the picture starts. Nothing throws
// into libtiff; a stream failure is kept and raised afterwards.
struct TiffClient {
    raster::StreamBridge Bridge;
    std::int64_t Base;

    static TiffClient& Of(thandle_t handle) { return *static_cast<TiffClient*>(handle); }

    static tmsize_t Read(thandle_t handle, void* buffer, tmsize_t size)
    {
        return size < 0 ? -1 : tmsize_t(Of(handle).Bridge.Read(buffer, std::size_t(size)));
    }
    static tmsize_t Write(thandle_t, void*, tmsize_t) { return -1; }
    static toff_t Seek(thandle_t handle, toff_t offset, int origin)
    {
        TiffClient& client = Of(handle);
        try {
            plat::Stream& stream = client.Bridge.Target();
            const std::int64_t from = origin == 0   ? client.Base
                                      : origin == 1 ? stream.Position()
                                      : origin == 2 ? stream.Size()
                                                    : -1;
            std::int64_t target = 0;
            // Relative seeks carry negative offsets in the unsigned type.
            if (from < 0 || __builtin_add_overflow(from, std::int64_t(offset), &target) ||
                target < client.Base)
                return toff_t(-1);
            stream.SetPosition(target);
            return toff_t(target - client.Base);
        } catch (...) {
            return toff_t(-1);
        }
    }
    static int Close(thandle_t) { return 0; }
    static toff_t Size(thandle_t handle)
    {
        TiffClient& client = Of(handle);
        try {
            const std::int64_t size = client.Bridge.Target().Size() - client.Base;
            return toff_t(size > 0 ? size : 0);
        } catch (...) {
            return 0;
        }
    }
    static int Map(thandle_t, void**, toff_t*) { return 0; }
    static void Unmap(thandle_t, void*, toff_t) {}
};

// libtiff allocates a whole strip or tile of raw samples at once, trusting the file's sizes: a
// damaged directory claiming thousands of samples per pixel would ask for gigabytes. One block may
// take as many bytes as the decoded picture's pixel cap.
void CheckRawBlockSize(const TTiffLibrary& lib, TIFF* tif, std::uint32_t width, std::uint32_t height)
{
    constexpr std::int64_t kMaxRawBytes = 4 * plat::kMaxPixels;
    std::uint16_t samples = 1, bits = 1;
    lib.TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    lib.TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    std::uint32_t rowsPerStrip = 0, tileWidth = 0, tileLength = 0;
    std::int64_t blockWidth = width, blockHeight = height;
    if (lib.TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth) &&
        lib.TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileLength)) {
        blockWidth = tileWidth;
        blockHeight = tileLength;
    } else if (lib.TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip) && rowsPerStrip > 0) {
        blockHeight = std::min(rowsPerStrip, height);
    }
    const std::int64_t bitsPerPixel =
        std::int64_t(std::max<std::uint16_t>(samples, 1)) * std::max<std::uint16_t>(bits, 1);
    if (blockWidth > 0 && blockHeight > 0 &&
        (blockWidth > kMaxRawBytes / blockHeight ||
         (blockWidth * blockHeight * bitsPerPixel + 7) / 8 > kMaxRawBytes))
        throw ERasterError(QStringLiteral("Image of %1 x %2 pixels with %3 samples of %4 bits is too large")
                               .arg(width)
                               .arg(height)
                               .arg(samples)
                               .arg(bits));
}

// A pixel of libtiff's RGBA raster (bytes red, green, blue, alpha) as a bitmap colour: the colour
// divided by alpha, rounded; alpha 0 gives colour 0, and a damaged file's colour above its alpha
// saturates.
TColor32 UnpremultipliedColor(std::uint32_t p)
{
    const unsigned a = p >> 24;
    if (a == 255)
        return (p & 0xFF00FF00u) | (p & 0xFF) << 16 | (p >> 16 & 0xFF);
    if (a == 0)
        return 0;
    auto channel = [a](unsigned c) { return std::min((c * 255 + a / 2) / a, 255u); };
    return plat::MakeColor32(channel(p & 0xFF), channel(p >> 8 & 0xFF), channel(p >> 16 & 0xFF), a);
}

// Reads one page of the picture that open() gives; returns the file's page count.
int ReadTiff(const TTiffLibrary& lib, const std::function<TIFF*()>& open, int page, TBitmap32& bitmap,
             const std::function<void()>& raiseStreamError)
{
    if (!lib.Loaded())
        NotLoaded();
    if (page < 0)
        NoSuchPage();
    if (!lib.TIFFClose || !lib.TIFFGetField || !lib.TIFFReadRGBAImage || !lib.TIFFNumberOfDirectories ||
        !lib.TIFFSetDirectory || !lib._TIFFmalloc || !lib._TIFFfree)
        NotLoaded();

    const TiffMessages messages(lib);
    auto fail = [&](const QString& fallback) {
        raiseStreamError();
        messages.Raise(fallback);
    };
    const std::unique_ptr<TIFF, std::function<void(TIFF*)>> tif(open(),
                                                                [&lib](TIFF* t) { lib.TIFFClose(t); });
    if (!tif)
        fail(QStringLiteral("Not a TIFF file"));

    const std::int64_t pageCount = lib.TIFFNumberOfDirectories(tif.get());
    if (page >= pageCount)
        NoSuchPage();
    if (!lib.TIFFSetDirectory(tif.get(), tdir_t(page)))
        fail(QStringLiteral("Unable to read TIFF page %1").arg(page));
    std::uint32_t width = 0, height = 0;
    if (!lib.TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) ||
        !lib.TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height))
        fail(QStringLiteral("The TIFF image has no size"));
    raster::CheckDecodeSize(width, height);
    CheckRawBlockSize(lib, tif.get(), width, height);
    if (width == 0 || height == 0)
        throw ERasterError(QStringLiteral("Invalid image size %1 x %2").arg(width).arg(height));

    const std::int64_t pixels = std::int64_t(width) * height;
    const std::unique_ptr<std::uint32_t, std::function<void(std::uint32_t*)>> raster(
        static_cast<std::uint32_t*>(lib._TIFFmalloc(tmsize_t(pixels * 4))),
        [&lib](std::uint32_t* p) { lib._TIFFfree(p); });
    if (!raster)
        throw ERasterError(
            QStringLiteral("Not enough memory for a picture of %1 x %2 pixels").arg(width).arg(height));
    if (!lib.TIFFReadRGBAImage(tif.get(), width, height, raster.get(), 0))
        fail(QStringLiteral("Unable to read the TIFF image"));

    // The raster's first row is the picture's bottom row; its bytes are red, green, blue, alpha, the
    // colour premultiplied by alpha (unassociated alpha too), while the bitmap's is not.
    TBitmap32 decoded{int(width), int(height)};
    for (std::uint32_t r = 0; r < height; ++r) {
        const std::uint32_t* src = raster.get() + std::int64_t(r) * width;
        TColor32* dst = decoded.ScanLine(int(height - 1 - r));
        for (std::uint32_t x = 0; x < width; ++x)
            dst[x] = UnpremultipliedColor(src[x]);
    }
    bitmap.AdoptPixels(std::move(decoded));
    return int(pageCount);
}

} // namespace

TTifImage::TTifImage() : TTifImage(TiffLibrary()) {}

TTifImage::TTifImage(std::shared_ptr<const TTiffLibrary> library)
    : TdtpRaster(RasterClassOf<TTifImage>()), FLibrary(std::move(library))
{
}

void TTifImage::LoadFromStream(plat::Stream& stream, TBitmap32& bitmap, int page, const QPoint&)
{
    TiffClient client{raster::StreamBridge(stream), stream.Position()};
    const TTiffLibrary& lib = *FLibrary;
    FPageCount = ReadTiff(
        lib,
        [&]() -> TIFF* {
            if (!lib.TIFFClientOpen)
                NotLoaded();
            return lib.TIFFClientOpen("", "r", &client, &TiffClient::Read, &TiffClient::Write,
                                      &TiffClient::Seek, &TiffClient::Close, &TiffClient::Size,
                                      &TiffClient::Map, &TiffClient::Unmap);
        },
        page, bitmap, [&] { client.Bridge.RethrowError(); });
    FWidth = bitmap.Width();
    FHeight = bitmap.Height();
}

void TTifImage::LoadFromFile(const QString& fileName, TBitmap32& bitmap, int page, const QPoint&)
{
    const TTiffLibrary& lib = *FLibrary;
    const QByteArray name = QFile::encodeName(fileName);
    FPageCount = ReadTiff(
        lib,
        [&]() -> TIFF* {
            if (!lib.TIFFOpen)
                NotLoaded();
            return lib.TIFFOpen(name.constData(), "r");
        },
        page, bitmap, [] {});
    FWidth = bitmap.Width();
    FHeight = bitmap.Height();
    FByteSize = QFileInfo(fileName).size();
}

void TTifImage::SaveToStream(plat::Stream& stream, const TBitmap32& bitmap)
{
    EncodeBmp2Tiff(stream, bitmap);
}

void RegisterTifFormat()
{
    LoadTiffLibrary(plat::ProgramFolder());
    RegisterRasterClass(RasterClassOf<TTifImage>(), QStringLiteral("TIFF Image"),
                        QStringLiteral(".tiff;.tif;"), 8303);
}
