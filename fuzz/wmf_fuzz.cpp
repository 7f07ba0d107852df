// Placeable Windows metafiles from outside: read and played. Inputs without the placeable key get a
// fixed placeable header, so that the fuzzer spends its time on the records.
#include "metafile_fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!bytes.startsWith(QByteArray("\xD7\xCD\xC6\x9A", 4))) {
        static const char placeable[22] = {'\xD7', '\xCD', '\xC6', '\x9A', 0, 0, 0, 0, 0, 0, 100,
                                           0,      100,    0,      96,     0, 0, 0, 0, 0, 0, 0};
        bytes.prepend(placeable, 22);
    }
    FuzzMetafileBytes(bytes);
    return 0;
}
