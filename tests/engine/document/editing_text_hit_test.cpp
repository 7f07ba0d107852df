// Clicks on a text drawn as glyph outlines: a click where a letter is selects the text, a click in
// the empty part of its box selects the shape beneath.
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/text/dtp_curved_text.h"
#include "engine/text/dtp_projective_text.h"
#include "tests/engine/document/editing_test_support.h"

#include <QCoreApplication>
#include <QImage>
#include <functional>

namespace {

using EditingTextHit = edittest::EditingTest;

// For each text form, finds one pixel on a letter and one in an empty part of the text's box by
// reading the rendered view, then clicks both. The positions come from the picture, so the test
// does not depend on font metrics.
TEST_F(EditingTextHit, ClickSelectsAGlyphTextOnlyWhereItsLettersAre)
{
    struct TCase {
        const char* Name;
        std::function<std::unique_ptr<TdtpPolygonText>()> Make;
    } cases[] = {
        {"arch",
         [] {
             auto text = std::make_unique<TdtpCurvedText>();
             text->SetCurveAngle(120);
             return text;
         }},
        {"bowl, bent outlines",
         [] {
             auto text = std::make_unique<TdtpCurvedText>();
             text->SetTransformMethod(0);
             text->SetCurveAngle(-120);
             return text;
         }},
        {"quadrilateral",
         [] {
             auto text = std::make_unique<TdtpProjectiveText>();
             text->SetPoint(1, {40, -30});
             return text;
         }},
    };
    // TColor keeps red in the low byte, so 0x0000FF is red and matches qRgb(0xFF, 0, 0) on the
    // next line.
    constexpr TColor kUnder = 0x00C000, kLetters = 0x0000FF;
    const QRgb under = qRgb(0, 0xC0, 0), letters = qRgb(0xFF, 0, 0);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Page().ClearShapes();
        auto rect = std::make_unique<TdtpRectangleShape>();
        rect->SetDocBounds(10, 10, 150, 120);
        rect->SetFillColor(kUnder);
        // Without an outline the rectangle shows a single colour, which the search below relies
        // on.
        rect->SetOutlineWidth(0);
        TdtpShape* beneath = rect.get();
        Page().AddShape(std::move(rect));
        std::unique_ptr<TdtpPolygonText> made = c.Make();
        TdtpPolygonText* text = made.get();
        Page().AddShape(std::move(made));
        text->SetText(QStringLiteral("Wide open letters"));
        text->SetFontHeight(12);
        text->SetFontColor(kLetters);
        text->SetDocPosition(20, 20);
        // The search reads the overlay's view, so the new shapes have to be painted into it first.
        Doc->viewport()->repaint();
        QCoreApplication::processEvents();
        // A pixel of a letter, and one of the shape beneath inside the text's box, clear of every
        // letter by more than the click's reach.
        const QImage view = Doc->Overlay().View();
        // Clipped to the view, because a text reaching past its edge would make pixel() read out
        // of range.
        const QRect box = text->GetDrawRect() & view.rect();
        QPoint onLetter(-1, -1), clear(-1, -1);
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                // The exact colour match passes over blended pixels at a letter's rim and finds
                // one fully inside.
                if (onLetter.x() < 0 && view.pixel(x, y) == letters)
                    onLetter = {x, y};
                if (clear.x() >= 0 || view.pixel(x, y) != under)
                    continue;
                bool near = false;
                // Tests a square of 17 by 17 pixels round the candidate. Positions outside the
                // view are skipped and do not count as letters.
                for (int dy = -8; dy <= 8 && !near; ++dy)
                    for (int dx = -8; dx <= 8 && !near; ++dx)
                        near = view.rect().contains(x + dx, y + dy) && view.pixel(x + dx, y + dy) != under;
                if (!near)
                    clear = {x, y};
            }
        ASSERT_GE(onLetter.x(), 0);
        ASSERT_GE(clear.x(), 0);
        // The clear point is inside the text's draw region, so a test by region alone would
        // wrongly pick the text.
        ASSERT_TRUE(text->CreateDrawRegion().contains(clear));

        Click(clear);
        EXPECT_TRUE(beneath->Selected());
        EXPECT_FALSE(text->Selected());
        EXPECT_EQ(Doc->GetFocusedShape(), beneath);
        // The lower shape is selected by now, and the text still has to win where its letter is.
        Click(onLetter);
        EXPECT_TRUE(text->Selected());
        EXPECT_FALSE(beneath->Selected());
    }
}

} // namespace
