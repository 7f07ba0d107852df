/*
 * Checks the VZQ picture codec from both sides: the bytes that saving writes, and what loading
 * makes of good, reduced and damaged files. Files for the reader are mostly assembled by hand from
 * a 24-byte header, filled in from a Layout, and stored or packed plane bytes, so its results do
 * not rest on the writer. Helpers run a codec on a fresh stream; tests about stream positions,
 * null streams or an existing bitmap call the codec directly. Failures are compared by message
 * text, where an empty text stands for a successful load.
 */
#include "engine/raster/compressors.h"
#include "engine/raster/vzq_codec.h"
#include "platform/exception.h"
#include "tests/support/random_bitmap.h"

#include <QByteArray>
#include <QPainter>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Fields stand in file order, so a case can fill them by position: {2, 1} is a 2 x 1 picture with
// the defaults for the rest. Depths are bits per sample, 0 for an absent plane.
struct Layout {
    std::uint32_t Width = 1;
    std::int32_t Height = 1;
    std::int32_t Pages = 1;
    std::uint8_t Alpha = 8, Red = 8, Green = 8, Blue = 8, Grey = 0, Compression = 0;
};

// Appends the low size bytes of v, lowest first, on a machine of either byte order: 0x0102 with
// size 2 becomes 02 01.
void PutLE(QByteArray& out, std::uint32_t v, int size = 4)
{
    for (int i = 0; i < size; ++i)
        out.append(char(v >> (8 * i)));
}

QByteArray Header(const Layout& l)
{
    QByteArray h("VZQ", 4); // with its zero byte
    PutLE(h, l.Width);
    PutLE(h, std::uint32_t(l.Height));
    PutLE(h, std::uint32_t(l.Pages));
    for (std::uint8_t v : {l.Alpha, l.Red, l.Green, l.Blue, l.Grey, l.Compression})
        h.append(char(v));
    // These two bytes complete the 24: 4 of signature, 12 of sizes, 6 of depths and compression, 2
    // of zeros.
    PutLE(h, 0, 2);
    return h;
}

