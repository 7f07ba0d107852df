/*
 * Checks how a QKeyEvent becomes a numeric key code and a character, and how modifiers and mouse
 * buttons become shift-state bits. One loop sends a table of key presses through KeyCode and
 * KeyChar, so covering another key normally takes just another row. The remaining tests look at
 * text that arrives without a known key, and at ShiftState, which works on flags instead of an
 * event.
 */
#include "platform/key_translation.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

struct TKeyCase {
    int QtKey;
    Qt::KeyboardModifiers Modifiers;
    const char* Text;
    int Code;
    // Compared with the UTF-16 unit of the returned QChar, so 0 means a null QChar.
    int Char; // 0: none
};

// Code and Char are independent: the main plus key has code 0 but still gives '+', while Delete
// has code 46 and no character despite its text. The keypad modifier alone can change the code, as
// 5 gives 53 without it and 101 with it. Control characters are the ASCII code minus 64: C is 67
// and gives 3, '[' is 91 and gives 27.
const TKeyCase kKeyCases[] = {
    {Qt::Key_Escape, Qt::NoModifier, "\x1b", 27, 27},
    {Qt::Key_Tab, Qt::NoModifier, "\t", 9, 9},
    {Qt::Key_Backtab, Qt::ShiftModifier, "", 9, 0},
    {Qt::Key_Return, Qt::NoModifier, "\r", 13, 13},
    {Qt::Key_Enter, Qt::KeypadModifier, "\r", 13, 13},
    {Qt::Key_Space, Qt::NoModifier, " ", 32, 32},
    {Qt::Key_Backspace, Qt::NoModifier, "\b", 8, 8},
    {Qt::Key_Delete, Qt::NoModifier, "\x7f", 46, 0},
    {Qt::Key_Insert, Qt::NoModifier, "", 45, 0},
    {Qt::Key_Home, Qt::NoModifier, "", 36, 0},
    {Qt::Key_End, Qt::NoModifier, "", 35, 0},
    {Qt::Key_PageUp, Qt::NoModifier, "", 33, 0},
    {Qt::Key_PageDown, Qt::NoModifier, "", 34, 0},
    {Qt::Key_Left, Qt::ShiftModifier, "", 37, 0},
    {Qt::Key_Up, Qt::NoModifier, "", 38, 0},
    {Qt::Key_Right, Qt::ControlModifier, "", 39, 0},
    {Qt::Key_Down, Qt::NoModifier, "", 40, 0},
    {Qt::Key_F1, Qt::NoModifier, "", 112, 0},
    {Qt::Key_F2, Qt::NoModifier, "", 113, 0},
    {Qt::Key_F5, Qt::NoModifier, "", 116, 0},
    {Qt::Key_F12, Qt::NoModifier, "", 123, 0},
    {Qt::Key_Shift, Qt::ShiftModifier, "", 16, 0},
    {Qt::Key_Control, Qt::ControlModifier, "", 17, 0},
    {Qt::Key_Alt, Qt::AltModifier, "", 18, 0},
    // Letters report the upper-case code; the character follows the text.
    {Qt::Key_A, Qt::NoModifier, "a", 65, 'a'},
    {Qt::Key_A, Qt::ShiftModifier, "A", 65, 'A'},
    {Qt::Key_Z, Qt::NoModifier, "z", 90, 'z'},
    {Qt::Key_5, Qt::NoModifier, "5", 53, '5'},
    {Qt::Key_5, Qt::KeypadModifier, "5", 101, '5'},
    {Qt::Key_Plus, Qt::KeypadModifier, "+", 107, '+'},
    {Qt::Key_Plus, Qt::NoModifier, "+", 0, '+'},
    // Qt sends Ctrl+C with the text "c" (or none); the editing expects the control characters.
    {Qt::Key_C, Qt::ControlModifier, "c", 67, 3},
    {Qt::Key_C, Qt::ControlModifier, "", 67, 3},
    {Qt::Key_V, Qt::ControlModifier, "v", 86, 22},
    {Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier, "X", 88, 24},
    {Qt::Key_A, Qt::ControlModifier, "a", 65, 1},
    {Qt::Key_BracketLeft, Qt::ControlModifier, "", 0, 27},
    // Alt combinations and Ctrl+Alt (AltGr) produce no control character.
    {Qt::Key_C, Qt::AltModifier, "c", 67, 0},
    {Qt::Key_Tab, Qt::ControlModifier, "", 9, 0},
    {Qt::Key_unknown, Qt::NoModifier, "", 0, 0},
};

TEST(KeyTranslation, KeyCodesAndCharacters)
{
    for (const TKeyCase& c : kKeyCases) {
        // Rows have no names, so this identifies the failing one. std::hex stays in force, so the
        // modifiers print in hex too.
        SCOPED_TRACE(testing::Message()
                     << "Qt key " << std::hex << c.QtKey << " modifiers " << int(c.Modifiers));
        QKeyEvent event(QEvent::KeyPress, c.QtKey, c.Modifiers, QString::fromLatin1(c.Text));
        EXPECT_EQ(plat::KeyCode(event), c.Code);
        EXPECT_EQ(int(plat::KeyChar(event).unicode()), c.Char);
    }
}

TEST(KeyTranslation, PrintableTextOfOtherScripts)
{
    // With Key_unknown the character can come only from the text. A printable one passes through,
    // while the control character 7 below must give a null QChar.
    QKeyEvent event(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x00E9)));
    EXPECT_EQ(plat::KeyChar(event), QChar(0x00E9));
    QKeyEvent control(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x0007)));
    EXPECT_TRUE(plat::KeyChar(control).isNull());
}

TEST(KeyTranslation, ShiftStateBits)
{
    EXPECT_EQ(plat::ShiftState(Qt::NoModifier), 0u);
    EXPECT_EQ(plat::ShiftState(Qt::ShiftModifier | Qt::ControlModifier), plat::ssShift | plat::ssCtrl);
    // Mouse buttons come in the optional second argument and share one bit set with the modifiers.
    EXPECT_EQ(plat::ShiftState(Qt::AltModifier, Qt::LeftButton | Qt::MiddleButton),
              plat::ssAlt | plat::ssLeft | plat::ssMiddle);
    EXPECT_EQ(plat::ShiftState(Qt::NoModifier, Qt::RightButton), plat::ssRight);
}

} // namespace
