// In-place editing: keys that end the edit (accepting or not), a press outside the shape, one undo
// record per keystroke, the clipboard, the popup and the caret timer.
#include "engine/text/dtp_memo_shape.h"
#include "engine/text/dtp_text_shape.h"
#include "tests/engine/text/inplace_test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using inplacetest::TEditDocument;
using inplacetest::TKey;

namespace {

// Gives the shape its text before it has a document. The edit is opened separately by the caller.
std::unique_ptr<TdtpTextBaseShape> MakeShape(bool memo, const QString& text)
{
    std::unique_ptr<TdtpTextBaseShape> shape;
    if (memo)
        shape = std::make_unique<TdtpMemoShape>();
    else
        shape = std::make_unique<TdtpTextShape>();
    shape->SetText(text);
    return shape;
}

// One key and its effect. Accepts has a meaning just where Ends is true, since the test returns
// early for keys that let the edit go on.
struct TEndCase {
    const char* Name;
    bool Memo;
    int Key;
    bool Ends;
    bool Accepts;
};

class EndKeys : public ::testing::TestWithParam<TEndCase> {};

} // namespace

// A character is typed before the key, so that accepting and cancelling give different texts:
// "old!" against "old". Without it both would leave "old" and the test could not tell them apart.
TEST_P(EndKeys, EndOrContinueTheEdit)
{
    const TEndCase& c = GetParam();
    TEditDocument doc;
    auto shape = MakeShape(c.Memo, "old");
    doc.Edit(*shape);
    inplacetest::Type(*shape, "!");
    int key = c.Key;
    shape->EditKeyDown(key, 0);
    if (!c.Ends) {
        EXPECT_TRUE(doc.Ends.empty());
        EXPECT_NE(shape->Editor(), nullptr);
        return;
    }
    // Comparing the whole list also proves that the key ended the edit once and not twice.
    ASSERT_EQ(doc.Ends, std::vector<bool>{c.Accepts});
    // Ending the edit removes the editor, whether the text was accepted or not.
    EXPECT_EQ(shape->Editor(), nullptr);
    EXPECT_EQ(shape->Text(), c.Accepts ? QStringLiteral("old!") : QStringLiteral("old"));
}

