// TIFF: our writer's exact bytes, reading through the run-time libtiff beside the test program, and
// damaged files.
#include "engine/raster/dtp_image_filer.h"
#include "engine/raster/raster_formats.h"
#include "engine/raster/tiff_format.h"
#include "engine/raster/tiff_writer.h"
#include "platform/exception.h"
#include "raster_fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>

using namespace rastertest;

namespace {

// Appends the low byte first and drops whatever lies above the requested width: 42 in two bytes is
// 2A 00.
void PutLE(QByteArray& b, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.append(char(v >> (8 * i)));
}

// Reads from the highest byte down, so the last one shifted in is the lowest. The cast to an
// unsigned byte matters: a char of FF may be negative and would otherwise set all the higher bits.
std::uint32_t GetLE(const QByteArray& b, int at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | std::uint8_t(b[at + i]);
    return v;
}

// One page of a hand-built TIFF: 8-bit RGB, uncompressed, one strip. Width and height are written
// as they are given (long values), so a page may claim more than its pixels.
struct TiffPage {
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    QByteArray Rgb{};     // rows from the top; red, green, blue(, alpha) per pixel
    // At -1 the page has three samples per pixel and no alpha tag; at 0 or above it has four, and
    // Rgb must hold four bytes per pixel.
    int ExtraSample = -1; // with alpha: 1 associated (premultiplied), 2 unassociated
};

// Pages one after another, each directory linking to the next.
QByteArray BuildTiff(const std::vector<TiffPage>& pages)
{
    QByteArray b("II");
    PutLE(b, 42, 2);
    PutLE(b, 0, 4); // first directory, filled in below
    // Position of the offset field still to be filled in: first the one in the header, later the
    // one at the end of the previous directory.
    int link = 4;
    for (const TiffPage& page : pages) {
        const int pixels = int(b.size());
        b.append(page.Rgb);
        // Keeps what follows on an even offset, as TIFF asks of directories. A 1 x 1 page ends at
        // 8 + 3 = 11 and gets one byte of padding.
        if (b.size() % 2)
            b.append('\0');
        const std::uint32_t samples = page.ExtraSample >= 0 ? 4 : 3;
        // Three or four 16-bit values do not fit in the four bytes of a directory entry, so they
        // are stored here and the entry holds their offset.
        const int bitsPerSample = int(b.size());
        for (std::uint32_t i = 0; i < samples; ++i)
            PutLE(b, 8, 2);
        const std::uint32_t directory = std::uint32_t(b.size());
        // Four bytes replace four, so offsets already handed out stay valid. For a single 2 x 1
        // page the pixels start at 8, the sample sizes at 14 and the directory at 20, which is the
        // value written at offset 4.
        b.replace(link, 4, QByteArray(reinterpret_cast<const char*>(&directory), 4));
        // Each row is tag, type (3 short, 4 long), count and value or offset. TIFF wants the tags
        // in ascending order. A short can be written as four bytes because the low half comes
        // first.
        std::vector<std::array<std::uint32_t, 4>> entries = {
            {256, 4, 1, page.Width},
            {257, 4, 1, page.Height},
            {258, 3, samples, std::uint32_t(bitsPerSample)},
            {259, 3, 1, 1},
            {262, 3, 1, 2},
            {273, 4, 1, std::uint32_t(pixels)},
            {277, 3, 1, samples},
            {278, 4, 1, page.Height},
            {279, 4, 1, std::uint32_t(page.Rgb.size())},
        };
        // 338 is higher than the tags above, so adding it at the end keeps the order.
        if (page.ExtraSample >= 0)
            entries.push_back({338, 3, 1, std::uint32_t(page.ExtraSample)});
        PutLE(b, std::uint32_t(entries.size()), 2);
        for (const auto& e : entries) {
            PutLE(b, e[0], 2);
            PutLE(b, e[1], 2);
            PutLE(b, e[2], 4);
            PutLE(b, e[3], 4);
        }
        // A zero link ends the chain. If another page follows, the next round overwrites it with
        // that page's directory offset.
        link = int(b.size());
        PutLE(b, 0, 4);
    }
    return b;
}

QByteArray FlatRgb(int pixels, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    QByteArray rgb;
    for (int i = 0; i < pixels; ++i)
        rgb.append(char(r)).append(char(g)).append(char(b));
    return rgb;
}

// For tests that read through libtiff. The writer tests use plain TEST because writing does not
// need the library.
class TiffFormat : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterRasterFormats();
        ASSERT_TRUE(TiffLibrary()->Loaded()) << "libtiff.so.6 must lie beside the test program";
    }
};

} // namespace

