// Decodes arbitrary bytes as TIFF through the image filer, with libtiff bound from the folder the
// build placed it in: any outcome but ERasterError or a clean load is a finding.
#include "engine/raster/tiff_library.h"
#include "fuzz/raster_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool loaded = [] {
        LoadTiffLibrary(QStringLiteral(FRESCOLA_RUNTIME_DIR));
        return TiffLibrary()->Loaded();
    }();
    if (!loaded)
        std::abort(); // fuzzing without the library would test nothing
    return rasterfuzz::DecodeThroughFiler(".tif", data, size);
}
