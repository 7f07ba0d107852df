// Rendered text: ink inside the box, the text colour with coverage as alpha, line breaks drawn as
// nothing, and the outline band of polygon text.
#include "engine/shapes/dtp_place_holder.h"
#include "engine/text/dtp_curved_text.h"
#include "engine/text/dtp_memo_shape.h"
#include "engine/text/dtp_poly_memo.h"
#include "engine/text/dtp_projective_text.h"
#include "engine/text/dtp_text_shape.h"
#include "engine/text/dtp_wavy_text.h"
#include "tests/engine/text/text_test_support.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The shape alone at dpm pixels per mm, with a 2 mm border around its box.
TBitmap32 Render(TdtpShape& shape, double dpm)
{
    const double border = 2;
    const int w = int(std::lround((shape.DocWidth() + 2 * border) * dpm));
    const int h = int(std::lround((shape.DocHeight() + 2 * border) * dpm));
    TBitmap32 bitmap(w, h);
    bitmap.Clear(0);
    TdtpRenderInfo info;
    info.Dpm = dpm;
    TdtpShape::PaintToBitmap(shape, bitmap, {-border, -border, w / dpm - border, h / dpm - border}, true,
                             info);
    return bitmap;
}

} // namespace

TEST(TextRender, InkLiesInTheBoxInTheTextColour)
{
    for (double dpm : {150 / 25.4, 300 / 25.4}) {
        SCOPED_TRACE(dpm);
        TdtpTextShape text;
        text.SetText("Hig");
        text.SetFontColor(0x0000FF); // red
        const TBitmap32 bitmap = Render(text, dpm);
        const texttest::TInk ink = texttest::FindInk(bitmap);
        ASSERT_GT(ink.Count, 50);
        const double left = 2 * dpm, top = 2 * dpm;
        EXPECT_GE(ink.Left, left - 1);
        EXPECT_GE(ink.Top, top - 1);
        EXPECT_LE(ink.Right, left + text.DocWidth() * dpm + 1);
        EXPECT_LE(ink.Bottom, top + text.DocHeight() * dpm + 1);
        // The g's descender reaches the lower quarter of the cell.
        EXPECT_GT(ink.Bottom, top + text.DocHeight() * dpm * 0.75);
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x) {
                if (bitmap.Pixel(x, y) >> 24) {
                    ASSERT_EQ(bitmap.Pixel(x, y) & 0xFFFFFF, 0xFF0000u);
                }
            }
    }
}

TEST(TextRender, LineBreaksInASingleLineDrawAsNothing)
{
    TdtpTextShape broken, plain;
    broken.SetText("a\r\nb");
    plain.SetText("ab");
    EXPECT_FLOAT_EQ(broken.DocWidth(), plain.DocWidth());
    EXPECT_EQ(texttest::FindInk(Render(broken, 8)).Count, texttest::FindInk(Render(plain, 8)).Count);
}

TEST(TextRender, PolygonTextOutlineIsABandAroundTheGlyphs)
{
    texttest::TFontDocument doc;
    TdtpOutLineText text;
    text.SetDocument(&doc);
    text.SetFontHeight(20);
    text.SetText("I");
    text.SetFontColor(0x0000FF);
    const double dpm = 10;
    const texttest::TInk plain = texttest::FindInk(Render(text, dpm));
    ASSERT_GT(plain.Count, 100);
    text.SetOutlineColor(0x00FF00);
    text.SetOutlineWidth(10); // 1 mm: half a millimetre on each side
    text.SetUseOutline(true);
    const TBitmap32 bitmap = Render(text, dpm);
    const texttest::TInk outlined = texttest::FindInk(bitmap);
    EXPECT_NEAR(plain.Left - outlined.Left, 5, 1);
    EXPECT_NEAR(outlined.Right - plain.Right, 5, 1);
    EXPECT_NEAR(plain.Top - outlined.Top, 5, 1);
    // Green on the band, red well inside the stroke.
    const int middleY = (plain.Top + plain.Bottom) / 2;
    EXPECT_EQ(bitmap.Pixel(outlined.Left + 1, middleY), 0xFF00FF00u);
    EXPECT_EQ(bitmap.Pixel((plain.Left + plain.Right) / 2, middleY), 0xFFFF0000u);
}
