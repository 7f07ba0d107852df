#pragma once
// The engine's start-up and shut-down: the class registries filled in their order and the resource
// cache thread running for the object's lifetime. main() creates one first, every app test program
// one per process (a second cache raises).
#include <memory>

class TdtpResourceThread;

namespace svc {

class TEngineStartup {
public:
    TEngineStartup();
    ~TEngineStartup();
    TEngineStartup(const TEngineStartup&) = delete;
    TEngineStartup& operator=(const TEngineStartup&) = delete;

    TdtpResourceThread& ResourceThread() { return *FResourceThread; }

private:
    std::unique_ptr<TdtpResourceThread> FResourceThread;
};

} // namespace svc