QByteArray Raw(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// A packed block of the given plane bytes as the writer makes it.
QByteArray PackedBlock(Bytes planes)
{
    QByteArray block;
    PutLE(block, std::uint32_t(planes.size()));
    // PackBuffer delta-filters its input in place, so planes has to be a by-value copy; with a
    // reference the caller's case data would be changed. The raw size goes before the packed size.
    const QByteArray packed = PackBuffer(planes.data(), std::int64_t(planes.size()));
    PutLE(block, std::uint32_t(packed.size()));
    return block + packed;
}

TBitmap32 Load(const QByteArray& file, int page = 0, QPoint maxSize = {})
{
    plat::MemoryStream stream(file);
    TBitmap32 bitmap;
    TVzqCodec codec;
    codec.Load(&stream, bitmap, page, maxSize);
    return bitmap;
}

QByteArray Save(const TBitmap32& bitmap)
{
    plat::MemoryStream stream;
    TVzqCodec codec;
    codec.Save(&stream, bitmap);
    return stream.Data();
}

// The message of the ERasterError that loading raises, or "" when it loads.
QString LoadError(const QByteArray& file, int page = 0)
{
    // Other exception types are let through on purpose: they leave the helper and fail the calling
    // test.
    try {
        Load(file, page);
    } catch (const ERasterError& e) {
        return e.Message();
    }
    return {};
}

std::vector<TColor32> Pixels(const TBitmap32& b)
{
    return testsupport::Pixels(b);
}

// Saving

TEST(VzqWriter, WritesHeaderAndOnePackedPageOfAlphaRedGreenBluePlanes)
{
    // 0x80402010 is alpha 80, red 40, green 20, blue 10. A plane holds one channel of both pixels,
    // so the planes start 80 FF, 40 00.
    TBitmap32 b(2, 1);
    b.SetPixel(0, 0, 0x80402010);
    b.SetPixel(1, 0, 0xFF00FF01);
    const QByteArray file = Save(b);
    const QByteArray header =
        Raw({'V', 'Z', 'Q', 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 8, 8, 8, 8, 0, 1, 0, 0});
    ASSERT_GE(file.size(), 24);
    EXPECT_EQ(file.left(24), header);
    EXPECT_EQ(file.mid(24), PackedBlock({0x80, 0xFF, 0x40, 0x00, 0x20, 0xFF, 0x10, 0x01}));
}

TEST(VzqWriter, PicturesWithoutPixelsAreTheHeaderAlone)
{
    for (const auto& [w, h] : {std::pair{0, 0}, {0, 5}, {7, 0}}) {
        const QByteArray file = Save(TBitmap32(w, h));
        ASSERT_EQ(file.size(), 24) << w << "x" << h;
        EXPECT_EQ(std::uint8_t(file[4]), w);
        EXPECT_EQ(std::uint8_t(file[8]), h);

        // The target needs known content to show that loading a picture without pixels neither
        // resizes nor clears it, while the codec's header is still filled in. The Load helper
        // starts from an empty bitmap and could not show this.
        TBitmap32 untouched = testsupport::RandomBitmap(3, 2, 1);
        const std::vector<TColor32> before = Pixels(untouched);
        plat::MemoryStream stream(file);
        TVzqCodec codec;
        codec.Load(&stream, untouched, 0, {});
        EXPECT_EQ(untouched.Width(), 3);
        EXPECT_EQ(Pixels(untouched), before);
        EXPECT_EQ(codec.Header().Width, std::uint32_t(w));
    }
}

TEST(VzqWriter, RefusesAMissingStream)
{
    TVzqCodec codec;
    TBitmap32 b(1, 1);
    try {
        codec.Save(nullptr, b);
        FAIL();
    } catch (const ERasterError& e) {
        EXPECT_EQ(e.Message(), "Stream to read/write is unassigned");
    }
    try {
        codec.Load(nullptr, b, 0, {});
        FAIL();
    } catch (const ERasterError& e) {
        EXPECT_EQ(e.Message(), "Stream to read/write is unassigned");
    }
}

// Round trips

TEST(VzqRoundTrip, KeepsEveryPixelAndAlpha)
{
    for (const auto& [w, h] : {std::pair{1, 1}, {3, 7}, {17, 5}, {64, 64}, {101, 3}}) {
        const TBitmap32 original = testsupport::RandomBitmap(w, h, unsigned(w * 31 + h));
        const TBitmap32 back = Load(Save(original));
        ASSERT_EQ(back.Width(), w);
        ASSERT_EQ(back.Height(), h);
        EXPECT_EQ(Pixels(back), Pixels(original)) << w << "x" << h;
    }
}

TEST(VzqRoundTrip, DesignLikePicturePacksSmall)
{
    TBitmap32 b(300, 200);
    b.Clear(0xFFFFFFFF);
    {
        // The painter is declared after the view and so is destroyed first; both end with this
        // block, before Save reads the bitmap.
        QImage view = b.ImageView();
        QPainter p(&view);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 300, 0);
        g.setColorAt(0, Qt::blue);
        g.setColorAt(1, QColor(255, 0, 0, 128));
        p.fillRect(0, 0, 300, 80, g);
        p.setBrush(Qt::yellow);
        p.drawEllipse(QRectF(100, 90, 120, 90));
    }
    const QByteArray file = Save(b);
    EXPECT_LT(file.size(), 300 * 200 * 4 / 10);
    EXPECT_EQ(Pixels(Load(file)), Pixels(b));
}

