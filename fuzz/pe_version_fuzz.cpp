// Binderly's version reader on arbitrary bytes: strings, no version or an Exception, nothing else.
#include "binderly/pe_version.h"
#include "platform/exception.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        (void)binderly::ReadPeVersionStrings(binderly::MemorySource({data, size}));
    } catch (const Exception&) {
    }
    return 0;
}