TEST(TiffWriter, WritesTheFixedLayoutFor3x1)
{
    TBitmap32 bitmap(3, 1);
    bitmap.SetPixel(0, 0, 0x80FF0000u); // alpha is not written
    bitmap.SetPixel(1, 0, 0xFF00FF00u);
    bitmap.SetPixel(2, 0, 0x000000FFu);
    plat::MemoryStream stream;
    EncodeBmp2Tiff(stream, bitmap);
    const QByteArray& got = stream.Data();

    QByteArray expected("II");
    PutLE(expected, 42, 2);
    // The directory starts at 49: the header takes 8 bytes, two resolutions 16, three sample sizes
    // 6, the software text with its padding 10 and the pixels 9.
    PutLE(expected, 49, 4);
    // Horizontal and vertical resolution, each a fraction: 877 / 10 is 87.7 per inch.
    for (int i = 0; i < 2; ++i) {
        PutLE(expected, 877, 4);
        PutLE(expected, 10, 4);
    }
    for (int i = 0; i < 3; ++i)
        PutLE(expected, 8, 2);
    // Copying these bytes from the output makes them equal by construction, so the text gets
    // checks of its own at the end.
    expected.append(got.mid(30, 10)); // the software text is ours to choose
    expected.append(QByteArray::fromHex("ff0000"
                                        "00ff00"
                                        "0000ff"));
    PutLE(expected, 15, 2);
    // Where a value does not fit in its entry, the last number is an offset: 24 for the sample
    // sizes, 40 for the pixels, 8 and 16 for the resolutions, 30 for the text.
    const std::uint32_t entries[][4] = {
        {254, 4, 1, 0}, {256, 3, 1, 3},  {257, 3, 1, 1}, {258, 3, 3, 24}, {259, 3, 1, 1},
        {262, 3, 1, 2}, {273, 4, 1, 40}, {277, 3, 1, 3}, {278, 4, 1, 1},  {279, 4, 1, 9},
        {282, 5, 1, 8}, {283, 5, 1, 16}, {284, 3, 1, 1}, {296, 3, 1, 2},  {305, 2, 9, 30},
    };
    for (const auto& e : entries) {
        PutLE(expected, e[0], 2);
        PutLE(expected, e[1], 2);
        PutLE(expected, e[2], 4);
        PutLE(expected, e[3], 4);
    }
    PutLE(expected, 0, 4);

    // The total is 49 + 2 + 15 * 12 + 4. It is a fatal check because the lines below index into
    // the data.
    ASSERT_EQ(got.size(), 235);
    EXPECT_EQ(got.toHex(' '), expected.toHex(' '));
    // A TIFF text field ends with its one zero, the last byte its count takes in; readers warn otherwise.
    const QByteArray software = got.mid(30, 9);
    EXPECT_EQ(software.indexOf('\0'), 8) << software.toStdString();
    EXPECT_EQ(got[39], '\0') << "padding";
}

TEST(TiffWriter, RefusesWhatItCannotDescribe)
{
    plat::MemoryStream stream;
    EncodeBmp2Tiff(stream, TBitmap32());
    EXPECT_EQ(stream.Size(), 0) << "an empty picture writes nothing";
    // Width and height are written as 16-bit values, so 65535 is the largest side that can be
    // described.
    for (const QSize size : {QSize(65536, 1), QSize(1, 65536)}) {
        plat::MemoryStream out;
        EXPECT_NE(RasterErrorOf([&] { EncodeBmp2Tiff(out, TBitmap32(size.width(), size.height())); }),
                  "<no ERasterError>");
    }
    plat::MemoryStream edge;
    EncodeBmp2Tiff(edge, TBitmap32(65535, 1));
    // The header's directory offset lies just behind the pixels, at 40 + 196605 = 196645, which
    // shows that it is not cut to 16 bits.
    EXPECT_EQ(GetLE(edge.Data(), 4, 4), 40u + 3 * 65535);
}

