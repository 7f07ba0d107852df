/*
 * Builds small image files byte by byte or through giflib and libjpeg, so that tests control
 * layout details such as bit depth, palette, interlacing and colour masks. The hand-made formats
 * go through little- or big-endian append helpers into byte arrays, while GIF and JPEG data come
 * out of library callbacks or memory buffers that are copied into one. A second group of helpers
 * draws a scalable test picture, passes it through the engine's own encoder and decoder, and
 * compares the pixels. The functions keep no shared state here, though encoding and decoding
 * register the raster formats before they touch a stream.
 */
#include "raster_fixtures.h"

#include "engine/raster/dtp_image_filer.h"
#include "engine/raster/raster_formats.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <array>
#include <cstdio>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <stdexcept>

namespace rastertest {

namespace {

// Appends the low 16 bits, least significant byte first, and drops anything above them. For
// example, 0x1234 becomes 34 12.
void Put16(QByteArray& b, std::uint32_t v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8 & 0xFF));
}

void Put32(QByteArray& b, std::uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

void Put32BE(QByteArray& b, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        b.append(char(v >> s & 0xFF));
}

// Computes the reflected CRC-32 that PNG requires, one bit at a time: the register starts as all
// ones and is inverted at the end.
std::uint32_t Crc32(const QByteArray& data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char ch : data) {
        // The cast stops a negative char from being sign-extended, which would flip the upper 24
        // bits of the register.
        crc ^= std::uint8_t(ch);
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// Gives samples per pixel for a PNG colour type: 3 for RGB, 2 for grey with alpha, 4 for RGBA.
// Grey and palette images fall to the default of 1.
int PngChannels(int colorType)
{
    switch (colorType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

} // namespace

// Assembles the info header, masks and palette first, because the file header in front of them
// needs their total size. Pixel data is appended as given, so the caller supplies row order and
// row padding.
QByteArray BuildBmp(const BmpLayout& layout)
{
    QByteArray info;
    Put32(info, layout.HeaderSize);
    // The 12-byte header stores 16-bit dimensions and has no compression, size or palette count
    // fields.
    if (layout.HeaderSize == 12) {
        Put16(info, std::uint32_t(layout.Width));
        Put16(info, std::uint32_t(layout.Height));
        Put16(info, 1);
        Put16(info, layout.BitCount);
    } else {
        Put32(info, std::uint32_t(layout.Width));
        Put32(info, std::uint32_t(layout.Height));
        Put16(info, 1);
        Put16(info, layout.BitCount);
        Put32(info, layout.Compression);
        Put32(info, std::uint32_t(layout.PixelData.size()));
        Put32(info, 2835);
        Put32(info, 2835);
        Put32(info, layout.ColorsUsed);
        Put32(info, 0);
        // Headers longer than 40 bytes hold the four masks inside themselves, with absent ones
        // written as zero, and are then zero-filled to their declared size: 108 bytes means 40 +
        // 16 + 52 of filler. With a 40-byte header the masks follow it, and just those supplied
        // are written.
        if (layout.HeaderSize > 40) {
            for (int i = 0; i < 4; ++i)
                Put32(info, i < int(layout.Masks.size()) ? layout.Masks[std::size_t(i)] : 0);
            info.append(QByteArray(layout.HeaderSize - info.size(), '\0'));
        } else {
            for (std::uint32_t m : layout.Masks)
                Put32(info, m);
        }
    }
    // Palette entries are stored blue, green, red. A fourth zero byte follows except after the
    // 12-byte header, whose entries are three bytes long.
    for (TColor32 c : layout.Palette) {
        info.append(char(c & 0xFF));
        info.append(char(c >> 8 & 0xFF));
        info.append(char(c >> 16 & 0xFF));
        if (layout.HeaderSize != 12)
            info.append('\0');
    }
    QByteArray file("BM");
    Put32(file, std::uint32_t(14 + info.size() + layout.PixelData.size()));
    Put32(file, 0);
    // Offset of the pixels from the start of the file. A 40-byte header with two palette entries
    // gives 14 + 40 + 8 = 62.
    Put32(file, std::uint32_t(14 + info.size()));
    return file + info + layout.PixelData;
}

// The length field counts the data alone, whereas the checksum covers the type and the data, hence
// the joined body.
QByteArray PngChunk(const char* type, const QByteArray& data)
{
    QByteArray body = QByteArray(type) + data;
    QByteArray chunk;
    Put32BE(chunk, std::uint32_t(data.size()));
    chunk += body;
    Put32BE(chunk, Crc32(body));
    return chunk;
}

// Lays out the scanlines of each pass, compresses them as one zlib stream and wraps that in
// chunks. Samples holds one value per channel, interleaved and row by row, in normal image order
// even when the output is interlaced.
QByteArray BuildPng(const PngLayout& layout)
{
    const int channels = PngChannels(layout.ColorType);
    auto sample = [&](std::uint32_t x, std::uint32_t y, int c) {
        return layout.Samples[(std::size_t(y) * layout.Width + x) * std::size_t(channels) + std::size_t(c)];
    };
    // Adam7 passes as (x start, y start, x step, y step); one pass of the whole image otherwise.
    std::vector<std::array<std::uint32_t, 4>> passes{{0, 0, 1, 1}};
    if (layout.Interlace)
        passes = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    QByteArray raw;
    for (const auto& [x0, y0, dx, dy] : passes) {
        // A pass without columns must add nothing. Without this check an image 4 pixels wide would
        // get stray filter bytes from the second pass, which starts at x = 4.
        if (x0 >= layout.Width)
            continue;
        for (std::uint32_t y = y0; y < layout.Height; y += dy) {
            raw.append('\0'); // filter: none
            QByteArray row;
            std::uint32_t acc = 0;
            int filled = 0;
            for (std::uint32_t x = x0; x < layout.Width; x += dx)
                for (int c = 0; c < channels; ++c) {
                    const std::uint16_t v = sample(x, y, c);
                    if (layout.BitDepth == 16) {
                        row.append(char(v >> 8));
                        row.append(char(v & 0xFF));
                    } else if (layout.BitDepth == 8) {
                        row.append(char(v));
                    } else {
                        // Samples under 8 bits are packed from the high end of the byte. They are
                        // not masked, so each value must fit the bit depth.
                        acc = acc << layout.BitDepth | v;
                        filled += layout.BitDepth;
                        if (filled == 8) {
                            row.append(char(acc));
                            acc = 0;
                            filled = 0;
                        }
                    }
                }
            // Left-aligns a partly filled last byte. At depth 2, samples 1, 2, 3 leave acc = 0x1B
            // with 6 bits filled, and the shift by 2 writes 0x6C. Every row starts on a new byte.
            if (filled)
                row.append(char(acc << (8 - filled)));
            raw += row;
        }
    }
    QByteArray ihdr;
    Put32BE(ihdr, layout.Width);
    Put32BE(ihdr, layout.Height);
    ihdr.append(char(layout.BitDepth));
    ihdr.append(char(layout.ColorType));
    ihdr.append('\0');
    ihdr.append('\0');
    ihdr.append(char(layout.Interlace ? 1 : 0));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += PngChunk("IHDR", ihdr);
    // PNG wants the palette before the transparency chunk and both before the image data, so this
    // order matters.
    if (!layout.Palette.isEmpty())
        png += PngChunk("PLTE", layout.Palette);
    if (!layout.Transparency.isEmpty())
        png += PngChunk("tRNS", layout.Transparency);
    png += PngChunk("IDAT", qCompress(raw).mid(4)); // qCompress prefixes the zlib stream with its size
    png += PngChunk("IEND", QByteArray());
    return png;
}

namespace {

// Output callback for giflib, with the target array in UserData. Returning the full count reports
// success.
int WriteToByteArray(GifFileType* gif, const GifByteType* data, int count)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), count);
    return count;
}

// Owns a giflib colour map for the length of a scope. An empty colour list leaves the pointer
// null, which giflib takes as "no map" and which is also harmless to free. Do not copy a holder,
// since each one frees its pointer.
struct MapHolder {
    ColorMapObject* Map = nullptr;
    explicit MapHolder(const std::vector<TColor32>& colors)
    {
        if (colors.empty())
            return;
        std::vector<GifColorType> entries;
        for (TColor32 c : colors)
            entries.push_back({GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)});
        Map = GifMakeMapObject(int(entries.size()), entries.data());
        if (!Map)
            throw std::runtime_error("colour map size must be a power of two");
    }
    ~MapHolder() { GifFreeMapObject(Map); }
};

