// Resource nodes from outside (project pages, the clipboard): a bitmap resource reads the root
// element (embedded data in any filter, an archive stream name), decodes its picture, saves and reads
// itself again; the root's `Compressed` child is read as a compressed buffer node and as a bitmap node.
// Errors are fine; crashes, leaks, hangs and huge allocations are not.
#include "engine/raster/raster_formats.h"
#include "engine/resource/dtp_buffer_node.h"
#include "engine/resource/dtp_resource.h"
#include "engine/storage/qx_storage.h"
#include "fuzz/fuzz_support.h"
#include "platform/exception.h"
#include "tests/engine/shape/shape_test_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        RegisterRasterFormats();
        return true;
    }();
    (void)registered;
    TXmlDocument xml;
    try {
        xml.LoadFromBytes(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const Exception&) {
        return 0;
    }
    TXmlNode root = xml.Root();
    // Outside files are not the subject here: the run stays off the file system.
    if (root.ReadString("Storage") == QLatin1String("External"))
        root.Delete("FileName");

    TqxStorage archive;
    shapetest::TStubDocument document;
    document.Storage = &archive;
    TdtpBitmapResource resource;
    resource.SetDocument(&document);
    try {
        resource.LoadFromXmlNode(root);
        TResourceAccess access(resource);
        try {
            if (const TBitmap32* bitmap = resource.Bitmap())
                FuzzCheck(bitmap->PixelCount() >= 0);
        } catch (const Exception&) {
        }
        TXmlDocument copy;
        resource.SaveToXmlNode(copy.CreateRoot("Image"));
        const QByteArray bytes = resource.Bytes().ToByteArray();
        TdtpBitmapResource again;
        again.SetDocument(&document);
        again.LoadFromXmlNode(copy.Root());
        TResourceAccess againAccess(again);
        FuzzCheck(again.Bytes().ToByteArray() == bytes || again.Storage() == smNone);
    } catch (const Exception&) {
    }

    try {
        const QByteArray unpacked = ReadBufferNode(root, QStringLiteral("Compressed"));
        FuzzCheck(unpacked.size() <= kMaxResourceBytes);
        TBitmap32 bitmap;
        ReadBitmapNode(root, QStringLiteral("Compressed"), bitmap, 4);
    } catch (const Exception&) {
    }
    return 0;
}
