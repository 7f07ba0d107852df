// Decodes arbitrary bytes as PNG through the image filer: any outcome but ERasterError or a
// clean load is a finding.
#include "fuzz/raster_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return rasterfuzz::DecodeThroughFiler(".png", data, size);
}
