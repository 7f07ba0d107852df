/*
 * Checks the INI reader and writer, mostly in memory through LoadFromBytes and SaveToBytes, and at
 * the end with real files. Lookups ignore ASCII case and use the first of several equal sections
 * or keys. Writing edits the loaded lines, so comments and order survive, and changes reach the
 * disk when UpdateFile is called. Input that is too large, and names or values that could not be
 * read back, raise an Exception.
 */
#include "platform/exception.h"
#include "platform/ini_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace plat;

namespace {

IniFile FromText(const char* text)
{
    IniFile ini;
    ini.LoadFromBytes(QByteArray(text));
    return ini;
}

// Shared by the reading and the listing test, so a change here affects both. The order counts: the
// second active key and the second PUBLISHER1 section exist to be ignored. The mixed line endings
// are part of the test too.
const char* const kPublisherData = "; publisher settings\r\n"
                                   "[Publisher1]\r\n"
                                   "Active = No\r\n"
                                   "ProductName=  Frescola  \r\n"
                                   "Name=\"  Corvane Ltd \"\r\n"
                                   "Quoted='single'\r\n"
                                   "Half=\"open\r\n"
                                   "Empty=\r\n"
                                   "EmptyQuotes=\"\"\r\n"
                                   "no equals sign here\r\n"
                                   "; Active=YES\r\n"
                                   "active=YES\r\n"
                                   "Url=http://x/?a=b\r\n"
                                   "\r\n"
                                   "[ publisher2 ]\n"
                                   "Active=Yes\n"
                                   "[PUBLISHER1]\n"
                                   "Extra=ignored\n"
                                   "[Menu]\n"
                                   "Count=$1F\n"
                                   "Hex=0x10\n"
                                   "Neg=-7\n"
                                   "Junk=12abc\n"
                                   "Big=99999999999\n"
                                   "Flag=2\n"
                                   "Off=0\n"
                                   "Word=true\n";

} // namespace

