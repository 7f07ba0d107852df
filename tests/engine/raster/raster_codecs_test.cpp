/*
 * Decodes small BMP, PNG, GIF and JPEG pictures and compares the pixels with values written out by
 * hand, and sends designs through a save and a load. The input comes either from our own writers,
 * by way of Encode, or from layouts that the fixtures turn into files, which reach variants our
 * writers do not produce. Exact formats are compared pixel by pixel through Pixels, lossy ones by
 * the size of the colour error. The tests in the RasterCodecs fixture rely on the formats having
 * been registered in SetUp. The JPEG quality is shared by the whole program, so tests change it
 * through a guard that puts it back.
 */
#include "engine/raster/dtp_image_filer.h"
#include "engine/raster/gif_format.h"
#include "engine/raster/jpg_format.h"
#include "engine/raster/png_format.h"
#include "engine/raster/raster_formats.h"
#include "engine/raster/raster_save_settings.h"
#include "platform/exception.h"
#include "raster_fixtures.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

using namespace rastertest;

namespace {

constexpr TColor32 kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu,
                   kBlack = 0xFF000000u;

// Copies the rows, top to bottom, into one flat list, so that a single EXPECT_EQ compares a whole
// picture with alpha and prints both on a mismatch. The size is not part of the list, so 2 x 3 and
// 3 x 2 pictures can compare equal.
std::vector<TColor32> Pixels(const TBitmap32& bmp)
{
    return std::vector<TColor32>(bmp.Bits(), bmp.Bits() + bmp.PixelCount());
}

struct ColorError {
    double Mean = 0;
    int Max = 0;
};

// Mean and largest difference of the colour channels.
ColorError CompareColors(const TBitmap32& a, const TBitmap32& b)
{
    // Both bitmaps must have the same size, because the loop runs over the pixels of the first and
    // reads the second at the same positions.
    ColorError e;
    std::int64_t sum = 0;
    for (std::int64_t i = 0; i < a.PixelCount(); ++i)
        for (int s = 0; s < 24; s += 8) {
            const int d = std::abs(int(a.Bits()[i] >> s & 0xFF) - int(b.Bits()[i] >> s & 0xFF));
            sum += d;
            e.Max = std::max(e.Max, d);
        }
    // The mean is taken over channels, not pixels: one pixel that is off by 6 in a single channel
    // gives a mean of 2 and a maximum of 6. The lower bound of 1 avoids dividing by zero for an
    // empty bitmap.
    e.Mean = double(sum) / double(3 * std::max<std::int64_t>(1, a.PixelCount()));
    return e;
}

// An empty bitmap counts as opaque, so this says nothing about whether a picture was loaded at
// all.
bool AllOpaque(const TBitmap32& bmp)
{
    const auto p = Pixels(bmp);
    return std::all_of(p.begin(), p.end(), [](TColor32 c) { return plat::AlphaOf(c) == 255; });
}

// Sets the quality (none: clears it) and puts back what was there.
class JpegQualityGuard {
public:
    // Keeps two things, the value and whether one had been set, because "not set" is a state of
    // its own that no number can express. Both are read before the body changes them.
    explicit JpegQualityGuard(std::optional<int> value) : FSaved(JpegQuality()), FWasSet(JpegQualitySet())
    {
        if (value)
            SetJpegQuality(*value);
        else
            ClearJpegQuality();
    }
    // Setting the saved number when nothing had been set would leave the quality marked as set,
    // and formats made later would no longer use their fallback.
    ~JpegQualityGuard()
    {
        if (FWasSet)
            SetJpegQuality(FSaved);
        else
            ClearJpegQuality();
    }

private:
    int FSaved;
    bool FWasSet;
};

// Takes int so that test data can be written as 255 or 0xF8 without a narrowing error; just the
// low byte of a value is kept.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

} // namespace

class RasterCodecs : public ::testing::Test {
protected:
    // Runs before each test, so a test also works when it is run by itself. Registration therefore
    // has to bear being repeated in one process.
    void SetUp() override { RegisterRasterFormats(); }
};

TEST_F(RasterCodecs, RoundTrips)
{
    const struct {
        const char* Format;
        bool TransparentDesign;
        double MeanError; // colour channels, 0 for exact pixels
    } cases[] = {
        {".bmp", true, 0}, {".png", true, 0}, {".vzq", true, 0}, {".gif", false, 8}, {".jpg", false, 3},
    };
    for (const auto& c : cases) {
        const TBitmap32 design = MakeDesign(120, 80, c.TransparentDesign);
        const TBitmap32 loaded = Decode(c.Format, Encode(c.Format, design));
        ASSERT_EQ(loaded.Width(), 120) << c.Format;
        ASSERT_EQ(loaded.Height(), 80) << c.Format;
        // Exact formats are compared with alpha, which is why their design has transparent parts.
        // For GIF and JPEG the design is opaque, the colours may drift within the limit, and the
        // result must be opaque everywhere.
        if (c.MeanError == 0) {
            EXPECT_EQ(Pixels(loaded), Pixels(design)) << c.Format;
        } else {
            EXPECT_LT(CompareColors(loaded, design).Mean, c.MeanError) << c.Format;
            EXPECT_TRUE(AllOpaque(loaded)) << c.Format;
        }
        if (!c.TransparentDesign) {
            EXPECT_TRUE(AllOpaque(loaded)) << c.Format;
        }
    }
}

