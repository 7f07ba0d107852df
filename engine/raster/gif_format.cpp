/*
 * Reads and writes GIF images with giflib, which reaches the caller's stream through a
 * StreamBridge kept in UserData. Loading walks the records in order: a graphic control extension
 * sets disposal, delay and transparent index for the next image block, and blocks are drawn onto
 * one screen-sized bitmap, each after the disposal of the one before. The caller's bitmap is
 * replaced only once that loop has ended well. Saving quantises the pixels, finds a free index for
 * transparent ones, builds the colour map and then makes the giflib calls in the order the format
 * demands.
 */
#include "engine/raster/gif_format.h"

#include "engine/raster/color_quantizer.h"
#include "engine/raster/raster_support.h"
#include "platform/exception.h"
#include "platform/limits.h"

#include <QRect>
#include <algorithm>
#include <array>
#include <gif_lib.h>
#include <memory>
#include <vector>

namespace {

// giflib keeps a record of every image block it reads.
constexpr int kMaxFrames = 10000;
// GIF stores widths and heights in 16 bits.
constexpr int kMaxGifSize = 65535;

int GifRead(GifFileType* gif, GifByteType* buffer, int count)
{
    return int(static_cast<raster::StreamBridge*>(gif->UserData)->Read(buffer, std::size_t(count)));
}

// giflib takes a count other than the requested one as a failed write, so a failure is reported as
// 0.
int GifWrite(GifFileType* gif, const GifByteType* buffer, int count)
{
    return static_cast<raster::StreamBridge*>(gif->UserData)->Write(buffer, std::size_t(count)) ? count : 0;
}

// The bridge may throw first, so that a stream error it holds is not hidden behind giflib's vaguer
// code. GifErrorString gives null for codes it does not know; the bare number is shown then.
[[noreturn]] void RaiseGifError(const char* action, int code, const raster::StreamBridge& bridge)
{
    bridge.RethrowError();
    const char* text = GifErrorString(code);
    throw ERasterError(
        QStringLiteral("Cannot %1 GIF image: %2")
            .arg(QLatin1String(action), text ? QString::fromLatin1(text) : QString::number(code)));
}

struct GifReaderCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifReaderPtr = std::unique_ptr<GifFileType, GifReaderCloser>;

struct GifWriterCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};
using GifWriterPtr = std::unique_ptr<GifFileType, GifWriterCloser>;

struct GifMapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// Reads the rest of the current image's data without decoding it.
bool SkipImageData(GifFileType* gif)
{
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR)
        return false;
    // giflib sets block to null at the end of the image data; reading that far leaves the stream
    // at the next record.
    while (block)
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
            return false;
    return true;
}

// Draws the current image onto the screen-sized bitmap, clipped to it; the transparent index
// paints nothing. False when the image data is damaged.
bool DrawImage(GifFileType* gif, int transparent, TBitmap32& screen)
{
    const GifImageDesc& desc = gif->Image;
    if (desc.Width <= 0 || desc.Height <= 0)
        return SkipImageData(gif);
    // A block's own colour map goes before the shared one. With neither, the pixels come out
    // opaque black.
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    std::vector<GifPixelType> line(std::size_t(desc.Width));
    static constexpr std::array<int, 4> kPassStart{0, 4, 2, 1};
    static constexpr std::array<int, 4> kPassStep{8, 8, 4, 2};
    int pass = 0, row = 0;
    for (int i = 0; i < desc.Height; ++i) {
        // Interlaced rows arrive in four passes. With a height of 10 they are 0, 8, then 4, then
        // 2, 6, then 1, 3, 5, 7, 9. A pass can be empty in a low image, hence the inner loop: with
        // a height of 3, row 8 leads past start 4 to start 2.
        if (desc.Interlace) {
            while (row >= desc.Height && pass < 3)
                row = kPassStart[++pass];
        } else {
            row = i;
        }
        const int y = desc.Top + row;
        // Interlaced rows jump back up, so one below the screen does not end the drawing; it is
        // decoded and dropped.
        if (!desc.Interlace && y >= screen.Height())
            return SkipImageData(gif); // the rest lies below the screen
        if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR)
            return false;
        if (y >= 0 && y < screen.Height()) {
            TColor32* dst = screen.ScanLine(y);
            for (int x = 0; x < desc.Width; ++x) {
                const int sx = desc.Left + x;
                const int index = line[std::size_t(x)];
                if (sx >= screen.Width() || index == transparent)
                    continue;
                TColor32 color = 0xFF000000u;
                if (map && index < map->ColorCount) {
                    const GifColorType& c = map->Colors[index];
                    color = plat::MakeColor32(c.Red, c.Green, c.Blue);
                }
                dst[sx] = color;
            }
        }
        if (desc.Interlace)
            row += kPassStep[std::size_t(pass)];
    }
    return true;
}

