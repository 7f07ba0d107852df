/*
 * Checks how a renderer turns text into measured sizes, fixed-point contours and a record of where
 * the characters went. Several tests use a font assembled by hand from round numbers, so expected
 * coordinates can be worked out on paper; the others use installed faces. A renderer gets its
 * font, size, spacing and placement list first and is then asked to measure or render. Rendering
 * appends contours to a polygon, and a placement ties a character to its run of contours there,
 * which is how the tests find a glyph's bars.
 */
#include "engine/text/dtp_font_manager.h"
#include "engine/text/dtp_font_renderer.h"
#include "platform/bitmap32.h"
#include "platform/raster_fill.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t F = 65536;
using Contour = TPolygon32::TContour;

// Whole units only: x * F is computed in 32 bits, so the arguments must stay within -32768..32767.
TFixedPoint Fx(std::int32_t x, std::int32_t y)
{
    return {x * F, y * F};
}

// A font made by hand: no system face is involved.
class HandFont : public ::testing::Test {
protected:
    void SetUp() override { FFont = MakeFont(0); }

    // The manager owns the font, and the returned pointer is valid only while the manager keeps
    // it. A test may call this again with other style bits; the new font then joins the one from
    // SetUp.
    TdtpFont* MakeFont(std::uint8_t style)
    {
        TdtpFont* font = FManager.Fonts().Add(std::make_unique<TdtpFont>(&FManager, "Hand", style));
        font->SetAscent(800);
        font->SetDescent(200);
        font->SetRefCount(1);
        // 'a': a square turning one way and a lone point; 'b': a triangle; 'c': the square turning the
        // other way; ' ': blank.
        Add(font, u'a', 200, 100, {{Fx(0, 0), Fx(0, -100), Fx(100, -100), Fx(100, 0)}, {Fx(50, -50)}});
        Add(font, u'b', 300, 120, {{Fx(0, 0), Fx(30, -40), Fx(60, 0)}});
        Add(font, u'c', 200, 100, {{Fx(0, 0), Fx(100, 0), Fx(100, -100), Fx(0, -100)}});
        Add(font, u' ', 100, 1, {});
        return font;
    }

    static void Add(TdtpFont* font, char16_t code, std::int32_t advance, std::int32_t box,
                    std::vector<Contour> contours)
    {
        auto glyph = std::make_unique<TdtpGlyph>(code, font);
        // The box is set independently of the contours: 'b' spans 60 units but claims 120, so the
        // expected placements show that their end comes from the box.
        glyph->SetMetrics({advance, advance, 0, 100, box, 100});
        if (!contours.empty()) {
            auto outline = std::make_unique<TPolygon32>();
            outline->Contours() = std::move(contours);
            glyph->SetOutline(std::move(outline));
        }
        font->Glyphs().Add(std::move(glyph));
    }

    TdtpFontManager FManager;
    TdtpFont* FFont = nullptr;
};

// Shoelace sum, twice the signed area: its sign tells the turning direction, its size ranks
// contours. The square of 'a' gives 0 + 10000 + 10000 + 0 in whole units, so it is positive.
// Products of two 32-bit coordinates take up to 62 bits, and a sum of them could overflow 64. An
// empty or one-point contour yields 0.
__int128 Orientation(const Contour& c)
{
    __int128 sum = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
        const TFixedPoint& p = c[i];
        const TFixedPoint& q = c[(i + 1) % c.size()];
        sum += __int128(std::int64_t(p.X) * q.Y) - __int128(std::int64_t(q.X) * p.Y);
    }
    return sum;
}

int Sign(__int128 v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

struct LaidOut {
    TdtpGlyphPlacementList placements;
    TPolygon32 target;
};

// The text at one output unit per font unit, from the origin.
LaidOut LayOut(TdtpFont* font, const QString& text)
{
    // Declared before the renderer, which is handed a pointer to the placements, so the list
    // outlives it.
    LaidOut result;
    TdtpFontRenderer renderer(font);
    renderer.SetSize(1000);
    renderer.SetPlacementList(&result.placements);
    renderer.RenderText(text, result.target, 1, 0, 0);
    return result;
}

} // namespace