TEST(VzqRoundTrip, LoadStartsAtTheStreamPosition)
{
    const TBitmap32 original = testsupport::RandomBitmap(5, 4, 9);
    plat::MemoryStream stream;
    stream.Write(QByteArray("prefix"));
    TVzqCodec codec;
    codec.Save(&stream, original);
    const std::int64_t end = stream.Position();
    // Six foreign bytes precede the picture, so a reader that seeks to absolute offsets would miss
    // it. Ending where Save ended shows that the picture is consumed exactly.
    stream.SetPosition(6);
    TBitmap32 back;
    codec.Load(&stream, back, 0, {});
    EXPECT_EQ(stream.Position(), end);
    EXPECT_EQ(Pixels(back), Pixels(original));
}

// Plane layouts read from hand-made files

TEST(VzqReader, TurnsEveryPlaneLayoutIntoPixels)
{
    struct Case {
        const char* Name;
        Layout L;
        Bytes Planes;
        std::vector<TColor32> Expected;
    };
    // In the 10-pixel case alpha A0 40 reads 1010000001 and grey C0 80 reads 1100000010. A set
    // alpha bit means FF and a set grey bit white, so pixel 1 is 00FFFFFF and pixel 9 is FF000000.
    // R rounds the bits of a pixel up to whole bytes: 1 + 24 = 25 bits take 4 bytes, so 3 pixels
    // take 12, of which the planes fill 10 and zeros the rest.
    const Case cases[] = {
        {"writer's layout, stored",
         {2, 1},
         {0x80, 0xFF, 0x40, 0x00, 0x20, 0xFF, 0x10, 0x01},
         {0x80402010, 0xFF00FF01}},
        {"grey only reads opaque",
         {3, 1, 1, 0, 0, 0, 0, 8},
         {0x00, 0x7F, 0xFF},
         {0xFF000000, 0xFF7F7F7F, 0xFFFFFFFF}},
        {"grey with an 8-bit alpha plane",
         {2, 1, 1, 8, 0, 0, 0, 8},
         {0x10, 0xF0, 0x33, 0x44},
         {0x10333333, 0xF0444444}},
        {"colour without alpha reads opaque",
         {2, 1, 1, 0, 8, 8, 8, 0},
         {0x01, 0x02, 0x03, 0x04, 0x05, 0x06},
         {0xFF010305, 0xFF020406}},
        // 10 pixels: bits most significant first, 2 bytes a plane, R = 10 x 1 byte.
        {"1-bit alpha and 1-bit grey",
         {10, 1, 1, 1, 0, 0, 0, 1},
         {0xA0, 0x40, 0xC0, 0x80, 0, 0, 0, 0, 0, 0},
         {0xFFFFFFFF, 0x00FFFFFF, 0xFF000000, 0, 0, 0, 0, 0, 0x00FFFFFF, 0xFF000000}},
        {"1-bit alpha over colour",
         {3, 1, 1, 1, 8, 8, 8, 0},
         {0x40, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0, 0},
         {0x00114477, 0xFF225588, 0x00336699}},
        {"alpha only keeps black", {2, 1, 1, 8, 0, 0, 0, 0}, {0x00, 0x90}, {0x00000000, 0x90000000}},
    };
    for (const Case& c : cases) {
        const TBitmap32 b = Load(Header(c.L) + Raw(c.Planes));
        EXPECT_EQ(b.Width(), int(c.L.Width)) << c.Name;
        EXPECT_EQ(Pixels(b), c.Expected) << c.Name;
        Layout packed = c.L;
        packed.Compression = 1;
        EXPECT_EQ(Pixels(Load(Header(packed) + PackedBlock(c.Planes))), c.Expected) << c.Name << ", packed";
    }
}

