#pragma once
// Libraries bound at run time (dlopen), and the folder they are looked for in.
#include <QString>
#include <memory>

namespace plat {

// A library loaded by absolute path, so no search path is consulted; unloaded on destruction.
class SharedLibrary {
public:
    // Loads folder/fileName; nullptr when it is missing or cannot be loaded.
    static std::unique_ptr<SharedLibrary> Load(const QString& folder, const QString& fileName);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The address of an exported name, nullptr when the library lacks it.
    void* Symbol(const char* name) const;
    // Binds an entry point of a known type; stays nullptr when the name is missing.
    template <class F> void Bind(F& entry, const char* name) const
    {
        entry = reinterpret_cast<F>(Symbol(name));
    }

private:
    explicit SharedLibrary(void* handle) : FHandle(handle) {}
    void* FHandle;
};

// The folder of the running program: where its run-time libraries lie beside it.
QString ProgramFolder();

} // namespace plat