TEST_F(TiffFormat, RoundTripsThroughLibtiff)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const NamedBitmap& c : RoundTripDesigns()) {
        for (const bool throughFile : {false, true}) {
            TBitmap32 loaded;
            if (throughFile) {
                const QString path = dir.filePath(QStringLiteral("picture.TIF"));
                TdtpImageFiler saver;
                saver.SetFileName(path);
                saver.SaveBitmap(&c.Bitmap);
                // Used directly instead of through a filer, so the raster's own file reader is
                // tested; its byte count must match what the saver reported.
                TTifImage image;
                image.LoadFromFile(path, loaded, 0, QPoint());
                EXPECT_EQ(image.ByteSize(), saver.ByteSize()) << c.What;
            } else {
                // Written as .tif and read as .tiff, so both extensions have to lead to the same
                // format.
                loaded = Decode(".tiff", Encode(".tif", c.Bitmap));
            }
            ExpectOpaqueCopy(loaded, c.Bitmap, std::string(c.What) + (throughFile ? " (file)" : " (stream)"));
        }
    }
}

TEST_F(TiffFormat, ReadsTheRequestedPage)
{
    // The pages differ in width, height and colour, so loading the wrong one cannot pass.
    const QByteArray tiff = BuildTiff({{2, 1, FlatRgb(2, 255, 0, 0)}, {1, 3, FlatRgb(3, 0, 0, 255)}});
    for (const int page : {0, 1}) {
        plat::MemoryStream stream(tiff);
        TdtpImageFiler filer;
        filer.SetFormat(".tif");
        filer.SetStream(&stream);
        filer.SetPage(page);
        TBitmap32 bitmap;
        filer.LoadBitmap(&bitmap);
        EXPECT_EQ(filer.PageCount(), 2);
        EXPECT_EQ(bitmap.Width(), page == 0 ? 2 : 1);
        EXPECT_EQ(bitmap.Height(), page == 0 ? 1 : 3);
        EXPECT_EQ(bitmap.Pixel(0, 0), page == 0 ? 0xFFFF0000u : 0xFF0000FFu);
    }
    // Two is the first number past the end. The 4 x 4 bitmap serves as a marker: its width would
    // change if the reader touched it before checking the page.
    for (const int page : {2, -1}) {
        plat::MemoryStream stream(tiff);
        TBitmap32 bitmap(4, 4);
        EXPECT_EQ(RasterErrorOf([&] { TTifImage().LoadFromStream(stream, bitmap, page, QPoint()); }),
                  "Requested non-existing page");
        EXPECT_EQ(bitmap.Width(), 4) << "the bitmap stays as it was";
    }
}

TEST_F(TiffFormat, ReadsAPictureEmbeddedInALargerStream)
{
    QByteArray data("leading bytes");
    data.append(BuildTiff({{1, 1, FlatRgb(1, 1, 2, 3)}}));
    plat::MemoryStream stream(data);
    // The leading text is 13 bytes long. Offsets inside a TIFF count from its own start, so the
    // reader must add this position to each seek.
    stream.SetPosition(13);
    TBitmap32 bitmap;
    TTifImage().LoadFromStream(stream, bitmap, 0, QPoint());
    EXPECT_EQ(bitmap.Pixel(0, 0), 0xFF010203u);
}

// libtiff hands out colour premultiplied by alpha, for either kind of stored alpha.
TEST_F(TiffFormat, AlphaLoadsWithItsFullColour)
{
    // For the second pixel, alpha 0x80 turns green 0x80 into 64 (0x40) when premultiplied, and 64
    // * 255 / 128 rounds back to 0x80. Both kinds of file therefore give the same result. With
    // alpha 0 the colour cannot be recovered, so white becomes zero.
    const std::vector<TColor32> expected{0x01FF0000u, 0x80FF8000u, 0x00000000u, 0xFF0A141Eu};
    const struct {
        const char* What;
        int ExtraSample;
        QByteArray Rgba;
    } cases[] = {
        {"unassociated alpha", 2,
         QByteArray::fromHex("ff000001"
                             "ff800080"
                             "ffffff00"
                             "0a141eff")},
        {"associated alpha", 1,
         QByteArray::fromHex("01000001"
                             "80400080"
                             "00000000"
                             "0a141eff")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        plat::MemoryStream stream(
            BuildTiff({{.Width = 4, .Height = 1, .Rgb = c.Rgba, .ExtraSample = c.ExtraSample}}));
        TBitmap32 bitmap;
        TTifImage().LoadFromStream(stream, bitmap, 0, QPoint());
        ASSERT_EQ(bitmap.Width(), 4);
        EXPECT_EQ(std::vector<TColor32>(bitmap.Bits(), bitmap.Bits() + 4), expected);
    }
}

TEST(TiffLibraryMissing, ReadingRaisesAndWritingStillWorks)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // Pointing the loader at an empty folder simulates a missing library without touching the one
    // the other tests use.
    auto library = std::make_shared<const TTiffLibrary>(empty.path());
    EXPECT_FALSE(library->Loaded());
    EXPECT_EQ(library->TIFFClientOpen, nullptr);

    TTifImage image(library);
    const TBitmap32 design = MakeDesign(5, 4, false);
    plat::MemoryStream stream;
    image.SaveToStream(stream, design);
    // Header and fixed fields take 40 bytes, the 5 x 4 pixels 60, and the directory 186 (2 + 15 *
    // 12 + 4).
    EXPECT_EQ(stream.Size(), 40 + 3 * 20 + 186);
    stream.SetPosition(0);
    TBitmap32 bitmap;
    EXPECT_EQ(RasterErrorOf([&] { image.LoadFromStream(stream, bitmap, 0, QPoint()); }),
              "Library for image format not loaded");
    // The file does not exist either, so the message shows that the library is checked before the
    // file is opened.
    EXPECT_EQ(RasterErrorOf([&] { image.LoadFromFile(empty.filePath("x.tif"), bitmap, 0, QPoint()); }),
              "Library for image format not loaded");
}

