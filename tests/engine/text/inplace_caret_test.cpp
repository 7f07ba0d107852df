// In-place editing: caret moves and Shift selections over the shape's character positions, line
// breaks and surrogate pairs skipped, deleting whole characters.
#include "engine/text/dtp_memo_shape.h"
#include "engine/text/dtp_text_shape.h"
#include "tests/engine/text/inplace_test_support.h"

#include <gtest/gtest.h>
#include <memory>

using inplacetest::TEditDocument;
using inplacetest::TKey;

namespace {

const QString kSmile = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two code units

// One row of the table: a start text, the keys, and the state expected afterwards. Caret and
// selection count UTF-16 code units, so a surrogate pair counts two and CR LF counts two.
struct TCaretCase {
    const char* Name;
    bool Memo;
    QString Text;
    std::vector<TKey> Keys; // pressed with the caret at the end of the text
    QString ResultText;
    int Caret, SelStart, SelLength;
};

std::vector<TCaretCase> CaretCases()
{
    const QString ab = QStringLiteral("abcdef");
    // SelStart stays behind when a plain move drops the selection: in PlainMoveDropsSelection,
    // Shift+Left goes from 6 to 5, Left goes to 4, and SelStart is still 5 with length 0. The
    // fixed end of a Shift selection is where Shift was first used: ShiftLeftPastAnchorTurnsRound
    // starts at 2, goes to 3, back to 2 and on to 1, which selects one character from 1. In "ab",
    // CR LF, "abcdef" the second line starts at 4, so DownSameColumn goes from column 1 to
    // position 5.
    return {
        {"HomeEnd", false, ab, {{ekHome}}, ab, 0, 0, 0},
        {"LeftAtStartStays", false, ab, {{ekHome}, {ekLeft}, {ekUp}}, ab, 0, 0, 0},
        {"RightAtEndStays", false, ab, {{ekRight}, {ekDown}}, ab, 6, 0, 0},
        {"ShiftRightThree",
         false,
         ab,
         {{ekHome}, {ekRight}, {ekRight}, {ekRight, true}, {ekRight, true}, {ekRight, true}},
         ab,
         5,
         2,
         3},
        {"ShiftLeftShrinks",
         false,
         ab,
         {{ekHome}, {ekRight}, {ekRight}, {ekRight, true}, {ekRight, true}, {ekRight, true}, {ekLeft, true}},
         ab,
         4,
         2,
         2},
        {"ShiftLeftPastAnchorTurnsRound",
         false,
         ab,
         {{ekHome}, {ekRight}, {ekRight}, {ekRight, true}, {ekLeft, true}, {ekLeft, true}},
         ab,
         1,
         1,
         1},
        {"ShiftHomeSelectsToStart", false, ab, {{ekLeft}, {ekHome, true}}, ab, 0, 0, 5},
        {"PlainMoveDropsSelection", false, ab, {{ekLeft, true}, {ekLeft}}, ab, 4, 5, 0},
        {"BackspaceDeletesSelection",
         false,
         ab,
         {{ekLeft}, {ekLeft, true}, {ekLeft, true}, {ekBackspace}},
         "abcf",
         3,
         3,
         0},
        {"BackspaceAtStartDeletesNothing", false, ab, {{ekHome}, {ekBackspace}}, ab, 0, 0, 0},
        {"DeleteAfterCaret", false, ab, {{ekHome}, {ekDelete}}, "bcdef", 0, 0, 0},
        {"DeleteAtEndDeletesNothing", false, ab, {{ekDelete}}, ab, 6, 0, 0},
        // abc CR LF def: position 4 lies inside the line break.
        {"HomeOnSecondLine", true, "abc\r\ndef", {{ekHome}}, "abc\r\ndef", 5, 0, 0},
        {"LeftSkipsCrLf", true, "abc\r\ndef", {{ekHome}, {ekLeft}}, "abc\r\ndef", 3, 0, 0},
        {"RightSkipsCrLf", true, "abc\r\ndef", {{ekHome}, {ekLeft}, {ekRight}}, "abc\r\ndef", 5, 0, 0},
        {"EndOfFirstLine",
         true,
         "abc\r\ndef",
         {{ekHome}, {ekLeft}, {ekHome}, {ekEnd}},
         "abc\r\ndef",
         3,
         0,
         0},
        {"ShiftSelectionOverBreak", true, "abc\r\ndef", {{ekHome}, {ekLeft, true}}, "abc\r\ndef", 3, 3, 2},
        {"EnterInMemoInsertsBreak", true, "ab", {{ekLeft}, {ekEnter}}, "a\r\nb", 3, 0, 0},
        // Up lands on the nearest x of the line above; Up on the first line stays.
        {"UpToShorterLine", true, "ab\r\nabcdef", {{ekUp}}, "ab\r\nabcdef", 2, 0, 0},
        {"DownSameColumn", true, "ab\r\nabcdef", {{ekUp}, {ekLeft}, {ekDown}}, "ab\r\nabcdef", 5, 0, 0},
        {"UpOnFirstLineStays", true, "ab\r\nabcdef", {{ekUp}, {ekLeft}, {ekUp}}, "ab\r\nabcdef", 1, 0, 0},
        {"DownOnLastLineStays", true, "ab\r\nabcdef", {{ekDown}}, "ab\r\nabcdef", 10, 0, 0},
        // a, a surrogate pair, b: position 2 lies inside the pair.
        {"LeftSkipsPairHalf", false, "a" + kSmile + "b", {{ekLeft}, {ekLeft}}, "a" + kSmile + "b", 1, 0, 0},
        {"RightSkipsPairHalf",
         false,
         "a" + kSmile + "b",
         {{ekHome}, {ekRight}, {ekRight}},
         "a" + kSmile + "b",
         3,
         0,
         0},
        {"ShiftSelectsWholePair",
         false,
         "a" + kSmile + "b",
         {{ekLeft}, {ekLeft, true}},
         "a" + kSmile + "b",
         1,
         1,
         2},
        {"BackspaceDeletesWholePair", false, "a" + kSmile + "b", {{ekLeft}, {ekBackspace}}, "ab", 1, 0, 0},
        {"DeleteDeletesWholePair",
         false,
         "a" + kSmile + "b",
         {{ekHome}, {ekRight}, {ekDelete}},
         "ab",
         1,
         0,
         0},
    };
}

class CaretMoves : public ::testing::TestWithParam<TCaretCase> {};

} // namespace

