#pragma once
// A run-time library of the process: bound once at start-up, then shared by every decode. Holders
// keep what they were given even if a later start-up step loads it after all.
#include <QString>
#include <memory>
#include <mutex>

namespace raster {

// Library: constructed from a folder, with Loaded().
template <class Library> class ProcessLibrary {
public:
    // Unless it is loaded already, loads it from folder.
    void Load(const QString& folder)
    {
        const std::lock_guard lock(FLock);
        if (!FLibrary->Loaded())
            FLibrary = std::make_shared<const Library>(folder);
    }
    std::shared_ptr<const Library> Get() const
    {
        const std::lock_guard lock(FLock);
        return FLibrary;
    }

private:
    mutable std::mutex FLock;
    std::shared_ptr<const Library> FLibrary = std::make_shared<const Library>(QString());
};

// The one instance of the process for each kind of library.
template <class Library> ProcessLibrary<Library>& ProcessLibraryOf()
{
    static ProcessLibrary<Library> library;
    return library;
}

} // namespace raster
