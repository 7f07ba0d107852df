#pragma once
// Scripted stand-ins for the desktop services: forms run without a modal loop through a script that
// clicks on them, and programs and opened files are recorded.
#include "app/services/desktop_services.h"

#include <QDialog>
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

// Installs the doubles for the life of the object.
class TDesktopDoubles {
public:
    TDesktopDoubles() { svc::InstallDesktopServices({Dialogs, Processes, Opener}); }
    ~TDesktopDoubles() { svc::InstallDesktopServices(svc::RealDesktopServices()); }
    TDesktopDoubles(const TDesktopDoubles&) = delete;
    TDesktopDoubles& operator=(const TDesktopDoubles&) = delete;

    std::shared_ptr<TScriptedDialogs> Dialogs = std::make_shared<TScriptedDialogs>();
    std::shared_ptr<TRecordingProcesses> Processes = std::make_shared<TRecordingProcesses>();
    std::shared_ptr<TRecordingOpener> Opener = std::make_shared<TRecordingOpener>();
};

} // namespace apptest