// Runs one row through a real shape and its editor, with a document that notes when the edit ends.
// Keys go in through EditKeyDown and the result is read back from the shape and the editor.
TEST_P(CaretMoves, KeysMoveTheCaretAndSelection)
{
    const TCaretCase& c = GetParam();
    // Declared before the shape, so it is destroyed after it. The shape gets the document's
    // address in Edit.
    TEditDocument doc;
    std::unique_ptr<TdtpTextBaseShape> shape;
    if (c.Memo)
        shape = std::make_unique<TdtpMemoShape>();
    else
        shape = std::make_unique<TdtpTextShape>();
    shape->SetText(c.Text);
    // The text has to be set first, because the edit opens with the caret behind it.
    // DeleteAtEndDeletesNothing relies on this: its caret is at 6 without a move.
    doc.Edit(*shape);
    // Stops the test here if no edit was opened, since the editor is dereferenced below.
    ASSERT_NE(shape->Editor(), nullptr);
    inplacetest::Press(*shape, c.Keys);
    TdtpTextEditor& editor = *shape->Editor();
    EXPECT_EQ(shape->Text(), c.ResultText);
    EXPECT_EQ(editor.CaretIndex(), c.Caret);
    EXPECT_EQ(editor.SelStart(), c.SelStart);
    EXPECT_EQ(editor.SelLength(), c.SelLength);
    EXPECT_TRUE(doc.Ends.empty()) << "the edit goes on";
}

// The row name becomes part of the gtest name, so it must be unique in the table and consist of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(InPlace, CaretMoves, ::testing::ValuesIn(CaretCases()),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(InPlaceCaret, PositionsInsideBreaksAndPairsBelongToNoSpan)
{
    TEditDocument doc;
    TdtpMemoShape memo;
    memo.SetText("a" + kSmile + "\r\nb");
    doc.Edit(memo);
    const std::vector<TdtpCharPosition>& positions = memo.CharPositions();
    // Six code units have seven positions, counting the one behind the last. The check must stop
    // the test, because the loop indexes up to 6.
    ASSERT_EQ(positions.size(), 7u);
    // Position 2 lies between the halves of the pair and 4 between CR and LF, so both get -1.
    // Position 3, just before CR, is the end of the first line and belongs to span 0. Position 6
    // is the end of the text and belongs to the second line.
    const int spans[] = {0, 0, -1, 0, -1, 1, 1};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(positions[std::size_t(i)].Span, spans[i]) << "position " << i;
    EXPECT_LT(positions[0].X, positions[1].X);
    EXPECT_LT(positions[1].X, positions[3].X);
    // Y grows downwards, so the b on the second line has the greater value.
    EXPECT_GT(positions[5].Y, positions[0].Y);
}

TEST(InPlaceCaret, TypedPairIsInsertedWhole)
{
    TEditDocument doc;
    TdtpTextShape shape;
    shape.SetText("ab");
    doc.Edit(shape);
    inplacetest::Press(shape, {{ekLeft}});
    // Counted after the move, so the comparison at the end covers the typing of the pair alone.
    const std::size_t records = doc.UndoList.size();
    QChar high = kSmile[0];
    shape.EditKeyPress(high);
    EXPECT_EQ(shape.Text(), "ab") << "half a character waits";
    inplacetest::Type(shape, kSmile.mid(1));
    EXPECT_EQ(shape.Text(), "a" + kSmile + "b");
    // The caret was at 1 and moves by two code units, past the whole pair.
    EXPECT_EQ(shape.Editor()->CaretIndex(), 3);
    // The waiting first half leaves no record of its own, so one undo takes out the whole
    // character and cannot leave half of it behind.
    EXPECT_EQ(doc.UndoList.size(), records + 1);
    // A stray second half is dropped.
    QChar low = kSmile[1];
    // No first half is waiting now, because the pair before it was completed. The text must stay
    // as it was.
    shape.EditKeyPress(low);
    EXPECT_EQ(shape.Text(), "a" + kSmile + "b");
}
