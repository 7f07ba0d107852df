/*
 * Binds the plug-in's three entry points when its library loads and shares one process-wide
 * instance; after a failed load the pointers stay null, so CanRead and CanWrite return false.
 */
#include "engine/raster/j2k_library.h"

#include "engine/raster/process_library.h"

TJ2KLibrary::TJ2KLibrary(const QString& folder) : FLibrary(plat::SharedLibrary::Load(folder, FileName()))
{
    if (!FLibrary)
        return;
    FLibrary->Bind(LibLoadImage, "LibLoadImage");
    FLibrary->Bind(LibSaveImage, "LibSaveImage");
    FLibrary->Bind(LibFreeImage, "LibFreeImage");
}

void LoadJ2KLibrary(const QString& folder)
{
    raster::ProcessLibraryOf<TJ2KLibrary>().Load(folder);
}

std::shared_ptr<const TJ2KLibrary> J2KLibrary()
{
    return raster::ProcessLibraryOf<TJ2KLibrary>().Get();
}
