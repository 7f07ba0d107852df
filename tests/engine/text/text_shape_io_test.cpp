// Text shapes in XML: round trips of every class, stored spans and hostile values; the place
// holder's look.
#include "engine/shapes/dtp_place_holder.h"
#include "engine/text/dtp_curved_text.h"
#include "engine/text/dtp_memo_shape.h"
#include "engine/text/dtp_projective_text.h"
#include "engine/text/dtp_text_shape.h"
#include "engine/text/dtp_wavy_text.h"
#include "tests/engine/text/text_test_support.h"

#include <gtest/gtest.h>

namespace {

// Saves text shapes to XML, loads them again and checks what comes back, then looks at the
// placeholder shapes. Round trips compare the bytes of two saves: a shape is given non-default
// values, saved, loaded into a new object of the same class and saved again. Other tests load
// handwritten XML to see which defaults fill the gaps, that stored spans hold until the text
// changes, and that extreme numbers can still be loaded and painted.
QByteArray SaveXml(TdtpShape& shape)
{
    TXmlDocument xml;
    shape.SaveToXmlNode(xml.CreateRoot("shape"));
    return xml.SaveToBytes(true);
}

void Dress(TdtpShape& shape)
{
    auto* text = dynamic_cast<TdtpTextBaseShape*>(&shape);
    // A fatal failure leaves only this helper; the calling test carries on with an undressed
    // shape.
    ASSERT_NE(text, nullptr);
    // Holds a line break and a letter outside ASCII, both of which XML writing and reading could
    // alter.
    text->SetText(QStringLiteral("Ab\r\ncd \u00e9"));
    text->SetFontName("DejaVu Sans");
    text->SetFontHeight(9);
    text->SetFontStyle(fsBold | fsUnderline);
    text->SetFontColor(0x123456);
    text->SetAlignment(taCenter);
    text->SetVertAlign(vaBottom);
    text->SetCharacterSpacing(0.1);
    text->SetWordSpacing(0.5);
    text->SetUseKerning(true);
    // The casts test the actual class, so each shape gets the settings of every branch that
    // applies to it on top of the common ones.
    if (auto* polygon = dynamic_cast<TdtpPolygonText*>(&shape)) {
        // In tenths of a millimetre: 20 reads back as 2 mm in the round trip.
        polygon->SetOutlineWidth(20);
        polygon->SetOutlineColor(0x00FF00);
        polygon->SetUseOutline(true);
    }
    if (auto* curved = dynamic_cast<TdtpCurvedText*>(&shape))
        curved->SetCurveAngle(45);
    if (auto* wavy = dynamic_cast<TdtpWavyText*>(&shape)) {
        wavy->WaveX().SetWaveLength(10);
        wavy->WaveX().SetAmplitude(2);
        wavy->WaveY().SetWaveShift(1.5);
    }
    if (auto* projective = dynamic_cast<TdtpProjectiveText*>(&shape))
        projective->SetPoint(1, {40, -5});
}

} // namespace

