#pragma once
// Key codes, characters and shift states the editing code works with, translated from Qt's events.
// Key codes are the classic virtual-key numbers (Esc 27, Delete 46, F2 113, ...); characters are the
// ones a key press produces, Ctrl with a letter giving the control character (Ctrl+C is 3).
#include <QChar>
#include <Qt>

class QKeyEvent;

namespace plat {

enum : int {
    kKeyCancel = 3,
    kKeyBack = 8,
    kKeyTab = 9,
    kKeyClear = 12,
    kKeyReturn = 13,
    kKeyShift = 16,
    kKeyControl = 17,
    kKeyMenu = 18,
    kKeyPause = 19,
    kKeyCapital = 20,
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyPrior = 33,
    kKeyNext = 34,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
    kKeySelect = 41,
    kKeyPrint = 42,
    kKeyExecute = 43,
    kKeySnapshot = 44,
    kKeyInsert = 45,
    kKeyDelete = 46,
    kKeyHelp = 47,
    kKey0 = 48, // '0'..'9' are 48..57
    kKeyA = 65, // 'A'..'Z' are 65..90
    kKeyApps = 93,
    kKeyNumpad0 = 96, // numpad digits 96..105
    kKeyMultiply = 106,
    kKeyAdd = 107,
    kKeySubtract = 109,
    kKeyDecimal = 110,
    kKeyDivide = 111,
    kKeyF1 = 112, // F1..F24 are 112..135
    kKeyF2 = 113,
    kKeyF5 = 116,
    kKeyNumLock = 144,
    kKeyScroll = 145,
};

// Shift-state bits of key and mouse notifications.
enum : unsigned {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64,
};

// The virtual-key code of a Qt key (0 when it has none). Keypad digits keep their own codes when
// keypad is set.
int KeyCode(int qtKey, bool keypad = false);
int KeyCode(const QKeyEvent& event);
// The character a key press produces: Ctrl with a letter gives 1..26, Ctrl+[ \ ] give 27..29;
// Backspace 8, Tab 9, Enter 13, Esc 27; otherwise the event's first printable character. A null
// character when the press produces none (arrows, function keys, Alt combinations, ...).
QChar KeyChar(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);
QChar KeyChar(const QKeyEvent& event);
// Shift-state bits of modifiers and held mouse buttons.
unsigned ShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

} // namespace plat