// What an image block's disposal does to the screen before the next block is drawn: clear its
// area, or put back what lay there before it.
class PendingDisposal {
public:
    // Must run after Apply has dealt with the block before and ahead of drawing the new one, since
    // the pixels saved here are what DISPOSE_PREVIOUS brings back.
    void Prepare(int mode, const GifImageDesc& desc, const TBitmap32& screen)
    {
        FMode = mode;
        FSaved.clear();
        const int left = std::max(desc.Left, 0), top = std::max(desc.Top, 0);
        // The sums are taken in 64 bits and cut to the screen; QRect's right and bottom are
        // inclusive. A block at left 90, 20 wide, on a screen of 100 covers columns 90 to 99.
        const int right = std::min<std::int64_t>(std::int64_t(desc.Left) + desc.Width, screen.Width());
        const int bottom = std::min<std::int64_t>(std::int64_t(desc.Top) + desc.Height, screen.Height());
        FArea = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        if (FArea.isEmpty())
            FMode = DISPOSAL_UNSPECIFIED;
        if (FMode != DISPOSE_PREVIOUS)
            return;
        FSaved.reserve(std::size_t(FArea.width()) * std::size_t(FArea.height()));
        for (int y = FArea.top(); y <= FArea.bottom(); ++y)
            FSaved.insert(FSaved.end(), screen.ScanLine(y) + FArea.left(),
                          screen.ScanLine(y) + FArea.right() + 1);
    }

    void Apply(TBitmap32& screen)
    {
        if (FMode == DISPOSE_BACKGROUND || FMode == DISPOSE_PREVIOUS) {
            auto saved = FSaved.cbegin();
            for (int y = FArea.top(); y <= FArea.bottom(); ++y) {
                TColor32* dst = screen.ScanLine(y) + FArea.left();
                if (FMode == DISPOSE_PREVIOUS) {
                    std::copy_n(saved, FArea.width(), dst);
                    saved += FArea.width();
                } else {
                    std::fill_n(dst, FArea.width(), TColor32(0)); // the background is transparent
                }
            }
        }
        // A disposal takes effect once; the next one has to come from Prepare.
        FMode = DISPOSAL_UNSPECIFIED;
    }

private:
    int FMode = DISPOSAL_UNSPECIFIED;
    QRect FArea;
    std::vector<TColor32> FSaved;
};

} // namespace

// The picture is the first frame a viewer would show: high-colour files tile it with many image
// blocks that follow each other without delay, so every block up to the first one with a delay
// (or the last one) is drawn in order.
void TdtpGifFormat::LoadFromStream(plat::Stream& stream, TBitmap32& bitmap, int page, const QPoint&)
{
    CheckSinglePage(page);
    raster::StreamBridge bridge(stream);
    int error = 0;
    GifReaderPtr gif(DGifOpen(&bridge, GifRead, &error));
    if (!gif)
        RaiseGifError("read", error, bridge);
    raster::CheckDecodeSize(gif->SWidth, gif->SHeight);
    TBitmap32 screen(gif->SWidth, gif->SHeight);

    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    PendingDisposal disposal;
    std::int64_t drawnPixels = 0;
    bool haveImage = false;
    // Once an image is in, damage further on does not spoil it.
    auto fail = [&] {
        // Throws only while there is no image; otherwise it returns, so each caller has to end the
        // loop itself.
        if (!haveImage)
            RaiseGifError("read", gif->Error, bridge);
    };
    for (bool done = false; !done;) {
        GifRecordType type;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) {
            fail();
            break;
        }
        switch (type) {
        case IMAGE_DESC_RECORD_TYPE: {
            if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
                fail();
                done = true;
                break;
            }
            const GifImageDesc& desc = gif->Image;
            raster::CheckDecodeSize(desc.Width, desc.Height);
            // Blocks drawn over each other cost time, not memory: they share one pixel budget.
            drawnPixels += std::int64_t(std::max(desc.Width, 0)) * std::max(desc.Height, 0);
            // The first block is exempt from both limits. A later one over a limit ends the loop
            // with what is drawn so far.
            if (haveImage && (drawnPixels > plat::kMaxPixels || gif->ImageCount >= kMaxFrames)) {
                done = true;
                break;
            }
            disposal.Apply(screen);
            disposal.Prepare(control.DisposalMode, desc, screen);
            if (!DrawImage(gif.get(), control.TransparentColor, screen)) {
                fail();
                done = true;
                break;
            }
            haveImage = true;
            // A delay means that a viewer would pause here. With delays of 0, 0 and 10 the first
            // three blocks are drawn and the rest is ignored.
            done = control.DelayTime > 0;
            // The control values hold for one image block and must not leak into the next, which
            // may come without an extension.
            control = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
            break;
        }
        case EXTENSION_RECORD_TYPE: {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) {
                fail();
                done = true;
                break;
            }
            GraphicsControlBlock gcb;
            if (code == GRAPHICS_EXT_FUNC_CODE && block &&
                DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
                control = gcb;
            // The remaining sub-blocks have to be read to the end, whatever the extension, or the
            // next record type would be taken from the middle of its data.
            while (block && !done)
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) {
                    fail();
                    done = true;
                }
            break;
        }
        case TERMINATE_RECORD_TYPE:
            done = true;
            break;
        default:
            fail();
            done = true;
            break;
        }
    }
    if (!haveImage)
        throw ERasterError(QStringLiteral("Cannot read GIF image: the file holds no image"));
    // Damage after the first image is forgiven, but an error held by the bridge is still thrown,
    // before the sizes and the caller's bitmap change.
    bridge.RethrowError();
    FWidth = screen.Width();
    FHeight = screen.Height();
    bitmap.AdoptPixels(std::move(screen));
}

