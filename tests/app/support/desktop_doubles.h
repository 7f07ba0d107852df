/*
 * Lets tests run code that starts programs or opens files without touching the desktop. A test
 * lists the programs that exist and their output, runs the code, then reads the recorded calls.
 * The installing object shares both doubles with the service layer and puts the real services back
 * when it is destroyed.
 */
#pragma once
// Scripted stand-ins for the desktop services: programs and opened files are recorded.
#include "app/services/desktop_services.h"

#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace apptest {

class TRecordingProcesses : public svc::IProcessStarter {
public:
    QString FindProgram(const QString& program) override
    {
        return Installed.contains(program) ? "/usr/bin/" + program : QString();
    }
    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        // Recorded before the check, so attempts to start a program that is not installed appear
        // too.
        Started.push_back({program, arguments});
        return Installed.contains(program);
    }
    int Run(const QString& program, const QStringList& arguments, QByteArray* output) override
    {
        Runs.push_back({program, arguments});
        // The output is set even when the run fails with -1; a program without an entry gives an
        // empty array.
        if (output)
            *output = Output.value(program);
        return Installed.contains(program) ? ExitStatus : -1;
    }
    // Names are compared exactly as passed: with "lp" listed, FindProgram returns "/usr/bin/lp",
    // but starting that full path fails unless it is listed as well.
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
    TDesktopDoubles() { svc::InstallDesktopServices({Processes, Opener}); }
    ~TDesktopDoubles() { svc::InstallDesktopServices(svc::RealDesktopServices()); }
    TDesktopDoubles(const TDesktopDoubles&) = delete;
    TDesktopDoubles& operator=(const TDesktopDoubles&) = delete;

    std::shared_ptr<TRecordingProcesses> Processes = std::make_shared<TRecordingProcesses>();
    std::shared_ptr<TRecordingOpener> Opener = std::make_shared<TRecordingOpener>();
};

} // namespace apptest
