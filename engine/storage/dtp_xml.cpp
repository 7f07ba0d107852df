/*
 * Stores typed values as the text of child elements in a pugixml tree, and parses and writes that
 * tree. A typed writer turns its value into text and passes it through SetChildText to SetText, or
 * deletes the element when the value equals the default; a typed reader goes through ChildText and
 * TextOf to a text parser. TXmlNode is a bare handle into the tree that TXmlDocument owns, so it
 * must not be used after its element is removed or the document is cleared, loaded again or
 * destroyed. Saving walks the tree in loops instead of recursion, so deep nesting does not use up
 * the stack.
 */
#include "engine/storage/dtp_xml.h"

#include "platform/base64.h"
#include "platform/datetime.h"
#include "platform/exception.h"
#include "platform/numtext.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

namespace {

// Options of every parse: escapes and CDATA decoded, line ends kept as they are (a value holding CR LF
// reads back unchanged), a white-space-only text kept when it is an element's only child (a value of
// spaces) and dropped between elements (the indentation of the readable form).
constexpr unsigned kParseOptions =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute | pugi::parse_ws_pcdata_single;

constexpr char kDeclaration[] = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// Names reach the tree functions through this overload. A UTF-8 view is copied byte for byte; the
// other view types go through QString, which converts them. The result owns its bytes, so it stays
// valid when the caller's string or the tree changes.
std::string Utf8(QAnyStringView s)
{
    return s.visit([](auto view) {
        if constexpr (std::is_same_v<decltype(view), QUtf8StringView>) {
            return std::string(reinterpret_cast<const char*>(view.data()), std::size_t(view.size()));
        } else {
            const QByteArray bytes = view.toString().toUtf8();
            return std::string(bytes.constData(), std::size_t(bytes.size()));
        }
    });
}

std::string Utf8(const QString& s)
{
    const QByteArray bytes = s.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

QString FromUtf8(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

bool IsAsciiLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Names the parser reads back: a letter, "_", ":" or any non-ASCII byte first; then also digits, "-", ".".
void CheckName(const std::string& name)
{
    bool ok = !name.empty();
    for (std::size_t i = 0; ok && i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        // Bytes from 0x80 up pass without being decoded, so a name in any script is accepted.
        // "a-1" passes, while "1a" and "-a" fail on their first byte.
        const bool start = IsAsciiLetter(c) || c == '_' || c == ':' || c >= 0x80;
        ok = start || (i > 0 && ((c >= '0' && c <= '9') || c == '-' || c == '.'));
    }
    if (!ok)
        throw Exception(QStringLiteral("Invalid XML element name \"%1\"").arg(QString::fromUtf8(name)));
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Compares a NUL-terminated name with a counted one. Testing a[i] for 0 first stops the loop at
// the end of a shorter name, and the last line rejects a longer one: "index" matches "Index", but
// "Index1" does not.
bool SameName(const char* a, std::string_view b)
{
    std::size_t i = 0;
    for (; i < b.size(); ++i)
        if (a[i] == 0 || AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return a[i] == 0;
}

bool IsText(pugi::xml_node n)
{
    return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata;
}
// What the writer writes: elements, and text that is not empty (a parsed "&#0;" leaves an empty text).
bool IsContent(pugi::xml_node n)
{
    return n.type() == pugi::node_element || (IsText(n) && *n.value());
}

// Returns the first match in document order, or a null node. A null parent has no children in
// pugixml, so readers can call this on a null node without a check.
pugi::xml_node FindChild(pugi::xml_node parent, std::string_view name)
{
    for (pugi::xml_node c = parent.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && SameName(c.name(), name))
            return c;
    return {};
}

// An element's text without a copy when it is one piece, as it is almost always.
struct TextRef {
    std::string joined;
    std::string_view view;
};

TextRef TextOf(pugi::xml_node element)
{
    // The view points into the tree's own memory while there is a single piece, so it must be used
    // before that text is changed or removed.
    TextRef t;
    int pieces = 0;
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling()) {
        if (!IsText(c))
            continue;
        std::string_view v = c.value();
        if (pieces++ == 0) {
            t.view = v;
        } else {
            // The first piece is copied only when a second turns up: for "ab" followed by a CDATA
            // "cd", pieces is now 2, joined takes "ab" and then gains "cd".
            if (pieces == 2)
                t.joined.assign(t.view);
            t.joined.append(v);
        }
    }
    // Set after the loop because appending can move the bytes of joined.
    if (pieces > 1)
        t.view = t.joined;
    return t;
}

// Removes a subtree leaf by leaf: pugixml frees subtrees recursively, which a deeply nested input
// would turn into a stack overflow.
void RemoveSubtree(pugi::xml_node node)
{
    pugi::xml_node n = node;
    for (;;) {
        if (pugi::xml_node child = n.last_child()) {
            n = child;
            continue;
        }
        // The parent is read first, since removing n frees it. For a node holding b and c, the
        // order is c, b, then the node itself.
        pugi::xml_node parent = n.parent();
        parent.remove_child(n);
        // This compares the handles alone and does not touch the freed node.
        if (n == node)
            return;
        n = parent;
    }
}

// Replaces the text children and leaves child elements in place. The old text is freed before the
// new one is read, so the argument must not be a view of this element's own text.
void SetText(pugi::xml_node element, std::string_view text)
{
    for (pugi::xml_node c = element.first_child(); c;) {
        // Fetched before the removal, which would take the link to the next sibling with it.
        pugi::xml_node next = c.next_sibling();
        if (IsText(c))
            element.remove_child(c);
        c = next;
    }
    std::string clean;
    if (text.find('\0') != std::string_view::npos) { // a NUL cannot be stored in XML
        clean.reserve(text.size());
        for (char ch : text)
            if (ch != 0)
                clean.push_back(ch);
        // The view now refers to the local copy, which lives until set_value has copied it into
        // the tree.
        text = clean;
    }
    if (!text.empty())
        element.prepend_child(pugi::node_pcdata).set_value(text.data(), text.size());
}

template <typename Int> std::string IntText(Int value)
{
    // The longest value, the lowest 64-bit integer, takes 20 characters with its sign, so the
    // conversion cannot run out of room.
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, end);
}

// ---- output

void AppendEscaped(QByteArray& out, std::string_view text, bool attribute)
{
    // Plain characters are copied in runs, and a run is flushed when an entity interrupts it. For
    // "ab<c" the run "ab" goes out at i = 2, then the entity, and run becomes 3, leaving "c" for
    // the final append.
    std::size_t run = 0; // start of the pending run of characters written as they are
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const char* entity = nullptr;
        char numeric[8];
        switch (c) {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            if (attribute)
                entity = "&quot;";
            break;
        case '\t':
        case '\n':
        case '\r':
            // Attribute values would turn them into spaces.
            if (attribute) {
                std::snprintf(numeric, sizeof numeric, "&#%d;", c);
                entity = numeric;
            }
            break;
        default:
            // Tab, LF and CR were handled above and stay raw in text; the other control characters
            // become numeric references in text and attributes alike.
            if (c < 0x20) {
                std::snprintf(numeric, sizeof numeric, "&#%d;", c);
                entity = numeric;
            }
        }
        if (!entity)
            continue;
        out.append(text.data() + run, qsizetype(i - run));
        out.append(entity);
        run = i + 1;
    }
    out.append(text.data() + run, qsizetype(text.size() - run));
}

void AppendCData(QByteArray& out, std::string_view text)
{
    // "]]>" cannot stand inside a section: split it across two.
    out.append("<![CDATA[");
    for (std::size_t pos = 0;;) {
        const std::size_t end = text.find("]]>", pos);
        if (end == std::string_view::npos) {
            out.append(text.data() + pos, qsizetype(text.size() - pos));
            break;
        }
        // The cut falls after the two brackets: for "a]]>b", end is 1, the first section gets
        // "a]]" and the second starts at 3 with ">b". TextOf joins the sections again on reading.
        out.append(text.data() + pos, qsizetype(end + 2 - pos));
        out.append("]]><![CDATA[");
        pos = end + 2;
    }
    out.append("]]>");
}

// Leaves the tag open, so that the caller can finish it as a start tag or as an empty element.
void AppendStartTag(QByteArray& out, pugi::xml_node element)
{
    out.append('<');
    out.append(element.name());
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        out.append(' ');
        out.append(a.name());
        out.append("=\"");
        AppendEscaped(out, a.value(), true);
        out.append('"');
    }
}

void AppendEndTag(QByteArray& out, pugi::xml_node element)
{
    out.append("</");
    out.append(element.name());
    out.append('>');
}

// FirstContent and NextContent define what is saved: comments, processing instructions and empty
// texts are skipped. Every writing step goes through them, so an element holding nothing else is
// written as empty.
pugi::xml_node FirstContent(pugi::xml_node n)
{
    pugi::xml_node c = n.first_child();
    while (c && !IsContent(c))
        c = c.next_sibling();
    return c;
}

pugi::xml_node NextContent(pugi::xml_node n)
{
    pugi::xml_node c = n.next_sibling();
    while (c && !IsContent(c))
        c = c.next_sibling();
    return c;
}

bool HasText(pugi::xml_node element)
{
    for (pugi::xml_node c = element.first_child(); c; c = c.next_sibling())
        if (IsText(c) && IsContent(c))
            return true;
    return false;
}

// Moves from a finished node to the next one to write in the subtree of `top`, closing every element
// it leaves; false when the whole subtree is done.
template <typename Close> bool Advance(pugi::xml_node& n, pugi::xml_node top, Close close)
{
    for (;;) {
        // Tested before looking for a sibling, so that the walk does not run on into the nodes
        // after top.
        if (n == top)
            return false;
        if (pugi::xml_node next = NextContent(n)) {
            n = next;
            return true;
        }
        // No sibling is left, so the parent is finished too. It is closed here and the loop then
        // looks for its next sibling; top itself is closed this way when the walk went down into
        // it.
        n = n.parent();
        close(n);
    }
}

bool IsBlank(const char* text)
{
    for (const char* p = text; *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            return false;
    return true;
}

// A parser keeps blank text only when it is an element's sole content; blank text beside other
// content is written as character references so that it survives the next parse. Texts written
// next to each other (split by something not kept, such as a processing instruction) read back as
// one: only a run that is blank as a whole counts.
bool BlankBesideContent(pugi::xml_node n)
{
    // Goes back to the first text of the run, passing over nodes that are not written. A CDATA
    // section or an element ends the run.
    pugi::xml_node first = n;
    for (pugi::xml_node c = n.previous_sibling(); c && (!IsContent(c) || c.type() == pugi::node_pcdata);
         c = c.previous_sibling())
        if (IsContent(c))
            first = c;
    pugi::xml_node last = first;
    for (pugi::xml_node c = first; c && (!IsContent(c) || c.type() == pugi::node_pcdata);
         c = c.next_sibling())
        if (IsContent(c)) {
            if (!IsBlank(c.value()))
                return false;
            last = c;
        }
    // The run stands alone if it is the first content of its parent and nothing follows it. A
    // space before a child element has a next content, so it gives true and is written as
    // references.
    return FirstContent(n.parent()) != first || NextContent(last);
}

// Works byte by byte, which suits ASCII only; the caller passes text that is entirely blank. A
// single space comes out as reference 32.
void AppendCharacterReferences(QByteArray& out, const char* text)
{
    for (const char* p = text; *p; ++p)
        out.append("&#").append(QByteArray::number(int(static_cast<unsigned char>(*p)))).append(';');
}

// A subtree with nothing added, walked without recursion.
void WriteCompact(QByteArray& out, pugi::xml_node top)
{
    pugi::xml_node n = top;
    for (;;) {
        if (n.type() == pugi::node_pcdata) {
            if (BlankBesideContent(n))
                AppendCharacterReferences(out, n.value());
            else
                AppendEscaped(out, n.value(), false);
        } else if (n.type() == pugi::node_cdata) {
            AppendCData(out, n.value());
        } else {
            AppendStartTag(out, n);
            if (pugi::xml_node child = FirstContent(n)) {
                out.append('>');
                // Goes down without writing the end tag; Advance writes it through the callback
                // when the walk climbs back to this element.
                n = child;
                continue;
            }
            out.append("/>");
        }
        if (!Advance(n, top, [&](pugi::xml_node parent) { AppendEndTag(out, parent); }))
            return;
    }
}

void Indent(QByteArray& out, int depth)
{
    out.append(qsizetype(depth) * 2, ' ');
}

// Elements holding only elements open a block of indented lines; every other element (empty, holding
// text, or deeper than kMaxReadableDepth) is written compactly on one line.
void WriteReadable(QByteArray& out, pugi::xml_node root)
{
    pugi::xml_node n = root;
    int depth = 0;
    for (;;) {
        Indent(out, depth);
        pugi::xml_node child = FirstContent(n);
        // The root is at depth 0, so elements at depths 0 to 31 can open a block and one at depth
        // 32 is written compactly. A single text child, even a blank one, keeps the whole element
        // on one line, since an added line break would become part of its content.
        if (child && depth < kMaxReadableDepth && !HasText(n)) {
            AppendStartTag(out, n);
            out.append(">\r\n");
            n = child;
            ++depth;
            continue;
        }
        WriteCompact(out, n);
        out.append("\r\n");
        const auto close = [&](pugi::xml_node parent) {
            // The depth drops before indenting, which lines the end tag up with its start tag: a
            // child of the root is written at depth 1, and the root's end tag at depth 0.
            Indent(out, --depth);
            AppendEndTag(out, parent);
            out.append("\r\n");
        };
        if (!Advance(n, root, close))
            return;
    }
}

} // namespace

// ---- value texts

std::optional<TXmlBinaryEncoding> XmlBinaryEncodingByName(QStringView name)
{
    if (name == u"Base64")
        return TXmlBinaryEncoding::Base64;
    if (name == u"BinHex")
        return TXmlBinaryEncoding::BinHex;
    return std::nullopt;
}

QString XmlBoolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// The first character decides, so "Yes" and "true" give true, while "1", "0" or a text with a
// leading space gives the default.
bool XmlTextToBool(QStringView text, bool def)
{
    if (text.isEmpty())
        return def;
    switch (text.front().unicode()) {
    case u'T':
    case u't':
    case u'Y':
    case u'y':
        return true;
    case u'F':
    case u'f':
    case u'N':
    case u'n':
        return false;
    default:
        return def;
    }
}

// ---- TXmlNode

QString TXmlNode::Name() const
{
    return QString::fromUtf8(FNode.name());
}

QString TXmlNode::Value() const
{
    return FromUtf8(TextOf(FNode).view);
}

void TXmlNode::SetValue(const QString& value)
{
    if (FNode)
        SetText(FNode, Utf8(value));
}

QByteArray TXmlNode::BinaryValue(TXmlBinaryEncoding encoding) const
{
    const TextRef t = TextOf(FNode);
    const QByteArrayView view(t.view.data(), qsizetype(t.view.size()));
    return encoding == TXmlBinaryEncoding::BinHex ? plat::HexDecode(view) : plat::Base64Decode(view);
}

// Writes Base64 and does not record the encoding in the tree, so the value must be read back with
// the default encoding.
void TXmlNode::SetBinaryValue(QByteArrayView data)
{
    if (!FNode)
        return;
    const QByteArray text = plat::Base64Encode(data);
    SetText(FNode, std::string_view(text.constData(), std::size_t(text.size())));
}

TXmlNode TXmlNode::NodeByName(QAnyStringView name) const
{
    return TXmlNode(FindChild(FNode, Utf8(name)));
}

TXmlNode TXmlNode::NodeNew(QAnyStringView name)
{
    if (!FNode)
        return {};
    const std::string n = Utf8(name);
    // Checked before the child is added, so a bad name throws with the tree unchanged. On a null
    // node the function has returned by now and the name is not looked at.
    CheckName(n);
    pugi::xml_node child = FNode.append_child(pugi::node_element);
    child.set_name(n.c_str());
    return TXmlNode(child);
}

TXmlNode TXmlNode::NodeNewIndexed(QAnyStringView name, int index)
{
    TXmlNode child = NodeNew(name);
    // If the parent was null, the child is null as well and this call does nothing.
    child.WriteAttributeInteger("Index", index);
    return child;
}

TXmlNode TXmlNode::NodeFindOrCreate(QAnyStringView name)
{
    TXmlNode found = NodeByName(name);
    return found ? found : NodeNew(name);
}

// The result holds handles, not copies: changes made through them reach the tree, and deleting one
// of the elements leaves its entry unusable.
std::vector<TXmlNode> TXmlNode::Nodes(QAnyStringView name) const
{
    const std::string n = Utf8(name);
    std::vector<TXmlNode> result;
    for (pugi::xml_node c = FNode.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && SameName(c.name(), n))
            result.emplace_back(c);
    return result;
}

std::vector<TXmlNode> TXmlNode::Elements() const
{
    std::vector<TXmlNode> result;
    for (pugi::xml_node c = FNode.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element)
            result.emplace_back(c);
    return result;
}

int TXmlNode::ElementCount() const
{
    int count = 0;
    for (pugi::xml_node c = FNode.first_child(); c; c = c.next_sibling())
        count += c.type() == pugi::node_element;
    return count;
}

void TXmlNode::Delete(QAnyStringView name)
{
    const std::string n = Utf8(name);
    // Removes duplicates too. A typed writer relies on this for a default value: a second element
    // of that name left behind would be read as the value.
    for (pugi::xml_node c = FNode.first_child(); c;) {
        pugi::xml_node next = c.next_sibling();
        if (c.type() == pugi::node_element && SameName(c.name(), n))
            RemoveSubtree(c);
        c = next;
    }
}

// Text children go as well as elements, while the node's attributes stay.
void TXmlNode::DeleteChildren()
{
    while (pugi::xml_node c = FNode.first_child())
        RemoveSubtree(c);
}

int TXmlNode::ReadAttributeInteger(QAnyStringView name, int def) const
{
    const std::string n = Utf8(name);
    for (pugi::xml_attribute a = FNode.first_attribute(); a; a = a.next_attribute())
        if (SameName(a.name(), n))
            return plat::TextToIntDef(QString::fromUtf8(a.value()), def);
    return def;
}

void TXmlNode::WriteAttributeInteger(QAnyStringView name, int value)
{
    if (!FNode)
        return;
    const std::string n = Utf8(name);
    CheckName(n);
    // A match is updated in place and keeps the spelling it has; the name as passed is used only
    // for a new attribute.
    pugi::xml_attribute a = FNode.first_attribute();
    while (a && !SameName(a.name(), n))
        a = a.next_attribute();
    if (!a)
        a = FNode.append_attribute(n.c_str());
    a.set_value(IntText(value).c_str());
}

// Tells a missing element (nothing) from an empty one (an empty string), so readers use the
// default directly for the first and parse the second. The text is copied out, so it does not
// depend on later changes to the tree.
std::optional<std::string> TXmlNode::ChildText(QAnyStringView name) const
{
    pugi::xml_node child = FindChild(FNode, Utf8(name));
    if (!child)
        return std::nullopt;
    TextRef t = TextOf(child);
    return t.joined.empty() ? std::string(t.view) : std::move(t.joined);
}

// Common end of the typed writers. On a null node NodeFindOrCreate gives a null child, so nothing
// is written; a new name that is not valid throws.
void TXmlNode::SetChildText(QAnyStringView name, std::string_view text)
{
    if (TXmlNode child = NodeFindOrCreate(name))
        SetText(child.FNode, text);
}

std::int32_t TXmlNode::ReadInteger(QAnyStringView name, std::int32_t def) const
{
    const auto text = ChildText(name);
    return text ? plat::TextToIntDef(FromUtf8(*text), def) : def;
}

void TXmlNode::WriteInteger(QAnyStringView name, std::int32_t value, std::int32_t def)
{
    if (value == def)
        Delete(name);
    else
        SetChildText(name, IntText(value));
}

std::int64_t TXmlNode::ReadInt64(QAnyStringView name, std::int64_t def) const
{
    const auto text = ChildText(name);
    std::int64_t value;
    // The order of the conditions matters: value has no initial content and is read only once the
    // conversion has succeeded.
    return text && plat::TextToInt64(FromUtf8(*text), value) ? value : def;
}

void TXmlNode::WriteInt64(QAnyStringView name, std::int64_t value, std::int64_t def)
{
    if (value == def)
        Delete(name);
    else
        SetChildText(name, IntText(value));
}

void TXmlNode::WriteHex(QAnyStringView name, std::uint32_t value, int digits, std::uint32_t def)
{
    if (value == def)
        Delete(name);
    else
        SetChildText(name, plat::HexText(value, digits).toStdString());
}

bool TXmlNode::ReadBool(QAnyStringView name, bool def) const
{
    const auto text = ChildText(name);
    return text ? XmlTextToBool(FromUtf8(*text), def) : def;
}

void TXmlNode::WriteBool(QAnyStringView name, bool value, bool def)
{
    if (value == def)
        Delete(name);
    else
        SetChildText(name, value ? "True" : "False");
}

double TXmlNode::ReadFloat(QAnyStringView name, double def) const
{
    const auto text = ChildText(name);
    return text ? plat::TextToFloatDef(FromUtf8(*text), def) : def;
}

void TXmlNode::WriteFloat(QAnyStringView name, double value, double def)
{
    if (value == def)
        Delete(name);
    else
        SetChildText(name, plat::FloatToText(value).toStdString());
}

float TXmlNode::ReadSingle(QAnyStringView name, float def) const
{
    const double v = ReadFloat(name, def);
    // Converting a finite double beyond the float range is undefined, so a text such as "1e39"
    // gives the default. Infinities and NaN pass this test and convert as they are.
    if (std::isfinite(v) && std::fabs(v) > double(std::numeric_limits<float>::max()))
        return def;
    return float(v);
}

void TXmlNode::WriteSingle(QAnyStringView name, float value, float def)
{
    if (value == def)
        Delete(name);
    else
        SetChildText(name, plat::FloatToText(double(value)).toStdString());
}

TColor TXmlNode::ReadColor(QAnyStringView name, TColor def) const
{
    const auto text = ChildText(name);
    if (!text)
        return def;
    const QString s = FromUtf8(*text);
    if (const auto color = plat::TextToColor(s))
        return *color;
    // Unlike the numeric readers, this one does not fall back on the default when the text is
    // unreadable; the default covers a missing element. The message quotes at most 40 characters
    // of the text.
    throw EColorError(
        QStringLiteral("\"%1\" is not a valid colour value of %2").arg(s.left(40), name.toString()));
}

void TXmlNode::WriteColor(QAnyStringView name, TColor value, TColor def)
{
    const TColor rgb = plat::ColorToRGB(value);
    if (rgb == def)
        Delete(name);
    else
        SetChildText(name, plat::ColorToText(rgb).toStdString());
}

QString TXmlNode::ReadString(QAnyStringView name, const QString& def) const
{
    const auto text = ChildText(name);
    return text ? FromUtf8(*text) : def;
}

void TXmlNode::WriteString(QAnyStringView name, const QString& value, const QString& def)
{
    if (value == def)
        Delete(name);
    else
        SetChildText(name, Utf8(value));
}

double TXmlNode::ReadDateTime(QAnyStringView name, double def) const
{
    const auto text = ChildText(name);
    return text ? plat::TextToDateTimeDef(FromUtf8(*text), def) : def;
}

void TXmlNode::WriteDateTime(QAnyStringView name, double value, double def)
{
    const QString text = plat::DateTimeToText(value);
    // A value without a text form also removes the element, so an older date is not left in its
    // place.
    if (value == def || text.isEmpty())
        Delete(name);
    else
        SetChildText(name, text.toStdString());
}

QByteArray TXmlNode::ReadBinary(QAnyStringView name, TXmlBinaryEncoding encoding) const
{
    return NodeByName(name).BinaryValue(encoding);
}

void TXmlNode::WriteBinary(QAnyStringView name, QByteArrayView data)
{
    if (data.isEmpty())
        Delete(name);
    else if (TXmlNode child = NodeFindOrCreate(name))
        child.SetBinaryValue(data);
}

// ---- TXmlDocument

TXmlDocument::TXmlDocument() : FDoc(std::make_unique<pugi::xml_document>()) {}
TXmlDocument::~TXmlDocument() = default;
// Moving hands over the pointer and leaves the document at its heap address, so existing node
// handles stay valid. The source is left with a null FDoc, which Root and Clear allow for.
TXmlDocument::TXmlDocument(TXmlDocument&&) noexcept = default;
TXmlDocument& TXmlDocument::operator=(TXmlDocument&&) noexcept = default;

TXmlNode TXmlDocument::Root() const
{
    return FDoc ? TXmlNode(FDoc->document_element()) : TXmlNode();
}

TXmlNode TXmlDocument::CreateRoot(QAnyStringView name)
{
    // The name is copied and checked before the old tree is cleared, so a bad name throws with the
    // document intact, and a name taken from the old tree is still usable afterwards.
    const std::string n = Utf8(name);
    CheckName(n);
    Clear();
    pugi::xml_node root = FDoc->append_child(pugi::node_element);
    root.set_name(n.c_str());
    return TXmlNode(root);
}

void TXmlDocument::Clear()
{
    if (!FDoc)
        FDoc = std::make_unique<pugi::xml_document>();
    FDoc->reset();
}

void TXmlDocument::LoadFromBytes(QByteArrayView bytes)
{
    // Cleared before the size test, so that this failure also leaves the document empty. A text of
    // exactly kMaxXmlBytes is accepted.
    Clear();
    if (bytes.size() > kMaxXmlBytes)
        throw Exception(
            QStringLiteral("XML text too large (%1 bytes; at most %2)").arg(bytes.size()).arg(kMaxXmlBytes));
    const pugi::xml_parse_result result =
        FDoc->load_buffer(bytes.data(), std::size_t(bytes.size()), kParseOptions, pugi::encoding_auto);
    if (!result) {
        // After an error pugixml keeps what it had parsed up to that point; this drops the partial
        // tree.
        Clear();
        throw Exception(QStringLiteral("Invalid XML at byte %1: %2")
                            .arg(result.offset)
                            .arg(QString::fromUtf8(result.description())));
    }
}

QByteArray TXmlDocument::SaveRootToBytes() const
{
    QByteArray out;
    if (const TXmlNode root = Root())
        WriteCompact(out, root.Handle());
    return out;
}

QByteArray TXmlDocument::SaveToBytes(bool readable) const
{
    QByteArray out(kDeclaration);
    if (readable)
        out.append("\r\n");
    const TXmlNode root = Root();
    // An empty document still saves its declaration, whereas SaveRootToBytes gives an empty array
    // for it.
    if (root.IsNull())
        return out;
    if (readable)
        WriteReadable(out, root.Handle());
    else
        WriteCompact(out, root.Handle());
    return out;
}
