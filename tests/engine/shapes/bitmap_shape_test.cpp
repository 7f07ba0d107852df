// Bitmap shapes and snap bitmaps: sizing from the picture, fitting into the frame, rendering a
// visible part, and the picture kept in every storage mode.
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_snap_bitmap.h"
#include "engine/text/dtp_memo_shape.h"
#include "tests/engine/resource/resource_test_support.h"
#include "tests/engine/shape/shape_test_support.h"
#include "tests/engine/shapes/picture_test_support.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// A picture whose every pixel differs from its neighbours, with some translucency.
TBitmap32 Picture(int width, int height)
{
    TBitmap32 bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Alpha changes by blocks of 8 x 8 pixels, and each third diagonal of blocks is
            // translucent. Pixel (0, 0) gives 0 and (16, 8) gives 2 + 1 = 3, both 0xC0; pixel (8,
            // 0) gives 1 and is opaque.
            const std::uint32_t a = (x / 8 + y / 8) % 3 == 0 ? 0xC0u : 0xFFu;
            // Red steps by 37 per column and green by 53 per row, both modulo 256, so a shift by
            // one pixel in either direction shows up in an exact comparison.
            bitmap.SetPixel(x, y,
                            a << 24 | std::uint32_t(x * 37 % 256) << 16 | std::uint32_t(y * 53 % 256) << 8 |
                                std::uint32_t((x * y) % 256));
        }
    return bitmap;
}

// Exact comparison, alpha included. The sizes are tested first because std::equal reads as many
// pixels from b as a has.
bool SamePixels(const TBitmap32& a, const TBitmap32& b)
{
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Bits(), a.Bits() + a.PixelCount(), b.Bits());
}

class BitmapShape : public picturetest::PictureShapeTest {
protected:
    // A PNG file of the picture.
    QString PictureFile(const TBitmap32& picture, const QString& name = QStringLiteral("picture.png"))
    {
        const QString path = Path(name);
        // PNG is lossless, which the pixel-for-pixel comparisons rely on. A failed save is
        // reported here, but the path is still returned.
        EXPECT_TRUE(picture.ConstImageView().save(path, "PNG"));
        return path;
    }
};

