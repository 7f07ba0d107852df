#pragma once
// The line editor of in-place text editing: a text with a caret and a selection, edited by key
// codes and typed characters, with the clipboard. Positions count UTF-16 code units; the editor
// never splits a surrogate pair by itself.
#include "platform/key_translation.h"

#include <QChar>
#include <QString>
#include <cstdint>
#include <functional>

// Key codes the editor and the text shapes understand (those of the key translation).
enum TdtpEditKey : int {
    ekBackspace = plat::kKeyBack,
    ekTab = plat::kKeyTab,
    ekEnter = plat::kKeyReturn,
    ekCancel = plat::kKeyCancel,
    ekEscape = plat::kKeyEscape,
    ekEnd = plat::kKeyEnd,
    ekHome = plat::kKeyHome,
    ekLeft = plat::kKeyLeft,
    ekUp = plat::kKeyUp,
    ekRight = plat::kKeyRight,
    ekDown = plat::kKeyDown,
    ekExecute = plat::kKeyExecute,
    ekDelete = plat::kKeyDelete,
    ekF2 = plat::kKeyF2,
};

// Characters of the clipboard shortcuts.
enum TdtpEditChar : char16_t { ecCopy = 3, ecPaste = 22, ecCut = 24 };

class TdtpLineEdit {
public:
    // Shift in a key's shift state.
    static constexpr unsigned kShift = plat::ssShift;

    using TNotifyEvent = std::function<void(TdtpLineEdit* sender)>;
    // Where a navigation key moves the caret from position.
    using TNavigateEvent = std::function<int(TdtpLineEdit* sender, int position, int key)>;

    const QString& Text() const { return FText; }
    int Caret() const { return FCaret; }
    int SelStart() const { return FSelStart; }
    int SelLength() const { return FSelLength; }
    QString SelText() const { return FText.mid(FSelStart, FSelLength); }

    // A different text puts the caret at its end and clears the selection; fires OnChange always.
    void SetText(const QString& text);
    void SelectAll();
    void KeyDown(int key, unsigned shift);
    void KeyPress(QChar character);
    void KeyUp(int key, unsigned shift) { (void)key, (void)shift; }

    TNotifyEvent OnChange;
    TNavigateEvent OnNavigate;

private:
    void Changed();
    void Normalize();
    void Insert(const QString& text);
    void DeleteSelection();
    int Navigate(int position, int key);

    QString FText;
    int FCaret = 0;
    int FSelStart = 0;
    int FSelLength = 0;
    // The first half of a character typed as a surrogate pair, waiting for the second.
    QChar FPendingHigh;
};
