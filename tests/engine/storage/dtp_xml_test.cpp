/*
 * Checks the XML layer used for saving objects, from single values to whole documents. Value tests
 * parse small texts or write one element and compare its text; object tests run a sample object
 * through save, reparse and load; text tests pin exact output bytes, encodings and parse errors.
 * One rule runs through all three groups: a value equal to its default is left out when written,
 * and a missing element reads as the default. The defaults given to a writer and to its reader
 * must therefore agree, or a value changes silently between save and load.
 */
#include "engine/storage/dtp_xml.h"
#include "platform/exception.h"

#include <QStringList>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {

// A document parsed from a text of `<Obj>` with the given children.
TXmlDocument Parse(const QByteArray& children)
{
    // The children are pasted in as raw markup, so a caller has to escape special characters
    // itself. This also lets a test feed in text that the writer would never produce.
    TXmlDocument doc;
    doc.LoadFromBytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Obj>" + children + "</Obj>");
    return doc;
}

TXmlDocument Reparse(const TXmlDocument& doc, bool readable)
{
    // The document goes through bytes and back, so a test sees only what the saved text carries.
    // The flag picks the indented form or the compact one, and both have to give the same values.
    TXmlDocument back;
    back.LoadFromBytes(doc.SaveToBytes(readable));
    return back;
}

// The text of the element written for one value, or "<none>" when nothing was written.
QString Written(const std::function<void(TXmlNode&)>& write)
{
    // A fresh root each time means that an element count of zero can only mean that the writer
    // chose to write nothing. The count check does not stop the test, and the text of the first
    // element is returned whatever its name.
    TXmlDocument doc;
    TXmlNode root = doc.CreateRoot("Obj");
    write(root);
    if (root.ElementCount() == 0)
        return QStringLiteral("<none>");
    EXPECT_EQ(root.ElementCount(), 1);
    return root.Elements().front().Value();
}

