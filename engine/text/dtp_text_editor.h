#pragma once
// The edit state of a text shape being edited in place: the text as it was, the line editor, the
// caret (blinking) and selection copied from it, the caret's navigation over the shape's character
// positions, and the caret and selection drawn over the document.
#include "engine/text/dtp_line_edit.h"

#include <QString>
#include <memory>

class QPainter;
class QTimer;
class TdtpTextBaseShape;

class TdtpTextEditor {
public:
    static constexpr int kCaretInterval = 400; // ms

    TdtpTextEditor(TdtpTextBaseShape& shape, const QString& savedText);
    ~TdtpTextEditor();
    TdtpTextEditor(const TdtpTextEditor&) = delete;
    TdtpTextEditor& operator=(const TdtpTextEditor&) = delete;

    const QString& SavedText() const { return FSavedText; }
    void SetSavedText(const QString& text) { FSavedText = text; }
    TdtpLineEdit& LineEdit() { return FLineEdit; }
    int CaretIndex() const { return FCaretIndex; }
    int SelStart() const { return FSelStart; }
    int SelLength() const { return FSelLength; }
    bool CaretHidden() const { return FCaretHidden; }
    QTimer& CaretTimer() const { return *FCaretTimer; }

    // Where key moves the caret from position over the shape's character positions.
    int Navigate(int position, int key) const;
    void Paint(QPainter& canvas) const;

private:
    void TakeOver();
    void Blink();

    TdtpTextBaseShape& FShape;
    QString FSavedText;
    std::unique_ptr<QTimer> FCaretTimer;
    bool FCaretHidden = false;
    int FCaretIndex = 0;
    int FSelStart = 0;
    int FSelLength = 0;
    TdtpLineEdit FLineEdit;
};
