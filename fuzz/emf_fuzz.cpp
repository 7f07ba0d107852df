// Enhanced metafiles from outside (clip art, pasted or imported pictures): read and played.
#include "metafile_fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzMetafileBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
