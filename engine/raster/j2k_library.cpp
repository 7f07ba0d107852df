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

namespace {

raster::ProcessLibrary<TJ2KLibrary>& Process()
{
    static raster::ProcessLibrary<TJ2KLibrary> process;
    return process;
}

} // namespace

void LoadJ2KLibrary(const QString& folder)
{
    Process().Load(folder);
}

std::shared_ptr<const TJ2KLibrary> J2KLibrary()
{
    return Process().Get();
}