TEST_F(BitmapShape, FirstPictureSizesTheBoxAt150Dpi)
{
    struct Case {
        int Width, Height;
        double DocWidth, DocHeight, Ratio;
    };
    // Sizes are pixels / 150 * 25.4 mm: 590 pixels give 99.9067 mm and a single pixel gives
    // 0.16933 mm. The ratio is width over height, 590 / 295 = 2.
    const Case cases[] = {
        {590, 295, 99.9067, 49.9533, 2}, {150, 300, 25.4, 50.8, 0.5}, {1, 1, 0.16933, 0.16933, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
        TdtpBitmapShape shape;
        // A new shape has no width yet; this is the state in which the first picture decides the
        // size.
        EXPECT_EQ(shape.DocWidth(), 0);
        EXPECT_EQ(shape.InsertCursor(), -38);
        shape.Image().LoadFromFile(PictureFile(Picture(c.Width, c.Height)));
        EXPECT_NEAR(shape.DocWidth(), c.DocWidth, 1e-3);
        EXPECT_NEAR(shape.DocHeight(), c.DocHeight, 1e-3);
        EXPECT_TRUE(shape.PreserveAspect());
        EXPECT_NEAR(shape.AspectRatio(), c.Ratio, 1e-5);
    }
}

TEST_F(BitmapShape, ReplacedPictureKeepsTheBoxAndRenewsTheRender)
{
    TdtpBitmapShape shape;
    shape.Image().LoadFromFile(PictureFile(Picture(60, 30)));
    // 60 x 30 pixels give a box of 10.16 x 5.08 mm. The replacement is a square of 5 x 5 pixels,
    // so a box that followed the new picture would change in both directions.
    const float w = shape.DocWidth(), h = shape.DocHeight();
    TdtpRenderInfo info;
    shape.SetDocAngle(10); // the cached path, so that a stale cache would show
    TBitmap32 before(40, 40), after(40, 40);
    TdtpShape::PaintToBitmap(shape, before, {0, 0, 12, 12}, false, info);
    TBitmap32 red(5, 5);
    red.Clear(0xFFFF0000u);
    shape.Image().SetBitmap(&red);
    EXPECT_EQ(shape.DocWidth(), w);
    EXPECT_EQ(shape.DocHeight(), h);
    TdtpShape::PaintToBitmap(shape, after, {0, 0, 12, 12}, false, info);
    EXPECT_FALSE(SamePixels(before, after));
    // Turning by 10 degrees about the top-left corner takes the centre from (5.08, 2.54) to about
    // (5.44, 1.62) mm. At 40 pixels for 12 mm that is (18.1, 5.4), hence pixel (18, 5).
    EXPECT_EQ(after.Pixel(18, 5), 0xFFFF0000u); // the centre of the turned box
}

// The part of a render inside a clip rectangle equals that part of the whole render, for every
// filter, at enlargements and reductions, and two halves meet without a seam.
TEST_F(BitmapShape, VisiblePartEqualsTheSameRegionOfTheWholeRender)
{
    const TBitmap32 picture = Picture(97, 61);
    struct Case {
        int Filter;
        double Dpm; // render pixels per mm; the box is 97 x 61 pixels at 150 dpi
    };
    // The picture has about 5.9 pixels per mm, so 20 enlarges it some 3.4 times, 7 enlarges it
    // slightly and 3 shrinks it to about half.
    const Case cases[] = {{0, 20}, {2, 20}, {5, 20}, {2, 3}, {6, 3}, {1, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter " << c.Filter << " dpm " << c.Dpm);
        TdtpBitmapShape shape;
        shape.Image().SetBitmap(&picture);
        shape.SetDocBounds(0, 0, 97 / kPictureDpm, 61 / kPictureDpm);
        TdtpRenderInfo info;
        info.StretchFilter = std::uint8_t(c.Filter);
        // Rounded up so that the bitmap covers the whole box: at 20 pixels per mm the width of
        // 16.425 mm needs 328.5 pixels and gets 329.
        const int w = int(std::ceil(shape.DocWidth() * c.Dpm)), h = int(std::ceil(shape.DocHeight() * c.Dpm));
        TBitmap32 whole(w, h);
        // The area is computed back from whole pixels, not taken from the box, which keeps the
        // scale at exactly Dpm. The tiles below use the same scale; otherwise their pixels could
        // not match.
        TdtpShape::PaintToBitmap(shape, whole, {0, 0, w / c.Dpm, h / c.Dpm}, false, info);

        // Two halves split at a whole pixel, and an inner window.
        const int split = w / 2 - 1;
        // The numbers are left, top, width and height. The first two parts cover the whole render
        // between them; the third lies inside and starts away from the edges.
        const QRect parts[] = {{0, 0, split, h}, {split, 0, w - split, h}, {w / 4, h / 3, w / 3, h / 4}};
        TBitmap32 joined(w, h);
        for (const QRect& part : parts) {
            TBitmap32 tile(part.width(), part.height());
            // QRect::right() and bottom() name the last pixel inside, one less than left + width,
            // so 1 is added to get the outer edge. Without it each tile would be rendered slightly
            // stretched.
            TdtpShape::PaintToBitmap(shape, tile,
                                     {part.left() / c.Dpm, part.top() / c.Dpm, (part.right() + 1) / c.Dpm,
                                      (part.bottom() + 1) / c.Dpm},
                                     false, info);
            for (int y = 0; y < part.height(); ++y)
                for (int x = 0; x < part.width(); ++x) {
                    // ASSERT ends the test at the first wrong pixel; an EXPECT could report tens
                    // of thousands of them.
                    ASSERT_EQ(tile.Pixel(x, y), whole.Pixel(part.left() + x, part.top() + y))
                        << "at " << part.left() + x << ", " << part.top() + y;
                    joined.SetPixel(part.left() + x, part.top() + y, tile.Pixel(x, y));
                }
        }
        EXPECT_TRUE(SamePixels(joined, whole));
        // Guards against an empty pass: if nothing were drawn, blank tiles would equal a blank
        // whole.
        EXPECT_NE(whole.Pixel(w / 2, h / 2) >> 24, 0u);
    }
}

TEST_F(BitmapShape, PictureTravelsThroughXmlInEveryStorageMode)
{
    const TBitmap32 picture = Picture(33, 17);
    const QString file = PictureFile(picture);
    for (TdtpStorageMode mode : {smNone, smExternal, smArchive, smEmbedded}) {
        SCOPED_TRACE(int(mode));
        // Each mode gets a fresh document, so no stream is left over from the mode before. It is
        // declared ahead of the shapes that point to it and therefore outlives them.
        restest::TArchiveDocument doc;
        TdtpBitmapShape shape;
        shape.SetDocument(&doc.Doc);
        shape.Image().LoadFromFile(file);
        shape.SetImageStorage(mode);
        EXPECT_EQ(shape.GetImageStorage(), mode);
        TXmlDocument xml;
        shape.SaveToXmlNode(xml.CreateRoot("Shape"));
        QStringList names;
        shape.CollectArchiveNames(names);
        // Archive mode is the one that keeps the picture in a stream of its own, so just that mode
        // has a name to report.
        EXPECT_EQ(names.size(), mode == smArchive ? 1 : 0);

        auto loaded = CreateShapeFromXml(FindShapeClass(QStringLiteral("TdtpBitmapShape")), xml.Root());
        auto* copy = dynamic_cast<TdtpBitmapShape*>(loaded.get());
        ASSERT_NE(copy, nullptr);
        // The document is set before the node is read again, so that the copy has an archive to
        // look in when the picture is stored there.
        copy->SetDocument(&doc.Doc);
        copy->LoadFromXmlNode(xml.Root());
        EXPECT_EQ(copy->GetImageStorage(), mode);
        EXPECT_EQ(copy->DocWidth(), shape.DocWidth());
        // Created before Bitmap() is called and kept until the comparison is over, as in the clone
        // test below.
        TResourceAccess access(copy->Image());
        const TBitmap32* read = copy->Image().Bitmap();
        if (mode == smNone) {
            EXPECT_EQ(read, nullptr); // the bytes were only in memory
        } else {
            ASSERT_NE(read, nullptr);
            EXPECT_TRUE(SamePixels(*read, picture));
        }
    }
}

TEST_F(BitmapShape, CloneCarriesThePictureInside)
{
    const TBitmap32 picture = Picture(20, 10);
    restest::TArchiveDocument doc;
    TdtpBitmapShape shape;
    shape.SetDocument(&doc.Doc);
    shape.Image().LoadFromFile(PictureFile(picture));
    shape.SetImageStorage(smArchive);
    auto clone = shape.Clone();
    // Cloning must not leave the original in another storage mode.
    EXPECT_EQ(shape.GetImageStorage(), smArchive);
    // The cast to a reference throws std::bad_cast if the clone has another type, so no null check
    // is needed. The clone is given no document here, yet its picture must be readable.
    auto& image = dynamic_cast<TdtpBitmapShape&>(*clone).Image();
    TResourceAccess access(image);
    ASSERT_NE(image.Bitmap(), nullptr);
    EXPECT_TRUE(SamePixels(*image.Bitmap(), picture));
}

// Adds nothing but a suite name of its own; PictureFile and the set-up are inherited.
class SnapBitmap : public BitmapShape {};

TEST_F(SnapBitmap, NewFrameHasItsTwoBuiltInChildren)
{
    TdtpSnapBitmap frame;
    EXPECT_FLOAT_EQ(frame.DocWidth(), 120);
    EXPECT_FLOAT_EQ(frame.DocHeight(), 80);
    EXPECT_TRUE(frame.Grouped());
    ASSERT_EQ(frame.GetShapeCount(), 2);
    auto* rect = dynamic_cast<TdtpRectangleShape*>(frame.GetShapes(0));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->FillColor(), TColor(0xFFFFFF));
    EXPECT_EQ(rect->OutlineColor(), TColor(0));
    EXPECT_EQ(rect->OutlineWidth(), 0);
    TdtpShape* prompt = frame.GetShapes(1);
    // The prompt is inset by 2 mm on each side: 120 - 4 = 116 wide and 80 - 4 = 76 high.
    EXPECT_FLOAT_EQ(prompt->DocLeft(), 2);
    EXPECT_FLOAT_EQ(prompt->DocTop(), 2);
    EXPECT_FLOAT_EQ(prompt->DocWidth(), 116);
    EXPECT_FLOAT_EQ(prompt->DocHeight(), 76);
    EXPECT_FALSE(prompt->AllowEdit());
    auto* memo = dynamic_cast<TdtpMemoShape*>(prompt);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->Text(), QStringLiteral("Place image here"));
    // 12 points at 72 to the inch, converted to millimetres: about 4.233.
    EXPECT_NEAR(memo->FontHeight(), 12 * 25.4 / 72, 1e-6);
    EXPECT_EQ(memo->Alignment(), 2);
    EXPECT_EQ(memo->VertAlign(), 1);
    EXPECT_FALSE(memo->AutoSize());
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(frame.GetShapes(i)->BuiltIn());
        EXPECT_EQ(frame.GetShapes(i)->Anchors(), 120);
        EXPECT_FALSE(frame.GetShapes(i)->AllowSelect());
    }

    // Clear and a reload from XML keep both.
    frame.Clear();
    EXPECT_EQ(frame.GetShapeCount(), 2);
    TXmlDocument xml;
    frame.SaveToXmlNode(xml.CreateRoot("Shape"));
    auto loaded = CreateShapeFromXml(FindShapeClass(QStringLiteral("TdtpSnapBitmap")), xml.Root());
    EXPECT_EQ(loaded->ClassName(), QStringLiteral("TdtpSnapBitmap"));
    // A new frame already makes its two children, so a count of exactly 2 shows that the saved
    // ones are not added on top to make four.
    EXPECT_EQ(loaded->GetShapeCount(), 2);
}