// Enter shows why Memo is part of a row: it accepts a plain text but starts a new line in a memo
// and keeps the edit open. Tab accepts in both.
INSTANTIATE_TEST_SUITE_P(InPlace, EndKeys,
                         ::testing::Values(TEndCase{"Escape", false, ekEscape, true, false},
                                           TEndCase{"Cancel", false, ekCancel, true, false},
                                           TEndCase{"MemoEscape", true, ekEscape, true, false},
                                           TEndCase{"Enter", false, ekEnter, true, true},
                                           TEndCase{"Tab", false, ekTab, true, true},
                                           TEndCase{"Execute", false, ekExecute, true, true},
                                           TEndCase{"F2", false, ekF2, true, true},
                                           TEndCase{"MemoTab", true, ekTab, true, true},
                                           TEndCase{"MemoEnterIsNewLine", true, ekEnter, false, false},
                                           TEndCase{"F5GoesOn", false, 116, false, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(InPlaceEdit, PressOutsideAcceptsAndInsideGoesOn)
{
    TEditDocument doc;
    doc.Scale = 4;
    TdtpTextShape shape;
    shape.SetText("Hello");
    doc.Edit(shape);
    inplacetest::Type(shape, "!");
    // Read after typing, so the box belongs to the text as it is now. It is in screen coordinates,
    // as are the presses below.
    const QRect box = shape.GetScreenBounds();
    shape.EditMouseDown(true, false, false, false, box.center().x(), box.center().y());
    EXPECT_TRUE(doc.Ends.empty()) << "inside";
    // 50 beyond the right and bottom edges, so the press misses the box in both directions. The
    // shape then asks the document to end the edit with accept.
    shape.EditMouseDown(true, false, false, false, box.right() + 50, box.bottom() + 50);
    EXPECT_EQ(doc.Ends, std::vector<bool>{true});
    EXPECT_EQ(shape.Text(), "Hello!");
    EXPECT_EQ(shape.Editor(), nullptr);
}

TEST(InPlaceEdit, EndEditWithoutAcceptRestoresTheText)
{
    TEditDocument doc;
    TdtpTextShape shape;
    shape.SetText("keep");
    doc.Edit(shape);
    inplacetest::Type(shape, "xyz");
    // The document forgets the edited shape first and then calls its EndEdit, which puts back the
    // text from before the edit.
    doc.EndShapeEdit(false);
    EXPECT_EQ(shape.Text(), "keep");
}

TEST(InPlaceEdit, EditIsRefusedWhenNotAllowed)
{
    TEditDocument doc;
    // The popup is switched on so that the empty Shown list below means something: the refusal has
    // to come before the popup is asked.
    doc.UsePopup = true;
    TdtpTextShape shape;
    shape.SetText("fixed");
    shape.SetAllowEdit(false);
    doc.Edit(shape);
    // The refusal is reported from inside BeginEdit as an end without accept. Edit sets the edited
    // shape before that call, so the document can already find it.
    EXPECT_EQ(doc.Ends, std::vector<bool>{false});
    EXPECT_TRUE(doc.Popup.Shown.empty());
    EXPECT_EQ(shape.Editor(), nullptr);
}

TEST(InPlaceEdit, OneUndoRecordPerChangingKeystroke)
{
    TEditDocument doc;
    TdtpTextShape shape;
    shape.SetText("ab");
    doc.Edit(shape);
    doc.UndoList.clear();
    struct TStep {
        std::vector<TKey> Keys;
        QString Typed;
        std::size_t Records; // added by the step
    };
    // The text goes from "ab" to "abx", "abxyz", "abxy" and, after Home and Delete, "bxy". Moves,
    // a Backspace at the start and the control character 1 change nothing and so add no record.
    // "yz" adds two, one for each character.
    const TStep steps[] = {
        {{}, "x", 1},
        {{}, "yz", 2},
        {{{ekLeft}, {ekHome}, {ekEnd}}, "", 0},
        {{{ekBackspace}}, "", 1},
        {{{ekHome}, {ekBackspace}}, "", 0},
        {{{ekDelete}}, "", 1},
        {{}, QString(QChar(1)), 0},
    };
    for (const TStep& step : steps) {
        const std::size_t before = doc.UndoList.size();
        inplacetest::Press(shape, step.Keys);
        inplacetest::Type(shape, step.Typed);
        EXPECT_EQ(doc.UndoList.size() - before, step.Records) << step.Typed.toStdString();
    }
    EXPECT_EQ(shape.Text(), "bxy");
    // Undoing the last record brings the character back.
    ASSERT_TRUE(doc.UndoLast(shape));
    // The last record is the Delete, as the control character after it left none. Undoing it
    // brings back the a.
    EXPECT_EQ(shape.Text(), "abxy");
}

TEST(InPlaceEdit, ClipboardCutCopyPaste)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct TClipCase {
        const char* Name;
        QString Text;
        std::vector<TKey> Keys; // from the end of the text
        QChar Command;
        QString Clipboard; // before
        QString ResultText;
        QString ResultClipboard;
        int Caret;
    };
    // Copy and cut with nothing selected still replace the clipboard, with an empty text.
    // CutWithoutSelectionKeepsCaret leaves a dropped selection's start at 2 and the caret at 1,
    // and the cut must not move the caret to 2. Cutting a selection puts the caret at its start,
    // whichever way it was made. The caret 5 in PasteKeepsUnicode is one unit for the a, two for
    // the pair and one each for the other two characters.
    const TClipCase cases[] = {
        {"Copy", "hello", {{ekLeft, true}, {ekLeft, true}}, QChar(ecCopy), "", "hello", "lo", 3},
        {"CopyEmptySelection", "hello", {}, QChar(ecCopy), "old", "hello", "", 5},
        {"CutLeftwardsSelection",
         "abcdef",
         {{ekLeft}, {ekLeft, true}, {ekLeft, true}},
         QChar(ecCut),
         "",
         "abcf",
         "de",
         3},
        {"CutRightwardsSelection",
         "abcdef",
         {{ekHome}, {ekRight, true}, {ekRight, true}},
         QChar(ecCut),
         "",
         "cdef",
         "ab",
         0},
        {"CutWithoutSelectionKeepsCaret", "abc", {{ekLeft, true}, {ekLeft}}, QChar(ecCut), "x", "abc", "", 1},
        {"PasteAtCaret", "ad", {{ekLeft}}, QChar(ecPaste), "bc", "abcd", "bc", 3},
        {"PasteReplacesSelection", "aXd", {{ekLeft}, {ekLeft, true}}, QChar(ecPaste), "bc", "abcd", "bc", 3},
        {"PasteKeepsUnicode",
         "a",
         {},
         QChar(ecPaste),
         smile + QString::fromUtf8("\xC3\xA9\xE2\x82\xAC"),
         "a" + smile + QString::fromUtf8("\xC3\xA9\xE2\x82\xAC"),
         smile + QString::fromUtf8("\xC3\xA9\xE2\x82\xAC"),
         5},
        {"CopyPair", "a" + smile, {{ekLeft, true}}, QChar(ecCopy), "", "a" + smile, smile, 1},
    };
    for (const TClipCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TEditDocument doc;
        TdtpTextShape shape;
        shape.SetText(c.Text);
        doc.Edit(shape);
        // The clipboard is shared by the whole application, so each row sets it and does not
        // depend on what the row before left there.
        clipboard->setText(c.Clipboard);
        inplacetest::Press(shape, c.Keys);
        QChar command = c.Command;
        // Clipboard commands arrive as control characters through EditKeyPress, not as key codes
        // through EditKeyDown.
        shape.EditKeyPress(command);
        EXPECT_EQ(shape.Text(), c.ResultText);
        EXPECT_EQ(clipboard->text(), c.ResultClipboard);
        EXPECT_EQ(shape.Editor()->CaretIndex(), c.Caret);
    }
}

TEST(InPlaceEdit, PopupTextIsAppliedAsOneUndoRecord)
{
    struct TPopupCase {
        const char* Name;
        bool Memo;
        QString Text;
        QString Answer;
        int Lines; // of the memo afterwards
    };
    // Lines is looked at for the memo row alone, hence the 0 in the others. The unchanged answer
    // checks that an edit without effect leaves no undo record.
    const TPopupCase cases[] = {
        {"Text", false, "old", QString::fromUtf8("n\xC3\xA9w \xF0\x9F\x98\x80"), 0},
        {"MemoLineBreaks", true, "one\r\ntwo", "one\r\ntwo\r\nthree", 3},
        {"Unchanged", false, "same", "same", 0},
    };
    for (const TPopupCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TEditDocument doc;
        doc.UsePopup = true;
        doc.Popup.Answer = c.Answer;
        auto shape = MakeShape(c.Memo, c.Text);
        // Cleared before the edit opens, because the popup runs inside Edit and its record is the
        // one to be counted.
        doc.UndoList.clear();
        doc.Edit(*shape);
        EXPECT_EQ(doc.Popup.Shown, std::vector<QString>{c.Text});
        EXPECT_EQ(shape->Text(), c.Answer);
        EXPECT_EQ(doc.UndoList.size(), c.Answer == c.Text ? 0u : 1u);
        EXPECT_EQ(shape->Editor()->CaretIndex(), int(c.Answer.size()));
        // The keyboard focus is taken back once after the popup, even if the text did not change.
        EXPECT_EQ(doc.Focused, 1);
        if (c.Memo) {
            // The cast holds because MakeShape creates a memo exactly when c.Memo is set.
            EXPECT_EQ(static_cast<TdtpMemoShape&>(*shape).Lines().Count(), c.Lines);
        }
        // Cancelling afterwards goes back to the text from before the popup.
        doc.EndShapeEdit(false);
        // The popup's text counts as part of the edit, so cancelling drops it together with
        // anything typed.
        EXPECT_EQ(shape->Text(), c.Text);
    }
}

TEST(InPlaceEdit, DoubleClickSelectsAllAndCaretBlinks)
{
    TEditDocument doc;
    TdtpTextShape shape;
    shape.SetText("blink");
    doc.Edit(shape);
    shape.EditDblClick();
    // Valid until the edit ends. After EndShapeEdit below the shape has no editor, so this
    // reference must not be used there.
    TdtpTextEditor& editor = *shape.Editor();
    EXPECT_EQ(editor.SelStart(), 0);
    EXPECT_EQ(editor.SelLength(), 5);
    EXPECT_EQ(editor.CaretIndex(), 5);
    EXPECT_TRUE(editor.CaretTimer().isActive());
    // In milliseconds, the unit of QTimer.
    EXPECT_EQ(editor.CaretTimer().interval(), 400);
    EXPECT_FALSE(editor.CaretHidden());
    // Two ticks hide and show the caret again.
    QMetaObject::invokeMethod(&editor.CaretTimer(), "timeout", Qt::DirectConnection);
    // The timeout signal is raised by hand with a direct connection, so the caret has changed when
    // the call returns and the test needs neither waiting nor an event loop.
    EXPECT_TRUE(editor.CaretHidden());
    QMetaObject::invokeMethod(&editor.CaretTimer(), "timeout", Qt::DirectConnection);
    EXPECT_FALSE(editor.CaretHidden());
    doc.EndShapeEdit(true);
    EXPECT_EQ(shape.Editor(), nullptr);
}
