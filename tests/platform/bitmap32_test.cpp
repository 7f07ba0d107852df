/*
 * Exercises the 32-bit bitmap: its size limits, pixel access, copying, clipped drawing, the QImage
 * that shares its memory, and the blending of single pixels. Draw mode, combine mode and master
 * alpha are properties of the source bitmap, set before DrawTo and applied while it draws into the
 * target. The table at the end checks the blending arithmetic on its own through plat::MergePixel.
 */
#include "platform/bitmap32.h"
#include "platform/exception.h"
#include "platform/limits.h"

#include <QPainter>
#include <gtest/gtest.h>

TEST(Bitmap32, ZeroSizeIsValidAndEmpty)
{
    TBitmap32 b(0, 5);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(b.Bits(), nullptr);
    // With a width of 0 there is no pixel memory, so clearing has to cope with a null Bits(). The
    // height of 5 is still remembered and copied.
    b.Clear(0xFF00FF00);
    EXPECT_TRUE(b.ImageView().isNull());
    TBitmap32 copy = b;
    EXPECT_EQ(copy.Height(), 5);
}

TEST(Bitmap32, RejectsNegativeAndOversizedSizes)
{
    TBitmap32 b;
    EXPECT_THROW(b.SetSize(-1, 10), Exception);
    // The product, 10,000,000,000, does not fit in 32 bits, so the limit has to be checked without
    // letting the multiplication wrap. The next call is just one pixel over the limit, and 10000 x
    // 10000 meets it exactly.
    EXPECT_THROW(b.SetSize(100000, 100000), Exception);
    EXPECT_THROW(b.SetSize(1, int(plat::kMaxPixels) + 1), Exception);
    EXPECT_NO_THROW(b.SetSize(10000, 10000));
    EXPECT_EQ(b.PixelCount(), plat::kMaxPixels);
    b.SetSize(2, 2);
    EXPECT_EQ(b.Pixel(1, 1), 0u);
}

TEST(Bitmap32, PixelAccessAndOuterColor)
{
    TBitmap32 b(3, 2);
    b.SetOuterColor(0x12345678);
    b.SetPixel(2, 1, 0xFF010203);
    EXPECT_EQ(b.ScanLine(1)[2], 0xFF010203u);
    EXPECT_EQ(b.PixelS(2, 1), 0xFF010203u);
    EXPECT_EQ(b.PixelS(3, 1), 0x12345678u);
    EXPECT_EQ(b.PixelS(-1, 0), 0x12345678u);
    b.SetPixelS(5, 5, 1); // ignored
    // Memory order is B, G, R, A.
    const auto* bytes = reinterpret_cast<const uint8_t*>(b.ScanLine(1) + 2);
    // 0xFF010203 lies in memory as 03 02 01 FF, which is also how Format_ARGB32 is stored on a
    // little-endian machine.
    EXPECT_EQ(bytes[0], 0x03);
    EXPECT_EQ(bytes[2], 0x01);
    EXPECT_EQ(bytes[3], 0xFF);
}

TEST(Bitmap32, CopyIsDeepAndKeepsProperties)
{
    TBitmap32 a(2, 2);
    a.Clear(0x80FF0000);
    a.SetMasterAlpha(100);
    a.SetCombineMode(TCombineMode::cmMerge);
    a.SetDrawMode(TDrawMode::dmBlend);
    a.SetStretchFilter(2);
    TBitmap32 b;
    b.Assign(a);
    // Changing the original after the assignment shows whether the pixels were copied: with shared
    // memory, b would read 0 here as well.
    a.SetPixel(0, 0, 0);
    EXPECT_EQ(b.Pixel(0, 0), 0x80FF0000u);
    EXPECT_EQ(b.MasterAlpha(), 100u);
    EXPECT_EQ(b.CombineMode(), TCombineMode::cmMerge);
    EXPECT_EQ(b.DrawMode(), TDrawMode::dmBlend);
    EXPECT_EQ(b.StretchFilter(), 2);
}

