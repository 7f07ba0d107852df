// The metafile reader and player: sizes from headers, hand-made enhanced and placeable metafiles, our
// own exported metafiles, and hostile files that must fail cleanly.
#include "engine/metafile/metafile.h"
#include "engine/metafile/metafile_player.h"
#include "engine/raster/emf_format.h"
#include "metafile_fixtures.h"
#include "platform/exception.h"
#include "platform/stream.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

using namespace mftest;

namespace {

constexpr QRgb kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kYellow = 0xFFFFFF00u;

// The metafile played onto a transparent image of the given size, as the shapes' canvas does it.
QImage Play(const TMetafile& metafile, QSize size, const TMetafilePlayer::TRecordHook& hook = {})
{
    QImage image(size, QImage::Format_ARGB32);
    // Starting fully transparent means a pixel the metafile never touched reads as 0, which the
    // probes rely on.
    image.fill(0);
    QPainter painter(&image);
    // Without smoothing, each pixel has one exact colour and can be compared for equality.
    painter.setRenderHint(QPainter::Antialiasing, false);
    TMetafilePlayer player(painter, metafile, QRectF(QPointF(0, 0), QSizeF(size)));
    player.Play(hook);
    return image;
}

struct Probe {
    int X, Y;
    QRgb Color;
};

void ExpectPixels(const QImage& image, std::initializer_list<Probe> probes)
{
    for (const Probe& p : probes)
        EXPECT_EQ(image.pixel(p.X, p.Y), p.Color) << "at " << p.X << ", " << p.Y;
}

TEST(MetafileHeader, PixelSizesComeFromTheFrameOrTheBoundingBox)
{
    struct Case {
        const char* Name;
        QByteArray Bytes;
        TMetafileKind Kind;
        int Width, Height;
    };
    // Finish appends the end record to the builder itself, so each file needs its own builder.
    EmfBuilder wide;
    EmfBuilder noDevice;
    // Frames are inclusive, so 9999 means 10000 hundredths, or 100 mm. The default device has 1000
    // pixels on 250 mm, which is 4 per millimetre and gives a width of 400.
    const Case cases[] = {
        {"emf at 4 px/mm", ClipArtEmf(), TMetafileKind::Enhanced, 100, 100},
        {"emf 0.01 mm frame", wide.Finish(9999, 4999, 1), TMetafileKind::Enhanced, 400, 200},
        // Without a reference device the frame is taken at 96 dpi: 2540 hundredths are 96 pixels.
        {"emf without device", noDevice.Finish(2539, 1269, 1, 0, 0, 0, 0), TMetafileKind::Enhanced, 96, 48},
        {"placeable wmf", ClipArtWmf(), TMetafileKind::Windows, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TMetafile metafile(c.Bytes);
        EXPECT_EQ(metafile.Kind(), c.Kind);
        EXPECT_EQ(metafile.Width(), c.Width);
        EXPECT_EQ(metafile.Height(), c.Height);
    }
}

// Our exported metafiles come back at their pixel size and draw their bitmap.
TEST(MetafilePlayer, PlaysOurOwnExportedMetafile)
{
    for (QSize size : {QSize(40, 30), QSize(1, 1), QSize(333, 7)}) {
        SCOPED_TRACE(size.width());
        TBitmap32 bitmap(size.width(), size.height());
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                bitmap.SetPixel(x, y,
                                0xFF000000u | std::uint32_t(x * 7 % 256) << 16 |
                                    std::uint32_t(y * 11 % 256) << 8 | 0x40);
        plat::MemoryStream stream;
        BitmapToMetafile(stream, bitmap);
        const TMetafile metafile(stream.TakeData());
        EXPECT_EQ(metafile.Width(), size.width());
        EXPECT_EQ(metafile.Height(), size.height());
        const QImage played = Play(metafile, size);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                ASSERT_EQ(played.pixel(x, y), bitmap.Pixel(x, y)) << x << ", " << y;
    }
}

TEST(MetafilePlayer, PlaysPensBrushesAndPolygons)
{
    struct Case {
        const char* Name;
        QByteArray Bytes;
    };
    for (const Case& c : {Case{"emf", ClipArtEmf()}, Case{"wmf", ClipArtWmf()}}) {
        SCOPED_TRACE(c.Name);
        const QImage image = Play(TMetafile(c.Bytes), {100, 100});
        // The blue probes lie on the rectangle's left and bottom edges, where the 3-unit pen is
        // centred. These points hold for both formats, which share the square and the green
        // polygon.
        ExpectPixels(
            image,
            {{30, 30, kRed}, {10, 30, kBlue}, {30, 50, kBlue}, {75, 75, kGreen}, {5, 5, 0}, {95, 95, 0}});
        image.save(QDir(testsupport::OutputDir()).filePath(QStringLiteral("metafile_%1.png").arg(c.Name)));
    }
    const QImage emf = Play(TMetafile(ClipArtEmf()), {100, 100});
    // Both points are inside the triangle's bounding box, but at y = 38 the triangle has narrowed
    // to a few pixels around x = 75, so (62, 38) must stay clear.
    ExpectPixels(emf, {{75, 20, kGreen}, {62, 38, 0}});
    // The hatch: black lines with transparent gaps (the background mode is transparent).
    int black = 0, clear = 0;
    // This block lies wholly inside the ellipse, so the clear pixels can only be gaps in the
    // hatch.
    for (int y = 70; y < 80; ++y)
        for (int x = 20; x < 40; ++x) {
            const QRgb p = emf.pixel(x, y);
            black += p == 0xFF000000u;
            clear += p == 0;
        }
    EXPECT_GT(black, 0);
    EXPECT_GT(clear, 0);
}

TEST(MetafilePlayer, StretchesThePictureOntoTheDestination)
{
    const QImage image = Play(TMetafile(ClipArtEmf()), {200, 50});
    // Horizontal positions double and vertical ones halve: (60, 15) comes from (30, 30) in the red
    // square, and (110, 40) from (55, 80), between the ellipse and the green square.
    ExpectPixels(image, {{60, 15, kRed}, {150, 37, kGreen}, {110, 40, 0}});
}

// The override brush of a hook turns every fill one colour; outlines keep their pens.
TEST(MetafilePlayer, OverrideBrushTurnsEveryFillOneColour)
{
    for (const QByteArray& bytes : {ClipArtEmf(), ClipArtWmf()}) {
        const TMetafile metafile(bytes);
        TGdiBrush yellow;
        yellow.Color = QColor(kYellow);
        const QImage image =
            Play(metafile, {100, 100}, [&](TMetafilePlayer& player, const TMetafileRecord& record) {
                const TGdiBrush kept = player.State().Brush;
                player.State().Brush = yellow;
                player.PlayRecord(record);
                player.State().Brush = kept;
            });
        ExpectPixels(image, {{30, 30, kYellow}, {75, 75, kYellow}, {10, 30, kBlue}, {5, 5, 0}});
        if (metafile.Kind() == TMetafileKind::Enhanced) {
            ExpectPixels(image, {{75, 20, kYellow}});
            // An unbroken row through the ellipse's middle shows that the override replaces the
            // hatch pattern and not just its colour.
            for (int x = 20; x < 40; ++x)
                ASSERT_EQ(image.pixel(x, 75), kYellow) << x; // the hatched ellipse is filled too
        }
    }
}

TEST(MetafileHeader, MalformedFilesFailCleanly)
{
    EmfBuilder hugeRecord;
    hugeRecord.RawRecord(kEmrRectangle, 0x7FFFFFF0u, {10, 10, 50, 50});
    EmfBuilder oddRecord;
    // Besides not being a multiple of 4, a size of 6 is less than the 8 bytes that the type and
    // size fields take.
    oddRecord.RawRecord(kEmrRectangle, 6, {});
    EmfBuilder emptyFrame, absurdFrame, negativeDevice;
    QByteArray noInch = ClipArtWmf();
    // The units per inch follow the 4-byte key, a 2-byte field and the 8-byte bounding box, so
    // they are bytes 14 and 15.
    noInch[14] = 0;
    noInch[15] = 0;
    QByteArray badWmfRecord = ClipArtWmf();
    // Byte 40 is where the 22-byte placeable header and the 18-byte metafile header end. The size
    // is counted in 16-bit words, so 0xFFFF claims 131070 bytes.
    badWmfRecord[40] = char(0xFF); // the first record's size beyond the file
    badWmfRecord[41] = char(0xFF);
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"text", QByteArray("not a metafile at all, not even close to one")},
        {"truncated header", ClipArtEmf().left(60)},
        {"huge record size", hugeRecord.Finish(2499, 2499, 1)},
        {"record size not a multiple of 4", oddRecord.Finish(2499, 2499, 1)},
        {"empty frame", emptyFrame.Finish(-1, 99, 1)},
        {"absurd frame", absurdFrame.Finish(0x7FFFFFFF, 0x7FFFFFFF, 1, 1000, 1000, 1, 1)},
        {"wmf without units per inch", noInch},
        {"wmf record beyond the end", badWmfRecord},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        try {
            const TMetafile metafile(c.Bytes);
            // Reached only when the constructor accepts the bytes; the size it read helps to find
            // out why.
            ADD_FAILURE() << "read as " << metafile.Width() << " x " << metafile.Height();
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(QLatin1String("Invalid metafile")))
                << e.Message().toStdString();
        }
    }
}

