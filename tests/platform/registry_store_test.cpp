/*
 * Drives a registry-like store of keys and typed values that is kept in one ini file per hive.
 * Each fixture test starts with a fresh temporary folder and opens one or more stores on it, so
 * what one object writes can be read through another or, in one test, through a plain IniFile. A
 * path with a leading backslash counts from the hive's root, any other from the key that is open,
 * so what a check means depends on the OpenKey or CloseKey before it. The last test uses no folder
 * and changes an environment variable of the process instead.
 */
#include "platform/exception.h"
#include "platform/ini_file.h"
#include "platform/registry_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace plat;

namespace {

const QString kProduct = QStringLiteral("\\Software\\Corvane\\Frescola");

// gtest builds a new fixture for each test, so keys written by one test can't be seen by the next.
class Registry : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    // Stores from the same hive share one file. The "Corvane" folder isn't made here; creating the
    // first key has to do that.
    RegistryStore Store(RegistryHive hive = RegistryHive::HKEY_LOCAL_MACHINE)
    {
        return RegistryStore(hive, FDir.filePath("Corvane"));
    }
    QTemporaryDir FDir;
};

} // namespace

TEST_F(Registry, CreateOpenExistAndDelete)
{
    RegistryStore reg = Store();
    // A failed open without the create flag must leave no trace, so the hive's file appears only
    // with the creating call below.
    EXPECT_FALSE(reg.OpenKey(kProduct + "\\Project", false));
    EXPECT_FALSE(QFile::exists(reg.FileName()));
    ASSERT_TRUE(reg.OpenKey(kProduct + "\\Project", true));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Corvane\\Frescola\\Project");
    EXPECT_EQ(reg.FileName(), FDir.filePath("Corvane/HKEY_LOCAL_MACHINE.reg.ini"));

    struct Case {
        const char* key;
        bool exists;
    };
    // These run while Project is open. Case and one closing backslash don't matter, an empty part
    // between two backslashes matches nothing, and a lone backslash is the root.
    const Case cases[] = {
        {"\\Software", true},
        {"\\SOFTWARE\\corvane", true},
        {"\\software\\corvane\\frescola\\project\\", true},
        {"Software\\Corvane\\Frescola\\Project", false}, // relative to the open key
        {"\\Software\\Corvane\\Frescola\\Recent Files", false},
        {"\\Software\\\\Corvane", false},
        {"\\", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reg.KeyExists(c.key), c.exists) << c.key;

    // Relative opening goes below the open key.
    ASSERT_TRUE(reg.OpenKey("Sub", true));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Corvane\\Frescola\\Project\\Sub");
    reg.CloseKey();
    EXPECT_EQ(reg.CurrentPath(), "");
    // With no key open, a relative path counts from the root, so the form that was not found in
    // the table is found here.
    EXPECT_TRUE(reg.KeyExists("Software\\Corvane\\Frescola\\Project\\Sub"));

    ASSERT_TRUE(reg.OpenKey(kProduct, false));
    // Only direct sub-keys are listed: Sub lies one level deeper and doesn't show.
    EXPECT_EQ(reg.GetKeyNames(), QStringList{"Project"});
    EXPECT_TRUE(reg.HasSubKeys());
    // Deleting takes the sub-keys along, so Sub is gone too, while the parent stays.
    EXPECT_TRUE(reg.DeleteKey("PROJECT"));
    EXPECT_FALSE(reg.KeyExists("Project"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\Corvane\\Frescola\\Project\\Sub"));
    EXPECT_TRUE(reg.KeyExists(kProduct));
    // A missing key and the root both give false instead of raising. An empty part in a path is
    // refused even with the create flag.
    EXPECT_FALSE(reg.DeleteKey("Project"));
    EXPECT_FALSE(reg.DeleteKey("\\"));
    EXPECT_FALSE(reg.OpenKey("\\a\\\\b", true));
}

TEST_F(Registry, ValuesKeepTheirType)
{
    RegistryStore reg = Store();
    ASSERT_TRUE(reg.OpenKey(kProduct + "\\Recent Files", true));
    reg.WriteString("mrucount", "2");
    reg.WriteInteger("Method", -5);
    reg.WriteString("1", "/home/me/My Frescola Projects/Acme/logo.ywq");
    EXPECT_EQ(reg.GetDataType("MRUCOUNT"), RegistryDataType::String);
    EXPECT_EQ(reg.GetDataType("method"), RegistryDataType::Integer);
    EXPECT_EQ(reg.GetDataType("missing"), RegistryDataType::None);

    EXPECT_EQ(reg.ReadString("mrucount"), "2");
    EXPECT_EQ(reg.ReadInteger("Method"), -5);
    // Conversion goes one way: an integer can be read as text, but the string "2" raises below
    // when read as an integer, although it looks like a number.
    EXPECT_EQ(reg.ReadString("Method"), "-5");
    EXPECT_EQ(reg.ReadString("missing"), "");
    try {
        reg.ReadInteger("mrucount");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Invalid data type for 'mrucount'");
    }
    try {
        reg.ReadInteger("missing");
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Failed to get data for 'missing'");
    }

    // Overwriting changes the type.
    reg.WriteString("Method", "three");
    EXPECT_EQ(reg.GetDataType("Method"), RegistryDataType::String);
    // An overwritten value keeps its place: Method stays second, between the two values written
    // around it.
    EXPECT_EQ(reg.GetValueNames(), (QStringList{"mrucount", "Method", "1"}));
    EXPECT_TRUE(reg.DeleteValue("METHOD"));
    EXPECT_FALSE(reg.DeleteValue("Method"));
    EXPECT_FALSE(reg.ValueExists("Method"));
    EXPECT_TRUE(reg.ValueExists("1"));
}

TEST_F(Registry, AwkwardNamesAndValuesRoundTrip)
{
    // Each text serves as a value and as its own name. They hold characters that mean something in
    // an ini file, such as the equals sign, brackets, semicolon, quotes and line breaks, and a
    // percent sequence that must not be taken for an escape.
    const QString texts[] = {"",
                             " padded ",
                             "\"quoted\"",
                             "a=b;c[d]e",
                             "50% @ home",
                             "line1\r\nline2",
                             "%41 stays",
                             QString::fromUtf8("Caf\u00E9 \u20AC \U0001F600"),
                             "C:\\Users\\x\\"};
    {
        // This store is gone before the second one opens, so the checks don't depend on anything
        // the writing object remembers.
        RegistryStore reg = Store();
        ASSERT_TRUE(reg.OpenKey("\\Software\\[odd] key;=%", true));
        int i = 0;
        for (const QString& t : texts) {
            reg.WriteString(t, t);
            ++i;
            reg.WriteInteger(QString("n%1").arg(i), i);
        }
    }
    RegistryStore reg = Store();
    ASSERT_TRUE(reg.OpenKey("\\software\\[ODD] KEY;=%", false));
    for (const QString& t : texts)
        EXPECT_EQ(reg.ReadString(t), t) << t.toStdString();
    EXPECT_EQ(reg.ReadInteger("n4"), 4);
    // Nine texts and the names n1 to n9 make 18 values; a smaller count would mean that two names
    // had run together.
    EXPECT_EQ(reg.GetValueNames().size(), 2 * std::size(texts));
    reg.CloseKey();
    ASSERT_TRUE(reg.OpenKey("Software", false));
    // Opening the key in other letter case has not changed the spelling it was created with.
    EXPECT_EQ(reg.GetKeyNames(), QStringList{"[odd] key;=%"});
}

TEST_F(Registry, CopyKeyIsDeepAndLeavesTheSource)
{
    RegistryStore reg = Store();
    ASSERT_TRUE(reg.OpenKey(kProduct + "\\Project", true));
    reg.WriteString("Save Location", "/home/me/out");
    reg.WriteInteger("Canvas Resolution", 300);
    ASSERT_TRUE(reg.OpenKey(kProduct + "\\Recent Files\\Deep", true));
    reg.WriteString("x", "y");

    // A missing source gives false and must not leave an empty destination key behind.
    EXPECT_FALSE(reg.CopyKey("\\Software\\Corvane\\Missing", "\\Software\\Corvane\\Other"));
    EXPECT_FALSE(reg.KeyExists("\\Software\\Corvane\\Other"));
    ASSERT_TRUE(reg.CopyKey(kProduct, "\\Software\\Corvane\\LogoMaker Pro"));

    RegistryStore other = Store();
    ASSERT_TRUE(other.OpenKey("\\Software\\Corvane\\LogoMaker Pro\\Project", false));
    EXPECT_EQ(other.ReadString("save location"), "/home/me/out");
    EXPECT_EQ(other.ReadInteger("Canvas Resolution"), 300);
    ASSERT_TRUE(other.OpenKey("\\Software\\Corvane\\LogoMaker Pro\\Recent Files\\Deep", false));
    EXPECT_EQ(other.ReadString("x"), "y");
    ASSERT_TRUE(other.OpenKey("\\Software\\Corvane", false));
    EXPECT_EQ(other.GetKeyNames(), (QStringList{"Frescola", "LogoMaker Pro"}));
    EXPECT_TRUE(other.KeyExists("Frescola\\Recent Files\\Deep"));

    // A copy into its own sub-key takes the source as it was.
    ASSERT_TRUE(other.CopyKey("Frescola\\Project", "Frescola\\Project\\Backup"));
    ASSERT_TRUE(other.OpenKey("Frescola\\Project\\Backup", false));
    EXPECT_EQ(other.ReadInteger("Canvas Resolution"), 300);
    // Backup must not hold a Backup of its own. A copy that listed the sub-keys while writing them
    // would find its own destination and copy it again.
    EXPECT_TRUE(other.GetKeyNames().isEmpty());
}

TEST_F(Registry, StoresOnOneHiveSeeEachOthersWrites)
{
    RegistryStore a = Store();
    RegistryStore b = Store();
    ASSERT_TRUE(a.OpenKey(kProduct + "\\Project", true));
    // Both stores are open before the first write, so neither can get by with what it read when it
    // opened the key.
    ASSERT_TRUE(b.OpenKey(kProduct + "\\Project", false));
    a.WriteString("Open Location", "/one");
    EXPECT_EQ(b.ReadString("Open Location"), "/one");
    b.WriteString("Export Location", "/two");
    EXPECT_EQ(a.ReadString("Export Location"), "/two");
    // b's write must not drop a's earlier value, as saving an older picture of the whole hive
    // would.
    EXPECT_EQ(a.ReadString("Open Location"), "/one");
    ASSERT_TRUE(a.DeleteKey(kProduct + "\\Project"));
    EXPECT_FALSE(b.ValueExists("Open Location"));
    // b's key is gone: writing to it fails instead of bringing it back.
    EXPECT_THROW(b.WriteString("Open Location", "/three"), Exception);
    EXPECT_FALSE(a.KeyExists(kProduct + "\\Project"));

    // Another hive is another file.
    RegistryStore user = Store(RegistryHive::HKEY_CURRENT_USER);
    EXPECT_FALSE(user.KeyExists(kProduct));
    ASSERT_TRUE(user.OpenKey("\\Software\\RGB Colour Picker", true));
    user.WriteInteger("Method", 0);
    EXPECT_FALSE(a.KeyExists("\\Software\\RGB Colour Picker"));
    // Hidden files are listed too, so a helper file left beside the two hives would fail this
    // check.
    EXPECT_EQ(QDir(FDir.filePath("Corvane")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"HKEY_CURRENT_USER.reg.ini", "HKEY_LOCAL_MACHINE.reg.ini"}));
}

TEST_F(Registry, FileIsReadableAndHandEditsAreHonoured)
{
    RegistryStore reg = Store();
    ASSERT_TRUE(reg.OpenKey(kProduct + "\\Project", true));
    reg.WriteString("Save Location", "/home/me");
    reg.WriteInteger("Hotzone Scrolling", 1);
    IniFile file(reg.FileName());
    // Creating a key writes a section for each of its parents too, named by the full path without
    // the leading backslash.
    EXPECT_EQ(file.ReadSections(),
              (QStringList{"Software", "Software\\Corvane", "Software\\Corvane\\Frescola",
                           "Software\\Corvane\\Frescola\\Project"}));
    // The type is stored as a tag before the value, "s:" for strings and "i:" for integers.
    EXPECT_EQ(file.ReadString("Software\\Corvane\\Frescola\\Project", "Save Location", ""), "s:/home/me");
    EXPECT_EQ(file.ReadString("Software\\Corvane\\Frescola\\Project", "Hotzone Scrolling", ""), "i:1");

    // Untagged values read as strings; a sub-key without its parents' sections still exists.
    file.WriteString("Software\\Corvane\\Frescola\\Project", "Plain", "  hand written ");
    // The dollar sign marks hexadecimal, so "$10" is 16 and reads as "16" when asked for as text.
    // No section is written for Software\Other or Software\Other\Deep.
    file.WriteString("Software\\Other\\Deep\\Key", "Count", "i:$10");
    // The hand edits must be in the file before reg looks again.
    file.UpdateFile();
    ASSERT_TRUE(reg.OpenKey(kProduct + "\\Project", false));
    EXPECT_EQ(reg.ReadString("Plain"), "  hand written ");
    EXPECT_THROW(reg.ReadInteger("Plain"), Exception);
    EXPECT_TRUE(reg.KeyExists("\\Software\\Other\\Deep"));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Other\\Deep\\Key", false));
    EXPECT_EQ(reg.ReadInteger("Count"), 16);
    EXPECT_EQ(reg.ReadString("Count"), "16");
    ASSERT_TRUE(reg.OpenKey("\\Software", false));
    // Other has no section of its own and is derived from the deeper one.
    EXPECT_EQ(reg.GetKeyNames(), (QStringList{"Corvane", "Other"}));
}

TEST_F(Registry, UnreadableStoreFailsCleanly)
{
    // A folder takes the name of the hive's file, so the file can't be opened, whatever rights the
    // user has. OpenKey and KeyExists then answer false, while writing with no key open raises.
    QDir().mkpath(FDir.filePath("Corvane/HKEY_LOCAL_MACHINE.reg.ini"));
    RegistryStore reg = Store();
    EXPECT_FALSE(reg.OpenKey(kProduct, true));
    EXPECT_FALSE(reg.KeyExists(kProduct));
    EXPECT_THROW(reg.WriteString("x", "y"), Exception);
}

// XDG_CONFIG_HOME counts only when it holds an absolute path; a relative or missing one gives
// .config in the home folder.
TEST(RegistryDefaults, RootFolderFollowsTheEnvironment)
{
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/somewhere/config");
    EXPECT_EQ(RegistryStore::DefaultRootFolder(), "/somewhere/config/Corvane");
    qputenv("XDG_CONFIG_HOME", "relative/path");
    EXPECT_EQ(RegistryStore::DefaultRootFolder(), QDir::homePath() + "/.config/Corvane");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(RegistryStore::DefaultRootFolder(), QDir::homePath() + "/.config/Corvane");
    qputenv("XDG_CONFIG_HOME", saved);
    // The expected path is built from the saved value, so the variable has to hold an absolute
    // path when the test starts. A store made without arguments uses the current user's hive.
    EXPECT_EQ(RegistryStore().FileName(), QString::fromUtf8(saved) + "/Corvane/HKEY_CURRENT_USER.reg.ini");
}
