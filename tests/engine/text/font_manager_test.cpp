#include "engine/text/dtp_font_manager.h"
#include "platform/font_face.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

constexpr std::int32_t F = 65536;

struct Bounds {
    std::int64_t minX = INT64_MAX, minY = INT64_MAX, maxX = INT64_MIN, maxY = INT64_MIN;
};

Bounds OutlineBounds(const TPolygon32& polygon)
{
    Bounds b;
    for (const auto& contour : polygon.Contours()) {
        for (const TFixedPoint& p : contour) {
            b.minX = std::min<std::int64_t>(b.minX, p.X);
            b.minY = std::min<std::int64_t>(b.minY, p.Y);
            b.maxX = std::max<std::int64_t>(b.maxX, p.X);
            b.maxY = std::max<std::int64_t>(b.maxY, p.Y);
        }
    }
    return b;
}

} // namespace

// "Arial" resolves to Liberation Sans, whose advances equal Arial's.
TEST(FontManager, LiberationSansGlyphMetrics)
{
    TdtpFontManager manager;
    TdtpFont* font = manager.GetFont("Arial", 0, nullptr);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Ascent(), 905);
    EXPECT_EQ(font->Descent(), 212);

    struct Case {
        char16_t code;
        std::int32_t advance;
        int contours; // -1: not checked, outlines differ between faces
    };
    for (const Case& c : {Case{u'A', 667, 2}, Case{u'W', 944, -1}, Case{u'g', 556, -1}, Case{u' ', 278, 0}}) {
        const TdtpGlyph* glyph = font->GetGlyph(c.code);
        const TdtpGlyphMetrics& m = glyph->Metrics();
        EXPECT_EQ(m.Advance, c.advance) << char(c.code);
        EXPECT_EQ(m.AdvanceCopy, c.advance) << char(c.code);
        if (c.contours >= 0) {
            EXPECT_EQ(glyph->ContourCount(), c.contours) << char(c.code);
        }
        if (c.contours == 0) {
            EXPECT_EQ(glyph->Outline(), nullptr);
            continue;
        }
        // The ink box holds the outline (Y down: the box's top is -OriginY), to within the few units
        // a flattened control point may stick out.
        ASSERT_NE(glyph->Outline(), nullptr) << char(c.code);
        const Bounds b = OutlineBounds(*glyph->Outline());
        constexpr std::int64_t slack = 3 * F;
        EXPECT_GE(b.minX, std::int64_t(m.OriginX) * F - slack) << char(c.code);
        EXPECT_LE(b.maxX, std::int64_t(m.OriginX + m.BlackBoxX) * F + slack) << char(c.code);
        EXPECT_GE(b.minY, -std::int64_t(m.OriginY) * F - slack) << char(c.code);
        EXPECT_LE(b.maxY, std::int64_t(m.BlackBoxY - m.OriginY) * F + slack) << char(c.code);
    }
    // Upright: the capital stands on the baseline, the g's tail hangs below it.
    const Bounds a = OutlineBounds(*font->GetGlyph(u'A')->Outline());
    EXPECT_EQ(a.maxY, 0);
    EXPECT_NEAR(double(a.minY) / F, -688, 1);
    EXPECT_GT(OutlineBounds(*font->GetGlyph(u'g')->Outline()).maxY, 150 * F);
}

TEST(FontManager, GlyphsAreFetchedOncePerCharacter)
{
    TdtpFontManager manager;
    TdtpFont* font = manager.GetFont("Arial", 0, nullptr);
    TdtpGlyph* capital = font->GetGlyph(u'a' - 32);
    TdtpGlyph* small = font->GetGlyph(u'a');
    EXPECT_NE(capital, small);
    EXPECT_EQ(font->GetGlyph(u'A'), capital);
    ASSERT_EQ(font->Glyphs().Count(), 2);
    EXPECT_EQ(font->Glyphs().Items(0), capital);

    // A character the face lacks is cached blank with an advance; no other face is asked.
    TdtpGlyph* missing = font->GetGlyph(u'\u4E00');
    EXPECT_EQ(missing->Outline(), nullptr);
    EXPECT_GT(missing->Advance(), 0);
    EXPECT_EQ(font->GetGlyph(u'\u4E00'), missing);
    EXPECT_EQ(font->Glyphs().Count(), 3);
}

TEST(FontManager, StyleBitsChooseTheFace)
{
    struct Case {
        const char* family;
        std::uint8_t style;
        const char* file; // the end of the chosen face's file name
        bool syntheticBold;
        bool syntheticSlant;
    };
    const Case cases[] = {
        {"Arial", 0, "LiberationSans-Regular.ttf", false, false},
        {"Arial", TdtpFont::kBold, "LiberationSans-Bold.ttf", false, false},
        {"Arial", TdtpFont::kItalic, "LiberationSans-Italic.ttf", false, false},
        {"Arial", TdtpFont::kBold | TdtpFont::kItalic, "LiberationSans-BoldItalic.ttf", false, false},
        {"Arial", TdtpFont::kUnderline | TdtpFont::kStrikeOut, "LiberationSans-Regular.ttf", false, false},
        {"DejaVu Serif", TdtpFont::kItalic, "DejaVuSerif-Italic.ttf", false, false},
        // A family with one face gets fontconfig's synthetic bold and slant.
        {"DejaVu Math TeX Gyre", TdtpFont::kBold | TdtpFont::kItalic, "DejaVuMathTeXGyre.ttf", true, true},
    };
    TdtpFontManager manager;
    for (const Case& c : cases) {
        TdtpFont* font = manager.GetFont(c.family, c.style, nullptr);
        ASSERT_NE(font->Handle(), nullptr);
        EXPECT_TRUE(font->Handle()->FileName().endsWith(c.file))
            << c.family << " " << int(c.style) << ": " << font->Handle()->FileName().toStdString();
        EXPECT_EQ(font->Handle()->SyntheticBold(), c.syntheticBold) << c.family;
        EXPECT_EQ(font->Handle()->SyntheticSlant(), c.syntheticSlant) << c.family;
    }
    EXPECT_EQ(manager.GetFont("Arial", TdtpFont::kBold, nullptr)->GetGlyph(u'A')->Advance(), 722);
}

