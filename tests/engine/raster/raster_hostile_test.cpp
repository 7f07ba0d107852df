// Damaged and hostile pictures: every one must end in ERasterError, quickly and without a crash or
// a huge allocation (the sanitizer build runs these too).
#include "engine/raster/raster_formats.h"
#include "platform/exception.h"
#include "raster_fixtures.h"

#include <gtest/gtest.h>

using namespace rastertest;

namespace {

// Each int is narrowed to one byte, so values above 127 can be listed without a cast: 0xFF becomes
// the byte FF.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Overwrites two existing bytes, high byte first, the order JPEG headers use: 60000 is 0xEA60 and
// is stored as EA 60. The array does not grow on purpose, so at + 1 must lie inside it.
void PutBE16(QByteArray& b, int at, int v)
{
    b[at] = char(v >> 8);
    b[at + 1] = char(v & 0xFF);
}

// What goes into failure messages. Format is the extension handed to Decode together with Data.
struct Hostile {
    std::string What;
    const char* Format;
    QByteArray Data;
};

std::vector<Hostile> HostileFiles()
{
    RegisterRasterFormats();
    const TBitmap32 design = MakeDesign(64, 48, true);
    std::vector<Hostile> files;
    for (const char* format : {".bmp", ".png", ".gif", ".jpg"}) {
        const QByteArray good = Encode(format, design);
        files.push_back({std::string("empty ") + format, format, QByteArray()});
        for (double part : {0.02, 0.3, 0.5, 0.8})
            files.push_back(
                {std::string("truncated ") + format + " at " + std::to_string(int(part * 100)) + "%", format,
                 good.left(qsizetype(good.size() * part))});
        // Sixteen real bytes keep the signature intact, so the decoder gets past recognition
        // before it meets noise. The noise is computed rather than random, which makes a failure
        // repeatable: i = 1 gives 7919 >> 3 = 989, stored as its low byte DD.
        QByteArray garbage = good.left(16);
        for (int i = 0; i < 2000; ++i)
            garbage.append(char((i * 7919) >> 3));
        files.push_back({std::string("garbage after the signature ") + format, format, garbage});
    }

    // BMP headers that claim too much.
    BmpLayout huge{.Width = 100000, .Height = 100000, .BitCount = 24, .PixelData = QByteArray(64, '\0')};
    // At 24 bits this would need about 30 GB of pixels, while the file carries 64 bytes.
    files.push_back({"BMP claiming 100000 x 100000", ".bmp", BuildBmp(huge)});
    // A row of 2^31 - 1 pixels at 4 bytes each takes about 8.6 billion bytes, more than a 32-bit
    // row size can hold.
    BmpLayout wide{.Width = 0x7FFFFFFF, .Height = 1, .BitCount = 32, .PixelData = QByteArray(64, '\0')};
    files.push_back({"BMP claiming a width of 2^31 - 1", ".bmp", BuildBmp(wide)});
    // A minus sign has a meaning for the height alone, where it marks a top-down picture.
    BmpLayout negative{.Width = -5, .Height = 2, .BitCount = 24, .PixelData = QByteArray(64, '\0')};
    files.push_back({"BMP with a negative width", ".bmp", BuildBmp(negative)});
    // -2^31 has no positive counterpart in 32 bits, so a reader that flips the sign of a top-down
    // height would overflow.
    BmpLayout tallest{.Width = 1, .Height = std::int32_t(0x80000000u), .BitCount = 24};
    files.push_back({"BMP with the most negative height", ".bmp", BuildBmp(tallest)});
    tallest.Width = 0; // found by fuzzing: an empty picture passed the pixel cap at any height
    files.push_back({"BMP with no width and the most negative height", ".bmp", BuildBmp(tallest)});
    // Eight bits can index 256 colours at most, so a table of 100000 entries cannot be genuine.
    BmpLayout colors{
        .Width = 2, .Height = 2, .BitCount = 8, .ColorsUsed = 100000, .PixelData = QByteArray(8, '\0')};
    files.push_back({"BMP with 100000 palette entries", ".bmp", BuildBmp(colors)});
    BmpLayout depth{.Width = 2, .Height = 2, .BitCount = 7, .PixelData = QByteArray(8, '\0')};
    files.push_back({"BMP with 7 bits per pixel", ".bmp", BuildBmp(depth)});
    // In RLE8 a zero followed by a count of 3 or more starts a literal run. Here 0, 5 promises
    // five indices, but the data ends after two.
    BmpLayout rle{.Width = 4,
                  .Height = 4,
                  .BitCount = 8,
                  .Compression = 1,
                  .ColorsUsed = 1,
                  .PixelData = Bytes({0, 5, 1, 2})};
    rle.Palette = {0xFF000000u};
    files.push_back({"RLE8 with an absolute run past the data", ".bmp", BuildBmp(rle)});
    QByteArray header =
        BuildBmp({.Width = 2, .Height = 2, .BitCount = 24, .PixelData = QByteArray(16, '\0')});
    // The file header takes 14 bytes, so offset 14 is the low byte of the info header's size: 40
    // turns into 255.
    header[14] = char(0xFF); // header size
    files.push_back({"BMP with an unknown header size", ".bmp", header});
    QByteArray offset =
        BuildBmp({.Width = 2, .Height = 2, .BitCount = 24, .PixelData = QByteArray(16, '\0')});
    // Bytes 10 to 13 hold the pixel offset, low byte first. Changing the lowest and the highest
    // yields 0x7F0000FF, roughly 2.1 billion.
    offset[10] = char(0xFF);
    offset[13] = char(0x7F);
    files.push_back({"BMP whose pixel data lies far past the end", ".bmp", offset});

    // GIF screens and frames that claim too much.
    QByteArray screen("GIF89a");
    // Width and height are the four FF bytes. No colour map and no frame follow, just the trailer,
    // so the screen size is the one large claim.
    screen += Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, ';'});
    files.push_back({"GIF with a 65535 x 65535 screen", ".gif", screen});
    QByteArray frame("GIF89a");
    frame += Bytes({1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255}); // 1 x 1 screen, 2-colour map
    // The screen above is a single pixel, so a check of the screen size alone would let this
    // through; the frame's own size has to be checked too. After it come the code size 2, one
    // block of two bytes and its terminator.
    frame += Bytes({',', 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 2, 0x4C, 0x01, 0, ';'});
    files.push_back({"GIF with a 65535 x 65535 frame on a 1 x 1 screen", ".gif", frame});
    QByteArray noImage("GIF89a");
    noImage += Bytes({1, 0, 1, 0, 0, 0, 0, ';'});
    files.push_back({"GIF without an image", ".gif", noImage});

    // PNG headers that claim too much, and broken structure.
    for (auto [w, h] :
         {std::pair<std::uint32_t, std::uint32_t>{50000, 50000}, {0x7FFFFFFF, 0x7FFFFFFF}, {2000000, 1}}) {
        PngLayout layout{.Width = w, .Height = h, .BitDepth = 8, .ColorType = 6};
        // Assembled by hand because BuildPng works from samples, and these sizes would call for
        // billions of them. The 2000000 x 1 case has a modest area; its excess lies in one side.
        QByteArray png("\x89PNG\r\n\x1a\n", 8);
        QByteArray ihdr;
        for (std::uint32_t v : {w, h})
            for (int s = 24; s >= 0; s -= 8)
                ihdr.append(char(v >> s & 0xFF));
        ihdr += Bytes({8, 6, 0, 0, 0});
        // PngChunk supplies correct check sums, so these files cannot be turned away for a bad
        // one.
        png += PngChunk("IHDR", ihdr) + PngChunk("IDAT", QByteArray(10, '\0')) + PngChunk("IEND", {});
        files.push_back({"PNG claiming " + std::to_string(w) + " x " + std::to_string(h), ".png", png});
    }
    QByteArray crc = Encode(".png", design);
    // The signature takes 8 bytes, the chunk's length and type 8 more and its data 13, which puts
    // the check sum at 29. XOR with a nonzero value is certain to change the byte.
    crc[29] = char(crc[29] ^ 0x55); // inside the IHDR check sum
    files.push_back({"PNG with a damaged header check sum", ".png", crc});
    PngLayout noData{
        .Width = 2, .Height = 2, .BitDepth = 8, .ColorType = 2, .Samples = std::vector<std::uint16_t>(12)};
    QByteArray idatless = BuildPng(noData);
    // The first 33 bytes are the signature (8) and the whole IHDR chunk (25), so the header stays
    // valid while the image data is dropped.
    idatless = idatless.left(33) + PngChunk("IEND", {});
    files.push_back({"PNG without image data", ".png", idatless});

    // JPEG whose frame header claims too much, beyond the cap or beyond its data.
    for (int side : {60000, 8000}) {
        QByteArray jpeg = Encode(".jpg", design);
        const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
        if (sof > 0) {
            // FF C0 starts a baseline frame header. Its marker, length and precision take 2 + 2 +
            // 1 bytes, so the height sits at offset 5 and the width at 7.
            PutBE16(jpeg, int(sof) + 5, side);
            PutBE16(jpeg, int(sof) + 7, side);
            files.push_back(
                {"JPEG claiming " + std::to_string(side) + " x " + std::to_string(side), ".jpg", jpeg});
        }
    }
    const QByteArray progressive = MakeProgressiveGreyJpeg(64, 48);
    files.push_back({"progressive JPEG cut short", ".jpg", progressive.left(progressive.size() * 2 / 3)});
    return files;
}

} // namespace

