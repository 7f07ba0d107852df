/*
 * Lets the user edit one line of text in a modal window and returns the result. Execute stores the
 * text before exec, showEvent copies it into the edit box, and Execute reads the box once the
 * window has closed.
 */
#include "engine/document/dtp_popup_edit_text.h"

#include <QLineEdit>
#include <limits>

TpopupEditText::TpopupEditText(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      FTextEdit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("popupEditText"));
    setWindowTitle(QStringLiteral("Text Edit "));
    setFixedSize(395, 47);
    FTextEdit->setObjectName(QStringLiteral("txtTextEdit"));
    FTextEdit->setGeometry(0, 0, 393, 47);
    // Long texts are edited whole.
    FTextEdit->setMaxLength(std::numeric_limits<int>::max());
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(32);
    font.setBold(true);
    FTextEdit->setFont(font);
}

QString TpopupEditText::EditedText() const
{
    return FTextEdit->text();
}

void TpopupEditText::showEvent(QShowEvent* event)
{
    // Once per showing: coming back to the window keeps what was typed.
    FTextEdit->setText(FText);
    QDialog::showEvent(event);
}

QString TdtpTextPopupDialog::Execute(const QString& text)
{
    TpopupEditText popup(FParent);
    // Window modality blocks the parent's window, so without a parent the whole application is
    // blocked instead.
    popup.setWindowModality(FParent ? Qt::WindowModal : Qt::ApplicationModal);
    popup.SetText(text);
    popup.exec();
    // The result of exec is not consulted: the box's text is returned however the window was
    // closed.
    return popup.EditedText();
}
