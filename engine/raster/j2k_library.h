#pragma once
// The JPEG 2000 plug-in, loaded by file name from the program's folder at start-up.
#include "platform/shared_library.h"
#include "plugins/jp2/jp2_container.h"

#include <QString>
#include <memory>

class TJ2KLibrary {
public:
    // The plug-in's file name beside the program.
    static QString FileName() { return QStringLiteral("JasPerLib.so"); }

    // Loads folder/FileName(); nothing is bound when it is not there.
    explicit TJ2KLibrary(const QString& folder);
    TJ2KLibrary(const TJ2KLibrary&) = delete;
    TJ2KLibrary& operator=(const TJ2KLibrary&) = delete;

    bool Loaded() const { return FLibrary != nullptr; }
    bool CanRead() const { return LibLoadImage && LibFreeImage; }
    bool CanWrite() const { return LibSaveImage != nullptr; }

    TLibLoadImage LibLoadImage = nullptr;
    TLibSaveImage LibSaveImage = nullptr;
    TLibFreeImage LibFreeImage = nullptr;

private:
    std::unique_ptr<plat::SharedLibrary> FLibrary;
};

// Unless the process-wide plug-in is loaded already, loads it from folder. Called at start-up,
// before the JPEG 2000 format registers.
void LoadJ2KLibrary(const QString& folder);
std::shared_ptr<const TJ2KLibrary> J2KLibrary();
