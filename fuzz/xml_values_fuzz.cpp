// XML text from outside (project files, the clipboard): parse, read every element with every typed
// reader, write both forms and check that they parse back to the same tree.
#include "engine/storage/dtp_xml.h"
#include "fuzz/fuzz_support.h"
#include "platform/exception.h"

#include <cstddef>
#include <cstdint>

namespace {

void ReadAll(TXmlNode parent, const QString& name)
{
    volatile double sink = 0;
    sink =
        sink + parent.ReadInteger(name, 1) + double(parent.ReadInt64(name, 2)) + parent.ReadBool(name) +
        parent.ReadFloat(name, 3) + parent.ReadSingle(name, 4) + parent.ReadDateTime(name, 5) +
        double(parent.ReadString(name).size() + parent.ReadWideString(name).size()) +
        double(parent.ReadBinary(name).size() + parent.ReadBinary(name, TXmlBinaryEncoding::BinHex).size()) +
        parent.ReadAttributeInteger(name, 6);
    try {
        sink = sink + parent.ReadColor(name, 7);
    } catch (const EColorError&) {
    }
    (void)sink;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TXmlDocument doc;
    try {
        doc.LoadFromBytes(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const Exception&) {
        return 0;
    }
    // Every element in document order, walked without recursion; bounded so that one input stays quick.
    int visited = 0;
    pugi::xml_node top = doc.Root().Handle();
    for (pugi::xml_node n = top; n && visited < 2000; ++visited) {
        TXmlNode node(n);
        const QString name = node.Name();
        ReadAll(TXmlNode(n.parent()), name);
        (void)node.Value();
        (void)node.BinaryValue();
        (void)node.Nodes(name);
        if (pugi::xml_node child = n.first_child()) {
            n = child;
            continue;
        }
        while (n != top && !n.next_sibling())
            n = n.parent();
        if (n == top)
            break;
        n = n.next_sibling();
    }

    const QByteArray compact = doc.SaveToBytes(false);
    const QByteArray readable = doc.SaveToBytes(true);
    for (const QByteArray* text : {&compact, &readable}) {
        TXmlDocument back;
        try {
            back.LoadFromBytes(*text);
        } catch (const Exception&) {
            FuzzCheck(false); // our own output must parse
        }
        FuzzCheck(back.SaveToBytes(false) == compact);
    }
    return 0;
}
