#pragma once
// The output of the current page beyond printing: a PDF on the desktop opened in the desktop's
// viewer, a word-processor document holding the page as a picture, and a mail with the picture
// attached. Each exports through the export job without a wizard, its progress in the "Please
// Wait ..." window; an export that wrote nothing is reported and nothing is opened or mailed.
#include <QString>

class IMainContext;

enum class TSendMode { Mail = 1, Document = 2 };

class TOutputCommands {
public:
    explicit TOutputCommands(IMainContext& context) : FContext(context) {}

    void ExportPdf();
    void ExportToWordDocument(TSendMode mode);

private:
    IMainContext& FContext;
};

// The title exported files are named after: the project's, "Untitled" for a nameless one.
QString ExportTitle();

// Hands the attachment to the desktop's mail program: xdg-email with the given fields (empty ones
// left out; the sender has no place there). Its exit status (0 success, 1 to 5 its errors), -1 when
// it could not be started.
int SendByMail(const QString& subject, const QString& note, const QString& recipientAddress,
               const QString& recipientName, const QString& senderAddress, const QString& senderName,
               const QString& attachment);