// Input callback for giflib; UserData is a memory stream here, unlike in the write callback. A
// count below the request tells giflib that the data has run out.
int ReadFromByteArray(GifFileType* gif, GifByteType* data, int count)
{
    auto* stream = static_cast<plat::MemoryStream*>(gif->UserData);
    return int(stream->Read(data, count));
}

} // namespace

QByteArray BuildGif(int screenWidth, int screenHeight, const std::vector<TColor32>& globalMap,
                    const std::vector<GifFrameLayout>& frames)
{
    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToByteArray, &error);
    // Selects GIF89a, which the graphics control extensions below belong to. It has to come before
    // the screen descriptor, as that call writes the signature.
    EGifSetGifVersion(gif, true);
    MapHolder global(globalMap);
    EGifPutScreenDesc(gif, screenWidth, screenHeight, 8, 0, global.Map);
    for (const GifFrameLayout& f : frames) {
        // The control block is written just for frames that use it, and must precede the image
        // descriptor it applies to. A Transparent of -1 is giflib's value for no transparent
        // colour, so a frame with only a delay stays opaque.
        if (f.Transparent >= 0 || f.Delay > 0 || f.Disposal > 0) {
            GraphicsControlBlock gcb{};
            gcb.TransparentColor = f.Transparent;
            gcb.DelayTime = f.Delay;
            gcb.DisposalMode = f.Disposal;
            GifByteType ext[4];
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(EGifGCBToExtension(&gcb, ext)), ext);
        }
        MapHolder local(f.LocalMap);
        EGifPutImageDesc(gif, f.Left, f.Top, f.Width, f.Height, f.Interlace, local.Map);
        std::vector<int> order;
        if (f.Interlace) {
            // giflib writes lines in the order it gets them, so the interlaced order is made here.
            // Height 10 gives rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
            for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
                for (int y = start; y < f.Height; y += step)
                    order.push_back(y);
        } else {
            for (int y = 0; y < f.Height; ++y)
                order.push_back(y);
        }
        for (int y : order) {
            // EGifPutLine takes a mutable buffer, so each row is copied out of the const layout.
            // Indices must hold at least Width * Height entries.
            std::vector<GifPixelType> line(f.Indices.begin() + std::ptrdiff_t(y) * f.Width,
                                           f.Indices.begin() + std::ptrdiff_t(y + 1) * f.Width);
            EGifPutLine(gif, line.data(), f.Width);
        }
    }
    EGifCloseFile(gif, &error);
    return out;
}

