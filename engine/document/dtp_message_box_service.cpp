/*
 * Shows the text in an information box and blocks until it is dismissed.
 */
#include "engine/document/dtp_message_box_service.h"

#include <QApplication>
#include <QMessageBox>

void TdtpMessageBoxService::ShowMessage(const QString& text)
{
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(), text);
}
