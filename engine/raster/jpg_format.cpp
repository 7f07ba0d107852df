/*
 * Decodes and encodes JPEG through libjpeg, whose callbacks move bytes between a 64 KiB buffer and
 * a StreamBridge. A JpegHolder owns the codec state, and the stages run on it in a fixed order:
 * header, start, rows and finish for loading, a single stage for saving. A failing stage returns
 * false and leaves its text in the error manager, from which the calling method raises
 * ERasterError. Loading chooses scale and colour space between the header and start stages, and
 * replaces the caller's bitmap only at the end.
 */
#include "engine/raster/jpg_format.h"

#include "engine/raster/raster_save_settings.h"
#include "engine/raster/raster_support.h"
#include "platform/exception.h"
#include "platform/limits.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

// libjpeg reports errors by calling error_exit, which must not return: ours longjmps back to the
// stage that started the call. Every stage that calls into libjpeg is a small function holding
// only plain data, so the jump skips no destructor; callbacks catch C++ exceptions before they
// could cross libjpeg's frames.

namespace {

// Room for progressive coefficient buffers of the largest allowed picture; beyond it libjpeg
// fails instead of allocating.
constexpr long kJpegMemoryLimit = long(plat::kMaxPixels) * 8;
// Hostile progressive files can hold thousands of tiny scans, each a pass over the whole image.
constexpr int kMaxScans = 1000;
constexpr std::size_t kBufferSize = 65536;

struct JpegErrorManager {
    // Must stay the first member: libjpeg knows only this part, and the callbacks cast its address
    // back to the whole struct. The same holds for pub in JpegSource and JpegDestination.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int truncations; // warnings that the entropy data ended before the picture did
};

// Fails with a text of our own, where JpegErrorExit formats libjpeg's. Valid only while the stage
// that set jump is still running, since jumping into a returned function is undefined.
[[noreturn]] void JpegFail(j_common_ptr cinfo, const char* message)
{
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "%s", message);
    std::longjmp(err->jump, 1);
}

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Warnings arrive as level -1 and are only counted here; JpegReadLinesStage and LoadFromStream
// turn truncations into failures.
void JpegEmitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return; // trace messages
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    ++err->pub.num_warnings;
    // Other damage (a bad code, extraneous bytes) is passed over as libjpeg does.
    if (err->pub.msg_code == JWRN_HIT_MARKER || err->pub.msg_code == JWRN_JPEG_EOF)
        ++err->truncations;
}

// Replaces the default, which prints to stderr.
void JpegOutputMessage(j_common_ptr) {}

void InitErrorManager(JpegErrorManager* err)
{
    // Fills in every default handler, so it has to come before the three replacements.
    jpeg_std_error(&err->pub);
    err->pub.error_exit = JpegErrorExit;
    err->pub.emit_message = JpegEmitMessage;
    err->pub.output_message = JpegOutputMessage;
}

// Decoding

struct JpegSource {
    jpeg_source_mgr pub;
    raster::StreamBridge* bridge;
    bool eof; // the stream ended and a fake end marker was supplied
    JOCTET buffer[kBufferSize];
};

// Nothing to prepare: the zeroed source starts with bytes_in_buffer at 0, so libjpeg's first read
// calls JpegFillInput.
void JpegInitSource(j_decompress_ptr) {}
void JpegTermSource(j_decompress_ptr) {}