TEST(XmlValues, IntegerReading)
{
    // 99 is the default handed to the reader, so a row with 99 means that the text was refused.
    // The whole text must be a number: outer blanks are fine, but "12abc" and "- 5" are not. Hex
    // may fill all 32 bits and is then taken as a signed pattern, so "$FFFFFFFF" gives -1, while
    // "$100000000" needs a 33rd bit and gives the default.
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"5", 5},
        {"-17", -17},
        {"$FF", 255},
        {"$ff", 255},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {" 42 ", 42},
        {"0x1F", 31},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", 99},
        {"-2147483649", 99},
        {"$100000000", 99},
        {"12abc", 99},
        {"1.5", 99},
        {"$", 99},
        {"", 99},
        {"- 5", 99},
    };
    for (const auto& c : cases) {
        TXmlDocument doc = Parse(QByteArray("<V>") + c.text + "</V>");
        EXPECT_EQ(doc.Root().ReadInteger("V", 99), c.value) << c.text;
    }
    // The limits of 64 bits: "Over" is one more than the largest value and falls back to the
    // default 1 instead of wrapping round to the minimum.
    TXmlDocument doc = Parse("<Big>9223372036854775807</Big><Over>9223372036854775808</Over>"
                             "<Min>-9223372036854775808</Min><Hex>$7FFFFFFFFFFFFFFF</Hex>");
    EXPECT_EQ(doc.Root().ReadInt64("Big", 1), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(doc.Root().ReadInt64("Over", 1), 1);
    EXPECT_EQ(doc.Root().ReadInt64("Min", 1), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(doc.Root().ReadInt64("Hex", 1), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(doc.Root().ReadInt64("Missing", 7), 7);
    EXPECT_EQ(doc.Root().ReadInteger("Big", 3), 3); // beyond 32 bits
}

TEST(XmlValues, BooleanReadingByFirstCharacter)
{
    // Only the first character decides, in either case: T or Y is true, F or N is false. Digits,
    // an empty text and a leading blank decide nothing, so "1" does not mean true, and " True"
    // gives the default because the text is not trimmed.
    const struct {
        const char* text;
        int value; // -1: the default
    } cases[] = {
        {"True", 1}, {"true", 1}, {"T", 1},  {"yes", 1}, {"Y", 1}, {"False", 0},  {"f", 0},
        {"no", 0},   {"N", 0},    {"1", -1}, {"0", -1},  {"", -1}, {" True", -1}, {"maybe", -1},
    };
    for (const auto& c : cases) {
        TXmlDocument doc = Parse(QByteArray("<B>") + c.text + "</B>");
        // Both defaults are tried, since with a single one a text that should give the default
        // could pass by matching a fixed answer.
        for (bool def : {false, true})
            EXPECT_EQ(doc.Root().ReadBool("B", def), c.value < 0 ? def : c.value == 1) << c.text;
    }
}

TEST(XmlValues, FloatReadingAcceptsPointOrComma)
{
    // A comma counts as the decimal point, but only one separator may occur, so "2,5,1" is
    // refused. Hex is not accepted here, although the integer reader takes "0x1F".
    const struct {
        const char* text;
        double value; // NaN: the default
    } cases[] = {
        {"2.5", 2.5},       {"2,5", 2.5},     {" 3.25 ", 3.25}, {"5", 5},       {"1E20", 1e20},
        {"1.5E-7", 1.5e-7}, {"-1e-3", -1e-3}, {"abc", NAN},     {"1.2.3", NAN}, {"2,5,1", NAN},
        {"", NAN},          {"1e", NAN},      {"0x10", NAN},
    };
    const double def = 42;
    for (const auto& c : cases) {
        TXmlDocument doc = Parse(QByteArray("<F>") + c.text + "</F>");
        // NaN marks the refused rows because it can't be mistaken for a parsed result. It compares
        // unequal even to itself, hence the test with isnan.
        EXPECT_EQ(doc.Root().ReadFloat("F", def), std::isnan(c.value) ? def : c.value) << c.text;
    }
    TXmlDocument doc = Parse("<Z>-0</Z><S>215.899993896484</S><Huge>1e39</Huge>");
    // The sign bit is checked directly, because -0.0 == 0.0 holds and a plain comparison would
    // miss a lost sign.
    EXPECT_TRUE(std::signbit(doc.Root().ReadFloat("Z", 1)));
    // The text is the single 215.9f written with 15 digits. Narrowing it to a float must land on
    // exactly the same single again.
    EXPECT_EQ(doc.Root().ReadSingle("S", 0), 215.9f);
    EXPECT_EQ(doc.Root().ReadSingle("Huge", 4.5f), 4.5f); // beyond the single range
    EXPECT_EQ(doc.Root().ReadFloat("Huge", 4.5), 1e39);
}

TEST(XmlValues, ColourReadingFailsLoudly)
{
    // A missing colour gives the default, but one that is present and unreadable throws, unlike
    // the other readers, which fall back quietly. The empty element D counts as present, and E
    // needs 33 bits.
    TXmlDocument doc = Parse("<A>$00FFFFC0</A><B>255</B><C>red</C><D></D><E>$1FFFFFFFF</E>");
    TXmlNode root = doc.Root();
    EXPECT_EQ(root.ReadColor("A", 0), 16777152);
    EXPECT_EQ(root.ReadColor("B", 0), 255);
    EXPECT_EQ(root.ReadColor("Missing", plat::clBtnFace), plat::clBtnFace);
    for (const char* name : {"C", "D", "E"})
        EXPECT_THROW(root.ReadColor(name, 0), EColorError) << name;
    // Nothing here reports a missing exception, since the loop above has already required one for
    // "C". This part only checks that the message quotes the offending text.
    try {
        root.ReadColor("C", 0);
    } catch (const EColorError& e) {
        EXPECT_TRUE(e.Message().contains(u"red")) << e.what();
    }
}

TEST(XmlValues, WrittenForms)
{
    const struct {
        const char* what;
        std::function<void(TXmlNode&)> write;
        const char* text;
    } cases[] = {
        {"int", [](TXmlNode& n) { n.WriteInteger("V", -17); }, "-17"},
        {"int default", [](TXmlNode& n) { n.WriteInteger("V", 3, 3); }, "<none>"},
        {"int64", [](TXmlNode& n) { n.WriteInt64("V", std::numeric_limits<std::int64_t>::min()); },
         "-9223372036854775808"},
        {"hex", [](TXmlNode& n) { n.WriteHex("MasterAlpha", 128, 2, 255); }, "$80"},
        {"hex 8", [](TXmlNode& n) { n.WriteHex("V", 0xFFFFC0, 8); }, "$00FFFFC0"},
        {"true", [](TXmlNode& n) { n.WriteBool("V", true); }, "True"},
        {"false", [](TXmlNode& n) { n.WriteBool("V", false, true); }, "False"},
        {"single", [](TXmlNode& n) { n.WriteSingle("V", 215.9f); }, "215.899993896484"},
        {"single default", [](TXmlNode& n) { n.WriteSingle("V", 215.9f, 215.9f); }, "<none>"},
        {"0.1", [](TXmlNode& n) { n.WriteFloat("V", 0.1); }, "0.1"},
        {"1e20", [](TXmlNode& n) { n.WriteFloat("V", 1e20); }, "1E20"},
        {"1.5e-7", [](TXmlNode& n) { n.WriteFloat("V", 1.5e-7); }, "1.5E-7"},
        {"integral", [](TXmlNode& n) { n.WriteFloat("V", 5); }, "5"},
        {"-0 vs 1", [](TXmlNode& n) { n.WriteFloat("V", -0.0, 1); }, "-0"},
        {"-0 vs 0", [](TXmlNode& n) { n.WriteFloat("V", -0.0, 0); }, "<none>"},
        {"colour", [](TXmlNode& n) { n.WriteColor("V", 16777152, 0); }, "$00FFFFC0"},
        {"system colour", [](TXmlNode& n) { n.WriteColor("V", plat::clHighlight, 0); }, "$00FF9933"},
        {"system colour, same default",
         [](TXmlNode& n) { n.WriteColor("V", plat::clBtnFace, plat::clBtnFace); }, "$00F0F0F0"},
        {"colour resolving to default", [](TXmlNode& n) { n.WriteColor("V", plat::clWindow, plat::clWhite); },
         "<none>"},
        {"date", [](TXmlNode& n) { n.WriteDateTime("V", 45000); }, "2023-03-15"},
        {"date-time", [](TXmlNode& n) { n.WriteDateTime("V", 45000.5); }, "2023-03-15T12:00:00.000Z"},
        {"date-time default", [](TXmlNode& n) { n.WriteDateTime("V", 45000.5, 45000.5); }, "<none>"},
        {"date-time without text", [](TXmlNode& n) { n.WriteDateTime("V", 1e300); }, "<none>"},
        {"bytes", [](TXmlNode& n) { n.WriteBinary("V", "foobar"); }, "Zm9vYmFy"},
        {"no bytes", [](TXmlNode& n) { n.WriteBinary("V", ""); }, "<none>"},
        {"string", [](TXmlNode& n) { n.WriteString("V", "a&b", "x"); }, "a&b"},
        {"wide string", [](TXmlNode& n) { n.WriteWideString("V", QStringLiteral("Grüße")); }, "Grüße"},
        {"string default", [](TXmlNode& n) { n.WriteString("V", "x", "x"); }, "<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Written(c.write), QString::fromUtf8(c.text)) << c.what;
}

TEST(XmlValues, SystemColourReadsBackAsItsRGB)
{
    // Saving stores the resolved RGB ($00F0F0F0), so the link to the system colour is gone after
    // loading. Had the element been left out as a default, the reader would return the system
    // constant here and the comparison would fail.
    TXmlDocument doc;
    doc.CreateRoot("Obj").WriteColor("Fill", plat::clBtnFace, plat::clBtnFace);
    for (bool readable : {false, true}) {
        const TColor back = Reparse(doc, readable).Root().ReadColor("Fill", plat::clBtnFace);
        EXPECT_EQ(back, plat::ColorToRGB(plat::clBtnFace));
        EXPECT_GE(back, 0);
    }
}

// An object with one value of each kind, saved and loaded like engine objects do.
struct Sample {
    // These initial values have to match the defaults passed in Save and in Load. Save leaves out
    // a Width of 210 and Load then supplies 210; if one of the three places changed alone, an
    // untouched object would come back different.
    std::int32_t Count = 3;
    std::int64_t Big = 0;
    bool Visible = true;
    double Width = 210;
    float Angle = 0;
    TColor Color = 0xFFFFC0;
    std::uint32_t Alpha = 255;
    QString Caption;
    double Created = 0;
    QByteArray Data;
    std::vector<QString> Items;

    void Save(TXmlNode node) const
    {
        // Where no default is passed, zero or the empty value is the one left out, so an untouched
        // sample writes no element at all.
        node.WriteInteger("Count", Count, 3);
        node.WriteInt64("Big", Big);
        node.WriteBool("Visible", Visible, true);
        node.WriteFloat("Width", Width, 210);
        node.WriteSingle("Angle", Angle);
        node.WriteColor("Color", Color, 0xFFFFC0);
        node.WriteHex("MasterAlpha", Alpha, 2, 255);
        node.WriteString("Caption", Caption);
        node.WriteDateTime("Created", Created);
        node.WriteBinary("Data", Data);
        // Item numbers start at 1. The Item element is created even when its text is empty and the
        // Text child is left out, which keeps the number and order of the items.
        for (std::size_t i = 0; i < Items.size(); ++i)
            node.NodeNewIndexed("Item", int(i + 1)).WriteString("Text", Items[i]);
    }
    void Load(TXmlNode node)
    {
        Count = node.ReadInteger("Count", 3);
        Big = node.ReadInt64("Big");
        Visible = node.ReadBool("Visible", true);
        Width = node.ReadFloat("Width", 210);
        Angle = node.ReadSingle("Angle");
        Color = node.ReadColor("Color", 0xFFFFC0);
        // Alpha is written in hex but needs no reader of its own, because ReadInteger understands
        // the "$" form: "$80" gives 128.
        Alpha = std::uint32_t(node.ReadInteger("MasterAlpha", 255));
        Caption = node.ReadString("Caption");
        Created = node.ReadDateTime("Created");
        Data = node.ReadBinary("Data");
        // Without this, loading into an object that already holds items would append to them. The
        // other fields are simply overwritten.
        Items.clear();
        for (TXmlNode item : node.Nodes("Item"))
            Items.push_back(item.ReadString("Text"));
    }
    // The comparison covers each field and is exact for the floating-point ones, so a round trip
    // has to restore every bit that matters to equality.
    bool operator==(const Sample&) const = default;
};

TEST(XmlObjects, AllDefaultsGiveAnEmptyElement)
{
    TXmlDocument doc;
    Sample().Save(doc.CreateRoot("Obj"));
    EXPECT_EQ(doc.SaveToBytes(), QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><Obj/>)"));
    Sample back;
    // The target starts out with other values, so the test fails if Load merely skips missing
    // elements instead of putting the defaults back.
    back.Count = 9;
    back.Caption = "x";
    back.Load(Reparse(doc, false).Root());
    EXPECT_EQ(back, Sample());
}

TEST(XmlObjects, ValuesRoundTripInBothForms)
{
    Sample s;
    s.Count = -5;
    // 2^40 does not fit in 32 bits, so a detour through the 32-bit integer reader would show.
    s.Big = std::int64_t(1) << 40;
    s.Visible = false;
    s.Width = 215.9;
    s.Angle = 215.9f;
    s.Color = 0x123456;
    s.Alpha = 128;
    s.Caption = QStringLiteral("  two\r\nlines & <tags>  ");
    s.Created = 45000.25;
    // The length is given explicitly, as the text starts with a zero byte and would otherwise
    // count as empty.
    s.Data = QByteArray("\x00\x01\xFEzz", 5);
    // The empty middle item must survive, or "third" would move up to second place.
    s.Items = {"first", "", "third"};
    TXmlDocument doc;
    s.Save(doc.CreateRoot("Obj"));
    for (bool readable : {false, true}) {
        Sample back;
        back.Load(Reparse(doc, readable).Root());
        EXPECT_EQ(back, s) << readable;
    }
}

TEST(XmlObjects, NamesMatchWithoutRegardToCase)
{
    TXmlDocument doc = Parse("<handlecolor>$000000FF</handlecolor><HANDLECOLOR>$00000001</HANDLECOLOR>"
                             "<item>a</item><ITEM>b</ITEM>");
    TXmlNode root = doc.Root();
    EXPECT_EQ(root.ReadColor("HandleColor", 0), 255); // the first match
    // A search ignores case, but the node keeps the spelling found in the document.
    EXPECT_EQ(root.NodeByName("HandleColor").Name(), QStringLiteral("handlecolor"));
    EXPECT_EQ(root.Nodes("Item").size(), 2u);
    // Names have to match in full: neither a shorter nor a longer name finds the element.
    EXPECT_TRUE(root.NodeByName("HandleColo").IsNull());
    EXPECT_TRUE(root.NodeByName("HandleColorX").IsNull());
}

TEST(XmlObjects, WritersSetOneElementPerKey)
{
    // Both elements answer to the key "Width", as case is ignored.
    TXmlDocument doc = Parse("<width>1</width><Width>2</Width>");
    TXmlNode root = doc.Root();
    root.WriteFloat("Width", 7.5, 0);
    // Writing changes the first match and leaves the second alone, so the count stays at two and
    // the reader, which also takes the first match, sees 7.5.
    EXPECT_EQ(root.ElementCount(), 2);
    EXPECT_EQ(root.ReadFloat("Width"), 7.5);
    root.WriteFloat("Width", 0, 0); // the default removes every element of the key
    EXPECT_EQ(root.ElementCount(), 0);
    EXPECT_EQ(root.ReadFloat("Width", 3), 3);
}

TEST(XmlObjects, ListsReadInDocumentOrder)
{
    TXmlDocument doc;
    TXmlNode root = doc.CreateRoot("Page");
    root.WriteAttributeInteger("Index", 1);
    root.NodeNewIndexed("Shape", 1).WriteClassName("TdtpRectShape");
    root.NodeNewIndexed("Shape", 2).WriteClassName("TdtpTextShape");
    // The class name is stored as a child element, while the index is an attribute of the shape
    // itself.
    EXPECT_EQ(doc.SaveToBytes(),
              QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><Page Index="1">)"
                         R"(<Shape Index="1"><ClassName>TdtpRectShape</ClassName></Shape>)"
                         R"(<Shape Index="2"><ClassName>TdtpTextShape</ClassName></Shape></Page>)"));

    // The Index values run against the document order on purpose. The list follows the document,
    // so "B" with index 2 comes first, and the element in between is skipped.
    TXmlDocument swapped = Parse(R"(<Shape Index="2"><ClassName>B</ClassName></Shape><Other/>)"
                                 R"(<shape Index="1"><ClassName>A</ClassName></shape>)");
    QStringList names;
    for (TXmlNode n : swapped.Root().Nodes("Shape"))
        names << n.ReadClassName();
    EXPECT_EQ(names, QStringList({"B", "A"}));
    EXPECT_EQ(swapped.Root().NodeByName("shape").ReadAttributeInteger("index", 0), 2);
    // The attribute is looked up on the node itself and not on its children, so the root gives the
    // default here.
    EXPECT_EQ(swapped.Root().ReadAttributeInteger("Index", -1), -1);
}

TEST(XmlObjects, BinaryDataInEitherEncoding)
{
    // Blanks and line breaks inside the data are ignored in both encodings: the hex pairs 66 6F 6F
    // give "foo", and the broken Base64 text gives "foobar".
    TXmlDocument doc = Parse("<Data><Filter>BinHex</Filter><Buffer>66 6F\r\n6F</Buffer></Data>"
                             "<Old><Buffer>Zm9v\r\nYmFy</Buffer></Old>");
    TXmlNode data = doc.Root().NodeByName("Data");
    const auto encoding = XmlBinaryEncodingByName(data.ReadString("Filter"));
    ASSERT_TRUE(encoding.has_value());
    EXPECT_EQ(data.ReadBinary("Buffer", *encoding), QByteArray("foo"));
    // Without an encoding argument the data is taken as Base64.
    EXPECT_EQ(doc.Root().NodeByName("Old").ReadBinary("Buffer"), QByteArray("foobar"));
    EXPECT_EQ(XmlBinaryEncodingByName(u"Base64"), TXmlBinaryEncoding::Base64);
    // Encoding names must match exactly, unlike element names. An unknown name gives no value, so
    // a caller has to test the result before using it.
    EXPECT_FALSE(XmlBinaryEncodingByName(u"base64").has_value());
    EXPECT_FALSE(XmlBinaryEncodingByName(u"UUEncode").has_value());
    EXPECT_TRUE(doc.Root().ReadBinary("Missing").isEmpty());
}

TEST(XmlObjects, NullNodesReadDefaultsAndIgnoreWrites)
{
    // A default-made node refers to no element. Reads give the default, writes vanish, and a child
    // made from it is null too, so calls can be chained after a failed search without a test at
    // each step.
    TXmlNode none;
    none.WriteInteger("A", 5);
    none.SetValue("x");
    EXPECT_EQ(none.ReadInteger("A", 8), 8);
    EXPECT_EQ(none.ReadColor("A", 9), 9);
    EXPECT_TRUE(none.NodeNew("B").IsNull());
    EXPECT_TRUE(none.Value().isEmpty());
    EXPECT_TRUE(TXmlDocument().Root().IsNull());
}

TEST(XmlObjects, InvalidNamesAreRefused)
{
    TXmlDocument doc;
    TXmlNode root = doc.CreateRoot("Obj");
    // Each name would break the markup or is no XML name, for example by starting with a digit or
    // holding a blank. The final count of 1 shows that a refused write leaves no half-made element
    // behind.
    for (const char* name : {"", "1st", "a b", "a<b", "-x", "a/b"})
        EXPECT_THROW(root.WriteInteger(name, 1), Exception) << name;
    EXPECT_NO_THROW(root.WriteInteger("_a.b-c:d9", 1));
    EXPECT_EQ(root.ElementCount(), 1);
}

TEST(XmlText, ReadableFormExactBytes)
{
    TXmlDocument doc;
    TXmlNode root = doc.CreateRoot("Selection");
    root.WriteInteger("Count", 2);
    TXmlNode sub = root.NodeNew("Sub");
    sub.WriteString("Name", "  a b  ");
    sub.NodeNew("Empty");
    // This element gets both text and a child, which decides its layout in the readable form
    // below.
    TXmlNode shape = root.NodeNewIndexed("shape", 1);
    shape.WriteClassName("TdtpRectShape");
    shape.SetBinaryValue("foo");
    // The shape stays on one line although its siblings are indented, because line breaks added
    // beside its own text would read back as part of that text. Lines end in CR LF, and an element
    // with only text is never split.
    EXPECT_EQ(doc.SaveToBytes(true),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                         "<Selection>\r\n"
                         "  <Count>2</Count>\r\n"
                         "  <Sub>\r\n"
                         "    <Name>  a b  </Name>\r\n"
                         "    <Empty/>\r\n"
                         "  </Sub>\r\n"
                         "  <shape Index=\"1\">Zm9v<ClassName>TdtpRectShape</ClassName></shape>\r\n"
                         "</Selection>\r\n"));
    EXPECT_EQ(doc.SaveToBytes(false),
              QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Selection><Count>2</Count><Sub>"
                         "<Name>  a b  </Name><Empty/></Sub><shape Index=\"1\">Zm9v<ClassName>TdtpRectShape"
                         "</ClassName></shape></Selection>"));
    TXmlDocument back = Reparse(doc, true);
    EXPECT_EQ(back.Root().Value(), QString()); // the indentation is no value
    EXPECT_EQ(back.Root().NodeByName("shape").BinaryValue(), QByteArray("foo"));
    EXPECT_EQ(back.Root().NodeByName("shape").ReadClassName(), QStringLiteral("TdtpRectShape"));
    EXPECT_EQ(back.SaveToBytes(false), doc.SaveToBytes(false));
}