TEST_F(TiffFormat, DamagedFilesEndInARasterError)
{
    const QByteArray good = Encode(".tif", MakeDesign(16, 8, false));
    struct Case {
        std::string What;
        QByteArray Data;
    };
    std::vector<Case> cases{
        {"empty", QByteArray()},
        {"not a TIFF", QByteArray("GIF89a and then some more bytes of no meaning")},
        {"claims 100000 x 100000", BuildTiff({{100000, 100000, FlatRgb(4, 1, 2, 3)}})},
        {"claims 4294967295 x 2", BuildTiff({{0xFFFFFFFFu, 2, FlatRgb(4, 1, 2, 3)}})},
        {"claims 10001 x 10000, beyond the pixel cap", BuildTiff({{10001, 10000, FlatRgb(4, 1, 2, 3)}})},
    };
    // Found by fuzzing: libtiff would allocate its strip of 30258 samples a pixel (42 GB) at once.
    cases.push_back({"30258 samples per pixel",
                     QByteArray::fromBase64(
                         "SUkqAA4AAAD9B/0JCAAJAAABBAABAAAAACoAAAEBBAABAAAAgQAAAAIBAwABAAAACAAAAAMBAwABAAAABQ"
                         "AAAAYBAwABAAAAAQAAABEBBAABAAAACAAAABUBAwABAAAAMnYG6wEAAAAWAQQAAQAAAAEAAAAXAQQAAQ"
                         "AAAAQAAAAAAAAA")});
    // The directory comes last, so even a small cut reaches it: of 610 bytes, 0.99 keeps 603 and
    // loses the final link and part of the last entry. At 0.01 just 6 bytes remain, less than a
    // header.
    for (const double part : {0.01, 0.2, 0.5, 0.9, 0.99})
        cases.push_back({"truncated at " + std::to_string(int(part * 100)) + "%",
                         good.left(qsizetype(good.size() * part))});
    QByteArray loop = BuildTiff({{1, 1, FlatRgb(1, 1, 2, 3)}});
    loop.replace(loop.size() - 4, 4, loop.mid(4, 4)); // the directory names itself as the next
    cases.push_back({"directory loop", loop});

    for (const Case& c : cases) {
        plat::MemoryStream stream(c.Data);
        // A 2 x 2 bitmap as a marker: after a failed load its width must still be 2.
        TBitmap32 bitmap(2, 2);
        QString message;
        try {
            TTifImage().LoadFromStream(stream, bitmap, 0, QPoint());
            message = "<loaded>";
        } catch (const ERasterError& e) {
            message = e.Message();
        }
        // Page 0 is complete before the loop is met, so this one file is expected to load.
        if (c.What == "directory loop") { // libtiff stops at the loop
            EXPECT_EQ(message, "<loaded>");
            continue;
        }
        EXPECT_NE(message, "<loaded>") << c.What;
        EXPECT_FALSE(message.isEmpty()) << c.What;
        EXPECT_EQ(bitmap.Width(), 2) << c.What << ": the bitmap stays as it was";
    }
}