// Never suspends: it returns TRUE with at least one byte, or leaves through the error exit.
boolean JpegFillInput(j_decompress_ptr cinfo)
{
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    std::size_t got = src->bridge->Read(src->buffer, sizeof src->buffer);
    // Tested before the empty read, so that a failing stream is not taken for one that ended.
    if (src->bridge->Failed())
        ERREXIT(cinfo, JERR_FILE_READ);
    if (got == 0) {
        src->buffer[0] = 0xFF;
        src->buffer[1] = JPEG_EOI;
        got = 2;
        src->eof = true;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = got;
    return TRUE;
}

// May cross several buffers: skipping 70000 bytes with 65536 buffered uses those up, refills and
// steps over the remaining 4464. At the end of the stream it stops early and leaves the fake end
// marker unread for libjpeg to find.
void JpegSkipInput(j_decompress_ptr cinfo, long count)
{
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    if (count <= 0)
        return;
    while (std::size_t(count) > src->pub.bytes_in_buffer) {
        count -= long(src->pub.bytes_in_buffer);
        JpegFillInput(cinfo);
        if (src->eof)
            return;
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= std::size_t(count);
}

// libjpeg calls this while it works, including the pass in jpeg_start_decompress that absorbs all
// scans of a progressive file. Scan 1000 still passes, scan 1001 ends the decoding.
void JpegProgress(j_common_ptr cinfo)
{
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > kMaxScans)
        JpegFail(cinfo, "too many scans");
}

struct JpegDecoder {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    JpegSource src;
    jpeg_progress_mgr progress;
    bool created;
};

bool JpegReadHeaderStage(JpegDecoder* d)
{
    // Each stage sets the jump target anew, because the previous one died with its stage's frame.
    if (setjmp(d->err.jump))
        return false;
    jpeg_create_decompress(&d->cinfo);
    d->created = true;
    // This and the two pointers below follow jpeg_create_decompress, which makes the memory
    // manager and clears the struct except for err and client_data.
    d->cinfo.mem->max_memory_to_use = kJpegMemoryLimit;
    d->cinfo.src = &d->src.pub;
    d->cinfo.progress = &d->progress;
    jpeg_read_header(&d->cinfo, TRUE);
    return true;
}

bool JpegStartStage(JpegDecoder* d)
{
    if (setjmp(d->err.jump))
        return false;
    // The result needs no check: it is FALSE only for a suspended source, and JpegFillInput never
    // suspends.
    jpeg_start_decompress(&d->cinfo);
    return true;
}

bool JpegReadLinesStage(JpegDecoder* d, unsigned char* pixels, std::size_t stride)
{
    if (setjmp(d->err.jump))
        return false;
    while (d->cinfo.output_scanline < d->cinfo.output_height) {
        JSAMPROW row = pixels + std::size_t(d->cinfo.output_scanline) * stride;
        if (jpeg_read_scanlines(&d->cinfo, &row, 1) != 1)
            JpegFail(reinterpret_cast<j_common_ptr>(&d->cinfo), "decoding stopped");
        // libjpeg would go on with grey rows; stop as soon as the data has run out.
        if (d->err.truncations > 0)
            JpegFail(reinterpret_cast<j_common_ptr>(&d->cinfo), "the data is truncated");
    }
    return true;
}

bool JpegFinishStage(JpegDecoder* d)
{
    if (setjmp(d->err.jump))
        return false;
    jpeg_finish_decompress(&d->cinfo);
    return true;
}

[[noreturn]] void RaiseJpegError(const char* action, const char* message, const raster::StreamBridge& bridge)
{
    // An exception caught from the stream goes first, as it tells more than libjpeg's general read
    // or write error.
    bridge.RethrowError();
    throw ERasterError(QStringLiteral("Cannot %1 JPEG image: %2")
                           .arg(QLatin1String(action), QString::fromLocal8Bit(message)));
}

// CMYK as Adobe writes it (inverted) or plain, to opaque BGRA in place.
void CmykToBgra(TBitmap32& bmp, bool inverted)
{
    auto* p = reinterpret_cast<std::uint8_t*>(bmp.Bits());
    for (std::int64_t i = 0, n = bmp.PixelCount(); i < n; ++i, p += 4) {
        unsigned c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        // With inverted values each ink is already the light it lets through, so scaling by k
        // gives the colour: c 255, m 128, y 0, k 255 becomes red 255, green 128, blue 0. Yellow
        // goes first because the bytes run blue, green, red.
        p[0] = std::uint8_t(plat::MulDiv255(y, k));
        p[1] = std::uint8_t(plat::MulDiv255(m, k));
        p[2] = std::uint8_t(plat::MulDiv255(c, k));
        p[3] = 255;
    }
}

// Encoding

struct JpegDestination {
    jpeg_destination_mgr pub;
    raster::StreamBridge* bridge;
    JOCTET buffer[kBufferSize];
};

void JpegInitDestination(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = sizeof dest->buffer;
}

// Writes the whole buffer and ignores free_in_buffer, as libjpeg calls this only when the buffer
// is full and does not keep the count current.
boolean JpegEmptyOutput(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    if (!dest->bridge->Write(dest->buffer, sizeof dest->buffer))
        ERREXIT(cinfo, JERR_FILE_WRITE);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = sizeof dest->buffer;
    return TRUE;
}

// Writes what the last full buffer left: with 65000 bytes free, the first 536.
// jpeg_finish_compress calls it; it is not run when encoding fails.
void JpegTermDestination(j_compress_ptr cinfo)
{
    auto* dest = reinterpret_cast<JpegDestination*>(cinfo->dest);
    if (!dest->bridge->Write(dest->buffer, sizeof dest->buffer - dest->pub.free_in_buffer))
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

struct JpegEncoder {
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    JpegDestination dest;
    bool created;
};

bool JpegEncodeStage(JpegEncoder* e, const TColor32* pixels, unsigned width, unsigned height, int quality,
                     double dotsPerInch)
{
    if (setjmp(e->err.jump))
        return false;
    jpeg_create_compress(&e->cinfo);
    e->created = true;
    e->cinfo.dest = &e->dest.pub;
    e->cinfo.image_width = width;
    e->cinfo.image_height = height;
    e->cinfo.input_components = 4;
    // Must be set before jpeg_set_defaults, which derives the file's colour space from it. The
    // fourth byte of each pixel is skipped.
    e->cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&e->cinfo);
    jpeg_set_quality(&e->cinfo, quality, TRUE);
    // Zero or less keeps libjpeg's default density. Otherwise the value is rounded into the 16-bit
    // field: 299.7 becomes 300, 0.2 becomes 1.
    if (dotsPerInch > 0) {
        const UINT16 density = UINT16(std::clamp(std::nearbyint(dotsPerInch), 1.0, 65535.0));
        e->cinfo.density_unit = 1; // dots per inch
        e->cinfo.X_density = density;
        e->cinfo.Y_density = density;
    }
    jpeg_start_compress(&e->cinfo, TRUE);
    while (e->cinfo.next_scanline < e->cinfo.image_height) {
        // libjpeg takes rows as non-const but only reads them.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<TColor32*>(pixels)) +
                       std::size_t(e->cinfo.next_scanline) * width * 4;
        jpeg_write_scanlines(&e->cinfo, &row, 1);
    }
    jpeg_finish_compress(&e->cinfo);
    return true;
}

void Attach(JpegDecoder& d, raster::StreamBridge& bridge)
{
    d.src.pub.init_source = JpegInitSource;
    d.src.pub.fill_input_buffer = JpegFillInput;
    d.src.pub.skip_input_data = JpegSkipInput;
    d.src.pub.resync_to_restart = jpeg_resync_to_restart;
    d.src.pub.term_source = JpegTermSource;
    d.src.bridge = &bridge;
    d.progress.progress_monitor = JpegProgress;
}

void Attach(JpegEncoder& e, raster::StreamBridge& bridge)
{
    e.dest.pub.init_destination = JpegInitDestination;
    e.dest.pub.empty_output_buffer = JpegEmptyOutput;
    e.dest.pub.term_destination = JpegTermDestination;
    e.dest.bridge = &bridge;
}

// Owns a decoder or encoder and its libjpeg object, wired to the stream.
template <class Codec> class JpegHolder {
public:
    explicit JpegHolder(raster::StreamBridge& bridge) : FCodec(std::make_unique<Codec>())
    {
        // Zeroing suits only plain data, so a Codec may hold no member with a constructor. It also
        // makes created false until libjpeg's create call has returned.
        std::memset(FCodec.get(), 0, sizeof(Codec));
        InitErrorManager(&FCodec->err);
        // Set before any stage runs, since even the create call reports its errors through it.
        FCodec->cinfo.err = &FCodec->err.pub;
        Attach(*FCodec, bridge);
    }
    ~JpegHolder()
    {
        if (FCodec->created)
            jpeg_destroy(reinterpret_cast<j_common_ptr>(&FCodec->cinfo));
    }
    // The codec points into itself (err, src, dest), so a byte copy would refer to the original's
    // parts.
    JpegHolder(const JpegHolder&) = delete;
    JpegHolder& operator=(const JpegHolder&) = delete;
    Codec* operator->() const { return FCodec.get(); }
    Codec* get() const { return FCodec.get(); }

private:
    std::unique_ptr<Codec> FCodec;
};

} // namespace

