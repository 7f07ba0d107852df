/*
 * Edits a text with a caret and a selection in response to key codes and typed characters. KeyDown
 * handles deletion, Enter and caret movement; KeyPress handles insertion, the clipboard characters
 * and surrogate pairs. Both clamp the positions before they touch the text and again afterwards,
 * then fire OnChange. The selection is kept as a start and a length, and typing or pasting over it
 * replaces it.
 */
#include "engine/text/dtp_line_edit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <utility>

namespace {

// Length of the character ending at position (2 for a surrogate pair).
int CharBefore(const QString& text, int position)
{
    if (position >= 2 && text[position - 1].isLowSurrogate() && text[position - 2].isHighSurrogate())
        return 2;
    return 1;
}

// Length of the character starting at position.
int CharAfter(const QString& text, int position)
{
    if (position + 1 < text.size() && text[position].isHighSurrogate() && text[position + 1].isLowSurrogate())
        return 2;
    return 1;
}

QClipboard* Clipboard()
{
    // QGuiApplication::clipboard needs a GUI application object, so without one the shortcuts find
    // null and do nothing.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

} // namespace

void TdtpLineEdit::Changed()
{
    if (OnChange)
        OnChange(this);
}

// The start is clamped before the length, whose upper bound depends on it. In a text of 5 units,
// start 7 and length 3 become 5 and 0.
void TdtpLineEdit::Normalize()
{
    const int length = int(FText.size());
    FCaret = std::clamp(FCaret, 0, length);
    FSelStart = std::clamp(FSelStart, 0, length);
    FSelLength = std::clamp(FSelLength, 0, length - FSelStart);
}

void TdtpLineEdit::SetText(const QString& text)
{
    // Setting the same text again leaves the caret and selection where they are.
    if (text != FText) {
        FText = text;
        FCaret = int(FText.size());
        FSelStart = 0;
        FSelLength = 0;
    }
    Changed();
}

void TdtpLineEdit::SelectAll()
{
    FCaret = int(FText.size());
    FSelStart = 0;
    FSelLength = int(FText.size());
    Changed();
}

// Expects positions already clamped by Normalize.
void TdtpLineEdit::DeleteSelection()
{
    FText.remove(FSelStart, FSelLength);
    FCaret = FSelStart;
    FSelLength = 0;
}

void TdtpLineEdit::Insert(const QString& text)
{
    if (FSelLength > 0)
        DeleteSelection();
    FText.insert(FCaret, text);
    FCaret += int(text.size());
}

int TdtpLineEdit::Navigate(int position, int key)
{
    // A handler replaces the default movement entirely. Without one, Up acts as Left and Down as
    // Right, because no line layout is known here.
    if (OnNavigate)
        return OnNavigate(this, position, key);
    switch (key) {
    case ekEnd:
        return int(FText.size());
    case ekHome:
        return 0;
    case ekLeft:
    case ekUp:
        return position > 0 ? position - CharBefore(FText, position) : position - 1;
    default:
        return position < FText.size() ? position + CharAfter(FText, position) : position + 1;
    }
}

void TdtpLineEdit::KeyDown(int key, unsigned shift)
{
    Normalize();
    switch (key) {
    case ekBackspace:
    case ekDelete:
        if (FSelLength >= 1) {
            DeleteSelection();
        } else if (key == ekBackspace) {
            if (FCaret > 0) {
                const int n = CharBefore(FText, FCaret);
                // The caret moves back first, so it marks where the removed character began.
                FCaret -= n;
                FText.remove(FCaret, n);
            }
        } else if (FCaret < FText.size()) {
            FText.remove(FCaret, CharAfter(FText, FCaret));
        }
        break;
    case ekEnter:
        Insert(QStringLiteral("\r\n"));
        break;
    case ekEnd:
    case ekHome:
    case ekLeft:
    case ekUp:
    case ekRight:
    case ekDown: {
        const int target = Navigate(FCaret, key);
        if (shift & kShift) {
            // An empty selection may have a stale start, so it is anchored at the caret before it
            // grows.
            if (FSelLength == 0)
                FSelStart = FCaret;
            const int delta = target - FCaret;
            // The end of the selection where the caret stands moves and the other stays. From
            // caret 5 with nothing selected, Shift+Left gives start 4, length 1, caret 4;
            // Shift+Right then returns to start 5, length 0.
            if (FSelStart == FCaret) {
                FSelStart += delta;
                FSelLength -= delta;
            } else if (FSelStart + FSelLength == FCaret) {
                FSelLength += delta;
            }
            FCaret += delta;
        } else {
            FSelLength = 0;
            FCaret = target;
        }
        // The moving end has passed the fixed one. With 3..5 selected and the caret at 5,
        // Shift+Home gives length -3, which becomes start 0, length 3.
        if (FSelLength < 0) {
            FSelStart += FSelLength;
            FSelLength = -FSelLength;
        }
        break;
    }
    default:
        // Unhandled keys leave without a change event.
        return;
    }
    Normalize();
    Changed();
}

void TdtpLineEdit::KeyPress(QChar character)
{
    Normalize();
    const char16_t code = character.unicode();
    if (character.isHighSurrogate()) {
        // The character is whole only with its second half.
        FPendingHigh = character;
        return;
    }
    if (character.isLowSurrogate()) {
        // Taking the first half also clears it, so it can be used only once; a second half
        // arriving alone is dropped.
        const QChar high = std::exchange(FPendingHigh, QChar());
        if (high.isNull())
            return;
        const QChar pair[2] = {high, character};
        Insert(QString(pair, 2));
    } else {
        // Any other character discards a first half still waiting.
        FPendingHigh = QChar();
        QClipboard* clipboard = Clipboard();
        if (code == ecCopy) {
            if (clipboard)
                clipboard->setText(SelText());
        } else if (code == ecPaste) {
            if (clipboard)
                Insert(clipboard->text());
        } else if (code == ecCut) {
            if (clipboard)
                clipboard->setText(SelText());
            // Without a selection the caret stays (the selection start may be an old one).
            if (FSelLength > 0)
                DeleteSelection();
        } else if (code >= 32) {
            // Other control codes insert nothing. The 13 of Enter must not, since KeyDown has its
            // own line break for that key.
            Insert(QString(character));
        }
    }
    Normalize();
    Changed();
}
