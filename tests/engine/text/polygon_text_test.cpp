// Polygon text: glyph layout from the document's fonts, bars, the arc, wave and four-point
// transforms, projective handles and fitting, outline setters with undo.
#include "engine/text/dtp_curved_text.h"
#include "engine/text/dtp_poly_memo.h"
#include "engine/text/dtp_polygon_text.h"
#include "engine/text/dtp_projective_text.h"
#include "engine/text/dtp_wavy_text.h"
#include "tests/engine/text/text_test_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

constexpr double kFix = 65536.0;

// Millimetres to 16.16 fixed point, rounded to the nearest step. PointAt goes the other way for
// the first contour.
TFixedPoint Fix(double x, double y)
{
    return {plat::RoundFixed(x * kFix), plat::RoundFixed(y * kFix)};
}

// One contour with the points given, in mm.
void SetPoints(TdtpPolygonText& text, std::initializer_list<QPointF> points)
{
    // Clear has to come first, because PointAt reads contour 0 and would otherwise find an older
    // contour there. NewLine opens the contour that receives the points.
    text.GlyphPolygon().Clear();
    text.GlyphPolygon().NewLine();
    for (const QPointF& p : points)
        text.GlyphPolygon().Add(Fix(p.x(), p.y()));
}

QPointF PointAt(const TdtpPolygonText& text, std::size_t i)
{
    const TFixedPoint p = text.GlyphPolygon().Contour(0)[i];
    return {p.X / kFix, p.Y / kFix};
}

// Base of the tests that need real fonts. gtest creates a new fixture for each test, so the fonts
// and undo records in Doc start fresh, and Doc outlives the shapes local to a test body.
class PolygonTextTest : public ::testing::Test {
protected:
    void SetUp() override { shapetest::RegisterTestClasses(); }
    texttest::TFontDocument Doc;
};

} // namespace

TEST_F(PolygonTextTest, LaysOutTheTextWithTheDocumentsFont)
{
    TdtpOutLineText text;
    text.SetText("Hi");
    // Without a document there is no font and nothing to draw.
    EXPECT_EQ(text.Font(), nullptr);
    EXPECT_EQ(text.GlyphPolygon().ContourCount(), 0u);
    text.SetDocument(&Doc);
    ASSERT_NE(text.Font(), nullptr);
    // The fixture's document starts without fonts in use, so the count shows that this text loaded
    // exactly one.
    EXPECT_EQ(Doc.Fonts.Fonts().Count(), 1);
    // H has one contour, i two; the line is (ascent + descent) x FontHeight / 1000 high.
    EXPECT_EQ(text.GlyphPolygon().ContourCount(), 3u);
    ASSERT_EQ(text.Placements().size(), 2u);
    // Gives 13.404 mm for a font height of 12. Heights are in thousandths of the font height,
    // while the advance widths on the next line are in 2048ths: 1479 for H and 455 for i give
    // about 11.33 mm.
    EXPECT_NEAR(text.TextHeight(), (905 + 212) * 12 / 1000.0, 1e-9);
    EXPECT_NEAR(text.TextWidth(), 12 * (1479 + 455) / 2048.0, 0.02);
    EXPECT_FLOAT_EQ(text.DocWidth(), float(text.TextWidth()));
    EXPECT_FLOAT_EQ(text.DocHeight(), float(text.TextHeight()));
    // The ink lies inside the line: the baseline is at the ascent.
    for (const auto& contour : text.GlyphPolygon().Contours())
        for (const TFixedPoint& p : contour) {
            EXPECT_GE(p.Y / kFix, 0);
            // The baseline is 10.86 mm below the top. Neither letter reaches below it, so all the
            // ink must lie above, give or take the rounding.
            EXPECT_LE(p.Y / kFix, 905 * 12 / 1000.0 + 0.01);
        }
}