TEST(IniFile, ProfileReadingRules)
{
    const IniFile ini = FromText(kPublisherData);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    // The default "<def>" tells a missing key from one that is present with an empty value.
    const Case cases[] = {
        {"Publisher1", "Active", "No"},            // first of two keys wins
        {"publisher1", "ACTIVE", "No"},            // ASCII case folded
        {"Publisher1", "ProductName", "Frescola"}, // trimmed
        {"Publisher1", "Name", "  Corvane Ltd "},  // quotes stripped, inner blanks kept
        {"Publisher1", "Quoted", "single"},        // single quotes too
        {"Publisher1", "Half", "\"open"},          // unmatched quote stays
        {"Publisher1", "Empty", ""},               // present but empty: not the default
        {"Publisher1", "EmptyQuotes", ""},         //
        {"Publisher1", "Url", "http://x/?a=b"},    // split at the first "="
        {"Publisher1", "Extra", "<def>"},          // a duplicate section is not read
        {"Publisher1", "no equals sign here", "<def>"},
        {"Publisher2", "Active", "Yes"}, // section name trimmed
        {"Publisher3", "Active", "<def>"},
        {"Menu", "Missing", "<def>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "<def>"), c.expected) << c.section << "/" << c.key;

    struct IntCase {
        const char* key;
        int expected;
    };
    // $1F is 1 * 16 + 15 = 31. A value that is not a number as a whole gives the default, so 12abc
    // reads as 5 and not 12, and so does 99999999999, which exceeds a 32-bit int.
    const IntCase ints[] = {{"Count", 31}, {"Hex", 16}, {"Neg", -7}, {"Junk", 5}, {"Big", 5}, {"Missing", 5}};
    for (const IntCase& c : ints)
        EXPECT_EQ(ini.ReadInteger("Menu", c.key, 5), c.expected) << c.key;
    EXPECT_TRUE(ini.ReadBool("Menu", "Flag", false));
    EXPECT_FALSE(ini.ReadBool("Menu", "Off", true));
    // The word true is not a number, so the default comes back. Asking with both defaults proves
    // that the text itself has no influence.
    EXPECT_TRUE(ini.ReadBool("Menu", "Word", true));
    EXPECT_FALSE(ini.ReadBool("Menu", "Word", false));
}

TEST(IniFile, ListsSectionsAndKeysInFileOrder)
{
    const IniFile ini = FromText(kPublisherData);
    // A repeated section is listed once, under its first spelling and without the blanks inside
    // the brackets.
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Publisher1", "publisher2", "Menu"}));
    EXPECT_EQ(ini.ReadSection("PUBLISHER1"), (QStringList{"Active", "ProductName", "Name", "Quoted", "Half",
                                                          "Empty", "EmptyQuotes", "Url"}));
    const auto values = ini.ReadSectionValues("publisher2");
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values[0], std::make_pair(QString("Active"), QString("Yes")));
    EXPECT_TRUE(ini.ValueExists("publisher1", "EMPTY"));
    EXPECT_FALSE(ini.ValueExists("publisher1", "Extra"));

    // A key ahead of the first section belongs to none and is dropped. SectionExists needs at
    // least one key in the section, while HasSection is content with the header.
    const IniFile empty = FromText("key=before any section\n[Empty]\n; only a comment\n[Full]\na=1\n");
    EXPECT_EQ(empty.ReadSections(), (QStringList{"Empty", "Full"}));
    EXPECT_FALSE(empty.SectionExists("Empty"));
    EXPECT_TRUE(empty.HasSection("empty"));
    EXPECT_TRUE(empty.SectionExists("full"));
    EXPECT_FALSE(empty.HasSection("Missing"));
}

TEST(IniFile, RewriteKeepsCommentsOrderAndSpelling)
{
    IniFile ini = FromText("; header comment\n"
                           "[Main]\n"
                           "Dist = Publisher1\n"
                           "; note\n"
                           "Other=1\n"
                           "\n"
                           "[Tail]\n"
                           "x=1\n");
    ini.WriteString("MAIN", "dist", "Publisher2"); // in place, keeping the file's spelling of the key
    ini.WriteString("Main", "New", "v");           // after the section's last key
    ini.WriteInteger("Added", "Count", -3);        // new section at the end
    ini.WriteBool("Added", "On", true);
    EXPECT_TRUE(ini.Modified());
    // The untouched lines keep their text, but every line now ends in CRLF. New goes after Other=1
    // and ahead of the blank line, so the gap before [Tail] stays, and the added section gets a
    // blank line of its own.
    EXPECT_EQ(ini.SaveToBytes(), QByteArray("; header comment\r\n"
                                            "[Main]\r\n"
                                            "Dist=Publisher2\r\n"
                                            "; note\r\n"
                                            "Other=1\r\n"
                                            "New=v\r\n"
                                            "\r\n"
                                            "[Tail]\r\n"
                                            "x=1\r\n"
                                            "\r\n"
                                            "[Added]\r\n"
                                            "Count=-3\r\n"
                                            "On=1\r\n"));
}

TEST(IniFile, WrittenValuesReadBackExactly)
{
    IniFile ini;
    // Reading trims blanks and strips one pair of matching quotes. Values such as " lead" or
    // "'single'" therefore survive only if the writer wraps them in an extra pair.
    const QString values[] = {"",           " lead",    "trail ",
                              "\"quoted\"", "'single'", "\"",
                              "a \"b\" c",  "\t",       QString::fromUtf8("\u00E9\u20AC\U0001F600"),
                              "=;[x]"};
    int i = 0;
    for (const QString& v : values)
        ini.WriteString("S", QString("k%1").arg(i++), v);
    IniFile again;
    again.LoadFromBytes(ini.SaveToBytes());
    // The counter restarts so that each value is looked up under the key it was written with.
    i = 0;
    for (const QString& v : values)
        EXPECT_EQ(again.ReadString("S", QString("k%1").arg(i++), "<def>"), v) << v.toStdString();
}

TEST(IniFile, RefusesNamesAndValuesItCannotStore)
{
    IniFile ini;
    struct Case {
        const char* what;
        QString section, key, value;
    };
    const Case cases[] = {
        {"bracket in section", "a]b", "k", "v"},
        {"line break in section", "a\nb", "k", "v"},
        {"blank section end", "a ", "k", "v"},
        {"empty key", "S", "", "v"},
        {"equals in key", "S", "a=b", "v"},
        {"comment key", "S", ";k", "v"},
        {"bracket key", "S", "[k", "v"},
        {"blank key end", "S", " k", "v"},
        {"line break in value", "S", "k", "a\r\nb"},
    };
    for (const Case& c : cases)
        EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), Exception) << c.what;
    // Some of the refused calls name the valid section S. It must not appear either, so key and
    // value have to be checked before the section is added.
    EXPECT_TRUE(ini.ReadSections().isEmpty());
}

