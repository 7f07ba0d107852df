// The metafile shape: sizing on import, the override brush and pen, and what XML keeps.
#include "engine/resource/dtp_buffer_node.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_exposed_metafile.h"
#include "platform/exception.h"
#include "platform/numtext.h"
#include "tests/engine/metafile/metafile_fixtures.h"
#include "tests/engine/resource/resource_test_support.h"
#include "tests/engine/shape/shape_test_support.h"
#include "tests/engine/shapes/picture_test_support.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Checks how a shape that shows a metafile takes its size from an import, draws with its own brush
// and pen in place of the recorded ones, and goes through XML. Bytes from the metafile fixtures
// are loaded with Image().LoadFromFile, Render paints the shape one to one, and the colours below
// are compared with single pixels. The XML tests save or build a node and load it into a fresh
// shape. The constants are opaque 0xAARRGGBB values; brush and pen colours have red in the low
// byte, so 0x0080FF is drawn as kOrange.
constexpr TColor32 kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kOrange = 0xFFFF8000u;

class ExposedMetafile : public picturetest::PictureShapeTest {
protected:
    // The shape at 1 pixel per metafile pixel (150 dpi), its box exactly filling the bitmap.
    static TBitmap32 Render(TdtpShape& shape)
    {
        // The size is rounded because millimetres times kPictureDpm seldom land on a whole pixel:
        // an imported 100-pixel picture is about 16.93 mm at 150 dpi and must come back as 100,
        // where truncation could give 99.
        TBitmap32 bitmap(plat::RoundInt(shape.DocWidth() * kPictureDpm),
                         plat::RoundInt(shape.DocHeight() * kPictureDpm));
        TdtpRenderInfo info;
        TdtpShape::PaintToBitmap(shape, bitmap, {0, 0, shape.DocWidth(), shape.DocHeight()}, true, info);
        return bitmap;
    }
};

TEST_F(ExposedMetafile, ImportSizesANewShapeOnly)
{
    TdtpExposedMetafile shape;
    EXPECT_EQ(shape.InsertCursor(), -3);
    EXPECT_TRUE(shape.UsesCanvas());
    // Told apart by content: ".wmf" exports hold enhanced-metafile bytes.
    shape.Image().LoadFromFile(File(QStringLiteral("clip.wmf"), mftest::ClipArtEmf()));
    EXPECT_NEAR(shape.DocWidth(), 100 / kPictureDpm, 1e-4);
    EXPECT_NEAR(shape.DocHeight(), 100 / kPictureDpm, 1e-4);
    EXPECT_TRUE(shape.PreserveAspect());

    // Only the first import sets the size. This second file has another frame, yet the box must
    // stay at the 100 by 100 pixels of the first, so replacing a picture keeps the layout.
    mftest::EmfBuilder wide;
    shape.Image().LoadFromFile(File(QStringLiteral("wide.emf"), wide.Finish(9999, 2499, 1)));
    EXPECT_NEAR(shape.DocWidth(), 100 / kPictureDpm, 1e-4);
    EXPECT_NEAR(shape.DocHeight(), 100 / kPictureDpm, 1e-4);
}