TEST(VzqReader, PicksAPageOfSeveral)
{
    // Three 1 x 1 stored pages, each preceded by its size; page sizes let the reader skip.
    Layout l{1, 1, 3, 8, 8, 8, 8, 0, 0};
    // To reach page 2 the reader passes two entries of 4 size bytes and 4 pixel bytes, so its size
    // field is at 24 + 16 = 40 and its pixels at 44.
    QByteArray file = Header(l);
    for (std::uint8_t v : {0x11, 0x22, 0x33}) {
        PutLE(file, 4);
        file += Raw({0xFF, v, v, v});
    }
    EXPECT_EQ(Pixels(Load(file, 0)), std::vector<TColor32>{0xFF111111});
    EXPECT_EQ(Pixels(Load(file, 2)), std::vector<TColor32>{0xFF333333});
    EXPECT_EQ(LoadError(file, 3), "Requested non-existing page");
    EXPECT_EQ(LoadError(file, -1), "Requested non-existing page");

    // With one page there is no size field; the pixels follow the header directly.
    l.Pages = 1;
    const QByteArray single = Header(l) + Raw({0xFF, 1, 2, 3});
    EXPECT_EQ(LoadError(single, 1), "Requested non-existing page");
    EXPECT_EQ(LoadError(single, 0), "");
}

TEST(VzqReader, ReportsThePartsTextsForUnknownCodecsAndDepths)
{
    struct Case {
        const char* Name;
        Layout L;
        QString Message;
    };
    // The second case is wrong in two ways, which fixes the order of the checks: compression
    // before depths. Colour planes may not have 1 bit, although alpha and grey may.
    const Case cases[] = {
        {"compression 2", {1, 1, 1, 8, 8, 8, 8, 0, 2}, "No suitable codec found"},
        {"compression 2 before bad depths", {1, 1, 1, 8, 4, 8, 8, 0, 2}, "No suitable codec found"},
        {"red depth 4", {1, 1, 1, 8, 4, 8, 8, 0, 0}, "Image file is corrupted"},
        {"red depth 1", {8, 1, 1, 8, 1, 8, 8, 0, 0}, "Image file is corrupted"},
        {"alpha depth 2", {4, 1, 1, 2, 8, 8, 8, 0, 0}, "Image file is corrupted"},
        {"depths far beyond five bytes", {1, 1, 1, 255, 255, 255, 255, 255, 0}, "Image file is corrupted"},
        // Two 1-bit planes of one pixel need two bytes; R allows one.
        {"1-bit planes beyond R", {1, 1, 1, 1, 0, 0, 0, 1, 0}, "Image file is corrupted"},
    };
    // The 64 bytes keep the red and alpha cases from failing for lack of data: 8 pixels of 25
    // bits, rounded up to 4 bytes, need 32.
    for (const Case& c : cases)
        EXPECT_EQ(LoadError(Header(c.L) + QByteArray(64, '\0')), c.Message) << c.Name;
}

// Reduced loads

TEST(VzqReader, ReducesToFitTheLargestSize)
{
    struct Case {
        int W, H;
        QPoint MaxSize;
        int ExpectW, ExpectH;
    };
    // Both sides use the smaller ratio: 400 / 1000 = 0.4 and 300 / 500 = 0.6 give 0.4. Pictures
    // are not enlarged, and a side that rounds to 0 becomes 1. With -5 as width the whole limit is
    // off; a height limit of 100 on its own would have given 200 x 100.
    const Case cases[] = {
        {1000, 500, {400, 300}, 400, 200}, // s = 0.4
        {1000, 500, {0, 0}, 1000, 500},    // no limit
        {1000, 500, {1000, 500}, 1000, 500},
        {1000, 500, {2000, 2000}, 1000, 500},
        {1000, 500, {-5, 100}, 1000, 500},
        {7, 5, {3, 100}, 3, 2},  // s = 3/7: 2.14 rounds to 2
        {2000, 1, {1, 1}, 1, 1}, // height would round to 0
    };
    for (const Case& c : cases) {
        TBitmap32 src(c.W, c.H);
        src.Clear(0x80FF4020);
        const TBitmap32 b = Load(Save(src), 0, c.MaxSize);
        EXPECT_EQ(b.Width(), c.ExpectW) << c.W << "x" << c.H;
        EXPECT_EQ(b.Height(), c.ExpectH) << c.W << "x" << c.H;
        EXPECT_EQ(b.Pixel(b.Width() - 1, b.Height() - 1), 0x80FF4020u);
    }
}

