#pragma once
// What the main window's commands need of the world outside: modal dialogs of the routine layer, the
// one-line input box, the printers and the print dialog, and starting another program. The program
// runs on the real ones; tests install scripted ones and never block on a modal window.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QDialog;
class QPrinter;

namespace cmd {

class IDialogRunner {
public:
    virtual ~IDialogRunner() = default;
    // Runs a prepared dialog modally; svc::mrOk when accepted, svc::mrCancel otherwise.
    virtual int Run(QDialog& dialog) = 0;
};

class IInputBox {
public:
    virtual ~IInputBox() = default;
    // The text as entered, nothing when cancelled.
    virtual std::optional<QString> Ask(const QString& title, const QString& prompt, const QString& value) = 0;
};

// What the print dialog returns.
struct TPrintChoice {
    enum class TRange { All, Pages, Selection };
    TRange Range = TRange::All;
    int From = 1;
    int To = 1;
};

class IPrinting {
public:
    virtual ~IPrinting() = default;
    // The installed printers' names.
    virtual QStringList Printers() = 0;
    // The print dialog on printer, offering pages 1 to pageCount and the selection, with note above
    // its choices when there is one; nothing when cancelled. A printer set to PDF output opens on
    // printing to that file.
    virtual std::optional<TPrintChoice> Choose(QPrinter& printer, int pageCount, const QString& note) = 0;
};

class IProcessStarter {
public:
    virtual ~IProcessStarter() = default;
    // Starts program (a bare name is looked up in PATH, never in the current folder) with arguments;
    // false when it could not be found or started.
    virtual bool Start(const QString& program, const QStringList& arguments) = 0;
};

struct TCommandServices {
    std::shared_ptr<IDialogRunner> Dialogs;
    std::shared_ptr<IInputBox> Input;
    std::shared_ptr<IPrinting> Printing;
    std::shared_ptr<IProcessStarter> Processes;
};

// The installed services; the real ones until something else is installed.
TCommandServices& CommandServices();
void InstallCommandServices(TCommandServices services);
TCommandServices RealCommandServices();

// Shorthand: runs the dialog through the installed runner.
int RunDialog(QDialog& dialog);

} // namespace cmd