TEST_F(RasterCodecs, SinglePageFormatsRefuseOtherPages)
{
    const TBitmap32 design = MakeDesign(8, 8, false);
    for (const char* format : {".bmp", ".png", ".gif", ".jpg"}) {
        plat::MemoryStream stream(Encode(format, design));
        TBitmap32 bitmap;
        try {
            // Pages count from 0, so page 1 is the first that does not exist in these files.
            LoadRasterFromStream(stream, format, &bitmap, 1, QPoint());
            ADD_FAILURE() << format;
        } catch (const ERasterError& e) {
            EXPECT_EQ(e.Message(), "Requested non-existing page") << format;
        }
    }
}

TEST_F(RasterCodecs, DecodingKeepsTheCallersDrawingProperties)
{
    TBitmap32 bitmap;
    // Set before the load, because the question is whether decoding, which replaces the size and
    // the pixels, leaves these two properties alone.
    bitmap.SetMasterAlpha(100);
    bitmap.SetDrawMode(TDrawMode::dmBlend);
    plat::MemoryStream stream(Encode(".png", MakeDesign(8, 8, false)));
    LoadRasterFromStream(stream, ".png", &bitmap, 0, QPoint());
    EXPECT_EQ(bitmap.MasterAlpha(), 100u);
    EXPECT_EQ(bitmap.DrawMode(), TDrawMode::dmBlend);
}

// BMP