TEST(XmlText, TrickyTextRoundTrips)
{
    // These texts are at risk on the way through a file: outer blanks, bare CR and LF, markup
    // characters, the end mark of a CDATA section, a character beyond 16 bits, and control
    // characters that XML 1.0 does not allow.
    const QString texts[] = {
        QStringLiteral("  leading and trailing  "),
        QStringLiteral("a<b&c>d"),
        QStringLiteral("line1\r\nline2\nline3\r"),
        QStringLiteral("\r\n"),
        QStringLiteral("\t"),
        QStringLiteral("   "),
        QString(),
        QStringLiteral("Grüße \U0001F600 \u4E2D"),
        QStringLiteral("]]> and <![CDATA[x]]>"),
        QStringLiteral("\"quoted\" 'single' &amp;"),
        QStringLiteral("bell\x01 and \x1F"),
    };
    for (const QString& text : texts) {
        TXmlDocument doc;
        TXmlNode root = doc.CreateRoot("Obj");
        // The default differs from every text in the list, so even the empty string is written and
        // not left out.
        root.WriteString("Text", text, QStringLiteral("unused default"));
        TXmlNode sub = root.NodeNew("Sub");
        sub.WriteWideString("Deeper", text, QStringLiteral("unused default"));
        const bool blank = text.trimmed().isEmpty();
        // Blank text is left out of the mixed case, since white space beside child elements can't
        // be told from indentation when parsed.
        if (!blank) { // text beside child elements
            TXmlNode mixed = root.NodeNew("Mixed");
            mixed.WriteClassName("X");
            mixed.SetValue(text);
        }
        for (bool readable : {false, true}) {
            TXmlDocument back = Reparse(doc, readable);
            TXmlNode r = back.Root();
            // The default "missing" tells an absent element apart from one that is present with an
            // empty text.
            EXPECT_EQ(r.ReadString("Text", "missing"), text) << readable << text.toStdString();
            EXPECT_EQ(r.NodeByName("Sub").ReadWideString("Deeper", "missing"), text) << readable;
            if (!blank) {
                EXPECT_EQ(r.NodeByName("Mixed").Value(), text) << readable;
            }
        }
    }
}