TEST(VzqReader, ReductionAveragesBoxes)
{
    TBitmap32 src(4, 2);
    const TColor32 px[8] = {0xFF000000, 0xFF0000FF, 0x00FFFFFF, 0x00FFFFFF,
                            0xFF0000FF, 0xFF000000, 0x20000000, 0x40000000};
    // Rows hold four pixels, so the left box is px 0, 1, 4, 5. Its blue is 510 / 4 = 127.5, cut to
    // 7F. The right box has alpha (0 + 0 + 32 + 64) / 4 = 24, hex 18, and its transparent white
    // pixels count fully towards the colour.
    std::copy(px, px + 8, src.Bits());
    const TBitmap32 b = Load(Save(src), 0, {2, 2}); // s = 0.5: 2 x 1
    ASSERT_EQ(b.Width(), 2);
    ASSERT_EQ(b.Height(), 1);
    EXPECT_EQ(b.Pixel(0, 0), 0xFF00007Fu);
    EXPECT_EQ(b.Pixel(1, 0), 0x187F7F7Fu); // channels averaged separately, not premultiplied
}

// Content test

TEST(VzqReader, RecognisesOnlyTheExactSignature)
{
    struct Case {
        QByteArray Bytes;
        bool IsVzq;
    };
    const Case cases[] = {
        {QByteArray("VZQ\0rest-of-header", 18), true},
        {QByteArray("VZQ\0", 4), true},
        {QByteArray("VZQX1234", 8), false},
        {QByteArray("vzq\0", 4), false},
        {QByteArray("VZQ", 3), false},
        {QByteArray(), false},
    };
    for (const Case& c : cases) {
        // The two bytes in front make the check look at the current position, which it must also
        // restore so that a load can follow.
        plat::MemoryStream stream(QByteArray("ab") + c.Bytes);
        stream.SetPosition(2);
        EXPECT_EQ(TVzqCodec::IsVzqStream(&stream), c.IsVzq) << c.Bytes.constData();
        EXPECT_EQ(stream.Position(), 2);
    }
    EXPECT_FALSE(TVzqCodec::IsVzqStream(nullptr));
}

// Hostile files: each raises ERasterError, never reads out of bounds or allocates on trust.

TEST(VzqHostile, RejectsBadHeadersAndSizes)
{
    const QByteArray valid = Save(testsupport::RandomBitmap(6, 5, 4));
    // Patches four bytes of a copy, low byte first, leaving the other fields valid. Offsets: 4
    // width, 8 height, 12 pages, 24 raw size, 28 packed size, with packed data from 32.
    auto patched = [&](int offset, std::uint32_t value) {
        QByteArray f = valid;
        for (int i = 0; i < 4; ++i)
            f[offset + i] = char(value >> (8 * i));
        return f;
    };
    struct Case {
        const char* Name;
        QByteArray File;
    };
    const Case cases[] = {
        {"empty", {}},
        {"short header", valid.left(23)},
        {"wrong signature", QByteArray("VZQX") + valid.mid(4)},
        {"width with the top bit set", patched(4, 0x80000005)},
        {"negative height", patched(8, std::uint32_t(-5))},
        {"beyond the pixel cap", patched(4, 0x7FFFFFFF)},
        {"huge both ways", patched(8, 0x7FFFFFFF)},
        {"negative pages", patched(12, std::uint32_t(-2))},
        {"no pages", patched(12, 0)},
        {"raw size differs from R", patched(24, 6 * 5 * 4 + 1)},
        {"packed size beyond the file", patched(28, 0x7FFFFFFF)},
        {"packed size off by one", patched(28, std::uint32_t(valid.size() - 32 + 1))},
    };
    for (const Case& c : cases)
        EXPECT_NE(LoadError(c.File), "") << c.Name;
    EXPECT_EQ(LoadError(patched(24, 6 * 5 * 4 + 1)), "Unable to decompress");
    EXPECT_EQ(LoadError(patched(28, 0x7FFFFFFF)), "Unable to decompress");
}

