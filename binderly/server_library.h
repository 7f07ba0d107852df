#pragma once
// Loading a COM-style server library and running one of its self-registration entry points.
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace binderly {

// The entry points DllRegisterServer and DllUnregisterServer: no arguments, a 32-bit result.
using ServerEntry = int32_t (*)();

// A library loaded with dlopen, unloaded when the last owner lets go unless it was pinned.
class ServerLibrary {
public:
    // Loads the library at path (made absolute, so no search path is consulted); nullptr when it cannot.
    static std::shared_ptr<ServerLibrary> Load(const QString& path);
    ~ServerLibrary();
    ServerLibrary(const ServerLibrary&) = delete;
    ServerLibrary& operator=(const ServerLibrary&) = delete;

    ServerEntry Find(const char* name) const;
    // Keeps the library loaded for the rest of the process: code in it may still run.
    void Pin() { FPinned = true; }

private:
    explicit ServerLibrary(void* handle) : FHandle(handle) {}
    void* FHandle;
    std::atomic<bool> FPinned{false};
};

enum class EntryRun {
    Finished, // the entry point returned within the time allowed
    TimedOut, // still running: its thread is left alone and its library pinned
    NoThread  // no thread could be started
};

// Runs entry on a worker thread and waits at most timeout for it. The worker shares the ownership of
// the library, so nothing it uses goes away under it.
EntryRun RunEntryPoint(const std::shared_ptr<ServerLibrary>& library, ServerEntry entry,
                       std::chrono::milliseconds timeout);

} // namespace binderly
