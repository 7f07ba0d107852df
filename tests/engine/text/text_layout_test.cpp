// Text shape layout: measuring, spans (line breaks, word wrapping), sizing to the text, scaling by
// the height handle, fitting a span's text at another resolution, and the Lines list.
#include "engine/text/dtp_memo_shape.h"
#include "engine/text/dtp_system_text.h"
#include "engine/text/dtp_text_shape.h"
#include "engine/text/dtp_widestring_list.h"
#include "platform/exception.h"
#include "tests/engine/text/text_test_support.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using SpanList = std::vector<std::pair<int, int>>;

// Lays out text shapes and memos headlessly and compares the spans, sizes and line lists they
// report with worked values. Expected spans are written as pairs of a 1-based character position
// and a count, which this helper reads back from a shape. Wrap widths come from measuring probe
// texts instead of constants, so the wrapping cases follow the font. The fitting tests run a plain
// one-pixel-at-a-time loop beside the real search and require the same height from far fewer
// measurements.
SpanList SpansOf(const TdtpTextBaseShape& shape)
{
    SpanList spans;
    for (int i = 0; i < shape.SpanCount(); ++i)
        spans.emplace_back(shape.Spans(i).CharPos, shape.Spans(i).CharCount);
    return spans;
}

// Width in mm of a text in the shape's font at the measuring scale.
double WidthOf(TdtpTextShape& shape, const QString& text)
{
    // A fresh shape keeps wrapping, box and spacing settings of the caller's shape out of the
    // result; just the font name and height are carried over.
    TdtpTextShape probe;
    probe.SetFontName(shape.FontName());
    probe.SetFontHeight(shape.FontHeight());
    probe.SetText(text);
    return probe.Spans(0).Width;
}

} // namespace

TEST(TextMeasure, WidthIsTheAdvanceAndHeightTheCellAtTheMeasuringScale)
{
    // Liberation Sans advances (units of 2048): H 1479, e 1139, l 455, o 1139, W 1933; the cell is
    // 1.1172 em.
    struct Case {
        // The height of the whole cell in mm, not of the em, which is why the expected widths
        // divide by 1.1172. For "Hello" at 12 the em is 10.74 mm and the advances add up to 4667
        // units, giving about 24.5 mm.
        double fontHeight;
        const char* text;
        double width;
        // The cell is a whole number of pixels turned back into mm: 12 mm becomes 142 pixels and
        // 24 mm becomes 283.
        double height;
    } cases[] = {
        {12, "Hello", 12.0 * 4667 / 2048 / 1.1172, 142 / kTextMeasureDpm},
        {12, "", 12.0 * 1933 / 2048 / 1.1172, 142 / kTextMeasureDpm},
        {24, "ll", 24.0 * 910 / 2048 / 1.1172, 283 / kTextMeasureDpm},
        // Line breaks in a single line measure as nothing.
        {12, "He\r\nllo", 12.0 * 4667 / 2048 / 1.1172, 142 / kTextMeasureDpm},
        // No height below one pixel.
        {0, "l", 1 / kTextMeasureDpm * 455 / 2048 / 1.1172, 1 / kTextMeasureDpm},
        {-5, "l", 1 / kTextMeasureDpm * 455 / 2048 / 1.1172, 1 / kTextMeasureDpm},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TdtpTextShape shape;
        shape.SetFontHeight(c.fontHeight);
        shape.SetText(QString::fromUtf8(c.text));
        // Has to be fatal, as Spans(0) is read next. Empty text also has one span here, measured
        // with the advance of W (1933 units).
        ASSERT_EQ(shape.SpanCount(), 1);
        // The expected width uses the unrounded font height while the shape measures at whole
        // pixels, so half a percent is allowed on top of 0.02 mm: about 0.14 mm for "Hello" at 12.
        EXPECT_NEAR(shape.Spans(0).Width, c.width, 0.02 + c.width * 0.005);
        EXPECT_NEAR(shape.Spans(0).Height, c.height, 1e-5);
        // An auto-sized single line is as large as its span.
        EXPECT_FLOAT_EQ(shape.DocWidth(), shape.Spans(0).Width);
        EXPECT_FLOAT_EQ(shape.DocHeight(), shape.Spans(0).Height);
    }
}

