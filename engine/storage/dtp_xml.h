#pragma once
// The engine's XML conventions on top of pugixml. Every engine object stores itself as one element:
// each property is a child element named by its key whose text is the value; lists are repeated
// elements of one name carrying an `Index` attribute from 1; a node that must be re-created as an object
// of its class names the class in a `ClassName` child.
//
// Rules every document follows (fixed, not configurable):
// - declaration version "1.0", encoding "UTF-8"; all text is UTF-8 inside, QString outside;
// - a writer leaves a value out when it equals the writer's default; a missing element reads as the
//   reader's default, so one default per key makes save and load return every value unchanged;
// - byte data is written as Base64;
// - output is compact unless the readable form is asked for: child elements indented by two spaces a
//   level, lines ended by CR LF. Elements holding text are written on one line exactly as they are, so
//   the readable form never adds white space to a value;
// - parsing keeps line ends and white-space-only values as they are.
//
// Writers set a key: they replace the value of the first element of that name (or add one), and remove
// it when the value equals the default. Readers and writers on a null node do nothing.
#include "platform/color.h"

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <vector>

// Largest XML text we parse.
constexpr std::int64_t kMaxXmlBytes = std::int64_t(512) << 20;

// Element nesting below which the readable form writes a subtree on one line, as in the compact form.
constexpr int kMaxReadableDepth = 32;

// How the bytes of a binary value are spelt; resources name it in their `Filter` element.
enum class TXmlBinaryEncoding { Base64, BinHex };

// "Base64" or "BinHex" (exact spelling); nothing for any other name.
std::optional<TXmlBinaryEncoding> XmlBinaryEncodingByName(QStringView name);

// The boolean text form of files and undo values: "True"/"False"; read by the first character,
// T or Y true, F or N false (either case), anything else gives the default.
QString XmlBoolText(bool value);
bool XmlTextToBool(QStringView text, bool def);

class TXmlNode {
public:
    TXmlNode() = default;
    explicit TXmlNode(pugi::xml_node node) : FNode(node) {}

    bool IsNull() const { return !FNode; }
    explicit operator bool() const { return bool(FNode); }
    bool operator==(const TXmlNode& other) const { return FNode == other.FNode; }

    QString Name() const;

    // The node's own text (all of its text children joined). Setting replaces them by one text child
    // placed before any child element; an empty text leaves none.
    QString Value() const;
    void SetValue(const QString& value);
    QByteArray BinaryValue(TXmlBinaryEncoding encoding = TXmlBinaryEncoding::Base64) const;
    void SetBinaryValue(QByteArrayView data);

    // Children. Names match without regard to ASCII case; the first match wins. New names must be valid
    // XML names (letters, digits, "_", ":", "-", "."; not starting with a digit, "-" or "."), else
    // Exception.
    TXmlNode NodeByName(QAnyStringView name) const;
    TXmlNode NodeNew(QAnyStringView name);
    // A list element: a new child carrying the attribute Index = `index` (counted from 1).
    TXmlNode NodeNewIndexed(QAnyStringView name, int index);
    TXmlNode NodeFindOrCreate(QAnyStringView name);
    // Every child element of that name (or every child element), in document order.
    std::vector<TXmlNode> Nodes(QAnyStringView name) const;
    std::vector<TXmlNode> Elements() const;
    int ElementCount() const;
    // Removes every child element of that name (any depth of nesting below it is fine).
    void Delete(QAnyStringView name);
    void DeleteChildren();

    // Attributes (the engine uses them only for list indexes).
    int ReadAttributeInteger(QAnyStringView name, int def) const;
    void WriteAttributeInteger(QAnyStringView name, int value);