TEST(TextShapeXml, EveryClassRoundTrips)
{
    // Comes first, as the classes are looked up by name below.
    shapetest::RegisterTestClasses();
    texttest::TFontDocument doc;
    for (const char* name : {"TdtpTextShape", "TdtpMemoShape", "TdtpPolygonText", "TdtpCurvedText",
                             "TdtpWavyText", "TdtpOutLineText", "TdtpPolyMemo", "TdtpProjectiveText"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(IsShapeClassRegistered(name));
        auto shape = FindShapeClass(name).Create();
        // Set before the text, since polygon text gets its glyphs from the document's font
        // manager. The copy needs the document for the same reason.
        shape->SetDocument(&doc);
        Dress(*shape);
        const QByteArray saved = SaveXml(*shape);
        auto copy = FindShapeClass(name).Create();
        copy->SetDocument(&doc);
        TXmlDocument xml;
        xml.LoadFromBytes(saved);
        copy->LoadFromXmlNode(xml.Root());
        // Equal bytes cover every saved property at once, but would also match if both saves
        // dropped the same one; the checks below therefore read some values directly.
        EXPECT_EQ(SaveXml(*copy), saved);
        auto* text = dynamic_cast<TdtpTextBaseShape*>(copy.get());
        EXPECT_EQ(text->Text(), QStringLiteral("Ab\r\ncd \u00e9"));
        EXPECT_EQ(text->FontStyle(), fsBold | fsUnderline);
        if (auto* polygon = dynamic_cast<TdtpPolygonText*>(copy.get())) {
            EXPECT_DOUBLE_EQ(polygon->OutlineWidthMm(), 2);
            // The outline is centred on the glyph edge, so half of its 2 mm sticks out on the
            // left.
            EXPECT_FLOAT_EQ(polygon->CurbLeft(), 1);
            // Glyph outlines must exist after loading, without any setter having been called on
            // the copy.
            EXPECT_GT(polygon->GlyphPolygon().ContourCount(), 0u);
        }
    }
}

TEST(TextShapeXml, MissingFontReadsAsArialAndStoredSpansStay)
{
    shapetest::RegisterTestClasses();
    TXmlDocument xml;
    xml.LoadFromBytes(
        "<shape><ClassName>TdtpTextShape</ClassName><Text>Hello</Text><FontHeight>10</FontHeight>"
        "<DocWidth>50</DocWidth><DocHeight>20</DocHeight>"
        "<Span><CharPos>1</CharPos><CharCount>5</CharCount><Width>50</Width><Height>20</Height></Span>"
        "</shape>");
    TdtpTextShape shape;
    shape.LoadFromXmlNode(xml.Root());
    EXPECT_EQ(shape.FontName(), "Arial");
    // The XML has no AutoSize either, and it reads as off, so the stored 50 x 20 box is kept.
    EXPECT_FALSE(shape.AutoSize());
    ASSERT_EQ(shape.SpanCount(), 1);
    // "Hello" at a height of 10 mm measures only about 20 mm, so 50 can come from nowhere but the
    // stored span.
    EXPECT_EQ(shape.Spans(0).Width, 50);
    EXPECT_EQ(shape.Spans(0).Height, 20);
    // A new text is laid out afresh and replaces the stored span; the width falls back to the
    // measured one, well below 40.
    shape.SetText("Hello!");
    EXPECT_LT(shape.Spans(0).Width, 40);
}

TEST(TextShapeXml, HostileSpansAndSizesAreHeld)
{
    shapetest::RegisterTestClasses();
    TXmlDocument xml;
    xml.LoadFromBytes(
        "<shape><Text>ab&#13;&#10;c</Text><FontHeight>1e30</FontHeight><AutoSize>True</AutoSize>"
        "<DocWidth>50</DocWidth><DocHeight>20</DocHeight><Alignment>-7</Alignment>"
        "<Span><CharPos>-5</CharPos><CharCount>2147483647</CharCount><Width>1e30</Width>"
        "<Height>1e30</Height></Span></shape>");
    // There is nothing to compare: the test passes if loading and painting come to an end with a
    // position below 1, the largest int as count and sizes of 1e30.
    for (const char* name : {"TdtpTextShape", "TdtpMemoShape"}) {
        auto shape = FindShapeClass(name).Create();
        shape->LoadFromXmlNode(xml.Root());
        TBitmap32 bitmap(64, 64);
        TdtpRenderInfo info;
        // One pixel per mm, matching the 64 mm area painted into 64 pixels.
        info.Dpm = 1;
        TdtpShape::PaintToBitmap(*shape, bitmap, {0, 0, 64, 64}, true, info);
    }
}

TEST(PlaceHolder, IsAWhiteFrameWithACentredCaption)
{
    shapetest::RegisterTestClasses();
    TdtpPlaceHolder holder;
    EXPECT_EQ(holder.DocWidth(), 40);
    EXPECT_EQ(holder.DocHeight(), 30);
    // Child 0 is the frame and child 1 the caption; the checks below rely on that order.
    ASSERT_EQ(holder.GetShapeCount(), 2);
    auto* caption = dynamic_cast<TdtpMemoShape*>(holder.GetShapes(1));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->Text(), "Place image here");
    EXPECT_FALSE(caption->AllowEdit());
    EXPECT_EQ(caption->DocLeft(), 2);
    // The caption leaves 2 mm on each side of the 40 mm frame.
    EXPECT_EQ(caption->DocWidth(), 36);
    // 12 points expressed in mm, about 4.23.
    EXPECT_NEAR(caption->FontHeight(), 12 * 25.4 / 72, 1e-9);
    EXPECT_TRUE(holder.GetShapes(0)->BuiltIn() && caption->BuiltIn());
    // A text shape's placeholder shows exactly while the text is empty.
    TdtpTextShape text;
    // The placeholder is a child shape that stays in place; setting the text only switches its
    // visibility.
    text.AddPlaceHolder();
    ASSERT_EQ(text.GetShapeCount(), 1);
    text.SetText("x");
    EXPECT_FALSE(text.GetShapes(0)->Visible());
    text.SetText("");
    EXPECT_TRUE(text.GetShapes(0)->Visible());
}