TdtpJpgFormat::TdtpJpgFormat()
    : TdtpRaster(RasterClassOf<TdtpJpgFormat>()), FQuality(JpegQuality() & 0xFF),
      FQualitySet(JpegQualitySet())
{
}

// Doubles s while the picture at the next step would still cover maxSize in both directions. For
// 4000 x 3000 under 800 x 600, s goes to 2 and 4; 8 would need 6400 x 4800, so the result is 4 and
// the picture 1000 x 750. The test s <= 4 ends the doubling at 8.
int TdtpJpgFormat::ScaleDenominator(std::int64_t width, std::int64_t height, const QPoint& maxSize)
{
    int s = 1;
    while (width >= 2 * s * std::int64_t(maxSize.x()) && height >= 2 * s * std::int64_t(maxSize.y()) &&
           s <= 4)
        s *= 2;
    return s;
}

void TdtpJpgFormat::LoadFromStream(plat::Stream& stream, TBitmap32& bitmap, int page, const QPoint& maxSize)
{
    CheckSinglePage(page);
    // Declared before the holder so that it outlives the codec that points to it.
    raster::StreamBridge bridge(stream);
    JpegHolder<JpegDecoder> d(bridge);
    if (!JpegReadHeaderStage(d.get()))
        RaiseJpegError("read", d->err.message, bridge);
    jpeg_decompress_struct& cinfo = d->cinfo;
    // Stored before the checks, so the full size is known even when decoding fails later. JPEG
    // sizes fit 16 bits, so the casts lose nothing.
    FWidth = int(cinfo.image_width);
    FHeight = int(cinfo.image_height);
    // Tests the full size, not the scaled one: a small maxSize does not let a larger picture
    // through.
    raster::CheckDecodeSize(cinfo.image_width, cinfo.image_height);

    bool cmyk = false;
    switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
        cinfo.out_color_space = JCS_EXT_BGRA;
        break;
    // libjpeg does not convert CMYK to RGB, so the four inks are decoded into the bitmap's four
    // bytes and CmykToBgra converts them in place.
    case JCS_CMYK:
    case JCS_YCCK:
        cinfo.out_color_space = JCS_CMYK;
        cmyk = true;
        break;
    default:
        throw ERasterError(QStringLiteral("Cannot read JPEG image: unsupported colour space"));
    }
    // Scale and output settings count only between the two stages: jpeg_read_header sets their
    // defaults and jpeg_start_decompress fixes them.
    cinfo.scale_num = 1;
    cinfo.scale_denom = unsigned(ScaleDenominator(cinfo.image_width, cinfo.image_height, maxSize));
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.do_fancy_upsampling = TRUE;
    if (!JpegStartStage(d.get()))
        RaiseJpegError("read", d->err.message, bridge);
    // A progressive file is read whole before the first row: an early end means missing scans.
    if (d->err.truncations > 0 || (d->src.eof && cinfo.progressive_mode))
        throw ERasterError(QStringLiteral("Cannot read JPEG image: the data is truncated"));
    // The row stride below assumes four bytes per pixel.
    if (cinfo.output_components != 4)
        throw ERasterError(QStringLiteral("Cannot read JPEG image: unexpected output format"));

    // The scaled size, which jpeg_start_decompress has just computed.
    TBitmap32 decoded(int(cinfo.output_width), int(cinfo.output_height));
    if (!JpegReadLinesStage(d.get(), reinterpret_cast<unsigned char*>(decoded.Bits()),
                            std::size_t(decoded.Width()) * 4))
        RaiseJpegError("read", d->err.message, bridge);
    // The end marker: what follows it in the stream is not ours.
    if (JpegFinishStage(d.get()) && !d->src.eof)
        stream.Seek(-std::int64_t(d->src.pub.bytes_in_buffer), plat::SeekOrigin::Current);
    // A failed finish stage is tolerated because the rows are complete, and the stream then stays
    // where reading stopped; an exception from the stream itself still counts.
    bridge.RethrowError();
    if (cmyk)
        CmykToBgra(decoded, cinfo.saw_Adobe_marker);
    bitmap.AdoptPixels(std::move(decoded));
}

void TdtpJpgFormat::SaveToStream(plat::Stream& stream, const TBitmap32& bitmap)
{
    // Masked here because SetQuality stores the value as given: 346 saves at 90. libjpeg limits
    // the result to 1 to 100, so 0 encodes as 1.
    const int quality = FQualitySet ? FQuality & 0xFF : 90;
    raster::StreamBridge bridge(stream);
    JpegHolder<JpegEncoder> e(bridge);
    // Output reaches the stream in pieces while the rows are encoded. libjpeg refuses an empty
    // bitmap, which surfaces here as ERasterError.
    if (!JpegEncodeStage(e.get(), bitmap.Bits(), unsigned(bitmap.Width()), unsigned(bitmap.Height()), quality,
                         Resolution()))
        RaiseJpegError("write", e->err.message, bridge);
}

void RegisterJpgFormat()
{
    RegisterRasterClass(RasterClassOf<TdtpJpgFormat>(), QStringLiteral("JPEG images"),
                        QStringLiteral(".jpg;.jp;.jpeg;"), 3615);
}