// Decodes the whole file but reports on its first frame. Throws if the data cannot be read or has
// no image.
GifFacts InspectGif(const QByteArray& data)
{
    plat::MemoryStream stream(data);
    int error = 0;
    GifFileType* gif = DGifOpen(&stream, ReadFromByteArray, &error);
    GifFacts facts;
    if (!gif || DGifSlurp(gif) == GIF_ERROR || gif->ImageCount < 1) {
        if (gif)
            DGifCloseFile(gif, &error);
        throw std::runtime_error("not a readable GIF");
    }
    const SavedImage& image = gif->SavedImages[0];
    GraphicsControlBlock gcb;
    for (int i = 0; i < image.ExtensionBlockCount; ++i)
        if (image.ExtensionBlocks[i].Function == GRAPHICS_EXT_FUNC_CODE) {
            facts.HasControlExtension = true;
            if (DGifExtensionToGCB(std::size_t(image.ExtensionBlocks[i].ByteCount),
                                   image.ExtensionBlocks[i].Bytes, &gcb) == GIF_OK)
                facts.TransparentIndex = gcb.TransparentColor;
        }
    // A frame's local map takes precedence over the global one. The colours are copied because
    // closing the file frees both maps.
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    if (map) {
        facts.MapSize = map->ColorCount;
        for (int i = 0; i < map->ColorCount; ++i)
            facts.Map.push_back(
                plat::MakeColor32(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue));
    }
    DGifCloseFile(gif, &error);
    return facts;
}

namespace {

// Encodes rows given by fill(row, y) with libjpeg's default error handler: our own data is valid.
template <class Setup, class Fill>
QByteArray EncodeJpeg(int width, int height, int components, J_COLOR_SPACE space, Setup setup, Fill fill)
{
    // libjpeg fixes the call order: the input colour space must be known before jpeg_set_defaults,
    // and setup runs after it so that its choices are not overwritten, yet before compression
    // starts.
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer makes libjpeg allocate the memory; buffer and size are final
    // after jpeg_finish_compress. The caller then owns the buffer, so it is copied and released
    // with free.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = JDIMENSION(width);
    c.image_height = JDIMENSION(height);
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    setup(c);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width * components));
    while (c.next_scanline < c.image_height) {
        fill(row.data(), int(c.next_scanline));
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray out(reinterpret_cast<const char*>(buffer), qsizetype(size));
    std::free(buffer);
    return out;
}

} // namespace

