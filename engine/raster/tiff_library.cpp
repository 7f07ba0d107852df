/*
 * Looks up libtiff's functions by name at run time and shares one process-wide binding, which
 * LoadTiffLibrary fills and TiffLibrary hands out.
 */
#include "engine/raster/tiff_library.h"

#include "engine/raster/process_library.h"

TTiffLibrary::TTiffLibrary(const QString& folder)
    : FLibrary(plat::SharedLibrary::Load(folder, QStringLiteral("libtiff.so.6")))
{
    // Every entry point then keeps its nullptr initialiser, and Loaded() tells readers to stop
    // before calling one.
    if (!FLibrary)
        return;
    FLibrary->Bind(TIFFOpen, "TIFFOpen");
    FLibrary->Bind(TIFFClientOpen, "TIFFClientOpen");
    FLibrary->Bind(TIFFClose, "TIFFClose");
    FLibrary->Bind(TIFFGetField, "TIFFGetField");
    FLibrary->Bind(TIFFSetField, "TIFFSetField");
    FLibrary->Bind(TIFFReadRGBAImage, "TIFFReadRGBAImage");
    FLibrary->Bind(TIFFSetErrorHandler, "TIFFSetErrorHandler");
    FLibrary->Bind(TIFFSetWarningHandler, "TIFFSetWarningHandler");
    FLibrary->Bind(TIFFNumberOfDirectories, "TIFFNumberOfDirectories");
    FLibrary->Bind(TIFFSetDirectory, "TIFFSetDirectory");
    FLibrary->Bind(_TIFFmalloc, "_TIFFmalloc");
    FLibrary->Bind(_TIFFfree, "_TIFFfree");
}

void LoadTiffLibrary(const QString& folder)
{
    raster::ProcessLibraryOf<TTiffLibrary>().Load(folder);
}

std::shared_ptr<const TTiffLibrary> TiffLibrary()
{
    // Never null: before a successful load this is an unloaded instance, which its holder keeps
    // even if a load succeeds later.
    return raster::ProcessLibraryOf<TTiffLibrary>().Get();
}
