// The writers used only for export: metafile, icon and grey bitmap.
#include "engine/raster/dtp_image_filer.h"
#include "engine/raster/emf_format.h"
#include "engine/raster/grey_bitmap.h"
#include "engine/raster/ico_format.h"
#include "engine/raster/raster_formats.h"
#include "engine/raster/raster_save_settings.h"
#include "platform/exception.h"
#include "raster_fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rastertest;

namespace {

// The loop starts at the highest address, so the bytes 6C 00 00 00 come out as 0x6C = 108. Without
// the cast to an unsigned byte, a char such as 0x80 would be negative and its sign would fill the
// upper bits.
std::uint32_t U32(const QByteArray& b, qsizetype at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | std::uint8_t(b[at + i]);
    return v;
}

// Takes the same 32 bits as signed, so FD FF FF FF reads as -3. That is how a top-down bitmap
// height is checked further down.
std::int32_t I32(const QByteArray& b, qsizetype at)
{
    return std::int32_t(U32(b, at));
}

std::uint16_t U16(const QByteArray& b, qsizetype at)
{
    return std::uint16_t(std::uint8_t(b[at]) | std::uint8_t(b[at + 1]) << 8);
}

// Restores the icon size after a test.
class IconSize {
public:
    // The initialisers save the shared size before the body overwrites it, so the values kept are
    // the ones from before the test.
    IconSize(int w, int h) : FWidth(IconWidth()), FHeight(IconHeight())
    {
        SetIconWidth(w);
        SetIconHeight(h);
    }
    // Runs when the scope ends, also after a failed ASSERT has returned early, so a changed size
    // does not leak into the next test or loop round.
    ~IconSize()
    {
        SetIconWidth(FWidth);
        SetIconHeight(FHeight);
    }

private:
    int FWidth, FHeight;
};

} // namespace

TEST(MetafileWriter, ReportsThePixelSizeAndDrawsTheBitmap)
{
    TBitmap32 bitmap(200, 100);
    bitmap.Clear(0x80102030u);
    bitmap.SetPixel(0, 99, 0xFFAABBCCu);  // bottom-left: first in the bottom-up rows
    bitmap.SetPixel(199, 0, 0xFF445566u); // top-right: last
    const QByteArray emf = Encode(".emf", bitmap);

    // Header: the signature, bounds in pixels and a frame in 0.01 mm that maps back to pixels.
    ASSERT_GE(emf.size(), 108);
    EXPECT_EQ(U32(emf, 0), 1u);
    const std::uint32_t headerSize = U32(emf, 4);
    EXPECT_EQ(emf.mid(40, 4), QByteArray(" EMF"));
    EXPECT_EQ(U32(emf, 48), std::uint32_t(emf.size()));
    // The bounds are inclusive: right minus left is 199 for 200 columns, hence the + 1. The frame
    // below is measured without it.
    EXPECT_EQ(I32(emf, 16) - I32(emf, 8) + 1, 200);
    EXPECT_EQ(I32(emf, 20) - I32(emf, 12) + 1, 100);
    // Pixels are frame * device pixels / (device millimetres * 100). On a device of 1000 pixels
    // over 100 mm, a frame of 2000 gives 2000 * 1000 / 10000 = 200. The remainder must be 0 as
    // well, or a reader could round to 199 or 201. The products are 64-bit so that they cannot
    // overflow.
    const std::int64_t frameW = I32(emf, 32) - I32(emf, 24), frameH = I32(emf, 36) - I32(emf, 28);
    const std::int64_t devW = I32(emf, 72), devH = I32(emf, 76), mmW = I32(emf, 80), mmH = I32(emf, 84);
    EXPECT_EQ(frameW * devW % (mmW * 100), 0);
    EXPECT_EQ(frameW * devW / (mmW * 100), 200);
    EXPECT_EQ(frameH * devH / (mmH * 100), 100);
    EXPECT_EQ(frameH * devH % (mmH * 100), 0);

    // Records: the stretch-DIB of the whole bitmap, then the end.
    std::vector<std::uint32_t> types;
    qsizetype stretch = -1;
    for (qsizetype at = 0; at + 8 <= emf.size();) {
        const std::uint32_t size = U32(emf, at + 4);
        // A record states its own length. Refusing sizes below 8 guarantees that the walk moves
        // forward, since a size of 0 would loop for ever, and the last condition keeps the next
        // read inside the data.
        ASSERT_TRUE(size >= 8 && size % 4 == 0 && at + size <= emf.size());
        types.push_back(U32(emf, at));
        if (types.back() == 81)
            stretch = at;
        at += size;
    }
    EXPECT_EQ(types, (std::vector<std::uint32_t>{1, 81, 14}));
    EXPECT_EQ(U32(emf, 52), 3u) << "record count";
    EXPECT_EQ(headerSize, 108u);
    // The offset is still -1 if the walk met no such record, so this must stop the test before the
    // reads below use it.
    ASSERT_GT(stretch, 0);
    EXPECT_EQ(I32(emf, stretch + 40), 200); // source size
    EXPECT_EQ(I32(emf, stretch + 44), 100);
    EXPECT_EQ(I32(emf, stretch + 72), 200); // destination size
    EXPECT_EQ(I32(emf, stretch + 76), 100);
    // The offsets to the bitmap header and to the pixels count from the start of their record, not
    // of the file, so the record's position is added.
    const qsizetype info = stretch + U32(emf, stretch + 48);
    EXPECT_EQ(I32(emf, info + 4), 200);
    EXPECT_EQ(I32(emf, info + 8), 100);
    EXPECT_EQ(U16(emf, info + 14), 24);
    const qsizetype bits = stretch + U32(emf, stretch + 56);
    // Pixels are stored blue, green, red, without alpha: 0xFFAABBCC becomes cc bb aa, and the
    // cleared 0x80102030 beside it becomes 30 20 10.
    EXPECT_EQ(emf.mid(bits, 6).toHex(), QByteArray("ccbbaa302010"));
    // A row takes 200 * 3 = 600 bytes, already a multiple of 4, so there is no padding. Row 99 of
    // the file is the top of the bitmap, and its last pixel starts at 199 * 3 = 597.
    EXPECT_EQ(emf.mid(bits + 600 * 99 + 597, 3).toHex(), QByteArray("665544"));
}