TEST_F(HandFont, MeasuresAdvancesAndSpacing)
{
    TdtpFontRenderer renderer(FFont);
    renderer.SetSize(250);
    EXPECT_DOUBLE_EQ(renderer.GetAscent(), 200);
    EXPECT_DOUBLE_EQ(renderer.GetLineHeight(), 250);
    struct Case {
        const char* text;
        double spacing;
        double width;
    };
    // The advances of "ab a" add up to 800 units, 200 at this size. Spacing is a fraction of the
    // size and counts between characters only: three gaps of 0.1 x 250 add 75, a single character
    // gains nothing, and empty text still has a full line's height.
    for (const Case& c :
         {Case{"ab a", 0, 200}, Case{"ab a", 0.1, 275}, Case{"a", 0.1, 50}, Case{"", 0.1, 0}}) {
        renderer.SetCharacterSpacing(c.spacing);
        const QSizeF size = renderer.MeasureText(c.text);
        EXPECT_DOUBLE_EQ(size.width(), c.width) << c.text << " " << c.spacing;
        EXPECT_DOUBLE_EQ(size.height(), 250) << c.text;
    }
}

TEST_F(HandFont, PlacesCharactersAndMapsTheirPoints)
{
    TdtpFontRenderer renderer(FFont);
    renderer.SetSize(250); // k = 0.25 output units per font unit
    renderer.SetCharacterSpacing(0.1);
    // The stale entry has to vanish: rendering replaces the contents of the list, whereas it
    // appends to the target.
    TdtpGlyphPlacementList placements{{1, 2, 3, 4}};
    renderer.SetPlacementList(&placements);
    TPolygon32 target;
    target.NewLine(); // contours already there count
    renderer.RenderText("ab a", target, 1, 5, 3);

    // Pen position, pen plus box width, first contour, contour count. The extra 100 in the sums is
    // the spacing: 0.1 x 250 = 25 output units, or 100 font units.
    const TdtpGlyphPlacementList expected = {
        {196608, 1835008, 1, 2},    // pen 3 mm, ink 100 x 0.25
        {5111808, 7077888, 3, 1},   // + (200 + 100) x 0.25
        {11665408, 11681792, 4, 0}, // + (300 + 100) x 0.25; blank box of 1
        {14942208, 16580608, 4, 2}, // + (100 + 100) x 0.25
    };
    EXPECT_EQ(placements, expected);
    ASSERT_EQ(target.ContourCount(), 6u);
    EXPECT_EQ(target.Contour(1),
              (Contour{{196608, 327680}, {196608, -1310720}, {1835008, -1310720}, {1835008, 327680}}));
    EXPECT_EQ(target.Contour(2), (Contour{{196608 + 12 * F + F / 2, 327680 - 12 * F - F / 2}}));
    EXPECT_EQ(target.Contour(3).front(), (TFixedPoint{5111808, 327680}));
}