TEST_F(ExposedMetafile, OverridesRecolourEveryRecord)
{
    struct Case {
        const char* Name;
        bool Brush, Pen;
        TColor32 Fill, Edge, Triangle;
    };
    // The brush override reaches both filled figures, red and green alike, but leaves the blue
    // edge, which belongs to the pen. The last row adds the pen, whose colour 0 gives opaque
    // black.
    const Case cases[] = {
        {"plain", false, false, kRed, kBlue, kGreen},
        {"brush", true, false, kOrange, kBlue, kOrange},
        {"brush and pen", true, true, kOrange, 0xFF000000u, kOrange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TdtpExposedMetafile shape;
        shape.Image().LoadFromFile(File(QStringLiteral("clip.emf"), mftest::ClipArtEmf()));
        // Brush and pen are set in the plain case too, which proves that their colours have no
        // effect until the matching override flag is on.
        shape.Brush().SetColor(0x0080FF);
        shape.Pen().SetColor(0);
        shape.Pen().SetWidth(3);
        shape.SetOverrideBrush(c.Brush);
        shape.SetOverridePen(c.Pen);
        const TBitmap32 bitmap = Render(shape);
        ASSERT_EQ(bitmap.Width(), 100);
        EXPECT_EQ(bitmap.Pixel(30, 30), c.Fill);
        EXPECT_EQ(bitmap.Pixel(10, 30), c.Edge);
        EXPECT_EQ(bitmap.Pixel(75, 20), c.Triangle);
        EXPECT_EQ(bitmap.Pixel(5, 5), 0u); // untouched pixels keep their alpha
        // The ellipse is hatched in the metafile; a solid override brush must cover the gaps too,
        // so 20 neighbouring pixels are checked instead of one that might fall on a hatch line.
        if (c.Brush) {
            for (int x = 20; x < 40; ++x)
                ASSERT_EQ(bitmap.Pixel(x, 77), c.Fill) << x; // the hatched ellipse, filled
        }
    }
}

TEST_F(ExposedMetafile, XmlKeepsTheMetafileAndTheOverridesInEveryStorageMode)
{
    TBitmap32 pattern(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pattern.SetPixel(x, y, (x + y) % 2 ? 0xFFFFFFFFu : 0xFF203040u);
    const QString file = File(QStringLiteral("clip.emf"), mftest::ClipArtEmf());
    for (TdtpStorageMode mode : {smNone, smExternal, smArchive, smEmbedded}) {
        SCOPED_TRACE(int(mode));
        restest::TArchiveDocument doc;
        TdtpExposedMetafile shape;
        shape.SetDocument(&doc.Doc);
        shape.Image().LoadFromFile(file);
        shape.Image().SetStorage(mode);
        shape.SetOverridePen(true);
        shape.Pen().SetColor(0x123456);
        shape.Pen().SetStyle(psDash);
        shape.Pen().SetWidth(2);
        shape.SetOverrideBrush(true);
        shape.Brush().SetColor(0x00FF00);
        shape.Brush().SetStyle(bsCross);
        shape.Brush().SetBitmap(&pattern);
        TXmlDocument xml;
        shape.SaveToXmlNode(xml.CreateRoot("Shape"));
        // The mode has to be in the file even when it is pmCopy, because a missing mode loads as
        // pmBlack. The -1 default makes an absent entry fail here.
        EXPECT_EQ(xml.Root().NodeByName("Pen").ReadInteger("Mode", -1), pmCopy);

        auto loaded = CreateShapeFromXml(FindShapeClass(QStringLiteral("TdtpExposedMetafile")), xml.Root());
        auto& copy = dynamic_cast<TdtpExposedMetafile&>(*loaded);
        copy.SetDocument(&doc.Doc);
        copy.LoadFromXmlNode(xml.Root());
        EXPECT_TRUE(copy.OverridePen());
        EXPECT_EQ(copy.Pen().Color(), TColor(0x123456));
        EXPECT_EQ(copy.Pen().Style(), psDash);
        EXPECT_EQ(copy.Pen().Width(), 2);
        EXPECT_EQ(copy.Pen().Mode(), pmCopy);
        EXPECT_TRUE(copy.OverrideBrush());
        EXPECT_EQ(copy.Brush().Color(), TColor(0x00FF00));
        EXPECT_EQ(copy.Brush().Style(), bsCross);
        ASSERT_NE(copy.Brush().Bitmap(), nullptr);
        EXPECT_TRUE(std::equal(pattern.Bits(), pattern.Bits() + 64, copy.Brush().Bitmap()->Bits()));
        EXPECT_EQ(copy.Image().Storage(), mode);
        EXPECT_EQ(copy.Image().IsEmpty(), mode == smNone); // None keeps the bytes in memory only
    }
}

TEST_F(ExposedMetafile, MissingValuesReadAsTheFileDefaults)
{
    TXmlDocument xml;
    TXmlNode root = xml.CreateRoot("Shape");
    root.WriteString("ClassName", QStringLiteral("TdtpExposedMetafile"));
    root.WriteBool("OverridePen", true);
    root.WriteBool("OverrideBrush", true);
    TdtpExposedMetafile shape;
    shape.LoadFromXmlNode(root);
    EXPECT_EQ(shape.Pen().Mode(), pmBlack); // a missing mode reads 0, as files have always had it
    EXPECT_EQ(shape.Pen().Width(), 0);
    EXPECT_EQ(shape.Brush().Color(), TColor(0));
    EXPECT_EQ(shape.Brush().Bitmap(), nullptr);
}

TEST_F(ExposedMetafile, OversizedOrDamagedBrushPatternIsReportedAndLeftOut)
{
    shapetest::TStubDocument doc;
    // The first two sizes cannot be a buffer length: one is past 32 bits, the other negative. The
    // third is plausible, but the four bytes of Buffer are not compressed data that unpacks to 100
    // bytes.
    for (const char* sourceSize : {"999999999999", "-5", "100"}) {
        SCOPED_TRACE(sourceSize);
        TXmlDocument xml;
        TXmlNode root = xml.CreateRoot("Shape");
        root.WriteBool("OverrideBrush", true);
        root.NodeFindOrCreate("Brush").WriteInteger("Style", bsCross);
        TXmlNode node = root.NodeFindOrCreate("BrushBitmap");
        node.WriteString("SourceSize", QString::fromLatin1(sourceSize));
        node.WriteInteger("CompressedSize", 4);
        node.WriteBinary("Buffer", QByteArray("abcd"));
        TdtpExposedMetafile shape;
        shape.SetDocument(&doc);
        // Cleared just before the load, since the stub is shared by the three rounds and exactly
        // one report is expected in each.
        doc.Errors.clear();
        shape.LoadFromXmlNode(root);
        EXPECT_EQ(doc.Errors.size(), 1u);
        EXPECT_TRUE(shape.OverrideBrush());
        EXPECT_EQ(shape.Brush().Style(), bsCross);
        EXPECT_EQ(shape.Brush().Bitmap(), nullptr);
    }
}

TEST_F(ExposedMetafile, UnreadableMetafileDrawsNothing)
{
    TdtpExposedMetafile shape;
    // The import reports the damage and takes no size.
    try {
        shape.Image().LoadFromFile(File(QStringLiteral("broken.emf"), QByteArray(200, 'x')));
        ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QLatin1String("Invalid metafile")));
    }
    EXPECT_EQ(shape.DocWidth(), 0);
    // The failed import left a width of 0, which would make an empty bitmap and a check that
    // passes over no pixels. A box of 10 mm gives 59 by 59 pixels to look at.
    shape.SetDocBounds(0, 0, 10, 10);
    const TBitmap32 bitmap = Render(shape);
    EXPECT_TRUE(
        std::all_of(bitmap.Bits(), bitmap.Bits() + bitmap.PixelCount(), [](TColor32 c) { return c == 0; }));
}

TEST_F(ExposedMetafile, RenderForAPersonToLookAt)
{
    TdtpExposedMetafile plain, recoloured;
    for (TdtpExposedMetafile* shape : {&plain, &recoloured})
        shape->Image().LoadFromFile(File(QStringLiteral("clip.emf"), mftest::ClipArtEmf()));
    recoloured.Brush().SetColor(0x0080FF);
    recoloured.SetOverrideBrush(true);
    recoloured.MoveTo(20, 0);
    recoloured.SetDocSize(30, 20);
    const double dpm = 10;
    TBitmap32 page(int(52 * dpm), int(22 * dpm));
    page.Clear(0xFFE0E0E0u);
    TdtpRenderInfo info;
    TdtpShape::PaintToBitmap(plain, page, {0, 0, 52, 22}, false, info);
    TdtpShape::PaintToBitmap(recoloured, page, {0, 0, 52, 22}, false, info);
    // The only assertion is that the picture was saved; the colours are judged by eye. The page is
    // 520 by 220 pixels, with the plain shape at its left and the stretched orange one starting at
    // 20 mm.
    EXPECT_TRUE(page.ConstImageView().save(QDir(testsupport::OutputDir()).filePath("metafile_shape.png")));
}

} // namespace