TEST(MetafileWriter, WmfNamesGetTheSameContentAndNothingLoads)
{
    RegisterRasterFormats();
    QTemporaryDir dir;
    const TBitmap32 design = MakeDesign(30, 20, true);
    QByteArray written[2];
    const char* names[] = {"design.emf", "design.WMF"};
    for (int i = 0; i < 2; ++i) {
        TdtpImageFiler filer;
        filer.SetFileName(dir.filePath(names[i]));
        filer.SaveBitmap(&design);
        written[i] = ReadFile(dir.filePath(names[i]));
        EXPECT_EQ(filer.ByteSize(), written[i].size());
    }
    EXPECT_EQ(written[0], written[1]);
    EXPECT_EQ(written[0], Encode(".emf", design));

    // Both formats get the same valid metafile bytes. The refusal must come as an ERasterError
    // with this text; a normal return is reported as a failure.
    for (const char* format : {".emf", ".ico"}) {
        plat::MemoryStream stream(written[0]);
        TdtpImageFiler filer;
        filer.SetFormat(format);
        filer.SetStream(&stream);
        TBitmap32 bitmap;
        try {
            filer.LoadBitmap(&bitmap);
            ADD_FAILURE() << format << " loaded";
        } catch (const ERasterError& e) {
            EXPECT_EQ(e.Message(), "Loading from stream is not implemented") << format;
        }
    }
}

TEST(IconWriter, BottomLeftColourBecomesTransparent)
{
    // Half the design's size, so the red square at 8 to 23 lands exactly on 4 to 11 and no blended
    // edge pixels disturb the comparison.
    const IconSize size(16, 16);
    // A white design with a red square; the bottom-left pixel is white, and alpha plays no part.
    TBitmap32 design(32, 32);
    design.Clear(0x00FFFFFFu);
    design.FillRect(QRect(8, 8, 16, 16), 0x40FF0000u);
    const QByteArray ico = Encode(".ico", design);

    EXPECT_EQ(U16(ico, 0), 0);
    EXPECT_EQ(U16(ico, 2), 1); // icon
    EXPECT_EQ(U16(ico, 4), 1); // one image
    EXPECT_EQ(std::uint8_t(ico[6]), 16);
    EXPECT_EQ(std::uint8_t(ico[7]), 16);
    EXPECT_EQ(U16(ico, 12), 32);
    const std::uint32_t offset = U32(ico, 18);
    // The image data must reach exactly to the end of the file, with nothing after it.
    EXPECT_EQ(offset + U32(ico, 14), std::uint32_t(ico.size()));
    EXPECT_EQ(U32(ico, offset), 40u);
    EXPECT_EQ(I32(ico, offset + 4), 16);
    EXPECT_EQ(I32(ico, offset + 8), 32) << "colours and mask";

    // 32-bit pixels need no palette, so the colours follow the 40-byte header directly. A mask row
    // holds 16 bits, that is 2 bytes, padded to 4.
    const qsizetype colours = offset + 40, mask = colours + 16 * 16 * 4;
    ASSERT_EQ(ico.size(), mask + 16 * 4);
    for (int y = 0; y < 16; ++y) { // file rows bottom-up
        const int row = 15 - y;
        for (int x = 0; x < 16; ++x) {
            const bool red = x >= 4 && x < 12 && row >= 4 && row < 12;
            const TColor32 pixel = U32(ico, colours + (y * 16 + x) * 4);
            EXPECT_EQ(pixel, red ? 0xFFFF0000u : 0u) << x << "," << row;
            // The highest bit is the leftmost pixel: x = 9 is tested in byte 1 with 0x80 >> 1 =
            // 0x40. A set bit means transparent, so the mask must be the opposite of the red area.
            const bool masked = std::uint8_t(ico[mask + y * 4 + x / 8]) & (0x80 >> (x % 8));
            EXPECT_EQ(masked, !red) << x << "," << row;
        }
        EXPECT_EQ(ico.mid(mask + y * 4 + 2, 2), QByteArray(2, '\0')) << "row padding";
    }
}