TEST(FontManager, SyntheticBoldWidensAndSlantLeansTheGlyphs)
{
    TdtpFontManager manager;
    const char* family = "DejaVu Math TeX Gyre";
    const TdtpGlyph* plain = manager.GetFont(family, 0, nullptr)->GetGlyph(u'I');
    const TdtpGlyph* synthetic =
        manager.GetFont(family, TdtpFont::kBold | TdtpFont::kItalic, nullptr)->GetGlyph(u'I');
    // Emboldening adds a 24th of the em to the advance.
    EXPECT_NEAR(synthetic->Advance() - plain->Advance(), 1000.0 / 24, 1);
    // The slant moves the top by a fifth of the height.
    const double height = plain->Metrics().BlackBoxY;
    EXPECT_GT(synthetic->Metrics().BlackBoxX, plain->Metrics().BlackBoxX + 0.2 * height * 0.9);
    const Bounds b = OutlineBounds(*synthetic->Outline());
    std::int64_t topX = INT64_MIN;
    for (const TFixedPoint& p : synthetic->Outline()->Contour(0)) {
        if (p.Y == b.minY)
            topX = std::max<std::int64_t>(topX, p.X);
    }
    EXPECT_EQ(topX, b.maxX);
}

TEST(FontManager, FontsAreCountedByNameAndStyle)
{
    struct Step {
        const char* as; // label of the result
        const char* name;
        std::uint8_t style;
        const char* current; // label of the font handed in, or null
        const char* sameAs;  // label of an earlier result this one must equal, or null
        std::vector<std::pair<std::string, int>> fonts; // name/style and count of every font afterwards
    };
    const Step steps[] = {
        {"a", "Arial", 0, nullptr, nullptr, {{"Arial/0", 1}}},
        {"b", "Arial", 0, nullptr, "a", {{"Arial/0", 2}}},
        {"c", "Arial", 1, nullptr, nullptr, {{"Arial/0", 2}, {"Arial/1", 1}}},
        {"d", "arial", 0, nullptr, nullptr, {{"Arial/0", 2}, {"Arial/1", 1}, {"arial/0", 1}}},
        // Asking for the font one already has changes nothing.
        {"e", "Arial", 0, "a", "a", {{"Arial/0", 2}, {"Arial/1", 1}, {"arial/0", 1}}},
        // Switching away frees a font no one else uses.
        {"f", "Arial", 1, "d", "c", {{"Arial/0", 2}, {"Arial/1", 2}}},
        {"g", "Arial", 1, "a", "c", {{"Arial/0", 1}, {"Arial/1", 3}}},
        {"h", "Arial", 2, "b", nullptr, {{"Arial/1", 3}, {"Arial/2", 1}}},
    };
    TdtpFontManager manager;
    std::map<std::string, TdtpFont*> results;
    for (const Step& s : steps) {
        TdtpFont* current = s.current ? results.at(s.current) : nullptr;
        TdtpFont* font = manager.GetFont(s.name, s.style, current);
        if (s.sameAs) {
            EXPECT_EQ(font, results.at(s.sameAs)) << s.as;
        }
        results[s.as] = font;
        std::vector<std::pair<std::string, int>> fonts;
        for (int i = 0; i < manager.Fonts().Count(); ++i) {
            const TdtpFont* f = manager.Fonts().Items(i);
            fonts.emplace_back(f->Name().toStdString() + "/" + std::to_string(f->Style()), f->RefCount());
        }
        EXPECT_EQ(fonts, s.fonts) << s.as;
    }
}

TEST(FontManager, EmptyNamesAndForeignFontsAreLeftAlone)
{
    TdtpFontManager first;
    TdtpFontManager second;
    TdtpFont* theirs = first.GetFont("Arial", 0, nullptr);

    EXPECT_EQ(first.GetFont("", 0, theirs), nullptr);
    EXPECT_EQ(theirs->RefCount(), 1);

    // A font of another manager is neither returned nor released, even when it matches.
    TdtpFont* ours = second.GetFont("Arial", 0, theirs);
    EXPECT_NE(ours, theirs);
    EXPECT_EQ(ours->Manager(), &second);
    EXPECT_EQ(ours->RefCount(), 1);
    TdtpFont* bold = second.GetFont("Arial", 1, theirs);
    EXPECT_EQ(theirs->RefCount(), 1);
    ASSERT_EQ(first.Fonts().Count(), 1);
    EXPECT_EQ(first.Fonts().Items(0), theirs);
    EXPECT_EQ(second.Fonts().Count(), 2);
    EXPECT_EQ(bold->RefCount(), 1);
}

TEST(FontManager, ReleaseFreesFontsNoOneUses)
{
    TdtpFontManager manager;
    manager.GetFont("Arial", 0, nullptr)->SetRefCount(0);
    TdtpFont* kept = manager.GetFont("Arial", 1, nullptr);
    manager.GetFont("Arial", 2, nullptr)->SetRefCount(-3);
    manager.ReleaseUnusedFonts();
    ASSERT_EQ(manager.Fonts().Count(), 1);
    EXPECT_EQ(manager.Fonts().Items(0), kept);
}
