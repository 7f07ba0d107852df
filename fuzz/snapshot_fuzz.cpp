// Shape snapshots from outside (the clipboard): read into a fresh shape of a document with an
// in-memory archive. Errors are fine; crashes, leaks and hangs are not.
#include "engine/shape/dtp_shape.h"
#include "engine/storage/qx_storage.h"
#include "platform/exception.h"
#include "tests/engine/shape/shape_test_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        shapetest::RegisterTestClasses();
        return true;
    }();
    (void)registered;
    TqxStorage archive;
    shapetest::TStubDocument document;
    document.Storage = &archive;
    shapetest::TRectShape shape;
    shape.SetDocument(&document);
    document.Roots = {&shape};
    try {
        ShapeFromXmlText(shape, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        // What was read goes out again.
        (void)ShapeToXmlText(shape);
    } catch (const Exception&) {
    }
    return 0;
}