TEST(IconWriter, TheDesignKeepsItsProportionsCentredInTheSquare)
{
    // 120 x 80 (3:2) red on a white page; the white bottom-left pixel is the transparent colour.
    TBitmap32 design(120, 80);
    design.Clear(0xFFFF0000u);
    design.SetPixel(0, 79, 0xFFFFFFFFu);
    // The smaller of the two scales wins and the rest is split evenly. For 48 x 48 that is 48 /
    // 120 = 0.4, giving 48 x 32 with (48 - 32) / 2 = 8 free rows above. For 48 x 24 it is 24 / 80
    // = 0.3, giving 36 x 24 with 6 free columns on the left.
    const struct {
        int Width, Height;
        QRect Picture; // where the design lies in the icon
    } cases[] = {
        {48, 48, QRect(0, 8, 48, 32)},
        {16, 16, QRect(0, 2, 16, 11)}, // 10.67 rows, rounded
        {48, 24, QRect(6, 0, 36, 24)}, // a size that is not square fits by its height
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
        const IconSize size(c.Width, c.Height);
        const TBitmap32 icon = BitmapToIcon(design);
        ASSERT_EQ(icon.Width(), c.Width);
        ASSERT_EQ(icon.Height(), c.Height);
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x) {
                const TColor32 pixel = icon.Pixel(x, y);
                // Outside the design the icon must be fully transparent. Inside, the 2 x 2 pixels
                // at the bottom left go unchecked, because the single white pixel of the design is
                // scaled into that corner.
                if (!c.Picture.contains(x, y))
                    ASSERT_EQ(pixel, 0u) << x << "," << y << " lies beside the design";
                else if (x > c.Picture.left() + 1 || y < c.Picture.bottom() - 1)
                    ASSERT_EQ(pixel, 0xFFFF0000u) << x << "," << y;
            }
    }
}

TEST(IconWriter, SizeIsClampedTo1Through256)
{
    const struct {
        int Width, Height;
        int ExpectW, ExpectH;
    } cases[] = {
        {0, 0, 1, 1}, // before any export sets it
        {-5, 300, 1, 256},
        {256, 48, 256, 48},
        {33, 1, 33, 1},
    };
    TBitmap32 design(10, 10);
    design.Clear(0xFF00FF00u);
    design.SetPixel(0, 9, 0xFF000000u);
    for (const auto& c : cases) {
        const IconSize size(c.Width, c.Height);
        const TBitmap32 icon = BitmapToIcon(design);
        EXPECT_EQ(icon.Width(), c.ExpectW);
        EXPECT_EQ(icon.Height(), c.ExpectH);
        const QByteArray ico = Encode(".ico", design);
        // The directory has one byte for each side, so 256 is stored as 0, which is what the
        // remainder gives.
        EXPECT_EQ(std::uint8_t(ico[6]), c.ExpectW % 256) << c.Width;
        EXPECT_EQ(std::uint8_t(ico[7]), c.ExpectH % 256) << c.Height;
        // Mask rows are rounded up to 32 bits: a width of 33 gives (33 + 31) / 32 = 2 words, or 8
        // bytes. The 33 x 1 icon then takes 40 + 132 + 8 = 180 bytes.
        const std::uint32_t maskStride = (c.ExpectW + 31) / 32 * 4;
        EXPECT_EQ(U32(ico, 14), 40u + c.ExpectW * c.ExpectH * 4 + maskStride * c.ExpectH);
    }
}