// Failures here are not fatal, so one bad file does not hide the results of those after it.
// ERasterError is caught first, which leaves the general handler with other exceptions, such as
// std::bad_alloc; these count as failures even though they are exceptions.
TEST(HostileRasterFiles, EndInARasterError)
{
    for (const Hostile& h : HostileFiles()) {
        try {
            const TBitmap32 loaded = Decode(h.Format, h.Data);
            ADD_FAILURE() << h.What << ": loaded as " << loaded.Width() << " x " << loaded.Height();
        } catch (const ERasterError& e) {
            EXPECT_FALSE(e.Message().isEmpty()) << h.What;
        } catch (const std::exception& e) {
            ADD_FAILURE() << h.What << ": " << e.what();
        }
    }
}

// The counterpart to the truncation cases above: the cuts remove just the closing marker, so the
// pixels are all present and the picture must load.
TEST(HostileRasterFiles, AMissingTailAfterCompleteImageDataIsForgiven)
{
    RegisterRasterFormats();
    const TBitmap32 design = MakeDesign(64, 48, false);
    const struct {
        const char* Format;
        int Cut; // bytes cut off the end
    } cases[] = {
        {".jpg", 2},  // the end marker
        {".png", 12}, // the IEND chunk
        {".gif", 1},  // the trailer
    };
    for (const auto& c : cases) {
        const QByteArray good = Encode(c.Format, design);
        // Declared outside the macro because ASSERT_NO_THROW runs its statement in a block of its
        // own, and the width is read afterwards.
        TBitmap32 loaded;
        ASSERT_NO_THROW(loaded = Decode(c.Format, good.left(good.size() - c.Cut))) << c.Format;
        EXPECT_EQ(loaded.Width(), 64) << c.Format;
    }
}