TEST_F(SnapBitmap, ClickAnywhereOnTheFrameGivesTheFrame)
{
    shapetest::TStubDocument doc;
    doc.Scale = 2;
    TdtpSnapBitmap frame;
    frame.SetDocument(&doc);
    frame.MoveTo(10, 10);
    // At 2 pixels per mm the frame covers pixels 20 to 260 by 20 to 180. The prompt begins at 24,
    // so (22, 22) meets only the rectangle, as does (258, 178), while (140, 100) is over the
    // prompt. The hit must be the frame in each case, not a child.
    for (QPoint p : {QPoint(22, 22), QPoint(140, 100), QPoint(258, 178)}) {
        TdtpShape* hit = nullptr;
        frame.HitTestChild(p, hit);
        EXPECT_EQ(hit, &frame) << p.x() << ", " << p.y();
    }
    TdtpShape* hit = nullptr;
    // This is (150, 150) mm, while the frame ends at (130, 90). The gap is far wider than the hit
    // offsets, which reach 4 pixels at most.
    EXPECT_FALSE(frame.HitTestChild({300, 300}, hit));
    EXPECT_EQ(hit, nullptr);
}

TEST_F(SnapBitmap, LoadedPictureFillsTheFrameAreaCentred)
{
    struct Case {
        int Width, Height;
        double DocWidth, DocHeight;
    };
    // The frame keeps its area of 120 * 80 = 9600 and takes the picture's ratio. For 400 x 100 the
    // ratio is 4, so the height is sqrt(9600 / 4) = 48.990 and the width four times that. 300 x
    // 200 has the frame's own ratio and changes nothing.
    const Case cases[] = {{400, 100, 195.959, 48.990}, {100, 400, 48.990, 195.959}, {300, 200, 120, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height);
        TdtpSnapBitmap frame;
        frame.MoveTo(30, 40);
        frame.Image().LoadFromFile(PictureFile(Picture(c.Width, c.Height)));
        EXPECT_NEAR(frame.DocWidth(), c.DocWidth, 1e-3);
        EXPECT_NEAR(frame.DocHeight(), c.DocHeight, 1e-3);
        EXPECT_NEAR(frame.DocWidth() * frame.DocHeight(), 9600, 0.05);
        // The centre stays where it was before loading: 30 + 120 / 2 = 90 across and 40 + 80 / 2 =
        // 80 down. The wide picture therefore pushes the left edge to about -8.
        EXPECT_NEAR(frame.DocLeft() + frame.DocWidth() / 2, 90, 1e-3);
        EXPECT_NEAR(frame.DocTop() + frame.DocHeight() / 2, 80, 1e-3);
        EXPECT_TRUE(frame.PreserveAspect());
        // The built-in children are hidden once there is a picture, but they stay in the list.
        EXPECT_FALSE(frame.GetShapes(0)->Visible());
        EXPECT_FALSE(frame.GetShapes(1)->Visible());
    }
}