TEST(GreyBitmap, WritesTheHeaderAndTheGreyLevels)
{
    TBitmap32 source(3, 2); // 3 wide: rows of 4 bytes, one of them padding
    const TColor32 colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu, 0xFF000000u, 0x00808080u};
    for (int i = 0; i < 6; ++i)
        source.SetPixel(i % 3, i / 3, colours[i]);
    QByteArray grey;
    ASSERT_TRUE(BitmapToGrayscale(source, grey));

    // The pixels start at 14 + 40 + 256 * 4 = 1078, after the file header, the info header and a
    // full palette. Two rows of 4 bytes follow.
    const struct {
        int Offset, Size;
        std::int64_t Value;
    } fields[] = {
        {2, 4, 1078 + 4 * 2}, {6, 4, 0},  {10, 4, 1078}, {14, 4, 40}, {18, 4, 3},  {22, 4, 2}, {26, 2, 1},
        {28, 2, 8},           {30, 4, 0}, {34, 4, 0},    {38, 4, 96}, {42, 4, 96}, {46, 4, 0}, {50, 4, 0},
    };
    ASSERT_EQ(grey.size(), 1078 + 8);
    EXPECT_EQ(grey.left(2), "BM");
    for (const auto& f : fields)
        EXPECT_EQ(f.Size == 2 ? U16(grey, f.Offset) : U32(grey, f.Offset), f.Value) << "offset " << f.Offset;
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(U32(grey, 54 + 4 * i), std::uint32_t(i * 0x010101)) << "palette entry " << i;
    // Our BMP writer stores rows bottom-up: the file's first row is the bitmap's last.
    EXPECT_EQ(grey.mid(1078, 4).toHex(), QByteArray("ff0080"
                                                    "00"));
    EXPECT_EQ(grey.mid(1082, 4).toHex(), QByteArray("4c961b"
                                                    "00"))
        << "76, 150, 27";
    // The pure colours give 76 + 150 + 27 = 253, so this makes sure that white still reaches the
    // full level.
    EXPECT_EQ(GreyLevel(255, 255, 255), 255);
}

TEST(GreyBitmap, ConvertsEightBitAndTopDownSources)
{
    // An 8-bit source: grey levels come from the palette.
    BmpLayout eight{.Width = 2,
                    .Height = -3, // top-down: kept as it is
                    .BitCount = 8,
                    .Palette = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu},
                    .PixelData = QByteArray::fromHex("0001 0000"
                                                     "0202 0000"
                                                     "0100 0000")};
    QByteArray grey;
    // Palette entries 0, 1 and 2 become the levels 4c, 96 and 1b, so the first row 00 01 turns
    // into 4c 96. The rows keep their order because the negative height is kept too.
    ASSERT_TRUE(BitmapToGrayscale(BuildBmp(eight), grey));
    EXPECT_EQ(I32(grey, 22), -3);
    EXPECT_EQ(U32(grey, 2), 1078u + 4 * 3);
    EXPECT_EQ(grey.mid(1078).toHex(), QByteArray("4c960000"
                                                 "1b1b0000"
                                                 "964c0000"));

    // The bytes 10 20 30 are blue, green, red, and the fourth pads the row, so the level is that
    // of red 0x30, green 0x20 and blue 0x10.
    BmpLayout rgb{.Width = 1, .Height = -1, .BitCount = 24, .PixelData = QByteArray::fromHex("10203000")};
    ASSERT_TRUE(BitmapToGrayscale(BuildBmp(rgb), grey));
    EXPECT_EQ(std::uint8_t(grey[1078]), GreyLevel(0x30, 0x20, 0x10));
}

TEST(GreyBitmap, RefusesWhatItCannotHandle)
{
    const QByteArray pixels(64, '\x11');
    // A row of 4 pixels takes 12 bytes, so the picture needs 48. Cutting 20 of the 64 leaves 44,
    // which is 4 too few.
    QByteArray truncated = BuildBmp({.Width = 4, .Height = 4, .BitCount = 24, .PixelData = pixels});
    truncated.chop(20);
    const struct {
        const char* What;
        QByteArray Source;
    } cases[] = {
        {"empty", QByteArray()},
        {"not a bitmap", QByteArray(200, 'x')},
        {"16 bits", BuildBmp({.Width = 2, .Height = 2, .BitCount = 16, .PixelData = pixels})},
        {"4 bits",
         BuildBmp({.Width = 2, .Height = 2, .BitCount = 4, .Palette = {0, 0}, .PixelData = pixels})},
        {"compressed",
         BuildBmp({.Width = 2, .Height = 2, .BitCount = 8, .Compression = 1, .PixelData = pixels})},
        {"108-byte header",
         BuildBmp({.HeaderSize = 108, .Width = 2, .Height = 2, .BitCount = 24, .PixelData = pixels})},
        {"truncated", truncated},
        {"top-down, truncated", BuildBmp({.Width = 4, .Height = -40, .BitCount = 24, .PixelData = pixels})},
        {"beyond the pixel cap",
         BuildBmp({.Width = 100000, .Height = -100000, .BitCount = 8, .PixelData = pixels})},
    };
    for (const auto& c : cases) {
        // Filled beforehand, so that a refusal which clears or half writes the result shows up.
        QByteArray dest("unchanged");
        EXPECT_FALSE(BitmapToGrayscale(c.Source, dest)) << c.What;
        EXPECT_EQ(dest, "unchanged") << c.What;
    }
}
