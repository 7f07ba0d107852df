#pragma once
// The desktop around the program beyond messages and choosers: other programs and local files
// handed to their default applications. Each is a small interface; the
// program runs on the real implementations, tests install scripted ones.
#include <QString>
#include <QStringList>
#include <memory>

namespace svc {

class IProcessStarter {
public:
    virtual ~IProcessStarter() = default;
    // The program's path found in PATH (never the current folder), or empty.
    virtual QString FindProgram(const QString& program) = 0;
    // Starts the program detached; false when it could not start.
    virtual bool StartDetached(const QString& program, const QStringList& arguments) = 0;
    // Runs the program to its end with its output captured: its exit status, -1 when it could not
    // be started or did not end normally.
    virtual int Run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) = 0;
};

class IFileOpener {
public:
    virtual ~IFileOpener() = default;
    // Opens a local file with the desktop's default application; false when nothing opened it.
    virtual bool OpenFile(const QString& path) = 0;
};

struct TDesktopServices {
    std::shared_ptr<IProcessStarter> Processes;
    std::shared_ptr<IFileOpener> Opener;
};

// The installed services; the real ones until something else is installed.
TDesktopServices& DesktopServices();
void InstallDesktopServices(TDesktopServices services);
TDesktopServices RealDesktopServices();

} // namespace svc