TEST_F(BitmapShape, RenderForAPersonToLookAt)
{
    TdtpBitmapShape shape;
    shape.Image().LoadFromFile(PictureFile(Picture(160, 100)));
    TdtpSnapBitmap frame;
    // This frame gets no picture, so its rectangle and prompt are drawn. It starts at 30 mm, clear
    // of the first shape, whose 160 pixels end at about 27.1 mm.
    frame.SetDocBounds(30, 0, 40, 25);
    TdtpRenderInfo info;
    const double dpm = 8;
    TBitmap32 page(int(75 * dpm), int(30 * dpm));
    page.Clear(0xFFE0E0E0u);
    TdtpShape::PaintToBitmap(shape, page, {0, 0, 75, 30}, false, info);
    TdtpShape::PaintToBitmap(frame, page, {0, 0, 75, 30}, false, info);
    EXPECT_TRUE(page.ConstImageView().save(QDir(testsupport::OutputDir()).filePath("bitmap_shape.png")));
    // The point (50, 12) mm is close to the middle of the frame, which spans 30 to 70 by 0 to 25.
    // The page was cleared to grey, so white can't be the background showing through.
    EXPECT_EQ(page.Pixel(int(50 * dpm), int(12 * dpm)), 0xFFFFFFFFu); // the frame's white rectangle
}

} // namespace
