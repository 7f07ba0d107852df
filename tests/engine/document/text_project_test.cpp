// The glyph cache saved with a project as "Fonts.dat" and used again on loading.
#include "document_test_support.h"
#include "engine/text/dtp_curved_text.h"

#include <gtest/gtest.h>

using TextProjectTest = doctest::DocumentTest;

TEST_F(TextProjectTest, FontsAreSavedWithTheProjectAndServeTheLoadedText)
{
    auto text = std::make_unique<TdtpCurvedText>();
    TdtpCurvedText* raw = text.get();
    Page().AddShape(std::move(text));
    raw->SetCurveAngle(40);
    raw->SetText("Fonts");
    const TPolygon32 glyphs = raw->GlyphPolygon();
    ASSERT_GT(glyphs.ContourCount(), 0u);
    const QByteArray project = Save();
    EXPECT_TRUE(StreamNames(project).contains("Fonts.dat"));

    auto loaded = Load(project);
    ASSERT_EQ(loaded->FontManager().Fonts().Count(), 1);
    TdtpFont* font = loaded->FontManager().Fonts().Items(0);
    EXPECT_EQ(font->Name(), "Arial");
    EXPECT_EQ(font->Glyphs().Count(), 5);
    auto* copy = dynamic_cast<TdtpCurvedText*>(loaded->GetPages(0)->GetShapes(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Font(), font);
    EXPECT_EQ(copy->GlyphPolygon(), glyphs);
    // Every character came from the file: the system face was never opened.
    EXPECT_EQ(font->Handle(), nullptr);
}
