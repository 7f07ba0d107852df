#pragma once
// The small modal window in which editing a text shape starts, and the popup service that opens it.
#include "engine/text/dtp_text_popup.h"

#include <QDialog>

class QLineEdit;

class TpopupEditText : public QDialog {
public:
    explicit TpopupEditText(QWidget* parent = nullptr);

    // The text put into the edit box when the window is shown.
    void SetText(const QString& text) { FText = text; }
    // What the edit box holds.
    QString EditedText() const;
    QLineEdit* txtTextEdit() const { return FTextEdit; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString FText;
    QLineEdit* FTextEdit;
};

// Opens TpopupEditText modally over parent.
class TdtpTextPopupDialog : public IdtpTextPopup {
public:
    explicit TdtpTextPopupDialog(QWidget* parent) : FParent(parent) {}
    QString Execute(const QString& text) override;

private:
    QWidget* FParent;
};
