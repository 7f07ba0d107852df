#include "engine/raster/png_format.h"

#include "engine/raster/raster_support.h"
#include "platform/exception.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <png.h>
#include <vector>

// libpng reports errors through PngError, which longjmps back to the stage that called into
// libpng. The stages are small functions holding only plain data, so the jump skips no destructor.

namespace {

// Per dimension; the pixel cap bounds the product. Keeps libpng's row buffers small.
constexpr png_uint_32 kMaxDimension = 1000000;
constexpr TColor32 kWhite = 0xFFFFFFFFu;
// zlib's level 9 searches long match chains, which is slow on the runs of zeros that row filters
// make of flat artwork, and filters buy little there. A picture that written unfiltered stays under
// a part of its raw size (artwork, renders) is kept so; a larger one (a photograph, noise) is
// written with adaptive filters too and the smaller file kept. A sample of rows, written first,
// sends pictures that are plainly photographs to the filters at once.
constexpr int kFilterTrialDivisor = 8;
// The sample: the first kSampleRows rows of every kSampleStride.
constexpr int kSampleRows = 8;
constexpr int kSampleStride = 128;

struct PngContext {
    png_structp png;
    png_infop info;
    raster::StreamBridge* bridge;
    // Where the encoder's output goes when set, instead of the bridge.
    std::vector<png_byte>* output;
    char message[256];
    // Header of the file read.
    png_uint_32 width, height;
    int bitDepth, colorType, interlace;
};

[[noreturn]] void PngError(png_structp png, png_const_charp message)
{
    auto* c = static_cast<PngContext*>(png_get_error_ptr(png));
    std::snprintf(c->message, sizeof c->message, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep data, size_t count)
{
    auto* c = static_cast<PngContext*>(png_get_io_ptr(png));
    if (c->bridge->Read(data, count) != count)
        png_error(png, c->bridge->Failed() ? "read error" : "the data is truncated");
}

void PngWrite(png_structp png, png_bytep data, size_t count)
{
    auto* c = static_cast<PngContext*>(png_get_io_ptr(png));
    if (c->output)
        c->output->insert(c->output->end(), data, data + count);
    else if (!c->bridge->Write(data, count))
        png_error(png, "write error");
}

void PngFlush(png_structp) {}

bool PngReadInfoStage(PngContext* c, bool keepTransparency)
{
    if (setjmp(png_jmpbuf(c->png)))
        return false;
    png_set_read_fn(c->png, c, PngRead);
    png_set_user_limits(c->png, kMaxDimension, kMaxDimension);
    if (!keepTransparency) {
        static const png_byte kTrns[] = {'t', 'R', 'N', 'S', 0};
        png_set_keep_unknown_chunks(c->png, PNG_HANDLE_CHUNK_NEVER, kTrns, 1);
    }
    png_read_info(c->png, c->info);
    png_get_IHDR(c->png, c->info, &c->width, &c->height, &c->bitDepth, &c->colorType, &c->interlace, nullptr,
                 nullptr);
    return true;
}

// Every kind of PNG to 8-bit B, G, R, A.
bool PngTransformStage(PngContext* c)
{
    if (setjmp(png_jmpbuf(c->png)))
        return false;
    const bool trns = png_get_valid(c->png, c->info, PNG_INFO_tRNS) != 0;
    if (c->colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(c->png);
    if (c->colorType == PNG_COLOR_TYPE_GRAY && c->bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(c->png);
    if (trns)
        png_set_tRNS_to_alpha(c->png);
    if (c->bitDepth == 16)
        png_set_scale_16(c->png);
    if (c->colorType == PNG_COLOR_TYPE_GRAY || c->colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(c->png);
    png_set_bgr(c->png);
    if (!(c->colorType & PNG_COLOR_MASK_ALPHA) && !trns)
        png_set_filler(c->png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(c->png);
    png_read_update_info(c->png, c->info);
    return true;
}

bool PngReadRowsStage(PngContext* c, png_bytep pixels, size_t stride)
{
    if (setjmp(png_jmpbuf(c->png)))
        return false;
    const int passes = c->interlace == PNG_INTERLACE_NONE ? 1 : PNG_INTERLACE_ADAM7_PASSES;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < c->height; ++y)
            png_read_row(c->png, pixels + size_t(y) * stride, nullptr);
    return true;
}

bool PngReadEndStage(PngContext* c)
{
    if (setjmp(png_jmpbuf(c->png)))
        return false;
    png_read_end(c->png, nullptr);
    return true;
}

bool PngWriteStage(PngContext* c, const TColor32* pixels, png_uint_32 width, png_uint_32 height, int filters,
                   png_uint_32 pixelsPerMetre)
{
    if (setjmp(png_jmpbuf(c->png)))
        return false;
    png_set_write_fn(c->png, c, PngWrite, PngFlush);
    png_set_IHDR(c->png, c->info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (pixelsPerMetre > 0)
        png_set_pHYs(c->png, c->info, pixelsPerMetre, pixelsPerMetre, PNG_RESOLUTION_METER);
    png_set_compression_level(c->png, 9);
    png_set_filter(c->png, PNG_FILTER_TYPE_BASE, filters);
    png_write_info(c->png, c->info);
    png_set_bgr(c->png);
    for (png_uint_32 y = 0; y < height; ++y)
        png_write_row(c->png, reinterpret_cast<png_const_bytep>(pixels + size_t(y) * width));
    png_write_end(c->png, c->info);
    return true;
}

// Owns the libpng structures of one read or write.
class PngSession {
public:
    enum class Mode { Read, Write };

    PngSession(raster::StreamBridge& bridge, Mode mode) : FMode(mode), FContext{}
    {
        FContext.bridge = &bridge;
        FContext.png = mode == Mode::Read
                           ? png_create_read_struct(PNG_LIBPNG_VER_STRING, &FContext, PngError, PngWarning)
                           : png_create_write_struct(PNG_LIBPNG_VER_STRING, &FContext, PngError, PngWarning);
        if (FContext.png)
            FContext.info = png_create_info_struct(FContext.png);
        if (!FContext.info) {
            Destroy();
            throw ERasterError(
                QStringLiteral("Cannot %1 PNG image: out of memory")
                    .arg(mode == Mode::Read ? QStringLiteral("read") : QStringLiteral("write")));
        }
    }
    ~PngSession() { Destroy(); }
    PngSession(const PngSession&) = delete;
    PngSession& operator=(const PngSession&) = delete;
    PngContext* get() { return &FContext; }

private:
    void Destroy()
    {
        if (FMode == Mode::Read)
            png_destroy_read_struct(&FContext.png, &FContext.info, nullptr);
        else
            png_destroy_write_struct(&FContext.png, &FContext.info);
    }

    Mode FMode;
    PngContext FContext;
};

[[noreturn]] void RaisePngError(const char* action, const PngContext& c)
{
    c.bridge->RethrowError();
    throw ERasterError(QStringLiteral("Cannot %1 PNG image: %2")
                           .arg(QLatin1String(action), QString::fromLocal8Bit(c.message)));
}

enum class PngTransparency { None, AlphaChannel, Bit, Partial };

// Decodes to B, G, R, A. With keepTransparency, a tRNS chunk becomes alpha and kind tells how
// the file was transparent.
TBitmap32 DecodePng(plat::Stream& stream, bool keepTransparency, PngTransparency* kind)
{
    raster::StreamBridge bridge(stream);
    PngSession reader(bridge, PngSession::Mode::Read);
    PngContext* c = reader.get();
    if (!PngReadInfoStage(c, keepTransparency))
        RaisePngError("read", *c);
    raster::CheckDecodeSize(c->width, c->height);
    if (kind) {
        *kind = PngTransparency::None;
        if (c->colorType & PNG_COLOR_MASK_ALPHA) {
            *kind = PngTransparency::AlphaChannel;
        } else if (png_get_valid(c->png, c->info, PNG_INFO_tRNS)) {
            *kind = PngTransparency::Bit;
            png_bytep alpha = nullptr;
            int count = 0;
            if (c->colorType == PNG_COLOR_TYPE_PALETTE &&
                png_get_tRNS(c->png, c->info, &alpha, &count, nullptr) && alpha)
                for (int i = 0; i < count; ++i)
                    if (alpha[i] != 0 && alpha[i] != 255)
                        *kind = PngTransparency::Partial;
        }
    }
    if (!PngTransformStage(c))
        RaisePngError("read", *c);
    if (png_get_rowbytes(c->png, c->info) != size_t(c->width) * 4)
        throw ERasterError(QStringLiteral("Cannot read PNG image: unsupported pixel format"));
    TBitmap32 decoded(int(c->width), int(c->height));
    if (!PngReadRowsStage(c, reinterpret_cast<png_bytep>(decoded.Bits()), size_t(c->width) * 4))
        RaisePngError("read", *c);
    // The rows are complete; a damaged tail (after the image data) does not spoil them.
    PngReadEndStage(c);
    bridge.RethrowError();
    return decoded;
}

std::vector<png_byte> EncodePng(raster::StreamBridge& bridge, const TBitmap32& bitmap, int filters,
                                png_uint_32 pixelsPerMetre = 0)
{
    std::vector<png_byte> file;
    PngSession writer(bridge, PngSession::Mode::Write);
    writer.get()->output = &file;
    if (!PngWriteStage(writer.get(), bitmap.Bits(), png_uint_32(bitmap.Width()), png_uint_32(bitmap.Height()),
                       filters, pixelsPerMetre))
        RaisePngError("write", *writer.get());
    return file;
}

} // namespace

void TdtpPngFormat::LoadFromStream(plat::Stream& stream, TBitmap32& bitmap, int page, const QPoint&)
{
    CheckSinglePage(page);
    TBitmap32 decoded = DecodePng(stream, false, nullptr);
    FWidth = decoded.Width();
    FHeight = decoded.Height();
    bitmap.AdoptPixels(std::move(decoded));
}

void TdtpPngFormat::SaveToStream(plat::Stream& stream, const TBitmap32& bitmap)
{
    raster::StreamBridge bridge(stream);
    auto large = [](std::size_t size, const TBitmap32& picture) {
        const std::uint64_t raw = std::uint64_t(picture.PixelCount()) * 4 + std::uint64_t(picture.Height());
        return size > raw / kFilterTrialDivisor;
    };
    bool photograph = false;
    if (bitmap.Height() >= 2 * kSampleStride) {
        const int stripes = bitmap.Height() / kSampleStride;
        TBitmap32 sample(bitmap.Width(), stripes * kSampleRows);
        for (int k = 0; k < stripes; ++k)
            for (int r = 0; r < kSampleRows; ++r)
                std::copy_n(bitmap.ScanLine(k * kSampleStride + r), bitmap.Width(),
                            sample.ScanLine(k * kSampleRows + r));
        photograph = large(EncodePng(bridge, sample, PNG_FILTER_NONE).size(), sample);
    }
    const png_uint_32 resolution = raster::PixelsPerMetre(Resolution());
    std::vector<png_byte> file =
        EncodePng(bridge, bitmap, photograph ? PNG_ALL_FILTERS : PNG_FILTER_NONE, resolution);
    if (!photograph && large(file.size(), bitmap)) {
        std::vector<png_byte> filtered = EncodePng(bridge, bitmap, PNG_ALL_FILTERS, resolution);
        if (filtered.size() < file.size())
            file = std::move(filtered);
    }
    if (!bridge.Write(file.data(), file.size()))
        bridge.RethrowError();
}

void TdtpPngFormat::LoadPngFile(const QString& fileName, TBitmap32& bitmap)
{
    plat::FileStream file(fileName, plat::FileMode::Read);
    PngTransparency kind;
    TBitmap32 decoded = DecodePng(file, true, &kind);
    TColor32* p = decoded.Bits();
    for (std::int64_t i = 0, n = decoded.PixelCount(); i < n; ++i) {
        const unsigned a = plat::AlphaOf(p[i]);
        switch (kind) {
        case PngTransparency::None:
            break;
        case PngTransparency::AlphaChannel: // drawn over white, then the alpha channel on top
            p[i] = plat::SetAlpha(plat::MixOpaque(p[i], kWhite, a), a);
            break;
        case PngTransparency::Bit: // hidden pixels are not drawn
            p[i] = a == 0 ? 0x00FFFFFFu : p[i] | 0xFF000000u;
            break;
        case PngTransparency::Partial: // drawn over white; a palette supplies no alpha channel
            p[i] = plat::MixOpaque(p[i], kWhite, a);
            break;
        }
    }
    bitmap.AdoptPixels(std::move(decoded));
}

void RegisterPngFormat()
{
    RegisterRasterClass(RasterClassOf<TdtpPngFormat>(), QStringLiteral("Portable Network Graphics"),
                        QStringLiteral(".png;.pwt;.pww;"), 79);
}