TEST(Bitmap32, DrawToClipsAndBlends)
{
    TBitmap32 src(4, 4), dst(3, 3);
    src.Clear(0xFFFF0000);
    dst.Clear(0xFF0000FF);
    src.DrawTo(dst, 2, -2); // only the column x = 2, rows 0..1 are covered
    EXPECT_EQ(dst.Pixel(2, 0), 0xFFFF0000u);
    EXPECT_EQ(dst.Pixel(2, 1), 0xFFFF0000u);
    EXPECT_EQ(dst.Pixel(2, 2), 0xFF0000FFu);
    EXPECT_EQ(dst.Pixel(1, 0), 0xFF0000FFu);

    src.SetDrawMode(TDrawMode::dmBlend);
    src.SetCombineMode(TCombineMode::cmMerge);
    src.SetMasterAlpha(0);
    // The source is opaque red and the target blue at (0, 0), so a master alpha that is not
    // honoured shows up at once. The two later draws run at full alpha and must leave the pixel
    // blue because their areas miss the target or the source.
    src.DrawTo(dst, 0, 0);
    EXPECT_EQ(dst.Pixel(0, 0), 0xFF0000FFu);
    src.SetMasterAlpha(255);
    src.DrawTo(dst, 100, 100); // entirely outside
    src.DrawTo(dst, 0, 0, QRect(10, 10, 3, 3)); // source rect outside the source
    EXPECT_EQ(dst.Pixel(0, 0), 0xFF0000FFu);
}

TEST(Bitmap32, ImageViewSharesMemory)
{
    TBitmap32 b(4, 4);
    QImage view = b.ImageView();
    ASSERT_EQ(view.format(), QImage::Format_ARGB32);
    view.setPixel(1, 1, 0x80102030);
    EXPECT_EQ(b.Pixel(1, 1), 0x80102030u);
    // constBits() is used because bits() may detach a shared QImage and return the address of a
    // copy.
    EXPECT_EQ(view.constBits(), reinterpret_cast<const uchar*>(b.Bits()));
}

TEST(Bitmap32, OpaqueDisplayIgnoresAlphaBytes)
{
    // Transparent pixels keep their colour; shown opaque they must appear in that colour.
    TBitmap32 b(2, 1);
    b.SetPixel(0, 0, 0x00336699);
    b.SetPixel(1, 0, 0x7F336699);
    QImage target(2, 1, QImage::Format_ARGB32);
    // The white background would lighten the second pixel if its alpha of 0x7F were still blended.
    target.fill(0xFFFFFFFF);
    {
        // The inner block ends the painter before the target's pixels are read.
        QPainter p(&target);
        b.DrawOpaque(p, QPointF(0, 0), b.BoundsRect());
    }
    EXPECT_EQ(target.pixel(0, 0), 0xFF336699u);
    EXPECT_EQ(target.pixel(1, 0), 0xFF336699u);
}

struct MergeCase {
    TColor32 fg, bg;
    unsigned master;
    TColor32 expected;
};

class MergePixelTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergePixelTest, IsCorrectOver)
{
    const auto& c = GetParam();
    EXPECT_EQ(plat::MergePixel(c.fg, c.bg, c.master), c.expected);
}

// In the last case the alpha is 128 + 128 - 128 * 128 / 255, about 191.75, which is 0xC0 when
// rounded. Red then has the share 128 / 191.75 of 255, about 170 or 0xAA, and blue gets the
// remaining 85 or 0x55.
INSTANTIATE_TEST_SUITE_P(Cases, MergePixelTest,
                         ::testing::Values(MergeCase{0xFFFF0000, 0xFF0000FF, 255, 0xFFFF0000},
                                           MergeCase{0xFFFF0000, 0xFF0000FF, 0, 0xFF0000FF},
                                           MergeCase{0x00FF0000, 0x800000FF, 255, 0x800000FF},
                                           // onto transparent: the source's colour, scaled alpha
                                           MergeCase{0xFFFF0000, 0x000000FF, 128, 0x80FF0000},
                                           // half over opaque: halfway colour, opaque
                                           MergeCase{0x80FF0000, 0xFF0000FF, 255, 0xFF80007F},
                                           // half over half: alpha 191, red weighted 2:1
                                           MergeCase{0x80FF0000, 0x800000FF, 255, 0xC0AA0055}));
