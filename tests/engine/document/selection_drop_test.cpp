// Picture files dropped onto the page: a new picture frame on empty area, a new picture for a
// picture shape, nothing for other shapes, other files or a document without pages.
#include "engine/shapes/dtp_snap_bitmap.h"
#include "selection_test_support.h"
#include "tests/engine/shapes/picture_test_support.h"

#include <cmath>

using doctest::SelectionTest;

namespace {

// Each test writes a file into a folder, turns a page position in millimetres into a global screen
// point with Over, hands both to DropImageFile and then reads the page's shape list to see what
// the drop did. PictureFile makes solid-colour PNG files of a chosen pixel size, so a picture can
// be recognised later by its width alone. The last test uses a drop only to get a picture shape,
// which it then copies and deletes to check the archive streams.
class DropTest : public SelectionTest, public picturetest::TPictureFolder {
protected:
    QString PictureFile(int width, int height, const QString& name)
    {
        TBitmap32 bitmap(width, height);
        bitmap.Clear(0xFF3366CCu);
        const QString path = Path(name);
        EXPECT_TRUE(bitmap.ConstImageView().save(path, "PNG"));
        return path;
    }
    // The global point over a point of the current page (millimetres).
    QPoint Over(double x, double y)
    {
        const QPointF client = Doc->GetCurrentPage()->ShapeToScreen({x, y});
        return Doc->viewport()->mapToGlobal(
            QPoint(int(std::lround(client.x())), int(std::lround(client.y()))));
    }
};

} // namespace

TEST_F(DropTest, PictureOnEmptyAreaBecomesAFrameAtThePoint)
{
    Doc->DropImageFile(PictureFile(400, 100, "wide.png"), Over(50, 60));
    ASSERT_EQ(Doc->GetShapeCount(), 1);
    auto* frame = dynamic_cast<TdtpSnapBitmap*>(Doc->GetShapes(0));
    ASSERT_NE(frame, nullptr);
    // Within the half pixel the screen point rounds to.
    const double pixel = 1 / Doc->Settings().ScreenDpm;
    EXPECT_NEAR(frame->DocLeft(), 50, pixel);
    EXPECT_NEAR(frame->DocTop(), 60, pixel);
    // The frame's 120 x 80 mm area with the picture's proportions.
    EXPECT_NEAR(frame->DocWidth(), 195.96, 0.01);
    // The 400 x 100 picture has the ratio 4, so the height is sqrt(9600 / 4) = 48.99 and the width
    // is four times that, 195.96.
    EXPECT_NEAR(frame->DocHeight(), 48.99, 0.01);
    TResourceAccess access(frame->Image());
    ASSERT_NE(frame->Image().Bitmap(), nullptr);
    EXPECT_EQ(frame->Image().Bitmap()->Width(), 400);
}

TEST_F(DropTest, WhatIsNoPictureOrLandsOnAnotherShapeAddsNothing)
{
    AddRect("R", 100, 100, 40, 40);
    struct Case {
        const char* name;
        QString file;
        double x, y;
    };
    // The rectangle covers 100 to 140 both ways, so (20, 20) is empty page and (120, 120) is its
    // middle.
    const Case cases[] = {
        {"text file on empty area", File("notes.txt", "just some words"), 20, 20},
        {"empty file", File("empty.png", ""), 20, 20},
        {"missing file", Path("missing.png"), 20, 20},
        {"picture on a rectangle", PictureFile(10, 10, "small.png"), 120, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc->DropImageFile(c.file, Over(c.x, c.y));
        // Order() adds at least one letter per shape, "G" for one without a name, so an added
        // frame would lengthen the string.
        EXPECT_EQ(Order(), "R");
    }
}

TEST_F(DropTest, PictureOnAPictureShapeReplacesItsPictureAndOtherFilesKeepIt)
{
    Doc->DropImageFile(PictureFile(40, 20, "first.png"), Over(30, 30));
    ASSERT_EQ(Doc->GetShapeCount(), 1);
    auto* frame = dynamic_cast<TdtpBitmapShape*>(Doc->GetShapes(0));
    ASSERT_NE(frame, nullptr);
    // The middle keeps clear of the edges, where rounding to a whole pixel could miss the frame.
    const QPoint body =
        Over(frame->DocLeft() + frame->DocWidth() / 2, frame->DocTop() + frame->DocHeight() / 2);
    // The access lasts for one call only, so it is not held during the next drop. A missing bitmap
    // gives 0 and fails the comparison instead of crashing.
    auto pictureWidth = [&] {
        TResourceAccess access(frame->Image());
        const TBitmap32* bitmap = frame->Image().Bitmap();
        return bitmap ? bitmap->Width() : 0;
    };

    Doc->DropImageFile(File("notes.txt", "no picture"), body);
    EXPECT_EQ(Doc->GetShapeCount(), 1);
    EXPECT_EQ(pictureWidth(), 40);

    Doc->DropImageFile(PictureFile(30, 30, "second.png"), body);
    EXPECT_EQ(Doc->GetShapeCount(), 1);
    EXPECT_EQ(pictureWidth(), 30);
}

TEST_F(DropTest, WithoutPagesADropDoesNothing)
{
    // Over needs a current page, so the point is taken before the pages go.
    const QPoint point = Over(20, 20);
    Doc->SetPageCount(0);
    Doc->DropImageFile(PictureFile(10, 10, "small.png"), point);
    EXPECT_EQ(Doc->GetShapeCount(), 0);
    EXPECT_EQ(Doc->PageCount(), 0);
}

TEST_F(DropTest, PastedPicturesKeepTheirOwnArchiveStreams)
{
    Doc->DropImageFile(PictureFile(40, 20, "first.png"), Over(30, 30));
    ASSERT_EQ(Doc->GetShapeCount(), 1);
    auto* original = dynamic_cast<TdtpBitmapShape*>(Doc->GetShapes(0));
    ASSERT_NE(original, nullptr);
    original->Image().SetStorage(smArchive);
    ASSERT_FALSE(original->Image().ArchiveName().isEmpty());
    ASSERT_TRUE(Doc->Storage().StreamExists(original->Image().ArchiveName()));
    original->SetSelected(true);
    Doc->CopySelection();
    Doc->Paste();
    Doc->Paste();
    ASSERT_EQ(Doc->GetShapeCount(), 3);
    QStringList names;
    for (int i = 0; i < 3; ++i)
        names << static_cast<TdtpBitmapShape*>(Doc->GetShapes(i))->Image().ArchiveName();
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 3);

    // Deleting the original and the first copy leaves the second copy its picture, read again from
    // its own stream.
    Doc->DeleteShape(1);
    // The higher index went first, so 0 still means the original here; afterwards the second copy
    // has moved down to 0.
    Doc->DeleteShape(0);
    auto* last = static_cast<TdtpBitmapShape*>(Doc->GetShapes(0));
    // Without unloading, the bitmap still in memory would hide a lost stream.
    last->Image().Unload();
    TResourceAccess access(last->Image());
    ASSERT_NE(last->Image().Bitmap(), nullptr);
    EXPECT_EQ(last->Image().Bitmap()->Width(), 40);
}
