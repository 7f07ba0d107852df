/*
 * Prints the document after asking what to print: it prepares the document's printer, lets the
 * user choose through the printing service, and turns the choice into one of three print calls. A
 * standard exception from these steps ends in a message box, so callers get no sign of failure.
 */
#include "app/main/commands/print_command.h"

#include "app/main/commands/command_services.h"
#include "app/main/main_context.h"
#include "app/services/app_state.h"
#include "app/services/form_support.h"
#include "app/services/outside_world.h"
#include "app/services/small_services.h"
#include "engine/document/dtp_document.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QStandardPaths>

namespace cmd {

void PrintProject(IMainContext& context, const std::vector<int>& selectedPages)
{
    IPrinting& printing = *CommandServices().Printing;
    TdtpDocument& document = context.Document();
    try {
        QPrinter& printer = document.Printer();
        // An empty CurrentFileName leaves no file name to use, so the print job and the PDF are
        // called Untitled.
        const QFileInfo project(svc::AppState().CurrentFileName);
        const QString name = project.fileName().isEmpty() ? QStringLiteral("Untitled") : project.fileName();
        QString note;
        if (printing.Printers().isEmpty()) {
            // Every system can print to a PDF file: offered in place of a printer, beside the project
            // or in the documents folder (the home folder while there is none).
            note = QStringLiteral("There is no printer installed. Please install a printer first.");
            QString folder = project.fileName().isEmpty()
                                 ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                 : project.absolutePath();
            if (!QFileInfo(folder).isDir())
                folder = QDir::homePath();
            printer.setOutputFormat(QPrinter::PdfFormat);
            // completeBaseName drops only the last suffix: Plan.v2.ywq becomes Plan.v2.pdf.
            printer.setOutputFileName(QDir(folder).filePath(QFileInfo(name).completeBaseName() + ".pdf"));
        }
        const std::optional<TPrintChoice> choice = printing.Choose(printer, document.PageCount(), note);
        if (!choice)
            return;
        printer.setDocName(name);
        // Created after the dialog has closed, and destroyed on leaving the try block, before the
        // catch shows its message.
        const svc::TWaitCursor wait;
        switch (choice->Range) {
        case TPrintChoice::TRange::All:
            document.PrintAll();
            break;
        case TPrintChoice::TRange::Pages:
            // The choice counts pages from 1, while PrintRange takes a zero-based start and a
            // count: pages 3 to 5 become start 2, count 3.
            document.PrintRange(choice->From - 1, choice->To - choice->From + 1);
            break;
        case TPrintChoice::TRange::Selection:
            if (!selectedPages.empty())
                document.PrintPages(selectedPages);
            break;
        }
    } catch (const std::exception& e) {
        svc::MessageBox(svc::TMsgKind::Error, QString::fromUtf8(e.what()));
    }
}

} // namespace cmd