TEST_F(HandFont, SubdividesEdgesIntoPiecesOfTheSegmentLength)
{
    TdtpFontRenderer renderer(FFont);
    renderer.SetSize(500);
    renderer.SetSegmentLength(12.5);
    TPolygon32 target;
    renderer.RenderText("ab", target, 2, 0, 0); // one output unit per font unit; the step scales to 25
    ASSERT_EQ(target.ContourCount(), 3u);
    Contour square;
    // An edge contributes its start and the points 25, 50 and 75 along it. Its end is left out
    // because the next edge starts there, so four edges give 16 points.
    for (const auto& [from, dx, dy] : {std::tuple{Fx(0, 0), 0, -1}, std::tuple{Fx(0, -100), 1, 0},
                                       std::tuple{Fx(100, -100), 0, 1}, std::tuple{Fx(100, 0), -1, 0}}) {
        for (int j = 0; j < 4; ++j)
            square.push_back({from.X + dx * j * 25 * F, from.Y + dy * j * 25 * F});
    }
    EXPECT_EQ(target.Contour(0), square);
    EXPECT_TRUE(target.Contour(1).empty()); // a single point makes no edge
    // Slanted edges of 50 take two pieces; the closing edge of 60 takes round(2.4) = 2.
    EXPECT_EQ(target.Contour(2),
              (Contour{Fx(200, 0), Fx(215, -20), Fx(230, -40), Fx(245, -20), Fx(260, 0), Fx(230, 0)}));

    // Zero turns subdivision off, and only the corners remain.
    renderer.SetSegmentLength(0);
    target.Clear();
    renderer.RenderText("b", target, 2, 0, 0);
    EXPECT_EQ(target.Contour(0), (Contour{Fx(0, 0), Fx(30, -40), Fx(60, 0)}));
}

TEST_F(HandFont, BarsFollowTheFirstOutlinedGlyph)
{
    const auto [placements, target] = LayOut(MakeFont(TdtpFont::kUnderline | TdtpFont::kStrikeOut), " ac");

    ASSERT_EQ(placements.size(), 3u);
    // The counts include the bars, which follow the character's own contours: 0-1 belong to the
    // blank, 2-5 to 'a' and its bars, 6-8 to 'c' and its bars.
    EXPECT_EQ(placements[0].ContourCount, 2);
    EXPECT_EQ(placements[1].ContourCount, 4);
    EXPECT_EQ(placements[2].ContourCount, 3);
    ASSERT_EQ(target.ContourCount(), 9u);
    // The blank decides nothing: its bars run the other way. Underline 95..170 below the baseline,
    // strike-out 145..200 above it.
    EXPECT_EQ(target.Contour(0), (Contour{Fx(0, 170), Fx(100, 170), Fx(100, 95), Fx(0, 95)}));
    // Bars span the advance, not the box: the blank's box is 1 wide but its bars are 100, so they
    // meet those of the next character without a gap.
    EXPECT_EQ(target.Contour(1), (Contour{Fx(0, -145), Fx(100, -145), Fx(100, -200), Fx(0, -200)}));
    // 'a' turns positively and sets the order for the rest, also under 'c', which turns the other way.
    EXPECT_EQ(target.Contour(4), (Contour{Fx(100, 95), Fx(300, 95), Fx(300, 170), Fx(100, 170)}));
    EXPECT_EQ(Sign(Orientation(target.Contour(2))), 1);
    EXPECT_EQ(Sign(Orientation(target.Contour(6))), -1);
    EXPECT_EQ(Sign(Orientation(target.Contour(7))), 1);
    EXPECT_EQ(Sign(Orientation(target.Contour(8))), 1);
}

TEST(FontRenderer, LiberationSansLayout)
{
    TdtpFontManager manager;
    TdtpFontRenderer renderer(manager.GetFont("Arial", 0, nullptr));
    renderer.SetSize(10);
    const double plain = renderer.MeasureText("AWg").width();
    // At size 10 a font unit is 0.01, so the width is 21.67. The spacing set next adds 1 for each
    // of the two gaps.
    EXPECT_NEAR(plain, (667 + 944 + 556) / 100.0, 1e-9);
    renderer.SetCharacterSpacing(0.1);
    EXPECT_NEAR(renderer.MeasureText("AWg").width() - plain, 2 * 0.1 * 10, 1e-9);

    // After three characters the pen has moved by three spacings.
    TdtpGlyphPlacementList spaced;
    TdtpGlyphPlacementList tight;
    TPolygon32 target;
    renderer.SetPlacementList(&spaced);
    renderer.RenderText("AWgA", target, 1, 0, 0);
    renderer.SetCharacterSpacing(0);
    renderer.SetPlacementList(&tight);
    renderer.RenderText("AWgA", target, 1, 0, 0);
    EXPECT_EQ(tight[3].StartX, plat::RoundFixed((667 + 944 + 556) / 100.0 * F));
    EXPECT_EQ(spaced[3].StartX - tight[3].StartX, 3 * F);
    // The second run appends to the same target, so its indices do not start at 0 and only their
    // difference is checked: the two contours of 'A'.
    EXPECT_EQ(tight[1].FirstContour - tight[0].FirstContour, 2);
}

