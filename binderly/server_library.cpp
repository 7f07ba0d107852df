/*
 * Loads a shared library and runs one of its functions on a worker thread, so that a call that
 * hangs holds its caller only until the timeout.
 */
#include "binderly/server_library.h"

#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <future>
#include <system_error>
#include <thread>

namespace binderly {

std::shared_ptr<ServerLibrary> ServerLibrary::Load(const QString& path)
{
    const QByteArray file = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    // RTLD_NOW makes an unresolved symbol fail the load here, not midway through an entry point.
    void* handle = dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    return std::shared_ptr<ServerLibrary>(new ServerLibrary(handle));
}

ServerLibrary::~ServerLibrary()
{
    if (!FPinned)
        dlclose(FHandle);
}

ServerEntry ServerLibrary::Find(const char* name) const
{
    return reinterpret_cast<ServerEntry>(dlsym(FHandle, name));
}

EntryRun RunEntryPoint(const std::shared_ptr<ServerLibrary>& library, ServerEntry entry,
                       std::chrono::milliseconds timeout)
{
    // Shared with the worker, which may still set the promise after a timeout has ended this call.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread worker;
    try {
        worker = std::thread([library, entry, done] {
            try {
                entry();
            } catch (...) {
                // A library's own exception must not end the program.
            }
            done->set_value();
        });
    } catch (const std::system_error&) {
        return EntryRun::NoThread;
    }
    if (finished.wait_for(timeout) == std::future_status::ready) {
        worker.join();
        return EntryRun::Finished;
    }
    // Pinned while the caller's reference is still held, so the destructor sees the flag even if
    // the worker drops the last one.
    library->Pin();
    worker.detach();
    return EntryRun::TimedOut;
}

} // namespace binderly
