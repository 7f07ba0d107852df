// Shape snapshots (XML plus the archive streams the shape uses) and the clean-up of temporary
// streams when shapes leave the document.
#include "engine/shape/dtp_shape.h"
#include "engine/shape/dtp_shape_document.h"
#include "engine/storage/qx_storage.h"
#include "platform/binary_io.h"
#include "platform/exception.h"
#include "platform/text.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace {

// Streams of the document itself: a snapshot never writes them.
bool IsDocumentStreamName(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(Index\\.xml|Fonts\\.dat|Page[0-9]{4,}\\.xml|Thumb[0-9]{4,}\\.bmp)$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(name).hasMatch();
}

bool ContainsName(const QStringList& names, const QString& name)
{
    return std::any_of(names.begin(), names.end(), [&](const QString& n) { return plat::SameText(n, name); });
}

// The extension with its dot ("TMP1234567.vzq" -> ".vzq"); empty without one.
QString StreamExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

struct TRename {
    QString From;
    QString To;
};

// Every ArchiveName element naming a renamed stream gets the new name. Walks without recursion:
// the tree comes from outside.
void RewriteArchiveNames(TXmlNode root, const std::vector<TRename>& renames)
{
    if (renames.empty() || !root)
        return;
    std::vector<pugi::xml_node> stack{root.Handle()};
    while (!stack.empty()) {
        const pugi::xml_node n = stack.back();
        stack.pop_back();
        for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
            if (c.type() == pugi::node_element)
                stack.push_back(c);
        TXmlNode node(n);
        if (!plat::SameText(node.Name(), u"ArchiveName"))
            continue;
        const QString value = node.Value();
        for (const TRename& r : renames)
            if (plat::SameText(value, r.From)) {
                node.SetValue(r.To);
                break;
            }
    }
}

TqxStorage* ArchiveOf(const TdtpShape& shape)
{
    return shape.Document() ? shape.Document()->Archive() : nullptr;
}

bool IsInside(const TdtpShape* shape, const TdtpShape* ancestor)
{
    for (const TdtpShape* p = shape; p; p = p->ParentShape())
        if (p == ancestor)
            return true;
    return false;
}

} // namespace

QByteArray ShapeToXmlText(TdtpShape& shape)
{
    plat::MemoryStream out;
    plat::BinaryWriter writer(out);
    QStringList names;
    TqxStorage* archive = ArchiveOf(shape);
    if (archive) {
        QStringList all;
        shape.CollectArchiveNames(all);
        for (const QString& n : all)
            if (!n.isEmpty() && !ContainsName(names, n))
                names << n;
    }
    writer.WriteInt32(std::int32_t(names.size()));
    for (const QString& name : names) {
        writer.WriteCountedBytes(plat::ToWindows1252(name));
        if (archive->StreamExists(name)) {
            plat::MemoryStream data;
            archive->ReadStream(name, data);
            writer.WriteCountedBytes(data.Data());
        } else {
            writer.WriteInt32(0);
        }
    }
    TXmlDocument xml;
    shape.SaveToXmlNode(xml.CreateRoot("shape"));
    writer.WriteCountedBytes(xml.SaveToBytes(false));
    return out.TakeData();
}

void ShapeFromXmlText(TdtpShape& shape, const QByteArray& blob)
{
    if (blob.isEmpty())
        return;
    plat::MemoryStream in(blob);
    plat::BinaryReader reader(in);
    const std::int32_t count = reader.ReadInt32();
    // Every entry takes at least its two lengths.
    if (count < 0 || count > reader.Remaining() / 8)
        throw Exception(QStringLiteral("Shape data is damaged"));
    struct TEntry {
        QString Name;
        QByteArray Data;
    };
    std::vector<TEntry> entries;
    for (std::int32_t i = 0; i < count; ++i) {
        TEntry e;
        e.Name = plat::FromWindows1252(reader.ReadCountedBytes(reader.Remaining()));
        e.Data = reader.ReadCountedBytes(reader.Remaining());
        entries.push_back(std::move(e));
    }
    const QByteArray xmlBytes = reader.ReadCountedBytes(reader.Remaining());
    // Everything is read and parsed before the archive changes, so a damaged blob leaves no streams.
    TXmlDocument xml;
    xml.LoadFromBytes(xmlBytes);

    std::vector<TRename> renames;
    if (TqxStorage* archive = ArchiveOf(shape)) {
        QStringList written;
        for (const TEntry& e : entries) {
            if (e.Data.isEmpty() || e.Name.isEmpty() || IsDocumentStreamName(e.Name) ||
                ContainsName(written, e.Name))
                continue;
            QString target = e.Name;
            // Another shape's stream keeps its data; this one travels under a fresh name.
            if (archive->StreamExists(e.Name)) {
                target = archive->UniqueStreamName(StreamExtension(e.Name));
                renames.push_back({e.Name, target});
            }
            plat::MemoryStream data(e.Data);
            archive->WriteStream(target, data);
            written << e.Name;
        }
    }
    TXmlNode root = xml.Root();
    RewriteArchiveNames(root, renames);
    shape.LoadFromXmlNode(root);
}

void TdtpShape::DeleteUnsharedTempStreams(TdtpShape& child)
{
    TqxStorage* archive = ArchiveOf(*this);
    if (!archive)
        return;
    QStringList childNames;
    child.CollectArchiveNames(childNames);
    childNames.erase(std::remove_if(childNames.begin(), childNames.end(),
                                    [](const QString& n) { return !TqxStorage::IsTempStreamName(n); }),
                     childNames.end());
    if (childNames.isEmpty())
        return;
    // Uses by the whole document, counted per name; the child's own uses are among them when the
    // child hangs in one of the document's trees.
    std::map<QString, int> uses;
    bool childInTree = false;
    for (TdtpShape* root : FDocument->RootShapes()) {
        if (!root)
            continue;
        childInTree = childInTree || IsInside(&child, root);
        QStringList names;
        root->CollectArchiveNames(names);
        for (const QString& n : names)
            ++uses[plat::UpperCaseAscii(n)];
    }
    std::map<QString, int> own;
    for (const QString& n : childNames)
        ++own[plat::UpperCaseAscii(n)];
    for (const auto& [key, ownCount] : own) {
        const auto it = uses.find(key);
        const int total = it == uses.end() ? 0 : it->second;
        const int others = childInTree ? total - ownCount : total;
        if (others > 0)
            continue;
        for (const QString& n : childNames)
            if (plat::UpperCaseAscii(n) == key) {
                archive->DeleteStream(n);
                break;
            }
    }
}
