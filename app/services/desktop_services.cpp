/*
 * Starts other programs and opens local files behind two interfaces that can be exchanged at run
 * time. Callers reach them through DesktopServices, which returns a reference to one shared pair,
 * filled with the real implementations on first use. InstallDesktopServices overwrites that pair
 * in place, so references fetched earlier see the new services too.
 */
#include "app/services/desktop_services.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace svc {

namespace {

class TProcessStarter : public IProcessStarter {
public:
    QString FindProgram(const QString& program) override { return QStandardPaths::findExecutable(program); }
    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        // The full path is resolved first, so a program that is not found gives false without any
        // start being tried.
        const QString path = FindProgram(program);
        return !path.isEmpty() && QProcess::startDetached(path, arguments);
    }
    int Run(const QString& program, const QStringList& arguments, QByteArray* output) override
    {
        const QString path = FindProgram(program);
        if (path.isEmpty())
            return -1;
        QProcess process;
        // The mode applies from the next start, so it is set beforehand. The captured output then
        // holds standard error as well.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(path, arguments);
        if (!process.waitForStarted())
            return -1;
        // The mail client may keep its helper waiting for the user: no time limit.
        process.waitForFinished(-1);
        if (output)
            *output = process.readAll();
        // A crash gives -1 although output has already been filled. When the program never
        // started, output is left untouched.
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

class TFileOpener : public IFileOpener {
public:
    bool OpenFile(const QString& path) override
    {
        return QFileInfo(path).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
};

TDesktopServices& Installed()
{
    // Built at the first call, so the order in which static objects are initialised does not
    // matter.
    static TDesktopServices services = RealDesktopServices();
    return services;
}

} // namespace

TDesktopServices& DesktopServices()
{
    return Installed();
}

void InstallDesktopServices(TDesktopServices services)
{
    Installed() = std::move(services);
}

TDesktopServices RealDesktopServices()
{
    return {std::make_shared<TProcessStarter>(), std::make_shared<TFileOpener>()};
}

} // namespace svc