TEST_F(PolygonTextTest, UnderlineAndStrikeOutAddABarPerCharacter)
{
    struct Case {
        int style;
        int bars;
    } cases[] = {{0, 0}, {fsUnderline, 1}, {fsStrikeOut, 1}, {fsUnderline | fsStrikeOut, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        TdtpCurvedText text;
        text.SetDocument(&Doc);
        text.SetCurveAngle(60);
        text.SetFontStyle(c.style);
        text.SetText("l l");
        ASSERT_EQ(text.Placements().size(), 3u);
        // The two letters have one contour each, and the bars are added for all three characters.
        // With underline and strikeout that makes 2 + 3 x 2 = 8.
        EXPECT_EQ(text.GlyphPolygon().ContourCount(), std::size_t(2 + 3 * c.bars));
        // The letters' contour and their bars; the space has bars only.
        const int expected[] = {1 + c.bars, c.bars, 1 + c.bars};
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(text.Placements()[i].ContourCount, expected[i]);
    }
}

TEST(CurvedText, NinetyDegreesMakeAHalfCircle)
{
    struct Case {
        double angle;
        int method;
        // Where the left end, the middle and the right end of the text's bottom (or top) edge go.
        QPointF left, middle, right;
    };
    const double w = 30, h = 10;
    // The angle covers half of the arc, so 90 means 180 degrees. A half circle of length 30 has
    // the radius 30 / pi, about 9.55.
    const double r = w / std::numbers::pi; // 180 degrees of arc hold the width
    const Case cases[] = {
        {90, 0, {-r, 0}, {0, -r}, {r, 0}},
        {-90, 0, {-r, 0}, {0, r}, {r, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        TdtpCurvedText text;
        text.SetTransformMethod(c.method);
        text.SetCurveAngle(c.angle);
        // The sign of the radius follows the angle, and its size stays the same.
        EXPECT_NEAR(text.Radius(w), c.angle > 0 ? r : -r, 1e-9);
        // The edge that lies on the circle depends on the direction: the bottom for a positive
        // angle, the top for a negative one. The results are measured from the circle's centre,
        // with Y downwards, so the middle at -r means that the text arches up.
        const double edge = c.angle > 0 ? h : 0;
        SetPoints(text, {{0, edge}, {w / 2, edge}, {w, edge}});
        text.ApplyPathTransform(plat::RoundFixed(w * kFix), plat::RoundFixed(h * kFix));
        const QPointF expected[] = {c.left, c.middle, c.right};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(PointAt(text, i).x(), expected[i].x(), 1e-3);
            EXPECT_NEAR(PointAt(text, i).y(), expected[i].y(), 1e-3);
        }
    }
    // Nothing happens without an angle or a size.
    TdtpCurvedText flat;
    SetPoints(flat, {{1, 2}});
    flat.ApplyPathTransform(plat::RoundFixed(w * kFix), plat::RoundFixed(h * kFix));
    EXPECT_EQ(PointAt(flat, 0), QPointF(1, 2));
    flat.SetCurveAngle(90);
    // The angle is set now but the width is 0, which must also leave the point where it was.
    flat.ApplyPathTransform(0, plat::RoundFixed(h * kFix));
    EXPECT_EQ(PointAt(flat, 0), QPointF(1, 2));
}

TEST_F(PolygonTextTest, TransformMethodSwitchesSubdivision)
{
    TdtpCurvedText text;
    text.SetDocument(&Doc);
    text.SetText("I");
    text.SetCurveAngle(30);
    EXPECT_EQ(text.TransformMethod(), 1);
    text.SetTransformMethod(0);
    EXPECT_TRUE(text.Subdivide());
    // The stroke of the I (8 x 1.2 mm) is cut into pieces of at most 1 mm.
    EXPECT_GT(text.GlyphPolygon().PointCount(), 15u);
    text.SetTransformMethod(1);
    EXPECT_FALSE(text.Subdivide());
    // The four corners of the stroke and the explicit closing point.
    EXPECT_EQ(text.GlyphPolygon().PointCount(), 5u);
}

TEST(WavyText, WaveXLiftsPointsByTheirX)
{
    // The shift follows -amplitude x sin(2 pi x / length). At a quarter of the wave, 2.5 of 10, it
    // is -2, which is upwards; at three quarters it is +2 and at half it is 0. A length or an
    // amplitude of 0 switches the wave off.
    struct Case {
        double length, amplitude;
        double x;
        double dy;
    } cases[] = {
        {10, 2, 2.5, -2}, {10, 2, 7.5, 2}, {10, 2, 5, 0}, {0, 2, 2.5, 0}, {10, 0, 2.5, 0},
    };
    for (const Case& c : cases) {
        TdtpWavyText text;
        text.WaveX().SetWaveLength(c.length);
        text.WaveX().SetAmplitude(c.amplitude);
        SetPoints(text, {{c.x, 3}});
        text.ApplyPathTransform(plat::RoundFixed(20 * kFix), plat::RoundFixed(5 * kFix));
        EXPECT_NEAR(PointAt(text, 0).y() - 3, c.dy, 1e-4);
        EXPECT_NEAR(PointAt(text, 0).x(), c.x, 1e-9);
    }
    // WaveY moves sideways by the y before WaveX moved it.
    TdtpWavyText both;
    both.WaveX().SetWaveLength(10);
    both.WaveX().SetAmplitude(2);
    both.WaveY().SetWaveLength(4);
    both.WaveY().SetAmplitude(1);
    SetPoints(both, {{2.5, 1}});
    // Both waves start from the original point (2.5, 1). WaveY shifts x by -1, since y = 1 is a
    // quarter of 4, and WaveX shifts y by -2, since x = 2.5 is a quarter of 10. Had WaveX used the
    // moved x of 1.5, y would end near -0.62 instead of -1.
    both.ApplyPathTransform(1, 1);
    EXPECT_NEAR(PointAt(both, 0).x(), 1.5, 1e-4);
    EXPECT_NEAR(PointAt(both, 0).y(), -1, 1e-4);
}

TEST(ProjectiveText, MapsTheTextBoxOntoTheCorners)
{
    TdtpProjectiveText text;
    EXPECT_EQ(text.DocWidth(), 40);
    EXPECT_EQ(text.DocHeight(), 30);
    EXPECT_FALSE(text.AutoSize());
    EXPECT_EQ(text.GetFontHeight(), 30);
    SetPoints(text, {{0, 0}, {20, 0}, {0, 10}, {20, 10}, {10, 5}});
    text.ApplyPathTransform(plat::RoundFixed(20 * kFix), plat::RoundFixed(10 * kFix));
    // The default corners form a plain 40 x 30 box, so the 20 x 10 text is stretched by 2 and by
    // 3, and its middle (10, 5) goes to (20, 15). The order is top left, top right, bottom left,
    // bottom right.
    const QPointF expected[] = {{0, 0}, {40, 0}, {0, 30}, {40, 30}, {20, 15}};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(PointAt(text, i).x(), expected[i].x(), 1e-3);
        EXPECT_NEAR(PointAt(text, i).y(), expected[i].y(), 1e-3);
    }
    // A text without width or height stays as it is.
    SetPoints(text, {{3, 4}});
    // The first call has no width and the second no height. Either one alone must leave the points
    // untouched.
    text.ApplyPathTransform(0, 10);
    text.ApplyPathTransform(10, 0);
    EXPECT_EQ(PointAt(text, 0), QPointF(3, 4));
}

TEST_F(PolygonTextTest, DraggingACornerUpRefitsTheBox)
{
    TdtpProjectiveText text;
    text.SetDocument(&Doc);
    text.SetDocPosition(100, 50);
    text.SetText("Quad");
    // The corner goes 10 above the box. The box grows to include it and the corners are then
    // counted from the new top, so the others gain 10 in y. DocTop drops from 50 to 40, which
    // keeps the untouched corners in place on the page.
    text.SetPoint(1, {40, -10});
    EXPECT_EQ(text.Point(0), QPointF(0, 10));
    EXPECT_EQ(text.Point(1), QPointF(40, 0));
    EXPECT_EQ(text.Point(3), QPointF(40, 40));
    EXPECT_FLOAT_EQ(text.DocTop(), 40);
    EXPECT_FLOAT_EQ(text.DocHeight(), 40);
    EXPECT_FLOAT_EQ(text.DocWidth(), 40);
    // The mean of the side heights: (30 + 40) / 2.
    EXPECT_DOUBLE_EQ(text.GetFontHeight(), 35);
    // The glyphs fill the quadrilateral.
    int left = 1 << 30, right = -(1 << 30);
    for (const auto& contour : text.GlyphPolygon().Contours())
        for (const TFixedPoint& p : contour) {
            left = std::min(left, p.X);
            right = std::max(right, p.X);
        }
    EXPECT_GE(left / kFix, -0.01);
    EXPECT_LE(right / kFix, 40.01);
    EXPECT_GT(right / kFix, 30);
}

TEST_F(PolygonTextTest, ProjectiveHandlesSitAtTheCorners)
{
    TdtpProjectiveText text;
    text.SetDocument(&Doc);
    // Makes the shape uneven, so that handles placed at the corners of the bounding box would not
    // pass.
    text.SetPoint(3, {50, 30});
    text.UpdateHandlePainter();
    IdtpHandlePainter* painter = text.HandlePainter();
    ASSERT_NE(painter, nullptr);
    ASSERT_EQ(painter->HandleCount(), 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(painter->Handle(i).Kind, hkCustom);
        EXPECT_EQ(QPointF(painter->Handle(i).X, painter->Handle(i).Y), text.Point(i));
    }
    EXPECT_EQ(painter->Handle(4).Kind, hkRotate);
    // The rotate handle sits outside the middle of the right side. That middle is (40 + 50) / 2 =
    // 45 across and 15 down, and the gap is 3 percent of the width of 50, which gives 46.5.
    EXPECT_NEAR(painter->Handle(4).X, 45 + 0.03 * 50, 1e-9);
    EXPECT_NEAR(painter->Handle(4).Y, 15, 1e-9);
    ASSERT_EQ(painter->LineCount(), 4);
    // From corner, to corner and side. The lines run once around the outline, so the bottom goes
    // from 3 to 2, because corner 2 is the bottom left one.
    const int lines[4][3] = {{0, 1, hkTop}, {1, 3, hkRight}, {3, 2, hkBottom}, {2, 0, hkLeft}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(painter->Line(i).FromIndex, lines[i][0]);
        EXPECT_EQ(painter->Line(i).ToIndex, lines[i][1]);
        EXPECT_EQ(painter->Line(i).Kind, lines[i][2]);
    }
    // Dragging corner 2 moves it through SetPoint.
    text.SetDragHandleIndex(2);
    painter->Handle(2).DragX = 0;
    painter->Handle(2).DragY = 40;
    // Takes the drag position of the handle chosen by SetDragHandleIndex, so the index and the
    // position must both be set before.
    text.ApplyDragGeometry();
    EXPECT_EQ(text.Point(2), QPointF(0, 40));
    EXPECT_FLOAT_EQ(text.DocHeight(), 40);
}

TEST_F(PolygonTextTest, OutlineSettersRecordUndo)
{
    TdtpOutLineText text;
    text.SetDocument(&Doc);
    text.SetText("A");
    // Drops what was recorded so far, so the count of three below stands for the three outline
    // setters alone.
    Doc.UndoList.clear();
    text.SetOutlineWidth(5);
    // The setter takes tenths of a millimetre, so 5 is stored as 0.5 mm. The curb is half of that,
    // 0.25.
    EXPECT_DOUBLE_EQ(text.OutlineWidthMm(), 0.5);
    EXPECT_DOUBLE_EQ(text.GetOutlineWidth(), 5);
    EXPECT_FLOAT_EQ(text.CurbLeft(), 0.25f);
    text.SetOutlineColor(0x0000FF);
    text.SetUseOutline(true);
    ASSERT_EQ(Doc.UndoList.size(), 3u);
    // Records are undone from the newest to the oldest: first the switch, then the colour, then
    // the width.
    ASSERT_TRUE(Doc.UndoLast(text));
    EXPECT_FALSE(text.UseOutline());
    ASSERT_TRUE(Doc.UndoLast(text));
    EXPECT_EQ(text.OutlineColor(), 0);
    ASSERT_TRUE(Doc.UndoLast(text));
    EXPECT_DOUBLE_EQ(text.OutlineWidthMm(), 0);
    // With a width of 0 the curb goes back to 0.1, not to 0. Undo must restore this derived value
    // too and not just the width.
    EXPECT_FLOAT_EQ(text.CurbLeft(), 0.1f);
}

TEST_F(PolygonTextTest, PolyMemoLaysOutOneLineAndSpansByLine)
{
    TdtpPolyMemo memo;
    memo.SetDocument(&Doc);
    memo.SetText("ab\r\ncd");
    // The break still divides the text into lines and spans, although CR and LF have placements of
    // their own: two lines here, but six placements for six code units.
    EXPECT_EQ(memo.SpanCount(), 2);
    EXPECT_EQ(memo.Lines().Count(), 2);
    // Line-break characters are laid out like any other character.
    EXPECT_EQ(memo.Placements().size(), 6u);
}
