#pragma once
// libtiff, bound at run time from the program's folder and never linked: the program runs without
// it and then reads no TIFF files. Only the few declarations the reader needs are written here,
// as libtiff 4.x defines them.
#include "platform/shared_library.h"

#include <QString>
#include <cstdarg>
#include <cstdint>
#include <memory>

namespace tiffapi {

struct TIFF; // opaque
using thandle_t = void*;
using toff_t = std::uint64_t;
using tmsize_t = std::int64_t; // signed size of the 64-bit build
using tdir_t = std::uint32_t;

using TIFFReadWriteProc = tmsize_t (*)(thandle_t, void*, tmsize_t);
using TIFFSeekProc = toff_t (*)(thandle_t, toff_t, int);
using TIFFCloseProc = int (*)(thandle_t);
using TIFFSizeProc = toff_t (*)(thandle_t);
using TIFFMapFileProc = int (*)(thandle_t, void**, toff_t*);
using TIFFUnmapFileProc = void (*)(thandle_t, void*, toff_t);
using TIFFErrorHandler = void (*)(const char* module, const char* format, va_list args);

constexpr std::uint32_t TIFFTAG_IMAGEWIDTH = 256;
constexpr std::uint32_t TIFFTAG_IMAGELENGTH = 257;
constexpr std::uint32_t TIFFTAG_BITSPERSAMPLE = 258;   // uint16_t
constexpr std::uint32_t TIFFTAG_SAMPLESPERPIXEL = 277; // uint16_t
constexpr std::uint32_t TIFFTAG_ROWSPERSTRIP = 278;
constexpr std::uint32_t TIFFTAG_TILEWIDTH = 322;
constexpr std::uint32_t TIFFTAG_TILELENGTH = 323;

} // namespace tiffapi

// The entry points, each nullptr when the library lacks it. Loaded() means the library itself loaded.
class TTiffLibrary {
public:
    // Loads folder/libtiff.so.6; not loaded when it is not there.
    explicit TTiffLibrary(const QString& folder);
    TTiffLibrary(const TTiffLibrary&) = delete;
    TTiffLibrary& operator=(const TTiffLibrary&) = delete;

    bool Loaded() const { return FLibrary != nullptr; }

    tiffapi::TIFF* (*TIFFOpen)(const char*, const char*) = nullptr;
    tiffapi::TIFF* (*TIFFClientOpen)(const char*, const char*, tiffapi::thandle_t, tiffapi::TIFFReadWriteProc,
                                     tiffapi::TIFFReadWriteProc, tiffapi::TIFFSeekProc,
                                     tiffapi::TIFFCloseProc, tiffapi::TIFFSizeProc, tiffapi::TIFFMapFileProc,
                                     tiffapi::TIFFUnmapFileProc) = nullptr;
    void (*TIFFClose)(tiffapi::TIFF*) = nullptr;
    int (*TIFFGetField)(tiffapi::TIFF*, std::uint32_t, ...) = nullptr;
    int (*TIFFSetField)(tiffapi::TIFF*, std::uint32_t, ...) = nullptr;
    int (*TIFFReadRGBAImage)(tiffapi::TIFF*, std::uint32_t, std::uint32_t, std::uint32_t*, int) = nullptr;
    tiffapi::TIFFErrorHandler (*TIFFSetErrorHandler)(tiffapi::TIFFErrorHandler) = nullptr;
    tiffapi::TIFFErrorHandler (*TIFFSetWarningHandler)(tiffapi::TIFFErrorHandler) = nullptr;
    tiffapi::tdir_t (*TIFFNumberOfDirectories)(tiffapi::TIFF*) = nullptr;
    int (*TIFFSetDirectory)(tiffapi::TIFF*, tiffapi::tdir_t) = nullptr;
    void* (*_TIFFmalloc)(tiffapi::tmsize_t) = nullptr;
    void (*_TIFFfree)(void*) = nullptr;

private:
    std::unique_ptr<plat::SharedLibrary> FLibrary;
};

// Unless the process-wide library is loaded already, loads it from folder. Called at start-up,
// before the TIFF format registers.
void LoadTiffLibrary(const QString& folder);
// The process-wide library (not loaded until LoadTiffLibrary found it).
std::shared_ptr<const TTiffLibrary> TiffLibrary();