TEST(VzqHostile, RejectsBadPageSizes)
{
    Layout l{1, 1, 3, 8, 8, 8, 8, 0, 0};
    struct Case {
        const char* Name;
        std::int32_t FirstPageSize;
        int Page;
    };
    // Asking for page 1 skips the first page and asking for page 0 reads it, so both paths must
    // check the size. From offset 28 a skip of -4 would land on the size field again, and 28 +
    // 0x7FFFFFF0 does not fit in a signed 32-bit number.
    const Case cases[] = {
        {"negative page size", -4, 1},
        {"negative size of the page read", -4, 0},
        {"page size beyond the file", 0x7FFFFFF0, 1},
    };
    for (const Case& c : cases) {
        QByteArray file = Header(l);
        PutLE(file, std::uint32_t(c.FirstPageSize));
        file += Raw({0xFF, 1, 2, 3});
        EXPECT_NE(LoadError(file, c.Page), "") << c.Name;
    }
}

TEST(VzqHostile, RejectsMalformedPackedData)
{
    Layout l{4, 1, 1, 8, 8, 8, 8, 0, 1};
    // The default raw size is the correct R, 4 pixels of 4 bytes, so a failure has to come from
    // the packed bytes.
    auto block = [](const QByteArray& packed, std::uint32_t raw = 16) {
        QByteArray b;
        PutLE(b, raw);
        PutLE(b, std::uint32_t(packed.size()));
        return b + packed;
    };
    // Wraps plain in a well-formed symbol block, so that malformed run-length data gets past the
    // outer stage and reaches the next one.
    auto symbolBlock = [](Bytes plain) {
        Bytes out(static_cast<std::size_t>(SymbolEncodedBound(std::int64_t(plain.size()))));
        out.resize(std::size_t(
            SymbolEncode(plain.data(), std::int64_t(plain.size()), out.data(), std::int64_t(out.size()))));
        return Raw(out);
    };
    // An outer block whose classes ask for three 8-bit codes that the block does not hold.
    QByteArray badCode = symbolBlock({1, 2, 3});
    // Offset 33 is the class byte, behind 13 header bytes and 20 table entries. Classes take two
    // bits each from the low end.
    badCode[13 + 20] = char(0x3F); // classes 3, 3, 3 with no byte stream to match
    struct Case {
        const char* Name;
        QByteArray Block;
    };
    // Read as run-length chunks, 4000 bytes of 0x81 are 2000 runs of 128, or 256000 bytes where R
    // is 16.
    const Case cases[] = {
        {"run-length count -128", block(symbolBlock({0x80, 0x00}))},
        {"run-length chunk cut off", block(symbolBlock({0x05, 0x00}))},
        {"classes without codes behind them", block(badCode)},
        {"stage declaring far more than R", block(symbolBlock(Bytes(4000, 0x81)))},
        {"garbage", block(QByteArray(40, '\x55'))},
        {"empty packed data", block({})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadError(Header(l) + c.Block), "Unable to decompress") << c.Name;
}

TEST(VzqHostile, EveryTruncationAndByteFlipFailsCleanly)
{
    const QByteArray valid = Save(testsupport::RandomBitmap(9, 7, 2, 0xFF0F0F0F));
    for (int n = 0; n < valid.size(); ++n)
        EXPECT_NE(LoadError(valid.left(n)), "") << n;

    // The fixed seed makes rounds repeatable. A replaced byte may receive the value it already
    // had, so a successful load is allowed.
    std::mt19937 rng(1);
    for (int round = 0; round < 3000; ++round) {
        QByteArray f = valid;
        for (int k = 1 + int(rng() % 3); k > 0; --k)
            f[int(rng() % f.size())] = char(rng());
        LoadError(f); // either loads or raises ERasterError; anything else fails the test
    }
}

} // namespace
