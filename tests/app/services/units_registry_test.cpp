// Units and the canvas limit, key filters and file names, and the values kept under the product key.
#include "app/services/input_filters.h"
#include "app/services/registry_values.h"
#include "app/services/units.h"
#include "engine/document/dtp_document.h"
#include "engine/view/rs_ruler.h"
#include "engine/view/rs_ruler_corner.h"
#include "platform/exception.h"
#include "platform/registry_store.h"
#include "tests/app/support/app_test_support.h"

#include <QComboBox>
#include <QDir>
#include <cmath>
#include <limits>

namespace {

using UnitsTest = apptest::ServicesTest;

class RegistryTest : public apptest::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // The store's folder on disk outlives a test, so it is removed here; a key found later was
        // then made by the test itself.
        QDir(plat::RegistryStore::DefaultRootFolder()).removeRecursively();
    }
};

} // namespace

TEST_F(UnitsTest, ToAndFromMillimetres)
{
    // Results have two decimals: 600 pixels at 300 dpi are 2 inches, so 2 * 25.4 = 50.8, while one
    // pixel is 0.0847 and becomes 0.08. Case matters here, so "inches" gives 0 just like the
    // unknown "Points".
    const struct {
        const char* unit;
        double dpi, value, mm;
    } to[] = {
        {"Inches", 96, 5, 127}, {"Pixels", 300, 600, 50.8}, {"Pixels", 300, 1, 0.08},
        {"Cm", 0, 6.35, 63.5},  {"Mm", 0, 0.125, 0.12},     {"Mm", 0, 0.375, 0.38}, // halves to even
        {"inches", 300, 5, 0},  {"Points", 300, 5, 0},
    };
    for (const auto& c : to)
        EXPECT_DOUBLE_EQ(svc::ToMillimetres(c.unit, c.dpi, c.value), c.mm) << c.unit << " " << c.value;

    // The way back goes by code, not name. Pixels come out whole: 1 mm at 96 dpi is 3.78 and
    // becomes 4, whereas 12.125 mm keeps two decimals as 12.12. Code 7 is no known unit and gives
    // 0.
    const struct {
        int code;
        double dpi, mm, value;
    } from[] = {
        {svc::ucPixels, 300, 127, 1500}, {svc::ucInches, 300, 127, 5}, {svc::ucCm, 0, 63.5, 6.35},
        {svc::ucMm, 0, 12.125, 12.12},   {svc::ucPixels, 96, 1, 4},    {7, 300, 127, 0},
    };
    for (const auto& c : from)
        EXPECT_DOUBLE_EQ(svc::FromMillimetres(c.code, c.dpi, c.mm), c.value) << c.code << " " << c.mm;

    // Without a resolution pixels have no length.
    for (double dpi : {0.0, -300.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(svc::ToMillimetres("Pixels", dpi, 600), Exception) << dpi;
}

TEST_F(UnitsTest, CanvasLimitIsTwentyFiveInches)
{
    // The limit itself still fits: 25 inches are 63.5 cm, 635 mm or 7500 pixels at 300 dpi. Unlike
    // the conversion to millimetres, this check accepts "inches" and "MM" in another case. An
    // unknown unit is not too large, even at 1e9.
    const struct {
        const char* unit;
        double dpi, value;
        bool tooLarge;
    } cases[] = {
        {"Inches", 300, 25, false},  {"inches", 300, 25.01, true}, {"Cm", 0, 63.5, false},
        {"Cm", 0, 63.51, true},      {"MM", 0, 635.01, true},      {"Pixels", 300, 7500, false},
        {"Pixels", 300, 7501, true}, {"Points", 300, 1e9, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(svc::IsCanvasTooLarge(c.unit, c.dpi, c.value), c.tooLarge) << c.unit << " " << c.value;
}

TEST_F(UnitsTest, RulerUnitsReachTheDocumentAndItsRulers)
{
    TdtpDocument document;
    TRsRulerCorner corner;
    TRsRuler top, left;
    apptest::TMainWindowDouble main;
    main.Document = &document;
    main.Corner = &corner;
    main.Top = &top;
    main.Left = &left;
    svc::ApplyRulerUnits("Cm"); // no main window yet: nothing happens, nothing breaks
    svc::SetMainWindow(&main);
    const struct {
        const char* name;
        TRulerUnit unit;
    } cases[] = {
        {"Pixels", ruPixel}, {"Cm", ruCenti}, {"Mm", ruMilli}, {"Inches", ruInch}, {"inches", ruInch}};
    for (const auto& c : cases) {
        svc::ApplyRulerUnits(c.name);
        EXPECT_EQ(document.RulerUnits(), c.unit) << c.name;
        // A braced list needs one element type, so the corner and the two rulers are cast to the
        // base class they share.
        for (const TRsBaseRuler* ruler :
             {static_cast<TRsBaseRuler*>(&corner), static_cast<TRsBaseRuler*>(&top),
              static_cast<TRsBaseRuler*>(&left)})
            EXPECT_EQ(ruler->Units(), c.unit) << c.name;
    }
}

TEST(InputFilters, KeysPassOrBecomeNull)
{
    // Backspace, tab and carriage return pass all three filters; a filter that swallowed them
    // would block editing along with the unwanted characters.
    const QString editing = QString(QChar(8)) + QChar(9) + QChar(13);
    const struct {
        const char* name;
        QChar (*filter)(QChar);
        QString passes, refused;
    } cases[] = {
        {"decimal", svc::FilterDecimalKey, "0123456789." + editing, "-a ,e+\x7F"},
        {"signed integer", svc::FilterSignedIntegerKey, "0123456789-" + editing, ".a ,+"},
        {"file name", svc::FilterFileNameKey, "a Z.-_" + editing + QChar(0xE9), "*|\\/<>\"?:"},
    };
    for (const auto& c : cases) {
        for (QChar k : c.passes)
            EXPECT_EQ(c.filter(k), k) << c.name << " " << int(k.unicode());
        for (QChar k : c.refused)
            EXPECT_EQ(c.filter(k), QChar(0)) << c.name << " " << int(k.unicode());
    }
    // The first argument is the text already entered: once it holds a dot, another is refused.
    EXPECT_EQ(svc::FilterSingleDotKey("12.5", '.'), QChar(0));
    EXPECT_EQ(svc::FilterSingleDotKey("125", '.'), QChar('.'));
}

TEST(InputFilters, FileNames)
{
    // The names "." and ".." are refused because they mean the folder itself and its parent; "..."
    // is an ordinary name. Control characters are invalid too, here tab and 0x7F.
    const struct {
        QString text;
        bool valid;
    } cases[] = {
        {"My Logo 2", true},  {"", false},
        {"a:b", false},       {".", false},
        {"..", false},        {"...", true},
        {"a/b", false},       {"a\\b", false},
        {"tab\tname", false}, {QString("del") + QChar(0x7F), false},
        {"quote\"", false},   {"caf\u00e9", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(svc::IsValidFileName(c.text), c.valid) << c.text.toStdString();
}

TEST(InputFilters, StringManagerAndComboText)
{
    using svc::TStringManager;
    // Positions count from 1, and 0 means not found. In "abcb" the letter b stands at 2 and 4, so
    // a search from 3 gives 4, and a start beyond the end gives 0.
    EXPECT_EQ(TStringManager::CharPosFrom('b', "abcb", 0), 2);
    EXPECT_EQ(TStringManager::CharPosFrom('b', "abcb", 3), 4);
    EXPECT_EQ(TStringManager::CharPosFrom('b', "abcb", 5), 0);
    EXPECT_EQ(TStringManager::CharPosFrom('x', "abcb", 1), 0);
    EXPECT_EQ(TStringManager::CountCharsInSet("1.2.3", TStringManager::MakeSet(".")), 2);
    // U+012E has 0x2E, the code of the dot, as its low byte; cutting characters down to eight bits
    // would count it as a dot.
    EXPECT_EQ(TStringManager::CountCharsInSet(QString(QChar(0x012E)), TStringManager::MakeSet(".")), 0);

    QComboBox combo;
    combo.addItems({"Pixels", " Inches ", "Cm"});
    // Case and surrounding spaces are ignored in both the items and the text looked for; no match
    // and a null combo box both give -1.
    EXPECT_EQ(svc::IndexOfComboText(&combo, "inches"), 1);
    EXPECT_EQ(svc::IndexOfComboText(&combo, " CM"), 2);
    EXPECT_EQ(svc::IndexOfComboText(&combo, "Mm"), -1);
    EXPECT_EQ(svc::IndexOfComboText(nullptr, "Mm"), -1);
}

TEST_F(RegistryTest, LocationsRoundTrip)
{
    svc::ReadProjectLocations(); // creates the key; nothing stored yet
    EXPECT_EQ(svc::AppState().SavedSaveLocation, "");
    svc::WriteSaveLocation("/home/me/Logos ");
    svc::WriteOpenLocation("/home/me/Open; with, odd=chars");
    svc::WriteExportLocation("/tmp/export");
    svc::ReadProjectLocations();
    // The trailing space is trimmed on reading, not on writing: the raw value checked below still
    // has it.
    EXPECT_EQ(svc::AppState().SavedSaveLocation, "/home/me/Logos");
    EXPECT_EQ(svc::AppState().SavedOpenLocation, "/home/me/Open; with, odd=chars");
    EXPECT_EQ(svc::AppState().SavedExportLocation, "/tmp/export");

    plat::RegistryStore reg(plat::RegistryHive::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("Software\\Corvane\\Frescola\\Project", false));
    EXPECT_EQ(reg.ReadString("Save Location"), "/home/me/Logos ");
}

TEST_F(RegistryTest, KeyOfTheBuiltInProductIsCopiedOnce)
{
    {
        plat::RegistryStore reg(plat::RegistryHive::HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Corvane\\Frescola\\Project", true));
        reg.WriteString("Save Location", "/old/place");
        // The leading backslash starts from the root of the hive again, not from the key opened
        // just before.
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Corvane\\Frescola\\Recent Files", true));
        reg.WriteString("mrucount", "1");
    }
    svc::AppState().AppProductName = "Frescola";
    svc::MigrateRegistryKey(); // same name: the key exists, nothing to copy
    svc::AppState().AppProductName = "Logo Studio";
    svc::MigrateRegistryKey();
    svc::ReadProjectLocations();
    EXPECT_EQ(svc::AppState().SavedSaveLocation, "/old/place");
    plat::RegistryStore reg(plat::RegistryHive::HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(reg.KeyExists("Software\\Corvane\\Logo Studio\\Recent Files"));
    EXPECT_TRUE(reg.KeyExists("Software\\Corvane\\Frescola\\Project")); // the old key stays

    // An existing key is never overwritten.
    svc::WriteSaveLocation("/new/place");
    // The old key still holds /old/place, so a second copy would show up as that path in the next
    // read.
    svc::MigrateRegistryKey();
    svc::ReadProjectLocations();
    EXPECT_EQ(svc::AppState().SavedSaveLocation, "/new/place");
}