    // Typed values of child elements.
    std::int32_t ReadInteger(QAnyStringView name, std::int32_t def = 0) const;
    void WriteInteger(QAnyStringView name, std::int32_t value, std::int32_t def = 0);
    std::int64_t ReadInt64(QAnyStringView name, std::int64_t def = 0) const;
    void WriteInt64(QAnyStringView name, std::int64_t value, std::int64_t def = 0);
    // "$" and `digits` upper-case hex digits; read back with ReadInteger.
    void WriteHex(QAnyStringView name, std::uint32_t value, int digits, std::uint32_t def = 0);

    bool ReadBool(QAnyStringView name, bool def = false) const;
    void WriteBool(QAnyStringView name, bool value, bool def = false);

    // Written by plat::FloatToText ("." and up to 15 significant digits); read with "." or ",".
    double ReadFloat(QAnyStringView name, double def = 0) const;
    void WriteFloat(QAnyStringView name, double value, double def = 0);
    // Single precision: the value widened to double is written (215.9f gives "215.899993896484") and
    // compared with the default as a single. Text beyond the single range reads as the default.
    float ReadSingle(QAnyStringView name, float def = 0) const;
    void WriteSingle(QAnyStringView name, float value, float def = 0);

    // The RGB value ("$" + 8 hex digits): system colours are resolved when written, so they read back
    // as the RGB they had then. The value is left out when its RGB equals the default as given, which
    // keeps "read back == ColorToRGB(value)" true for every default. Unreadable text throws EColorError.
    TColor ReadColor(QAnyStringView name, TColor def) const;
    void WriteColor(QAnyStringView name, TColor value, TColor def);

    QString ReadString(QAnyStringView name, const QString& def = {}) const;
    void WriteString(QAnyStringView name, const QString& value, const QString& def = {});
    // Wide and narrow strings are both QString here and both stored as UTF-8.
    QString ReadWideString(QAnyStringView name, const QString& def = {}) const
    {
        return ReadString(name, def);
    }
    void WriteWideString(QAnyStringView name, const QString& value, const QString& def = {})
    {
        WriteString(name, value, def);
    }

    // Days since 1899-12-30 (platform/datetime.h). Values that have no text form are not written.
    double ReadDateTime(QAnyStringView name, double def = 0) const;
    void WriteDateTime(QAnyStringView name, double value, double def = 0);

    // Byte data: Base64 when written (left out when empty); read in the encoding the caller names.
    QByteArray ReadBinary(QAnyStringView name,
                          TXmlBinaryEncoding encoding = TXmlBinaryEncoding::Base64) const;
    void WriteBinary(QAnyStringView name, QByteArrayView data);

    QString ReadClassName() const { return ReadString("ClassName"); }
    void WriteClassName(const QString& className) { WriteString("ClassName", className); }

    pugi::xml_node Handle() const { return FNode; }

private:
    // Text of the first child element of that name; nothing when there is none.
    std::optional<std::string> ChildText(QAnyStringView name) const;
    void SetChildText(QAnyStringView name, std::string_view text);

    pugi::xml_node FNode;
};

class TXmlDocument {
public:
    TXmlDocument();
    ~TXmlDocument();
    TXmlDocument(TXmlDocument&&) noexcept;
    TXmlDocument& operator=(TXmlDocument&&) noexcept;

    // The document element; null when the document is empty.
    TXmlNode Root() const;
    // Empties the document and gives it a new root element.
    TXmlNode CreateRoot(QAnyStringView name);
    void Clear();
    bool IsEmpty() const { return Root().IsNull(); }

    // Parses a whole XML text (UTF-8 unless a byte-order mark or the declaration says otherwise).
    // Throws Exception on a parse error or text over kMaxXmlBytes; the document is then empty.
    void LoadFromBytes(QByteArrayView bytes);
    // The declaration and the root, compact or in the readable form.
    QByteArray SaveToBytes(bool readable = false) const;
    // The root alone, compact, without the declaration: small texts kept in memory.
    QByteArray SaveRootToBytes() const;

private:
    std::unique_ptr<pugi::xml_document> FDoc;
};
