#pragma once
// Scripted stand-ins for the desktop services: forms run without a modal loop through a script that
// clicks on them, programs and opened files are recorded, and the printer dialog answers as told.
#include "app/services/desktop_services.h"

#include <QDialog>
#include <QPrinter>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace apptest {

// Shows the form, runs the script on it (which closes it by its own buttons) and returns its result;
// a form the script left open counts as rejected.
class TScriptedDialogs : public svc::IDialogRunner {
public:
    int Run(QDialog& dialog) override
    {
        Ran << dialog.metaObject()->className();
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        if (Script) {
            // A form may run another: each script runs once.
            auto script = std::exchange(Script, nullptr);
            script(dialog);
        }
        if (dialog.isVisible())
            dialog.reject();
        return dialog.result();
    }
    std::function<void(QDialog&)> Script;
    QStringList Ran;
};

class TRecordingProcesses : public svc::IProcessStarter {
public:
    QString FindProgram(const QString& program) override
    {
        return Installed.contains(program) ? "/usr/bin/" + program : QString();
    }
    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        Started.push_back({program, arguments});
        return Installed.contains(program);
    }
    int Run(const QString& program, const QStringList& arguments, QByteArray* output) override
    {
        Runs.push_back({program, arguments});
        if (output)
            *output = Output.value(program);
        return Installed.contains(program) ? ExitStatus : -1;
    }
    QSet<QString> Installed;
    QHash<QString, QByteArray> Output;
    int ExitStatus = 0;
    std::vector<std::pair<QString, QStringList>> Started;
    std::vector<std::pair<QString, QStringList>> Runs;
};

class TRecordingOpener : public svc::IFileOpener {
public:
    bool OpenFile(const QString& path) override
    {
        Opened << path;
        return Succeeds;
    }
    QStringList Opened;
    bool Succeeds = true;
};

// The print dialog's answer; the printer writes a PDF to OutputFile.
class TScriptedPrinting : public svc::IPrintService {
public:
    QStringList Printers() override { return Names; }
    bool ChoosePages(QPrinter& printer, int minPage, int maxPage, bool selectionAllowed,
                     svc::TPrintChoice& choice) override
    {
        Asked = true;
        MinPage = minPage;
        MaxPage = maxPage;
        SelectionAllowed = selectionAllowed;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(OutputFile);
        choice = Choice;
        JobTitle = [&printer] { return printer.docName(); };
        return Accept;
    }
    QStringList Names{"Office"};
    svc::TPrintChoice Choice;
    bool Accept = true;
    QString OutputFile;
    bool Asked = false;
    int MinPage = 0, MaxPage = 0;
    bool SelectionAllowed = false;
    std::function<QString()> JobTitle;
};

// Installs the doubles for the life of the object.
class TDesktopDoubles {
public:
    TDesktopDoubles() { svc::InstallDesktopServices({Dialogs, Processes, Opener, Printing}); }
    ~TDesktopDoubles() { svc::InstallDesktopServices(svc::RealDesktopServices()); }
    TDesktopDoubles(const TDesktopDoubles&) = delete;
    TDesktopDoubles& operator=(const TDesktopDoubles&) = delete;

    std::shared_ptr<TScriptedDialogs> Dialogs = std::make_shared<TScriptedDialogs>();
    std::shared_ptr<TRecordingProcesses> Processes = std::make_shared<TRecordingProcesses>();
    std::shared_ptr<TRecordingOpener> Opener = std::make_shared<TRecordingOpener>();
    std::shared_ptr<TScriptedPrinting> Printing = std::make_shared<TScriptedPrinting>();
};

} // namespace apptest
