/*
 * Keeps byte blocks and pictures as packed child elements of an XML node and reads them back. A
 * picture is encoded as BMP, regrouped into byte planes, packed and stored with both sizes.
 * Reading undoes these steps in reverse, so it needs the same stride as the writing did.
 */
#include "engine/resource/dtp_buffer_node.h"

#include "engine/resource/dtp_resource.h"
#include "engine/resource/dtp_resource_codec.h"
#include "platform/exception.h"
#include "platform/stream.h"

namespace {

[[noreturn]] void Damaged(const QString& name, const QString& reason)
{
    throw Exception(QStringLiteral("Compressed buffer \"%1\" is damaged: %2").arg(name, reason));
}

} // namespace

void WriteBufferNode(TXmlNode node, const QString& name, QByteArray bytes)
{
    if (bytes.isEmpty() || node.IsNull())
        return;
    // Taken before the move below hands the bytes over.
    const std::int64_t size = bytes.size();
    const QByteArray packed = PackResourceBytes(std::move(bytes));
    TXmlNode child = node.NodeFindOrCreate(name);
    child.WriteInt64("SourceSize", size);
    child.WriteInt64("CompressedSize", packed.size());
    child.WriteBinary("Buffer", packed);
}

QByteArray ReadBufferNode(TXmlNode node, const QString& name)
{
    const TXmlNode child = node.NodeByName(name);
    if (child.IsNull())
        return {};
    const std::int64_t size = child.ReadInt64("SourceSize");
    const std::int64_t packedSize = child.ReadInt64("CompressedSize");
    if (size == 0 || packedSize == 0)
        return {};
    if (size < 0 || size > kMaxResourceBytes)
        Damaged(name, QStringLiteral("source size %1 out of range").arg(size));
    if (packedSize < 0 || packedSize > kMaxResourceBytes)
        Damaged(name, QStringLiteral("compressed size %1 out of range").arg(packedSize));
    // The recorded size decides, not the buffer's own: extra bytes at the end are ignored, missing
    // ones raise.
    const QByteArray packed = child.ReadBinary("Buffer");
    if (packed.size() < packedSize)
        Damaged(
            name,
            QStringLiteral("%1 bytes, fewer than the compressed size %2").arg(packed.size()).arg(packedSize));
    try {
        return UnpackResourceBytes(QByteArrayView(packed).first(qsizetype(packedSize)), size);
    } catch (const Exception& e) {
        // Raised again with the node's name, which the unpacker does not know.
        Damaged(name, e.Message());
    }
}

void WriteBitmapNode(TXmlNode node, const QString& name, const TBitmap32& bitmap, int stride)
{
    plat::MemoryStream file;
    EncodeResourceBitmap(bitmap, QStringLiteral(".bmp"), file);
    QByteArray bytes = file.TakeData();
    SplitBytePlanes(bytes, stride);
    WriteBufferNode(node, name, std::move(bytes));
}

bool ReadBitmapNode(TXmlNode node, const QString& name, TBitmap32& bitmap, int stride)
{
    QByteArray bytes = ReadBufferNode(node, name);
    if (bytes.isEmpty())
        return false;
    // Must come before decoding, since the BMP reader needs the bytes back in file order.
    InterleaveBytePlanes(bytes, stride);
    plat::MemoryStream file(std::move(bytes));
    DecodeResourceBitmap(file, QStringLiteral(".bmp"), bitmap);
    return true;
}