// Records that are malformed inside a well-formed file are skipped; the rest still draws.
TEST(MetafilePlayer, SkipsMalformedRecords)
{
    EmfBuilder b;
    b.Record(kEmrCreateBrushIndirect, {1, 0, 0x0000FF, 0});
    b.Record(kEmrSelectObject, {1});
    b.Record(kEmrCreateBrushIndirect, {70000, 0, 0x00FF00, 0}); // beyond the table
    b.Record(kEmrSelectObject, {9999});                         // likewise
    b.Record(kEmrSelectObject, {0x80000000u | 12345});          // no such stock object
    // At 8 bytes a point, this count multiplied in 32 bits would wrap to 0 and seem to fit, so the
    // check has to avoid that overflow.
    b.Record(kEmrPolygon, {0, 0, 0, 0, 0x40000000, 1, 2});      // more points than the record holds
    b.Record(kEmrPolygon16, {0, 0, 0, 0, 0xFFFFFFFF});
    b.Record(kEmrRectangle, {10, 10}); // short
    b.Record(kEmrDeleteObject, {0xFFFFFFFF});
    b.Record(kEmrRectangle,
             {std::uint32_t(-2000000000), std::uint32_t(-2000000000), 2000000000, 2000000000}); // far beyond
    b.Record(kEmrEllipse, {20, 20, 80, 80});
    // The handle count of 2 leaves slot 1 as the only one used here. The centre is red only if the
    // failed creations, selections and deletion left that brush selected and playing went on.
    const QImage image = Play(TMetafile(b.Finish(2499, 2499, 2)), {100, 100});
    EXPECT_EQ(image.pixel(50, 50), kRed);
}

} // namespace