TEST(XmlText, NulCharactersAreDropped)
{
    TXmlDocument doc;
    // The length of 3 is passed because the text would otherwise end at the NUL, and the "b" after
    // it would never reach the writer.
    doc.CreateRoot("Obj").WriteString("T", QString::fromUtf16(u"a\0b", 3));
    EXPECT_EQ(Reparse(doc, false).Root().ReadString("T"), QStringLiteral("ab"));
    // A parsed "&#0;" leaves an empty text, which is written as no text at all.
    doc.LoadFromBytes("<Obj><T>&#0;</T></Obj>");
    EXPECT_EQ(doc.SaveToBytes(), QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?><Obj><T/></Obj>)"));
}

TEST(XmlText, BlankTextBesideElementsSurvivesReparsing)
{
    // In the second row the tab joins "0" into one text that is not blank, so it is written as a
    // plain tab. In the third the joined text is still blank, so each of its characters is written
    // as a reference to keep the parser from dropping it.
    const struct {
        const char* What;
        const char* Input;
        const char* Saved;
    } cases[] = {
        // "&#0;" makes the text non-blank for the parser but leaves "\n" behind; written plainly,
        // the next parse would drop it and the document would change on every save.
        {"blank text before an element", "<a>\n&#0;<b/></a>", "<a>&#10;<b/></a>"},
        // Found by fuzzing: the two texts around the dropped instruction read back as one.
        {"blank text joined to other text", "<d>&#9;<?x?>0</d>", "<d>\t0</d>"},
        {"blank texts joined beside an element", "<d>&#9;<?x?>&#32;<e/></d>", "<d>&#9;&#32;<e/></d>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TXmlDocument doc;
        doc.LoadFromBytes(c.Input);
        const QByteArray once = doc.SaveToBytes();
        EXPECT_EQ(once, QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>)") + c.Saved);
        TXmlDocument back;
        back.LoadFromBytes(once);
        // Saving the reparsed document must give the same bytes, so that repeated loading and
        // saving never changes a file.
        EXPECT_EQ(back.SaveToBytes(), once);
    }
}

TEST(XmlText, ParsingKeepsLineEndsAndWhiteSpaceValues)
{
    TXmlDocument doc;
    // White space is kept when it is the whole content of an element without children, as in A and
    // B, and dropped between child elements, so the root's own value is empty. Line ends stay CR
    // LF and are not reduced to LF as standard XML parsing would do.
    doc.LoadFromBytes(
        "<Obj>\r\n  <A>  </A>\r\n  <B>\r\n</B>\r\n  <C>x\r\ny</C>\r\n  <D><![CDATA[ <raw> ]]></D>"
        "\r\n  <E>&#13;&#10;&lt;</E>\r\n</Obj>\r\n");
    TXmlNode root = doc.Root();
    EXPECT_EQ(root.ReadString("A"), QStringLiteral("  "));
    EXPECT_EQ(root.ReadString("B"), QStringLiteral("\r\n"));
    EXPECT_EQ(root.ReadString("C"), QStringLiteral("x\r\ny"));
    EXPECT_EQ(root.ReadString("D"), QStringLiteral(" <raw> "));
    EXPECT_EQ(root.ReadString("E"), QStringLiteral("\r\n<"));
    EXPECT_EQ(root.ElementCount(), 5);
    EXPECT_EQ(root.Value(), QString());
}

TEST(XmlText, EncodingsOfTheInput)
{
    TXmlDocument doc;
    doc.LoadFromBytes("\xEF\xBB\xBF<Obj><T>\xC3\xA4</T></Obj>"); // UTF-8 byte-order mark
    EXPECT_EQ(doc.Root().ReadString("T"), QStringLiteral("ä"));
    const QString text = QStringLiteral("<Obj><T>\u00E4\U0001F600</T></Obj>");
    QByteArray utf16("\xFF\xFE");
    // The units are copied in the machine's byte order, which fits the mark FF FE only on a
    // little-endian machine. The size counts 16-bit units, hence the factor of two.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    doc.LoadFromBytes(utf16);
    EXPECT_EQ(doc.Root().ReadString("T"), QStringLiteral("\u00E4\U0001F600"));
    doc.LoadFromBytes("<Obj><T>\xFF</T></Obj>"); // invalid UTF-8 becomes a replacement character
    EXPECT_EQ(doc.Root().ReadString("T"), QString(QChar::ReplacementCharacter));
}

TEST(XmlText, ParseErrorsThrow)
{
    const QByteArray bad[] = {
        "", "   ", "not xml", "<a>", "<a></b>", "<a x=1/>", "<a><b></a>", "<?xml?>", "<a>&#xD800;</a>junk<"};
    for (const QByteArray& text : bad) {
        TXmlDocument doc;
        // The document holds a root before the load, so the emptiness check below proves that a
        // failed load also drops the former content.
        doc.CreateRoot("Old");
        try {
            doc.LoadFromBytes(text);
            ADD_FAILURE() << "parsed: " << text.toStdString();
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(u"Invalid XML")) << e.what();
        }
        EXPECT_TRUE(doc.IsEmpty()) << text.toStdString();
    }
}