TEST(FontRenderer, UnderlinedGTurnsLikeItsOuterContour)
{
    TdtpFontManager manager;
    const auto [placements, target] = LayOut(manager.GetFont("Arial", TdtpFont::kUnderline, nullptr), " g");
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(placements[0].ContourCount, 1); // the space keeps its underline
    ASSERT_EQ(placements[1].ContourCount, 3);
    const int first = placements[1].FirstContour;
    __int128 outer = 0;
    // The larger absolute area picks the outer contour of the g whatever order the face lists them
    // in. The contour after these two is the underline.
    for (int i = first; i < first + 2; ++i) {
        const __int128 o = Orientation(target.Contour(std::size_t(i)));
        if ((o < 0 ? -o : o) > (outer < 0 ? -outer : outer))
            outer = o;
    }
    // Equal turning matters under the non-zero rule: where a bar crosses a letter the windings add
    // up, while opposite ones would cancel and leave a hole.
    EXPECT_EQ(Sign(Orientation(target.Contour(std::size_t(first + 2)))), Sign(outer));
}

// Filled outlines for a person to look at: upright letters, bold and italic faces, bars.
TEST(FontRenderer, RendersReadableText)
{
    struct Line {
        const char* family;
        std::uint8_t style;
        const char* text;
    };
    const Line lines[] = {
        {"Arial", 0, "Frescola Ag&W 0123"},
        {"Arial", TdtpFont::kBold | TdtpFont::kItalic | TdtpFont::kUnderline, "Bold Italic gjpqy"},
        {"DejaVu Serif", TdtpFont::kStrikeOut, "Serif struck out"},
        {"DejaVu Math TeX Gyre", TdtpFont::kBold | TdtpFont::kItalic, "Synthetic bold slant"},
    };
    constexpr double em = 56;
    constexpr double pitch = 72; // the math face's own line height is far taller
    TBitmap32 bitmap;
    bitmap.SetSize(760, 310);
    bitmap.Clear(0xFFFFFFFF);
    TdtpFontManager manager;
    double baseline = 60;
    for (const Line& line : lines) {
        TdtpFontRenderer renderer(manager.GetFont(line.family, line.style, nullptr));
        renderer.SetSize(em);
        TPolygon32 polygon;
        renderer.RenderText(line.text, polygon, 1, baseline, 10);
        plat::RasterPath path;
        polygon.AppendTo(path);
        plat::FillPath(bitmap, path, plat::FillRule::NonZero, {0xFF000000u});
        baseline += pitch;
    }
    // Saved before the ink is counted, so the picture exists even when the counts fail.
    ASSERT_TRUE(bitmap.ImageView().save(testsupport::OutputDir() + "/glyph_outlines.png"));

    // The first line's ink lies between its top and bottom, most of it above the baseline.
    const int firstBaseline = 60;
    int above = 0;
    int below = 0;
    // The rows end at 60 + 212 x 0.056, cut to 71. The next line's ascent reaches up to about 132
    // - 905 x 0.056 = 81, so its ink is not counted. One colour byte is enough to tell black from
    // white.
    for (int y = 0; y < int(firstBaseline + 212 * em / 1000); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            if ((bitmap.Pixel(x, y) & 0xFF) < 128)
                ++(y < firstBaseline ? above : below);
        }
    }
    EXPECT_GT(above, 5000);
    // The tail of the g supplies the ink below the baseline; upside-down text would reverse the
    // proportions.
    EXPECT_GT(below, 20);
    EXPECT_LT(below, above / 10);
}