TEST(TextSpans, LinesAndWrapping)
{
    // Left at its defaults. The memos below are never given a font either, so the widths hold only
    // while both classes start with the same font name and height.
    TdtpTextShape measure;
    const double abc = WidthOf(measure, "abc");
    const double ab = WidthOf(measure, "ab");
    const double hyphenDef = WidthOf(measure, "-def");
    struct Case {
        const char* text;
        bool wrap;
        double width; // 0: no wrap width
        // Position and count of each span. In "a\r\n\r\nb" the breaks take characters 2-3 and 4-5,
        // so the empty line sits at 4 with count 0 and b at 6. A break at the very end opens no
        // further span, yet a lone "\n" still gives one empty span.
        SpanList spans;
    } cases[] = {
        {"", false, 0, {}},
        {"ab", false, 0, {{1, 2}}},
        {"a\r\n\r\nb", false, 0, {{1, 1}, {4, 0}, {6, 1}}},
        {"ab\r\n", false, 0, {{1, 2}}},
        {"a\rb\nc\n\nd", false, 0, {{1, 1}, {3, 1}, {5, 1}, {7, 0}, {8, 1}}},
        {"\n", false, 0, {{1, 0}}},
        // Two words in a box one word wide.
        {"abc def", true, abc + 0.5, {{1, 3}, {5, 3}}},
        // Several spaces between words are skipped.
        {"abc   def", true, abc + 0.5, {{1, 3}, {7, 3}}},
        // The hyphen begins the second span.
        {"abc-def", true, hyphenDef + 0.3, {{1, 3}, {4, 4}}},
        // A hyphen first in the rest is no break: characters come off.
        {"abc-def", true, abc + 0.3, {{1, 3}, {4, 3}, {7, 1}}},
        // A word wider than the box is cut by characters.
        {"abcdef", true, ab + 0.3, {{1, 2}, {3, 2}, {5, 2}}},
        {"abcdef", true, 0.01, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}},
        // Everything fits.
        {"abc def", true, 200, {{1, 7}}},
        {"ab cd\r\nef", true, 200, {{1, 5}, {8, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TdtpMemoShape memo;
        // Cases without a width also have wrapping off, so they can keep the default box.
        if (c.width > 0)
            memo.SetDocBounds(0, 0, float(c.width), 20);
        memo.SetWordWrap(c.wrap);
        // Set last, so that this layout already has the box and the wrap setting.
        memo.SetText(QString::fromUtf8(c.text));
        EXPECT_EQ(SpansOf(memo), c.spans);
        // Lines are spaced by the font height alone; an empty span takes up a full line like any
        // other.
        for (int i = 0; i < memo.SpanCount(); ++i)
            EXPECT_FLOAT_EQ(memo.Spans(i).YOffset, float(i * memo.FontHeight()));
    }
}

TEST(TextSpans, ALongWordIsCutInLinearTime)
{
    // Quadratic cutting would take minutes here.
    TdtpMemoShape memo;
    // The box is narrow, so that the 200000 letters fall into more than a thousand spans.
    memo.SetDocBounds(0, 0, 20, 20);
    memo.SetWordWrap(true);
    memo.SetText(QString(200000, u'm') + " " + QString(50000, u'a'));
    ASSERT_GT(memo.SpanCount(), 1000);
    // No character may be lost or repeated between neighbouring spans. Only where the m's meet the
    // a's is one skipped: the m's end at 200000, the space is 200001, and the first a span starts
    // at 200002.
    for (int i = 0; i + 1 < memo.SpanCount(); ++i)
        EXPECT_EQ(memo.Spans(i + 1).CharPos, memo.Spans(i).CharPos + memo.Spans(i).CharCount +
                                                 (memo.SpanText(memo.Spans(i + 1)).startsWith(u'a') &&
                                                          memo.SpanText(memo.Spans(i)).endsWith(u'm')
                                                      ? 1
                                                      : 0));
}

TEST(TextAutoSize, AlignmentKeepsItsEdge)
{
    struct Case {
        int alignment;
        int vertAlign;
    } cases[] = {{taLeftJustify, vaTop}, {taRightJustify, vaBottom}, {taCenter, vaCenter}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        TdtpTextShape shape;
        shape.SetAlignment(c.alignment);
        shape.SetVertAlign(c.vertAlign);
        shape.SetText("Hi");
        // Comes after the first text, so the box already has its size and the edges noted below
        // are those of a laid out shape.
        shape.SetDocPosition(50, 40);
        const double right = shape.DocLeft() + shape.DocWidth(), bottom = shape.DocTop() + shape.DocHeight();
        const double centreX = shape.DocLeft() + shape.DocWidth() / 2;
        const double centreY = shape.DocTop() + shape.DocHeight() / 2;
        // Both the font height and the text change the size, and the anchored edge must survive
        // the two resizes in a row.
        shape.SetFontHeight(20);
        shape.SetText("Hello there");
        // How far the anchored edge or centre has drifted; the opposite edge is free to move as
        // the box grows.
        const double edgeX = c.alignment == taLeftJustify ? shape.DocLeft() - 50
                             : c.alignment == taRightJustify
                                 ? shape.DocLeft() + shape.DocWidth() - right
                                 : shape.DocLeft() + shape.DocWidth() / 2 - centreX;
        const double edgeY = c.vertAlign == vaTop      ? shape.DocTop() - 40
                             : c.vertAlign == vaBottom ? shape.DocTop() + shape.DocHeight() - bottom
                                                       : shape.DocTop() + shape.DocHeight() / 2 - centreY;
        EXPECT_NEAR(edgeX, 0, 1e-4);
        EXPECT_NEAR(edgeY, 0, 1e-4);
    }
}

TEST(TextAutoSize, EmptyTextHasTheSizeOfW)
{
    TdtpTextShape shape;
    TdtpTextShape w;
    w.SetText("W");
    // Keeps the comparison below from passing with two shapes of no width. At the default height a
    // W is about 10 mm wide.
    EXPECT_GT(shape.DocWidth(), 5);
    EXPECT_FLOAT_EQ(shape.DocWidth(), w.DocWidth());
    EXPECT_FLOAT_EQ(shape.DocHeight(), w.DocHeight());
}

TEST(TextAutoSize, HeightHandleScalesTheFontAndTheWidthFollowsTheText)
{
    texttest::TFontDocument doc;
    TdtpTextShape shape;
    shape.SetDocument(&doc);
    shape.SetText("Hello");
    const float width = shape.DocWidth(), height = shape.DocHeight();
    // The two factors differ on purpose: the height doubles the font from 12 to 24, while the
    // factor 5 on the width must be dropped in favour of the measured text.
    shape.SetDocBounds(0, 0, width * 5, height * 2);
    EXPECT_NEAR(shape.FontHeight(), 24, 1e-4);
    // 24 mm is 283 pixels at the measuring scale, not 2 x 142.
    EXPECT_NEAR(shape.DocWidth(), width * 2, 0.3);
    // One pixel at the measuring scale is about 0.085 mm, which is the gap between 283 and 2 x 142
    // pixels.
    EXPECT_NEAR(shape.DocHeight(), height * 2, 0.1);
    // One undo record: the font height.
    ASSERT_FALSE(doc.UndoList.empty());
    EXPECT_EQ(doc.UndoList.back()->PropertyName, "FontHeight");
    // Undoing the font height alone must also bring the old width back, since the width follows
    // from a new layout.
    EXPECT_TRUE(doc.UndoLast(shape));
    EXPECT_EQ(shape.FontHeight(), 12);
    EXPECT_FLOAT_EQ(shape.DocWidth(), width);
}

TEST(TextAutoSize, ColourDoesNotLayOutAndStyleDoes)
{
    TdtpTextShape shape;
    shape.SetText("Hello");
    const float width = shape.DocWidth();
    // The width is compared exactly, without a tolerance, because a change of colour must leave
    // the layout untouched.
    shape.SetFontColor(0x0000FF);
    EXPECT_EQ(shape.DocWidth(), width);
    shape.SetFontStyle(fsBold);
    EXPECT_GT(shape.DocWidth(), width);
}

namespace {

// The fitting loop as the single-pixel steps describe it.
int StepFit(const std::function<QSizeF(int)>& extent, int h, double w, double boxH)
{
    QSizeF e = extent(h);
    // Too large in either direction is enough to shrink, while growing needs room in both.
    if (e.width() > w || e.height() > boxH) {
        // Height 1 is the floor and is returned even if the text still does not fit, as with the
        // 0.5 x 0.5 box below.
        while (h > 1 && (e.width() > w || e.height() > boxH))
            e = extent(--h);
        return h;
    }
    if (e.width() < w && e.height() < boxH) {
        // Stops at the first height that reaches either limit, and the step before it is the
        // answer. From 30 with 5.3 per pixel and a width of 376.3, height 71 measures 376.32, so
        // the result is 70.
        while (e.width() < w && e.height() < boxH && h < kMaxTextPixels)
            e = extent(++h);
        return h - 1;
    }
    // One side touches its limit exactly and the other does not exceed it, so the starting height
    // stays.
    return h;
}

} // namespace

TEST(TextFit, SinglePixelStepsAndBoundedLongWays)
{
    struct Case {
        double perPixel; // text width per pixel of height
        // Starting heights lie below, near and far above the answer, so the search is entered from
        // both sides.
        int start;
        double boxWidth;
        double boxHeight;
    } cases[] = {
        {5.3, 71, 376.3, 71.0},  {5.3, 142, 376.3, 71.0}, {5.3, 30, 376.3, 71.0}, {0.6, 71, 10, 71},
        {5.3, 9000, 50.5, 10.2}, {5.3, 1, 3000, 900.5},   {2.0, 5, 0.5, 0.5},     {0.1, 40, 0, 39.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        int calls = 0;
        // Hinting makes widths a little uneven; the result still matches the steps.
        auto extent = [&](int h) {
            ++calls;
            return QSizeF(c.perPixel * h + (h % 3) * 0.01, double(h));
        };
        const int expected = StepFit(extent, c.start, c.boxWidth, c.boxHeight);
        // The reference loop measured through the same lambda, so its calls must not count against
        // the limit.
        calls = 0;
        const TTextFit fit = FitTextHeight(extent, c.start, c.boxWidth, c.boxHeight);
        EXPECT_EQ(fit.Height, expected);
        // The returned extent must belong to the chosen height, not to the last one tried. This
        // check measures once more, which the limit below includes.
        EXPECT_EQ(fit.Extent, extent(fit.Height));
        // Stepping from 9000 down to 9 takes about nine thousand measurements; the search must do
        // without walking that way.
        EXPECT_LT(calls, 60);
    }
    // An enormous box stops at the largest height.
    const TTextFit huge = FitTextHeight([](int h) { return QSizeF(h, h); }, 10, 1e12, 1e12);
    EXPECT_EQ(huge.Height, kMaxTextPixels);
}

TEST(TextFit, SpanKeepsItsBoxAtAnyResolution)
{
    TdtpTextShape shape;
    shape.SetText("The same box");
    const TdtpTextSpan& span = shape.Spans(0);
    // Pixels per mm, mostly written as dpi over 25.4; 150 dpi is about 5.9.
    for (double scale : {150 / 25.4, 300 / 25.4, 72 / 25.4, 600 / 25.4, 2.0}) {
        SCOPED_TRACE(scale);
        const TdtpTextShape::TSpanFit fit =
            shape.FitSpan(span, scale, TextCellPixels(shape.FontHeight() * scale));
        // The box is a hard limit for width and height, with room for rounding only.
        EXPECT_LE(fit.TextWidth, span.Width * scale + 1e-3);
        EXPECT_LE(fit.Height, span.Height * scale + 1e-3);
        // Whole pixel heights and uneven widths may cost up to two pixels of height, but no more.
        EXPECT_GE(fit.Height, span.Height * scale - 2);
    }
}

TEST(WidestringList, TextIsCutIntoLinesAndJoinedWithCrLf)
{
    struct Case {
        const char* text;
        // A break at the end adds no empty line and is gone after joining. CR LF counts as one
        // break, but LF CR as two, hence the empty line between b and c.
        QStringList lines;
        const char* joined;
    } cases[] = {
        {"", {}, ""},
        {"a\nb\n", {"a", "b"}, "a\r\nb"},
        {"a\r\n\r\nb", {"a", "", "b"}, "a\r\n\r\nb"},
        {"a\rb\n\rc", {"a", "b", "", "c"}, "a\r\nb\r\n\r\nc"},
    };
    for (const Case& c : cases) {
        TqxWidestringList list;
        int changes = 0;
        // Hooked up before the text is set, to show that one assignment notifies once, whatever
        // the number of lines and even for empty text.
        list.OnChange = [&](TqxWidestringList*) { ++changes; };
        list.SetText(QString::fromUtf8(c.text));
        ASSERT_EQ(list.Count(), c.lines.size());
        for (int i = 0; i < list.Count(); ++i)
            EXPECT_EQ(list.Get(i), c.lines[i]);
        EXPECT_EQ(list.GetText(), QString::fromUtf8(c.joined));
        EXPECT_EQ(changes, 1);
    }
    TqxWidestringList list;
    EXPECT_THROW(list.Get(-1), Exception);
    // Index 0 is already out of range in an empty list.
    EXPECT_THROW(list.Get(0), Exception);
}

TEST(MemoShape, LinesAndTextFollowEachOther)
{
    TdtpMemoShape memo;
    memo.SetText("one\r\ntwo");
    EXPECT_EQ(memo.Lines().Count(), 2);
    // Changes the text through the list rather than the shape; the text and the spans must both
    // follow.
    memo.Lines().Add("three");
    EXPECT_EQ(memo.Text(), "one\r\ntwo\r\nthree");
    EXPECT_EQ(memo.SpanCount(), 3);
}
