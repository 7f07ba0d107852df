// Project archives from outside: load, read every stream, and check that a save of what was loaded
// loads and saves again to the same bytes.
#include "engine/storage/qx_storage.h"
#include "platform/exception.h"
#include "platform/stream.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TqxStorage storage;
    plat::MemoryStream input(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        storage.LoadFromStream(input);
    } catch (const Exception&) {
        return 0;
    }
    for (int i = 0; i < storage.StreamCount(); ++i) {
        plat::MemoryStream stream;
        try {
            storage.ReadStream(storage.GetStreamName(i), stream);
        } catch (const Exception&) {
        }
    }
    try {
        plat::MemoryStream source(QByteArray("fuzz"));
        storage.WriteStream("Index.xml", source);
        plat::MemoryStream first;
        storage.SaveToStream(first);
        TqxStorage reloaded;
        first.SetPosition(0);
        reloaded.LoadFromStream(first);
        plat::MemoryStream second;
        reloaded.SaveToStream(second);
        if (first.Data() != second.Data())
            std::abort();
    } catch (const Exception&) {
    }
    return 0;
}