QByteArray MakeProgressiveGreyJpeg(int width, int height)
{
    return EncodeJpeg(
        width, height, 1, JCS_GRAYSCALE,
        [](jpeg_compress_struct& c) {
            jpeg_set_quality(&c, 100, TRUE);
            jpeg_simple_progression(&c);
        },
        [&](JSAMPLE* row, int) {
            for (int x = 0; x < width; ++x)
                row[x] = JSAMPLE(x * 10);
        });
}

// Stores one flat colour as YCCK, for which libjpeg writes the Adobe marker. Samples are inverted
// as Adobe files do, so an ink value of 0 is passed as 255.
QByteArray MakeAdobeCmykJpeg(int width, int height, const std::uint8_t cmyk[4])
{
    return EncodeJpeg(
        width, height, 4, JCS_CMYK,
        [](jpeg_compress_struct& c) {
            jpeg_set_colorspace(&c, JCS_YCCK);
            jpeg_set_quality(&c, 100, TRUE);
        },
        [&](JSAMPLE* row, int) {
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < 4; ++k)
                    row[x * 4 + k] = JSAMPLE(255 - cmyk[k]);
        });
}

// Shapes are placed as fractions of the size, so the same design works from 1x1 upwards. With a
// transparent background, antialiased edges also produce partly transparent pixels.
TBitmap32 MakeDesign(int width, int height, bool transparentBackground)
{
    TBitmap32 bmp(width, height);
    bmp.Clear(transparentBackground ? 0x00000000u : 0xFFF4F0E8u);
    QImage view = bmp.ImageView();
    QPainter p(&view);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(20, 90, 200));
    gradient.setColorAt(1, QColor(240, 180, 40));
    p.setBrush(gradient);
    p.drawRoundedRect(QRectF(width * 0.08, height * 0.1, width * 0.84, height * 0.5), width * 0.05,
                      width * 0.05);
    p.setBrush(QColor(200, 30, 60));
    p.drawEllipse(QRectF(width * 0.15, height * 0.55, width * 0.3, height * 0.3));
    p.setBrush(QColor(30, 30, 30));
    p.drawRect(QRectF(width * 0.55, height * 0.65, width * 0.3, height * 0.1));
    // This half-transparent ellipse lies inside the gradient rectangle, so it tests blending of
    // colours rather than adding see-through pixels.
    p.setBrush(QColor(255, 255, 255, 128));
    p.drawEllipse(QRectF(width * 0.6, height * 0.2, width * 0.25, height * 0.25));
    return bmp;
}

// Saves through the engine's filer into memory. The stream is declared before the filer that
// points to it, and so outlives it.
QByteArray Encode(const char* format, const TBitmap32& bitmap)
{
    RegisterRasterFormats();
    plat::MemoryStream stream;
    TdtpImageFiler filer;
    filer.SetFormat(QString::fromLatin1(format));
    filer.SetStream(&stream);
    filer.SaveBitmap(&bitmap);
    return stream.Data();
}

TBitmap32 Decode(const char* format, const QByteArray& data, QPoint maxSize)
{
    RegisterRasterFormats();
    plat::MemoryStream stream(data);
    TBitmap32 bitmap;
    LoadRasterFromStream(stream, QString::fromLatin1(format), &bitmap, 0, maxSize);
    return bitmap;
}

void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Returns an empty array when the file cannot be opened, so a missing file and an empty one look
// the same to the caller.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The 33x17 case has rows that do not end on a natural boundary: at 24 bits a row is 99 bytes,
// which a BMP pads to 100.
std::vector<NamedBitmap> RoundTripDesigns()
{
    return {{"one pixel", MakeDesign(1, 1, false)},
            {"odd sizes", MakeDesign(33, 17, false)},
            {"transparent design", MakeDesign(64, 48, true)}};
}

// Expects exact colours and full alpha in the loaded image, so an original pixel of 0x00000000
// must come back as 0xFF000000. Sizes are compared first to keep the pixel loop within both
// bitmaps. A failed ASSERT leaves this function at the first mismatch, but the calling test
// carries on.
void ExpectOpaqueCopy(const TBitmap32& loaded, const TBitmap32& original, const std::string& what)
{
    ASSERT_EQ(loaded.Width(), original.Width()) << what;
    ASSERT_EQ(loaded.Height(), original.Height()) << what;
    for (int y = 0; y < loaded.Height(); ++y)
        for (int x = 0; x < loaded.Width(); ++x)
            ASSERT_EQ(loaded.Pixel(x, y), original.Pixel(x, y) | 0xFF000000u)
                << what << " at " << x << "," << y;
}

} // namespace rastertest