TEST(IniFile, EraseSectionAndDeleteKeyRemoveEveryCopy)
{
    IniFile ini = FromText("[A]\nk=1\nK=2\nj=3\n[B]\nx=1\n[a]\nk=4\n");
    ini.DeleteKey("a", "K");
    // Both k=1 and K=2 have to go: if only the first were removed, the second would now be found
    // in its place.
    EXPECT_FALSE(ini.ValueExists("A", "k"));
    EXPECT_EQ(ini.ReadString("A", "j", ""), "3");
    // Deleting from a section that does not exist does nothing; in particular it does not create
    // the section, as the saved text below shows.
    ini.DeleteKey("Missing", "k");
    ini.EraseSection("A");
    EXPECT_FALSE(ini.HasSection("a"));
    EXPECT_EQ(ini.SaveToBytes(), QByteArray("[B]\r\nx=1\r\n"));
}

TEST(IniFile, Encodings)
{
    IniFile ini;
    ini.LoadFromBytes("\xEF\xBB\xBF[S]\r\nName=Caf\xC3\xA9\r\n");
    EXPECT_EQ(ini.ReadString("S", "Name", ""), QString::fromUtf8("Caf\u00E9"));
    // E9 followed by a blank is not valid UTF-8, so the bytes are read as Windows-1252, where E9
    // is é and 80 is the euro sign. Saving writes UTF-8 without a byte order mark.
    ini.LoadFromBytes("[S]\nName=Caf\xE9 \x80\n");
    EXPECT_EQ(ini.ReadString("S", "Name", ""), QString::fromUtf8("Caf\u00E9 \u20AC"));
    EXPECT_EQ(ini.SaveToBytes(), QByteArray("[S]\r\nName=Caf\xC3\xA9 \xE2\x82\xAC\r\n"));
}

TEST(IniFile, Files)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Pub_Data.DAT");
    IniFile ini(path);
    // A file that does not exist counts as empty, and opening it does not create it. A directory
    // under that name is an error, as checked further down.
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    ini.WriteString("Publisher1", "Active", "YES");
    ini.UpdateFile();
    EXPECT_FALSE(ini.Modified());
    EXPECT_EQ(IniFile(path).ReadString("publisher1", "active", ""), "YES");
    // Listing hidden files as well shows that saving leaves no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Pub_Data.DAT"});

    EXPECT_THROW(IniFile().UpdateFile(), Exception);
    EXPECT_THROW(IniFile(dir.path()), Exception);

    const QString huge = dir.filePath("huge.ini");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Resizing sets the length without writing the data, which is enough to go one byte over
        // the limit.
        ASSERT_TRUE(f.resize(IniFile::kMaxFileSize + 1));
    }
    // The braces are needed: IniFile(huge); as a statement would declare a new variable named huge
    // and open nothing.
    EXPECT_THROW(IniFile{huge}, Exception);
    EXPECT_THROW(IniFile().LoadFromBytes(QByteArray(IniFile::kMaxFileSize + 1, 'a')), Exception);
    IniFile kept = FromText("[S]\nk=v\n");
    // A load that fails must leave the earlier content in place, so the new text may replace it
    // only after passing the line limit.
    EXPECT_THROW(kept.LoadFromBytes(QByteArray(IniFile::kMaxLines, '\n')), Exception);
    EXPECT_EQ(kept.ReadString("S", "k", ""), "v");
}

TEST(IniFile, ManyRewritesStayCompact)
{
    IniFile ini;
    for (int i = 0; i < 20000; ++i)
        ini.WriteInteger("Counter", "Value", i);
    // Each write replaces the value of the one before, so only the last number, 19999, remains and
    // the saved text holds a single line for the key.
    EXPECT_EQ(ini.ReadInteger("Counter", "Value", -1), 19999);
    EXPECT_EQ(ini.SaveToBytes(), QByteArray("[Counter]\r\nValue=19999\r\n"));
}
