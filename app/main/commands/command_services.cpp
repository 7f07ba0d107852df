/*
 * Supplies the working dialogs, input box, printing and program start that the commands reach
 * through interfaces, and holds the one set in use. Callers go through CommandServices(), which
 * hands out a reference to a single shared bundle; installing another bundle overwrites it in
 * place. RunDialog dereferences the runner without a null test, so an installed bundle needs its
 * Dialogs member filled before a dialog is run.
 */
#include "app/main/commands/command_services.h"

#include "app/services/form_support.h"
#include "app/services/outside_world.h"

#include <QBoxLayout>
#include <QDialog>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

namespace cmd {
namespace {

class TRealDialogs : public IDialogRunner {
public:
    int Run(QDialog& dialog) override { return svc::ExecModal(dialog); }
};

class TRealInput : public IInputBox {
public:
    std::optional<QString> Ask(const QString& title, const QString& prompt, const QString& value) override
    {
        QInputDialog dialog(svc::DialogParent());
        dialog.setWindowTitle(title);
        dialog.setLabelText(prompt);
        dialog.setTextValue(value);
        // Of a fixed size: the window manager then adds no resize strip under the buttons. The size
        // hint lays the dialog out; its layout otherwise lets the width grow.
        dialog.sizeHint();
        // The line edit and the layout are looked up only after sizeHint() above, because
        // QInputDialog builds its widgets lazily.
        if (auto* edit = dialog.findChild<QLineEdit*>())
            edit->setMinimumWidth(260); // room for a name, which no longer widens the dialog
        if (QLayout* layout = dialog.layout())
            layout->setSizeConstraint(QLayout::SetFixedSize);
        // Cancelling gives no value, while accepting an empty field gives an empty string, so
        // callers can tell the two apart.
        if (svc::ExecModal(dialog) != svc::mrOk)
            return std::nullopt;
        return dialog.textValue();
    }
};

class TRealPrinting : public IPrinting {
public:
    QStringList Printers() override { return QPrinterInfo::availablePrinterNames(); }
    std::optional<TPrintChoice> Choose(QPrinter& printer, int pageCount, const QString& note) override
    {
        QPrintDialog dialog(&printer, svc::DialogParent());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
        dialog.setMinMax(1, pageCount);
        dialog.setFromTo(1, pageCount);
        // The note goes in as the first row when the dialog has a box layout. With any other
        // layout it is appended to the window title, so the user still sees it.
        if (!note.isEmpty()) {
            auto* label = new QLabel(note, &dialog);
            label->setObjectName(QStringLiteral("lblPrintNote"));
            label->setWordWrap(true);
            if (auto* box = qobject_cast<QBoxLayout*>(dialog.layout()))
                box->insertWidget(0, label);
            else
                dialog.setWindowTitle(dialog.windowTitle() + QStringLiteral(" - ") + note);
        }
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // Starts as All with From and To at 1. The page numbers are filled in only for a page
        // range: printing all of 12 pages still returns 1 and 1, so callers must look at Range
        // first.
        TPrintChoice choice;
        switch (dialog.printRange()) {
        case QAbstractPrintDialog::PageRange:
            choice.Range = TPrintChoice::TRange::Pages;
            choice.From = dialog.fromPage();
            choice.To = dialog.toPage();
            break;
        case QAbstractPrintDialog::Selection:
            choice.Range = TPrintChoice::TRange::Selection;
            break;
        default:
            break;
        }
        return choice;
    }
};

class TRealProcesses : public IProcessStarter {
public:
    bool Start(const QString& program, const QStringList& arguments) override
    {
        // Only PATH's absolute folders: a program of that name in the current folder is never started.
        QStringList folders;
        // With PATH "/usr/bin::bin:/opt/x" only /usr/bin and /opt/x remain: the empty entry is
        // skipped by the split and the relative "bin" by the test.
        for (const QString& folder : qEnvironmentVariable("PATH").split(':', Qt::SkipEmptyParts))
            if (QDir::isAbsolutePath(folder))
                folders << folder;
        // findExecutable() searches PATH itself when given an empty list, which would bring the
        // dropped folders back, so an empty list must not reach it.
        const QString path = folders.isEmpty() ? QString() : QStandardPaths::findExecutable(program, folders);
        if (path.isEmpty())
            return false;
        // The started program runs on independently; true means that it started, not that it
        // finished or succeeded.
        return QProcess::startDetached(path, arguments);
    }
};

TCommandServices& Installed()
{
    // Built on the first call, so the bundle exists however early another part asks for it.
    static TCommandServices services = RealCommandServices();
    return services;
}

} // namespace

TCommandServices RealCommandServices()
{
    return {std::make_shared<TRealDialogs>(), std::make_shared<TRealInput>(),
            std::make_shared<TRealPrinting>(), std::make_shared<TRealProcesses>()};
}

TCommandServices& CommandServices()
{
    return Installed();
}

void InstallCommandServices(TCommandServices services)
{
    Installed() = std::move(services);
}

int RunDialog(QDialog& dialog)
{
    return CommandServices().Dialogs->Run(dialog);
}

} // namespace cmd
