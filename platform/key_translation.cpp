/*
 * Translates Qt key events into three separate answers: a numeric key code, the typed character,
 * and a mask of modifiers and mouse buttons. The QKeyEvent overloads only unpack the event and
 * call the overloads on plain values, where the rules live. Nothing is kept between calls.
 */
#include "platform/key_translation.h"

#include <QKeyEvent>
#include <QString>

namespace plat {

int KeyCode(int qtKey, bool keypad)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return kKeyA + (qtKey - Qt::Key_A);
    // Key_5 gives 48 + 5 = 53 from the main block and 96 + 5 = 101 from the keypad.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (keypad ? kKeyNumpad0 : kKey0) + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return kKeyF1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Cancel:
        return kKeyCancel;
    case Qt::Key_Backspace:
        return kKeyBack;
    // Qt reports Shift+Tab as Key_Backtab; both share code 9, so the direction must come from the
    // shift state.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return kKeyTab;
    case Qt::Key_Clear:
        return kKeyClear;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kKeyReturn;
    case Qt::Key_Shift:
        return kKeyShift;
    case Qt::Key_Control:
        return kKeyControl;
    case Qt::Key_Alt:
        return kKeyMenu;
    case Qt::Key_Pause:
        return kKeyPause;
    case Qt::Key_CapsLock:
        return kKeyCapital;
    case Qt::Key_Escape:
        return kKeyEscape;
    case Qt::Key_Space:
        return kKeySpace;
    case Qt::Key_PageUp:
        return kKeyPrior;
    case Qt::Key_PageDown:
        return kKeyNext;
    case Qt::Key_End:
        return kKeyEnd;
    case Qt::Key_Home:
        return kKeyHome;
    case Qt::Key_Left:
        return kKeyLeft;
    case Qt::Key_Up:
        return kKeyUp;
    case Qt::Key_Right:
        return kKeyRight;
    case Qt::Key_Down:
        return kKeyDown;
    case Qt::Key_Select:
        return kKeySelect;
    case Qt::Key_Print:
        return kKeySnapshot;
    case Qt::Key_Execute:
        return kKeyExecute;
    case Qt::Key_Insert:
        return kKeyInsert;
    case Qt::Key_Delete:
        return kKeyDelete;
    case Qt::Key_Help:
        return kKeyHelp;
    // Key_Menu is the context menu key; Alt is the one that returns kKeyMenu.
    case Qt::Key_Menu:
        return kKeyApps;
    case Qt::Key_NumLock:
        return kKeyNumLock;
    case Qt::Key_ScrollLock:
        return kKeyScroll;
    default:
        break;
    }
    // Without the keypad flag these keys end at 0. Layouts differ in the keypad's decimal key, so
    // period and comma both give 110.
    if (keypad) {
        switch (qtKey) {
        case Qt::Key_Asterisk:
            return kKeyMultiply;
        case Qt::Key_Plus:
            return kKeyAdd;
        case Qt::Key_Minus:
            return kKeySubtract;
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return kKeyDecimal;
        case Qt::Key_Slash:
            return kKeyDivide;
        default:
            break;
        }
    }
    return 0;
}

int KeyCode(const QKeyEvent& event)
{
    return KeyCode(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
}

QChar KeyChar(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    // Qt reports Ctrl+letter with the letter's text (or none at all), never the control character.
    if (ctrl && !alt) {
        // Key_C is two past Key_A, so Ctrl+C gives 1 + 2 = 3.
        if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
            return QChar(char16_t(1 + (qtKey - Qt::Key_A)));
        switch (qtKey) {
        case Qt::Key_BracketLeft:
            return QChar(char16_t(27));
        case Qt::Key_Backslash:
            return QChar(char16_t(28));
        case Qt::Key_BracketRight:
            return QChar(char16_t(29));
        default:
            break;
        }
    }
    // Decided before the modifier test below, so Ctrl+Enter still gives 13; Tab gives nothing when
    // Ctrl or Alt is held.
    switch (qtKey) {
    case Qt::Key_Backspace:
        return QChar(char16_t(8));
    case Qt::Key_Tab:
        return alt || ctrl ? QChar() : QChar(char16_t(9));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar(char16_t(13));
    case Qt::Key_Escape:
        return QChar(char16_t(27));
    default:
        break;
    }
    // Other presses with Ctrl or Alt give null even when Qt supplies text. The empty test also
    // keeps at(0) valid.
    if (ctrl || alt || text.isEmpty())
        return {};
    // Only the first UTF-16 unit counts; control characters and surrogate halves are not printable
    // and give null.
    const QChar c = text.at(0);
    return c.isPrint() ? c : QChar();
}

QChar KeyChar(const QKeyEvent& event)
{
    return KeyChar(event.key(), event.modifiers(), event.text());
}

// The bits add up: Ctrl+Shift with the left button is 4 + 1 + 8 = 13. ssDouble is not set here.
unsigned ShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    unsigned shift = 0;
    if (modifiers.testFlag(Qt::ShiftModifier))
        shift |= ssShift;
    if (modifiers.testFlag(Qt::AltModifier))
        shift |= ssAlt;
    if (modifiers.testFlag(Qt::ControlModifier))
        shift |= ssCtrl;
    if (buttons.testFlag(Qt::LeftButton))
        shift |= ssLeft;
    if (buttons.testFlag(Qt::RightButton))
        shift |= ssRight;
    if (buttons.testFlag(Qt::MiddleButton))
        shift |= ssMiddle;
    return shift;
}

} // namespace plat