void TdtpGifFormat::SaveToStream(plat::Stream& stream, const TBitmap32& bitmap)
{
    const int width = bitmap.Width(), height = bitmap.Height();
    if (width <= 0 || height <= 0 || width > kMaxGifSize || height > kMaxGifSize)
        throw ERasterError(QStringLiteral("Cannot write GIF image: a size of %1 x %2 pixels is not possible")
                               .arg(width)
                               .arg(height));

    const TColor32* pixels = bitmap.Bits();
    const std::int64_t n = bitmap.PixelCount();
    bool anyTransparent = false;
    for (std::int64_t i = 0; i < n && !anyTransparent; ++i)
        anyTransparent = plat::AlphaOf(pixels[i]) < FAlphaThreshold;

    // With transparent pixels, one index stays free for them.
    const unsigned threshold = anyTransparent ? FAlphaThreshold : 0;
    raster::QuantizedImage image = raster::QuantizeImage(bitmap, anyTransparent ? 255 : 256, threshold);

    // Counts only pixels that stay opaque, so an index used by none of them, even one inside the
    // palette, can serve as the transparent one. At most 255 colours are in use then, so the
    // search finds a free index.
    std::array<std::int64_t, 256> used{};
    for (std::int64_t i = 0; i < n; ++i)
        if (plat::AlphaOf(pixels[i]) >= threshold)
            ++used[image.Indices[std::size_t(i)]];
    int transparent = 0;
    while (transparent < 255 && used[std::size_t(transparent)] > 0)
        ++transparent;
    if (anyTransparent)
        for (std::int64_t i = 0; i < n; ++i)
            if (plat::AlphaOf(pixels[i]) < FAlphaThreshold)
                image.Indices[std::size_t(i)] = std::uint8_t(transparent);

    // Colour maps hold a power of two entries; the transparent index may lie past the palette.
    const int needed = std::max<int>(int(image.Palette.size()), anyTransparent ? transparent + 1 : 1);
    // With 5 entries needed the size goes 2, 4, 8; the spare entries stay black.
    int mapSize = 2;
    while (mapSize < needed)
        mapSize *= 2;
    std::vector<GifColorType> colors(std::size_t(mapSize), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < image.Palette.size(); ++i)
        colors[i] = GifColorType{GifByteType(image.Palette[i] >> 16), GifByteType(image.Palette[i] >> 8),
                                 GifByteType(image.Palette[i])};
    // Comes after the palette copy because the free index may lie inside the palette, whose unused
    // entry is then overwritten.
    if (anyTransparent) {
        const TColor32 c = plat::Color32(FTransparentColor);
        colors[std::size_t(transparent)] =
            GifColorType{GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)};
    }
    std::unique_ptr<ColorMapObject, GifMapFree> map(GifMakeMapObject(mapSize, colors.data()));
    if (!map)
        throw ERasterError(QStringLiteral("Cannot write GIF image: out of memory"));

    raster::StreamBridge bridge(stream);
    int error = 0;
    GifWriterPtr gif(EGifOpen(&bridge, GifWrite, &error));
    if (!gif)
        RaiseGifError("write", error, bridge);
    // Graphic control extensions belong to the 89a version.
    EGifSetGifVersion(gif.get(), true);
    if (EGifPutScreenDesc(gif.get(), width, height, 8, 0, map.get()) == GIF_ERROR)
        RaiseGifError("write", gif->Error, bridge);
    // A graphic control extension applies to the image that follows, so it has to come before the
    // image descriptor.
    if (anyTransparent) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
        gcb.UserInputFlag = false;
        gcb.DelayTime = 0;
        gcb.TransparentColor = transparent;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&gcb, extension);
        if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_ERROR)
            RaiseGifError("write", gif->Error, bridge);
    }
    if (EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr) == GIF_ERROR)
        RaiseGifError("write", gif->Error, bridge);
    // The row offset is computed in 64 bits, as 65535 rows of 65535 pixels would overflow an int.
    for (int y = 0; y < height; ++y)
        if (EGifPutLine(gif.get(), image.Indices.data() + std::int64_t(y) * width, width) == GIF_ERROR)
            RaiseGifError("write", gif->Error, bridge);
    // Closing writes the trailer and can still fail, so it is done here and checked. giflib frees
    // the structure itself, so the pointer is released first to keep GifWriterCloser from closing
    // it again, and the code is read from error, not from gif.
    if (EGifCloseFile(gif.release(), &error) == GIF_ERROR)
        RaiseGifError("write", error, bridge);
    bridge.RethrowError();
}

void RegisterGifFormat()
{
    RegisterRasterClass(RasterClassOf<TdtpGifFormat>(), QStringLiteral("Compuserve GIF"),
                        QStringLiteral(".gif;"), 4207);
}
