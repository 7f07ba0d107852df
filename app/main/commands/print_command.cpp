#include "app/main/commands/print_command.h"

#include "app/main/commands/command_services.h"
#include "app/main/main_context.h"
#include "app/services/app_state.h"
#include "app/services/form_support.h"
#include "app/services/outside_world.h"
#include "app/services/small_services.h"
#include "engine/document/dtp_document.h"

#include <QFileInfo>
#include <QPrinter>

namespace cmd {

void PrintProject(IMainContext& context, const std::vector<int>& selectedPages)
{
    IPrinting& printing = *CommandServices().Printing;
    if (printing.Printers().isEmpty()) {
        svc::ShowInformation(
            QStringLiteral("There is no printer installed. Please install a printer first."));
        return;
    }
    TdtpDocument& document = context.Document();
    try {
        QPrinter& printer = document.Printer();
        const std::optional<TPrintChoice> choice = printing.Choose(printer, document.PageCount());
        if (!choice)
            return;
        const QString name = QFileInfo(svc::AppState().CurrentFileName).fileName();
        printer.setDocName(name.isEmpty() ? QStringLiteral("Untitled") : name);
        const svc::TWaitCursor wait;
        switch (choice->Range) {
        case TPrintChoice::TRange::All:
            document.PrintAll();
            break;
        case TPrintChoice::TRange::Pages:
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