TEST(XmlText, DeepNestingNeedsNoDeepStack)
{
    // Parsing, saving, deleting or destroying by recursion would use a stack frame for each of the
    // 200000 levels and could overflow the stack.
    const int depth = 200000;
    QByteArray text;
    for (int i = 0; i < depth; ++i)
        text.append("<a>");
    text.append("x");
    for (int i = 0; i < depth; ++i)
        text.append("</a>");
    TXmlDocument doc;
    doc.LoadFromBytes(text);
    const QByteArray compact = doc.SaveToBytes(false);
    // Only the end is compared, as the XML declaration comes first in the output.
    EXPECT_TRUE(compact.endsWith(text));
    const QByteArray readable = doc.SaveToBytes(true);
    // Indentation must stop growing at some depth. With two more spaces per level throughout, the
    // opening and closing lines together would need about 80 billion bytes.
    EXPECT_LT(readable.size(), compact.size() + 4 * kMaxReadableDepth * kMaxReadableDepth);
    TXmlDocument back;
    back.LoadFromBytes(readable);
    EXPECT_EQ(back.SaveToBytes(false), compact);
    // Removing the child takes nearly the whole chain with it, so deletion is tested for depth as
    // well.
    back.Root().Delete("a");
    EXPECT_EQ(back.Root().ElementCount(), 0);
}

} // namespace