TEST_F(RasterCodecs, BmpReadsEveryCommonLayout)
{
    // Every case holds the same 2 x 2 picture: red, green over blue, white.
    const std::vector<TColor32> picture{kRed, kGreen, kBlue, kWhite};
    // The palette repeats the picture, so the indices 0, 1, 2, 3 stand for red, green, blue,
    // white. The indexed cases therefore store 2, 3 for the bottom row and 0, 1 for the top one.
    const std::vector<TColor32> palette{kRed, kGreen, kBlue, kWhite};
    // Two pixels take 6 bytes and are padded to 8. The bottom row comes first: blue, white, two
    // bytes of padding, then red, green and padding, each pixel as blue, green, red.
    const QByteArray bgr24 = Bytes({255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0});
    struct Case {
        const char* What;
        BmpLayout Layout;
        std::vector<TColor32> Expected;
    };
    std::vector<Case> cases;
    // Without a third argument the case expects the common picture, so just the layouts that
    // differ have to spell out their pixels.
    auto add = [&](const char* what, BmpLayout layout, std::vector<TColor32> expected = {}) {
        cases.push_back({what, std::move(layout), expected.empty() ? picture : expected});
    };
    add("24 bits, bottom-up", {.Width = 2, .Height = 2, .BitCount = 24, .PixelData = bgr24});
    add("24 bits, top-down",
        {.Width = 2,
         .Height = -2,
         .BitCount = 24,
         .PixelData = Bytes({0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0})});
    add("24 bits, core header",
        {.HeaderSize = 12, .Width = 2, .Height = 2, .BitCount = 24, .PixelData = bgr24});
    add("8-bit palette", {.Width = 2,
                          .Height = 2,
                          .BitCount = 8,
                          .Palette = palette,
                          .ColorsUsed = 4,
                          .PixelData = Bytes({2, 3, 0, 0, 0, 1, 0, 0})});
    std::vector<TColor32> fullPalette = palette; // a core header has no colour count: 256 entries
    fullPalette.resize(256, kBlack);
    add("8-bit palette, core header", {.HeaderSize = 12,
                                       .Width = 2,
                                       .Height = 2,
                                       .BitCount = 8,
                                       .Palette = fullPalette,
                                       .PixelData = Bytes({2, 3, 0, 0, 0, 1, 0, 0})});
    // The high half of a byte is the left pixel, so 0x23 is blue followed by white.
    add("4-bit palette", {.Width = 2,
                          .Height = 2,
                          .BitCount = 4,
                          .Palette = palette,
                          .ColorsUsed = 4,
                          .PixelData = Bytes({0x23, 0, 0, 0, 0x01, 0, 0, 0})});
    // Two colours used of four stored: the pixel data starts where the file header says.
    std::vector<TColor32> longPalette = palette; // entries past 256 are never used
    longPalette.resize(256, kBlack);
    longPalette.resize(300, 0xFF123456u);
    // The 44 surplus entries push the pixels further back, so a reader that assumes they start
    // after 256 entries would take colours for indices.
    add("8-bit palette declaring 300 entries", {.Width = 2,
                                                .Height = 2,
                                                .BitCount = 8,
                                                .Palette = longPalette,
                                                .ColorsUsed = 300,
                                                .PixelData = Bytes({2, 3, 0, 0, 0, 1, 0, 0})});
    // With two colours in use, bit 0 is red and bit 1 is blue. The bottom row 0x40 has the bits
    // 01, red and blue; the top row 0x80 has 10, blue and red. The other two stored entries lie
    // between palette and pixels and must be skipped.
    add("1-bit palette",
        {.Width = 2,
         .Height = 2,
         .BitCount = 1,
         .Palette = {kRed, kBlue, kGreen, kWhite},
         .ColorsUsed = 2,
         .PixelData = Bytes({0x40, 0, 0, 0, 0x80, 0, 0, 0})},
        {kBlue, kRed, kRed, kBlue});
    // Pairs of count and index: one pixel of 2, one of 3, then 0 0 ends the row. One of 0 and one
    // of 1 follow, and 0 1 ends the bitmap.
    add("RLE8", {.Width = 2,
                 .Height = 2,
                 .BitCount = 8,
                 .Compression = 1,
                 .Palette = palette,
                 .ColorsUsed = 4,
                 .PixelData = Bytes({1, 2, 1, 3, 0, 0, 1, 0, 1, 1, 0, 1})});
    // After one blue pixel, 0 2 0 1 moves the position by 0 columns and 1 row up. The green pixel
    // thus lands at column 1 of the top row, and the two places jumped over keep the value 0.
    add("RLE8 with a delta: skipped pixels are transparent",
        {.Width = 2,
         .Height = 2,
         .BitCount = 8,
         .Compression = 1,
         .Palette = palette,
         .ColorsUsed = 4,
         .PixelData = Bytes({1, 2, 0, 2, 0, 1, 1, 1, 0, 1})},
        {0, kGreen, kBlue, 0});
    // A run alternates between the two halves of its byte, so 2, 0x23 writes one pixel of index 2
    // and one of index 3.
    add("RLE4", {.Width = 2,
                 .Height = 2,
                 .BitCount = 4,
                 .Compression = 2,
                 .Palette = palette,
                 .ColorsUsed = 4,
                 .PixelData = Bytes({2, 0x23, 0, 0, 2, 0x01, 0, 1})});
    // Little-endian words: 0x001F is blue, 0x7FFF white, 0x7C00 red and 0x03E0 green. Five bits
    // must be spread to the full range, so 31 has to become 255.
    add("16 bits 5-5-5", {.Width = 2,
                          .Height = 2,
                          .BitCount = 16,
                          .PixelData = Bytes({0x1F, 0x00, 0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03})});
    add("16 bits 5-6-5 bit fields", {.Width = 2,
                                     .Height = 2,
                                     .BitCount = 16,
                                     .Compression = 3,
                                     .Masks = {0xF800, 0x07E0, 0x001F},
                                     .PixelData = Bytes({0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07})});
    // The masks put alpha in the first byte, then red, green and blue, which is not the usual
    // order. The bytes 255, 0, 0, 255 are therefore opaque blue, and a reader that ignored the
    // masks would get the colours wrong.
    add("32 bits, bit fields in a V5 header",
        {.HeaderSize = 124,
         .Width = 2,
         .Height = 2,
         .BitCount = 32,
         .Compression = 3,
         .Masks = {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF},
         .PixelData = Bytes({255, 0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TBitmap32 loaded;
        ASSERT_NO_THROW(loaded = Decode(".bmp", BuildBmp(c.Layout)));
        ASSERT_EQ(loaded.Width(), 2);
        ASSERT_EQ(loaded.Height(), 2);
        EXPECT_EQ(Pixels(loaded), c.Expected);
    }
}

TEST_F(RasterCodecs, Bmp32BitAlpha)
{
    // Alpha is judged for the picture as a whole. In the first case one pixel has alpha 0 but
    // others do not, so the bytes are taken at their word. In the second they are 0 throughout,
    // and the picture loads opaque instead of invisible.
    const struct {
        const char* What;
        std::vector<TColor32> Saved;
        std::vector<TColor32> Loaded;
    } cases[] = {
        {"alpha kept",
         {0x80FF0000u, 0x00112233u, 0xFF00FF00u, 0x01FFFFFFu},
         {0x80FF0000u, 0x00112233u, 0xFF00FF00u, 0x01FFFFFFu}},
        {"all alpha bytes 0: the byte is unused",
         {0x00FF0000u, 0x00112233u, 0x0000FF00u, 0x00FFFFFFu},
         {0xFFFF0000u, 0xFF112233u, 0xFF00FF00u, 0xFFFFFFFFu}},
    };
    for (const auto& c : cases) {
        TBitmap32 bmp(2, 2);
        std::copy(c.Saved.begin(), c.Saved.end(), bmp.Bits());
        const QByteArray file = Encode(".bmp", bmp);
        // 14 + 40 bytes of headers and four pixels of 4 bytes, with no palette or masks in
        // between.
        EXPECT_EQ(file.size(), 54 + 16) << c.What;
        EXPECT_EQ(file[28], 32) << "bits per pixel";
        EXPECT_EQ(Pixels(Decode(".bmp", file)), c.Loaded) << c.What;
    }
}

// PNG

TEST_F(RasterCodecs, PngReadsEveryColourTypeWithoutItsTransparencyChunk)
{
    // Samples below 8 bits are stretched to the full range, so a 1-bit 1 becomes 255, and 16-bit
    // samples shrink to 8, so 0x8080 becomes 0x80. A real alpha channel is kept, with the colour
    // beneath it: grey 200 with alpha 0 loads as 0x00C8C8C8. The separate transparency chunk is
    // ignored by this reader, unlike by LoadPngFile further down.
    const struct {
        const char* What;
        PngLayout Layout;
        std::vector<TColor32> Expected;
    } cases[] = {
        {"grey, 1 bit",
         {.Width = 2, .Height = 2, .BitDepth = 1, .ColorType = 0, .Samples = {1, 0, 0, 1}},
         {kWhite, kBlack, kBlack, kWhite}},
        {"grey, 8 bits",
         {.Width = 2, .Height = 2, .BitDepth = 8, .ColorType = 0, .Samples = {0, 128, 255, 64}},
         {kBlack, 0xFF808080u, kWhite, 0xFF404040u}},
        {"grey, 16 bits",
         {.Width = 2, .Height = 2, .BitDepth = 16, .ColorType = 0, .Samples = {0xFFFF, 0x8080, 0, 0x0101}},
         {kWhite, 0xFF808080u, kBlack, 0xFF010101u}},
        {"grey with alpha",
         {.Width = 2, .Height = 1, .BitDepth = 8, .ColorType = 4, .Samples = {200, 0, 10, 77}},
         {0x00C8C8C8u, 0x4D0A0A0Au}},
        {"RGB, 16 bits",
         {.Width = 2,
          .Height = 1,
          .BitDepth = 16,
          .ColorType = 2,
          .Samples = {0xFFFF, 0, 0, 0, 0x8080, 0xFFFF}},
         {kRed, 0xFF0080FFu}},
        {"palette, 2 bits",
         {.Width = 2,
          .Height = 2,
          .BitDepth = 2,
          .ColorType = 3,
          .Palette = Bytes({255, 0, 0, 0, 255, 0, 0, 0, 255}),
          .Samples = {0, 1, 2, 0}},
         {kRed, kGreen, kBlue, kRed}},
        {"palette with tRNS: no alpha",
         {.Width = 2,
          .Height = 1,
          .BitDepth = 8,
          .ColorType = 3,
          .Palette = Bytes({255, 0, 0, 0, 0, 255}),
          .Transparency = Bytes({0, 128}),
          .Samples = {0, 1}},
         {kRed, kBlue}},
        {"RGB with a transparent colour: no alpha",
         {.Width = 2,
          .Height = 1,
          .BitDepth = 8,
          .ColorType = 2,
          .Transparency = Bytes({0, 255, 0, 0, 0, 0}),
          .Samples = {255, 0, 0, 0, 0, 0}},
         {kRed, kBlack}},
        {"RGBA, 16 bits",
         {.Width = 1, .Height = 1, .BitDepth = 16, .ColorType = 6, .Samples = {0xFFFF, 0, 0x0000, 0x8080}},
         {0x80FF0000u}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TBitmap32 loaded;
        ASSERT_NO_THROW(loaded = Decode(".png", BuildPng(c.Layout)));
        EXPECT_EQ(Pixels(loaded), c.Expected);
    }
}

TEST_F(RasterCodecs, PngInterlacedReadsLikePlain)
{
    // Neither side is a multiple of 8, so the interlacing passes end in incomplete blocks, where a
    // wrong row or column count would show.
    PngLayout layout{.Width = 11, .Height = 7, .BitDepth = 8, .ColorType = 6};
    for (std::uint32_t i = 0; i < layout.Width * layout.Height; ++i)
        for (int c = 0; c < 4; ++c)
            layout.Samples.push_back(std::uint16_t((i * 37 + std::uint32_t(c) * 71) % 256));
    const TBitmap32 plain = Decode(".png", BuildPng(layout));
    // The samples stay the same and just the storage order changes, so both files must decode to
    // the same picture.
    layout.Interlace = true;
    const TBitmap32 interlaced = Decode(".png", BuildPng(layout));
    EXPECT_EQ(Pixels(interlaced), Pixels(plain));
    // Ties the comparison to known values, as two equally wrong pictures would also match. Pixel 1
    // has the samples 37, 37 + 71 = 108, 179 and 250.
    EXPECT_EQ(plain.Pixel(1, 0), plat::MakeColor32(37, 108, 179, 250));
}

TEST_F(RasterCodecs, PngKeepsEightBitAlphaExactlyAndIsNotInterlaced)
{
    TBitmap32 bmp(256, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 256; ++x)
            bmp.SetPixel(x, y, plat::MakeColor32(x, 255 - x, (x * 7 + y * 50) % 256, x));
    const QByteArray file = Encode(".png", bmp);
    // The 8-byte signature, 8 bytes of chunk length and type, 4 + 4 bytes of size and four
    // single-byte fields put the interlace method at offset 28.
    EXPECT_EQ(file[28], 0) << "interlace method";
    EXPECT_EQ(Pixels(Decode(".png", file)), Pixels(bmp));
}

// Flat artwork is written without row filters, noisy pictures may be written with them: either
// way every byte of every pixel, alpha included, comes back, in an 8-bit RGBA file without interlace.
TEST_F(RasterCodecs, PngRoundTripsKeepEveryPixelAndAlphaWhateverTheRowFilter)
{
    // A fixed seed and arithmetic that wraps at 32 bits give the same noise in each run. The upper
    // 24 bits become the colour, the low byte the alpha if that is wanted.
    auto noise = [](int width, int height, bool alpha) {
        TBitmap32 bmp(width, height);
        std::uint32_t seed = 7;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const TColor32 rgb = seed >> 8;
                bmp.SetPixel(x, y, rgb | (alpha ? (seed & 0xFFu) << 24 : 0xFF000000u));
            }
        return bmp;
    };
    auto photo = [](int width, int height) {
        TBitmap32 bmp(width, height);
        std::uint32_t seed = 99;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                seed = seed * 1664525u + 1013904223u;
                // The top three bits give 0 to 7, so the disturbance is -4 to 3. Added to a smooth
                // gradient it resembles a photograph. The clamping matters at the edges, where 0 -
                // 4 would otherwise leave the range.
                const int n = int(seed >> 29) - 4;
                bmp.SetPixel(x, y,
                             plat::MakeColor32(std::clamp(x + n, 0, 255), std::clamp(y + n, 0, 255),
                                               std::clamp(128 + n, 0, 255), 255));
            }
        return bmp;
    };
    TBitmap32 hidden(40, 30);
    hidden.Clear(0x00123456u); // colour kept under alpha 0
    hidden.FillRect(QRect(5, 5, 10, 10), 0x80FF8000u);
    const struct {
        const char* Name;
        TBitmap32 Picture;
    } cases[] = {
        {"flat design", MakeDesign(300, 200, false)},
        {"transparent design", MakeDesign(257, 131, true)},
        {"colour under zero alpha", hidden},
        {"opaque noise", noise(123, 77, false)},
        {"noise with noisy alpha", noise(64, 64, true)},
        {"gradient under noise", photo(256, 256)},
        {"one pixel", noise(1, 1, true)},
        {"one column", noise(1, 300, true)},
        {"one row", photo(300, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray file = Encode(".png", c.Picture);
        // Guards the fixed offsets read below, since a shorter file would be indexed past its end.
        ASSERT_GT(file.size(), 29);
        EXPECT_EQ(file[24], 8) << "bit depth";
        EXPECT_EQ(file[25], 6) << "colour type RGBA";
        EXPECT_EQ(file[28], 0) << "interlace method";
        const TBitmap32 decoded = Decode(".png", file);
        ASSERT_EQ(decoded.Width(), c.Picture.Width());
        ASSERT_EQ(decoded.Height(), c.Picture.Height());
        EXPECT_EQ(Pixels(decoded), Pixels(c.Picture));
    }
}

TEST_F(RasterCodecs, PngFileLoaderShowsThePictureAsDrawnOverWhite)
{
    // Mixing with white works per channel: red with alpha 128 keeps 255 in red and gets 255 - 128
    // = 127 = 0x7F in the other two. For a palette the mixed colour turns opaque, whereas an alpha
    // channel keeps its 0x80. A transparency list shorter than the palette leaves the remaining
    // entries opaque, which is why the second entry stays plain blue.
    const struct {
        const char* What;
        PngLayout Layout;
        std::vector<TColor32> Expected;
    } cases[] = {
        {"palette, fully hidden entry: transparent white",
         {.Width = 2,
          .Height = 1,
          .BitDepth = 8,
          .ColorType = 3,
          .Palette = Bytes({255, 0, 0, 0, 0, 255}),
          .Transparency = Bytes({0, 255}),
          .Samples = {0, 1}},
         {0x00FFFFFFu, kBlue}},
        {"palette, partly transparent entry: mixed with white, opaque",
         {.Width = 2,
          .Height = 1,
          .BitDepth = 8,
          .ColorType = 3,
          .Palette = Bytes({255, 0, 0, 0, 0, 255}),
          .Transparency = Bytes({128}),
          .Samples = {0, 1}},
         {0xFFFF7F7Fu, kBlue}},
        {"RGB with a transparent colour",
         {.Width = 2,
          .Height = 1,
          .BitDepth = 8,
          .ColorType = 2,
          .Transparency = Bytes({0, 0, 0, 0, 0, 0}),
          .Samples = {255, 0, 0, 0, 0, 0}},
         {kRed, 0x00FFFFFFu}},
        {"alpha channel: mixed with white, alpha kept",
         {.Width = 2,
          .Height = 1,
          .BitDepth = 8,
          .ColorType = 6,
          .Samples = {255, 0, 0, 128, 0, 0, 255, 255}},
         {0x80FF7F7Fu, kBlue}},
        {"opaque",
         {.Width = 1, .Height = 1, .BitDepth = 8, .ColorType = 2, .Samples = {1, 2, 3}},
         {0xFF010203u}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const QString path = dir.filePath("thumb.png");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(BuildPng(c.Layout));
        // Closing flushes the data; the loader opens the file by its name and could otherwise see
        // it incomplete.
        f.close();
        TBitmap32 loaded;
        TdtpPngFormat::LoadPngFile(path, loaded);
        EXPECT_EQ(Pixels(loaded), c.Expected);
    }
}

// GIF

TEST_F(RasterCodecs, GifMarksLowAlphaPixelsTransparent)
{
    TBitmap32 bmp(4, 2);
    // Sits on both sides of the default limit: 31 turns transparent, 32 stays and becomes fully
    // opaque, because GIF knows no values in between.
    const TColor32 row[4] = {0x00FF0000u, 0x1FFF0000u, 0x20FF0000u, kGreen}; // alpha 0, 31, 32, 255
    for (int y = 0; y < 2; ++y)
        std::copy(row, row + 4, bmp.ScanLine(y));
    const QByteArray file = Encode(".gif", bmp);
    EXPECT_EQ(file.left(6), "GIF89a");
    const GifFacts facts = InspectGif(file);
    ASSERT_TRUE(facts.HasControlExtension);
    ASSERT_GE(facts.TransparentIndex, 0);
    EXPECT_EQ(facts.Map.at(std::size_t(facts.TransparentIndex)), kBlack) << "transparent colour";
    const TBitmap32 loaded = Decode(".gif", file);
    // Transparent pixels come back as 0 and not as the colour stored in the map for the
    // transparent index.
    EXPECT_EQ(Pixels(loaded), (std::vector<TColor32>{0, 0, kRed, kGreen, 0, 0, kRed, kGreen}));

    // Uses the format object directly, since these two settings belong to it. With a threshold of
    // 255 the red pixel with alpha 32 vanishes as well, and just the fully opaque green is left.
    TdtpGifFormat gif;
    gif.SetTransparentColor(plat::clWhite);
    gif.SetAlphaThreshold(255);
    plat::MemoryStream out;
    gif.SaveToStream(out, bmp);
    const GifFacts white = InspectGif(out.Data());
    EXPECT_EQ(white.Map.at(std::size_t(white.TransparentIndex)), kWhite);
    EXPECT_EQ(Pixels(Decode(".gif", out.Data())), (std::vector<TColor32>{0, 0, 0, kGreen, 0, 0, 0, kGreen}));
}

TEST_F(RasterCodecs, GifOpaqueDesignHasNoControlExtension)
{
    const QByteArray file = Encode(".gif", MakeDesign(60, 40, false));
    // The transparent index is kept in that extension, so an opaque design has no need of one.
    EXPECT_FALSE(InspectGif(file).HasControlExtension);
}

TEST_F(RasterCodecs, GifColourMaps)
{
    // Colour maps hold a power of two entries; the transparent index may lie past the colours.
    const struct {
        // Count of distinct opaque colours. A transparent entry takes one more place and the map
        // is rounded up: 4 colours and the transparent one make 5, so the map has 8 entries and
        // the transparent index is 4. With 3 colours the total is exactly 4. The smallest map has
        // 2 entries, even for a single colour.
        int Colors;
        bool Transparent;
        int MapSize;
        int TransparentIndex;
    } cases[] = {
        {0, true, 2, 0}, {1, false, 2, -1},     {2, true, 4, 2},       {4, true, 8, 4},
        {3, true, 4, 3}, {200, false, 256, -1}, {255, true, 256, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Colors);
        TBitmap32 bmp(c.Colors + 1, 1);
        for (int x = 0; x < c.Colors; ++x)
            bmp.SetPixel(x, 0, plat::MakeColor32(x, 255 - x, x * 3 % 256));
        // The opaque variant repeats the colour of pixel 0, so the extra pixel does not raise the
        // number of colours.
        bmp.SetPixel(c.Colors, 0, c.Transparent ? 0u : plat::MakeColor32(0, 255, 0));
        const QByteArray file = Encode(".gif", bmp);
        const GifFacts facts = InspectGif(file);
        EXPECT_EQ(facts.MapSize, c.MapSize);
        EXPECT_EQ(facts.TransparentIndex, c.TransparentIndex);
        EXPECT_EQ(Pixels(Decode(".gif", file)), Pixels(bmp)) << "few colours stay exact";
    }
}

TEST_F(RasterCodecs, GifWithAllColoursInUseKeepsAFreeTransparentIndex)
{
    // 256 distinct opaque colours plus transparent pixels: no opaque pixel may turn transparent.
    TBitmap32 bmp(16, 17);
    // The red value differs for each i, so the 256 colours are distinct. They fill rows 0 to 15;
    // row 16 is left untouched and has to load as transparent.
    for (int i = 0; i < 256; ++i)
        bmp.SetPixel(i % 16, i / 16, plat::MakeColor32(i, (i * 5) % 256, (i * 11) % 256));
    const QByteArray file = Encode(".gif", bmp);
    const GifFacts facts = InspectGif(file);
    EXPECT_EQ(facts.MapSize, 256);
    EXPECT_TRUE(facts.HasControlExtension);
    const TBitmap32 loaded = Decode(".gif", file);
    // Checks alpha alone. 256 colours and a transparent entry need 257 places, so not every colour
    // can be kept exactly.
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(plat::AlphaOf(loaded.Pixel(x, y)), y < 16 ? 255u : 0u) << x << "," << y;
}

TEST_F(RasterCodecs, GifDrawsTheFirstImageOnTheScreen)
{
    const std::vector<TColor32> map{kRed, kGreen, kBlue, kWhite};
    // Each row has a single colour taken from its number, so rows put in the wrong place are
    // visible. Nine rows bring all four interlacing passes into play, the first one with rows 0
    // and 8.
    std::vector<std::uint8_t> tall(3 * 9);
    for (std::size_t i = 0; i < tall.size(); ++i)
        tall[i] = std::uint8_t(i / 3 % 4);
    const auto expectedTall = [&] {
        std::vector<TColor32> p;
        for (std::uint8_t i : tall)
            p.push_back(map[i]);
        return p;
    }();
    const struct {
        const char* What;
        int ScreenWidth, ScreenHeight;
        // Blocks are painted one over another up to and including the first that has a delay;
        // later ones belong to the next frame of an animation. A block's disposal takes effect
        // before the following block is painted, so the last one's has no effect.
        std::vector<GifFrameLayout> Frames;
        // Screen positions that no block covers are expected as 0. In the first case the 2 x 2
        // block sits at column 1, row 1, and its index 1 is transparent, so red, blue and white
        // are all that shows. In the clipped case just one of six pixels lies on the 3 x 2 screen.
        std::vector<TColor32> Expected;
    } cases[] = {
        {"a frame inside the screen, with a transparent index",
         4,
         3,
         {{.Left = 1, .Top = 1, .Width = 2, .Height = 2, .Indices = {0, 1, 2, 3}, .Transparent = 1}},
         {0, 0, 0, 0, 0, kRed, 0, 0, 0, kBlue, kWhite, 0}},
        {"a frame reaching past the screen is clipped",
         3,
         2,
         {{.Left = 2, .Top = 1, .Width = 2, .Height = 3, .Indices = {0, 1, 2, 3, 0, 1}}},
         {0, 0, 0, 0, 0, kRed}},
        {"a local colour map wins",
         2,
         1,
         {{.Width = 2, .Height = 1, .Indices = {0, 1}, .LocalMap = {kWhite, kBlack}}},
         {kWhite, kBlack}},
        {"interlaced rows",
         3,
         9,
         {{.Width = 3, .Height = 9, .Interlace = true, .Indices = tall}},
         expectedTall},
        {"a delay ends the first frame",
         2,
         1,
         {{.Width = 2, .Height = 1, .Indices = {2, 2}, .Delay = 10},
          {.Width = 2, .Height = 1, .Indices = {0, 0}}},
         {kBlue, kBlue}},
        // High-colour files: blocks without delay, each with a local map, tile the first frame.
        {"image blocks without delay are all drawn",
         2,
         3,
         // (giflib's writer loses a local map followed by a block without one: that block comes first)
         {{.Top = 2, .Width = 2, .Height = 1, .Indices = {3, 2}},
          {.Width = 2, .Height = 1, .Indices = {0, 1}, .LocalMap = {kWhite, kBlack}},
          {.Top = 1, .Width = 2, .Height = 1, .Indices = {1, 0}, .LocalMap = {0xFF102030u, 0xFF405060u}}},
         {kWhite, kBlack, 0xFF405060u, 0xFF102030u, kWhite, kBlue}},
        {"blocks up to the first with a delay",
         3,
         1,
         {{.Width = 1, .Height = 1, .Indices = {0}},
          {.Left = 1, .Width = 1, .Height = 1, .Indices = {1}, .Delay = 5},
          {.Left = 2, .Width = 1, .Height = 1, .Indices = {2}}},
         {kRed, kGreen, 0}},
        {"a later block's transparent index shows what lies beneath",
         2,
         1,
         {{.Width = 2, .Height = 1, .Indices = {0, 0}},
          {.Width = 2, .Height = 1, .Indices = {1, 2}, .Transparent = 1}},
         {kRed, kBlue}},
        {"disposal to the background clears the block's area",
         3,
         1,
         {{.Width = 2, .Height = 1, .Indices = {0, 0}, .Disposal = 2},
          {.Left = 2, .Width = 1, .Height = 1, .Indices = {3}}},
         {0, 0, kWhite}},
        {"disposal to the previous restores what the block covered",
         3,
         1,
         {{.Width = 3, .Height = 1, .Indices = {0, 0, 0}},
          {.Left = 1, .Width = 5, .Height = 1, .Indices = {1, 1, 1, 1, 1}, .Disposal = 3},
          {.Width = 1, .Height = 1, .Indices = {2}}},
         {kBlue, kRed, kRed}},
        {"the last block's disposal does not apply",
         1,
         1,
         {{.Width = 1, .Height = 1, .Indices = {2}, .Disposal = 2}},
         {kBlue}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TBitmap32 loaded;
        ASSERT_NO_THROW(loaded = Decode(".gif", BuildGif(c.ScreenWidth, c.ScreenHeight, map, c.Frames)));
        // The result has the size of the screen, not of the block, even where a block is smaller
        // or sticks out.
        ASSERT_EQ(loaded.Width(), c.ScreenWidth);
        ASSERT_EQ(loaded.Height(), c.ScreenHeight);
        EXPECT_EQ(Pixels(loaded), c.Expected);
    }
}

// JPEG

TEST(JpegScale, LargestReductionThatStaysAtOrAboveTheLimit)
{
    // The reductions are 1, 2, 4 and 8, and both sides must still reach the limit. 8000 x 7999
    // stays whole because 7999 / 2 = 3999.5 is below 4000; the fraction is not rounded up here.
    // 400 x 300 under 100 x 75 gives 4, an exact fit. Limits of zero or less are met by any size,
    // so they lead to 8.
    const struct {
        int Width, Height;
        QPoint MaxSize;
        int Denominator;
    } cases[] = {
        {9000, 8500, {4000, 4000}, 2},   {7999, 7999, {4000, 4000}, 1},
        {8000, 8000, {4000, 4000}, 2},   {8000, 7999, {4000, 4000}, 1},
        {7999, 8000, {4000, 4000}, 1},   {16000, 16000, {4000, 4000}, 4},
        {65000, 65000, {4000, 4000}, 8}, {1, 1, {0, 0}, 8},
        {400, 300, {-1, 10}, 8},         {400, 300, {100, 75}, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TdtpJpgFormat::ScaleDenominator(c.Width, c.Height, c.MaxSize), c.Denominator)
            << c.Width << "x" << c.Height << " under " << c.MaxSize.x() << "x" << c.MaxSize.y();
}

TEST_F(RasterCodecs, JpegDecodesScaledAndReportsTheFullSize)
{
    const QByteArray file = Encode(".jpg", MakeDesign(400, 300, false));
    // The limit is a lower bound for the decoded size. For 201 x 150, half the width would be 200,
    // which is too small, so the picture comes in full. For 50 x 37 an eighth is taken, and 300 /
    // 8 = 37.5 is rounded up to 38 rows.
    const struct {
        QPoint MaxSize;
        int Width, Height;
    } cases[] = {
        {{4000, 4000}, 400, 300}, {{200, 150}, 200, 150}, {{201, 150}, 400, 300},
        {{100, 75}, 100, 75},     {{50, 37}, 50, 38},     {{0, 0}, 50, 38},
    };
    for (const auto& c : cases) {
        plat::MemoryStream stream(file);
        TdtpImageFiler filer;
        filer.SetFormat(".jpg");
        filer.SetStream(&stream);
        filer.SetMaxWidth(c.MaxSize.x());
        filer.SetMaxHeight(c.MaxSize.y());
        TBitmap32 bitmap;
        filer.LoadBitmap(&bitmap);
        EXPECT_EQ(bitmap.Width(), c.Width) << c.MaxSize.x();
        EXPECT_EQ(bitmap.Height(), c.Height) << c.MaxSize.x();
        // The bitmap may be reduced, but the raster object goes on reporting the size stored in
        // the file.
        EXPECT_EQ(filer.Raster()->Width(), 400);
        EXPECT_EQ(filer.Raster()->Height(), 300);
    }
}

TEST_F(RasterCodecs, JpegReadsGreyProgressiveAndAdobeCmyk)
{
    const TBitmap32 grey = Decode(".jpg", MakeProgressiveGreyJpeg(24, 16));
    ASSERT_EQ(grey.Width(), 24);
    for (int x : {0, 7, 23}) {
        const TColor32 c = grey.Pixel(x, 5);
        // The source grows by 10 per column, so column 7 should be near 70. The tolerance of 2
        // allows for the lossy compression.
        EXPECT_NEAR(int(c & 0xFF), x * 10, 2) << x;
        // Multiplying by 0x101 repeats the byte, so a blue value of 0x46 demands 0x4646 in red and
        // green together.
        EXPECT_EQ(c >> 8 & 0xFFFF, (c & 0xFF) * 0x101) << "grey: equal channels";
        EXPECT_EQ(plat::AlphaOf(c), 255u);
    }
    // Amounts of cyan, magenta, yellow and black, where 255 is full ink: magenta and yellow
    // together give red, and no ink at all gives white.
    const struct {
        std::uint8_t Cmyk[4];
        TColor32 Rgb;
    } inks[] = {
        {{0, 255, 255, 0}, kRed},
        {{255, 0, 255, 0}, kGreen},
        {{0, 0, 0, 255}, kBlack},
        {{0, 0, 0, 0}, kWhite},
    };
    for (const auto& ink : inks) {
        const TBitmap32 cmyk = Decode(".jpg", MakeAdobeCmykJpeg(16, 16, ink.Cmyk));
        TBitmap32 expected(16, 16);
        expected.Clear(ink.Rgb);
        EXPECT_LE(CompareColors(cmyk, expected).Max, 3) << std::hex << ink.Rgb;
        EXPECT_TRUE(AllOpaque(cmyk));
    }
}

TEST_F(RasterCodecs, JpegQualityIsTakenWhenTheFormatIsMade)
{
    const TBitmap32 design = MakeDesign(160, 120, false);
    auto save = [&](TdtpJpgFormat& format) {
        plat::MemoryStream out;
        format.SaveToStream(out, design);
        return out.TakeData();
    };
    QByteArray unset, zero, ninety, low, high;
    {
        // Starts from "not set" whatever ran before. The guard also undoes the quality of 10 set
        // inside the block, so the next block is not affected by it.
        JpegQualityGuard quality(std::nullopt);
        TdtpJpgFormat format;
        SetJpegQuality(10); // too late for this object
        unset = save(format);
    }
    {
        // Zero is a valid quality. If it were taken for "not set", the file would come out at 90
        // and the size comparison below would fail.
        JpegQualityGuard quality(0); // set: the encoder gets it, not the fallback
        TdtpJpgFormat format;
        EXPECT_TRUE(format.QualitySet());
        zero = save(format);
    }
    {
        JpegQualityGuard quality(90);
        TdtpJpgFormat format;
        ninety = save(format);
    }
    {
        // 266 is 0x10A, whose low byte is 10, so this file must be larger than the one at 0 and
        // smaller than the one at 90.
        JpegQualityGuard quality(256 + 10); // only the low byte counts
        TdtpJpgFormat format;
        low = save(format);
    }
    {
        JpegQualityGuard quality(100);
        TdtpJpgFormat format;
        high = save(format);
    }
    // The byte-for-byte match shows two things at once: the fallback is 90, and a quality set
    // after the object was made is not picked up. For the others the file size serves as the
    // measure, as it grows with the quality for the same design.
    EXPECT_EQ(unset, ninety) << "no quality set yet saves at 90";
    EXPECT_LT(zero.size(), low.size());
    EXPECT_LT(low.size(), ninety.size());
    EXPECT_LT(ninety.size(), high.size());
}

TEST_F(RasterCodecs, JpegDropsAlphaButKeepsTheColours)
{
    TBitmap32 bmp(32, 32);
    bmp.Clear(0x00FF0000u); // transparent red
    // The border lies at row 16, a multiple of JPEG's 8-row blocks, so the two colours do not
    // share a block and hardly blur into each other.
    bmp.FillRect(QRect(0, 16, 32, 16), 0x800000FFu);
    const TBitmap32 loaded = Decode(".jpg", Encode(".jpg", bmp));
    EXPECT_TRUE(AllOpaque(loaded));
    // CompareColors ignores alpha, so this checks that the hidden red is saved as red. Blending
    // over white would turn the upper half white and push the mean far above 4.
    EXPECT_LT(CompareColors(loaded, bmp).Mean, 4);
}

TEST_F(RasterCodecs, WritesSamplesForAPersonToLookAt)
{
    const TBitmap32 design = MakeDesign(300, 200, true);
    for (const char* format : {".bmp", ".png", ".gif", ".jpg"}) {
        TdtpImageFiler filer;
        // The names are fixed, so a new run replaces the earlier pictures. Just a positive size is
        // checked here, as the look of the files is for the person to judge.
        filer.SetFileName(testsupport::OutputDir() + "/raster_design" + format);
        filer.SaveBitmap(&design);
        EXPECT_GT(filer.ByteSize(), 0) << format;
    }
}
