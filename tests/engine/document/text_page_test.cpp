// A page with every kind of text, rendered at 300 dpi for a person to look at.
#include "document_test_support.h"
#include "engine/shapes/dtp_place_holder.h"
#include "engine/text/dtp_curved_text.h"
#include "engine/text/dtp_memo_shape.h"
#include "engine/text/dtp_poly_memo.h"
#include "engine/text/dtp_projective_text.h"
#include "engine/text/dtp_text_shape.h"
#include "engine/text/dtp_wavy_text.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <gtest/gtest.h>

using TextPageTest = doctest::DocumentTest;

// The test fills one page with differently set up text shapes, paints it through the printer path
// into a bitmap and saves that as a PNG. The automatic check is coarse: it only counts pixels of a
// few text colours, and the look itself is left to the viewer of the picture.
TEST_F(TextPageTest, PageWithEveryKindOfTextAt300Dpi)
{
    Doc->SetDefaultPageSize(200, 125);
    Doc->SetDefaultPageColor(0xFFFFFF);
    TdtpPage& page = Page();
    // The page takes ownership of the shape, so the reference is taken before the move and stays
    // usable for further settings while the page lives. It has the base type, hence the casts
    // below, each to the type created just before.
    auto add = [&](std::unique_ptr<TdtpTextBaseShape> shape, float left, float top, const char* text,
                   TColor color) -> TdtpTextBaseShape& {
        TdtpTextBaseShape& raw = *shape;
        page.AddShape(std::move(shape));
        raw.SetText(QString::fromUtf8(text));
        raw.SetFontColor(color);
        raw.SetDocPosition(left, top);
        return raw;
    };
    add(std::make_unique<TdtpTextShape>(), 8, 6, "System text Åg", 0x000000);
    auto& memo = add(std::make_unique<TdtpMemoShape>(), 8, 22, "", 0x804000);
    memo.SetFontHeight(6);
    memo.SetWordWrap(true);
    memo.SetAutoSize(false);
    memo.SetDocBounds(8, 22, 60, 30);
    // The text was left empty in add and is set once wrapping and the box are in place.
    memo.SetText("A memo whose words wrap at the width of its box, centred.");
    memo.SetAlignment(taCenter);
    auto& polygon = add(std::make_unique<TdtpPolygonText>(), 80, 6, "Polygon text", 0x0000C0);
    polygon.SetFontStyle(fsUnderline);
    auto& outline = add(std::make_unique<TdtpOutLineText>(), 80, 24, "Outlined", 0x00FFFF);
    outline.SetFontHeight(16);
    static_cast<TdtpOutLineText&>(outline).SetOutlineColor(0x000000);
    static_cast<TdtpOutLineText&>(outline).SetOutlineWidth(6);
    static_cast<TdtpOutLineText&>(outline).SetUseOutline(true);
    auto& curved = add(std::make_unique<TdtpCurvedText>(), 8, 60, "Curved along an arc", 0x008000);
    static_cast<TdtpCurvedText&>(curved).SetCurveAngle(70);
    auto& bowl = add(std::make_unique<TdtpCurvedText>(), 8, 95, "and below it", 0x800080);
    static_cast<TdtpCurvedText&>(bowl).SetTransformMethod(0);
    static_cast<TdtpCurvedText&>(bowl).SetCurveAngle(-50);
    auto& wavy = add(std::make_unique<TdtpWavyText>(), 80, 50, "Wavy text", 0xC06000);
    static_cast<TdtpWavyText&>(wavy).WaveX().SetWaveLength(20);
    static_cast<TdtpWavyText&>(wavy).WaveX().SetAmplitude(2);
    auto& poly = add(std::make_unique<TdtpPolyMemo>(), 95, 75, "Poly memo\r\nsecond line", 0x404040);
    poly.SetFontHeight(7);
    auto& projective = add(std::make_unique<TdtpProjectiveText>(), 150, 35, "Quad", 0x0060FF);
    projective.SetDocBounds(150, 35, 36, 18);
    static_cast<TdtpProjectiveText&>(projective).SetPoint(1, {36, -8});
    // The place holder gets no text or colour here, so it goes to the page without the helper.
    auto holder = std::make_unique<TdtpPlaceHolder>();
    holder->SetDocPosition(150, 88);
    page.AddShape(std::move(holder));

    const double dpm = 300 / 25.4;
    // At 300 / 25.4 = 11.81 pixels per millimetre, 200 x 125 mm gives 2362 x 1476 pixels.
    const int w = int(std::lround(page.DocWidth() * dpm)), h = int(std::lround(page.DocHeight() * dpm));
    TBitmap32 bitmap(w, h);
    bitmap.Clear(0xFF808080u);
    TdtpRenderInfo info;
    info.Dpm = dpm;
    info.Device = dtPrinter;
    // The area is computed back from the rounded pixel size, so it matches the bitmap exactly
    // instead of the page's 200 x 125 mm.
    TdtpShape::PaintToBitmap(page, bitmap, {0, 0, w / dpm, h / dpm}, true, info);
    ASSERT_TRUE(bitmap.ConstImageView().save(testsupport::OutputDir() + "/text_shapes_300dpi.png"));
    // Some ink of every shape's colour.
    for (TColor color : {TColor(0x000000), TColor(0x0000C0), TColor(0x008000), TColor(0xC06000)}) {
        const TColor32 c = plat::Color32(color);
        int count = 0;
        for (int y = 0; y < h; y += 2)
            for (int x = 0; x < w; x += 2)
                count += bitmap.Pixel(x, y) == c;
        // Only exact matches count, so blended edge pixels are left out, and just every second
        // pixel of every second row is looked at.
        EXPECT_GT(count, 20) << std::hex << color;
    }
}
