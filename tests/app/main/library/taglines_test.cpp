// The taglines list: the shipped slogans file at start-up, and files that are not quite what they
// should be.
#include "app/main/commands/insert_galleries.h"
#include "tests/app/main/support/main_test_support.h"

#include <QListWidget>
#include <QProgressBar>
#include <QTemporaryDir>

namespace {

// Adds nothing to the main window fixture but a name that groups these tests.
class TaglinesTest : public maintest::MainWindowTest {};

TEST_F(TaglinesTest, TheShippedSlogansFillTheListAtStartUp)
{
    auto* list = C<QListWidget>("AdvListViewTagline");
    // Stops the test on a shorter list, where item(11) would be null and reading its text would
    // crash.
    ASSERT_EQ(list->count(), 12);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Quality you can see, service you can trust"));
    EXPECT_EQ(list->item(11)->text(), QStringLiteral("Because details matter"));
    EXPECT_TRUE(C<QProgressBar>("pbFill")->isHidden());
}

TEST_F(TaglinesTest, LinesAreReadAsTheyAre)
{
    QTemporaryDir dir;
    const struct {
        const char* What;
        QByteArray Bytes;
        QStringList Items;
    } cases[] = {
        {"line ends of both kinds, an empty line kept", "One\r\nTwo\n\nFour\n", {"One", "Two", "", "Four"}},
        {"no line end at the end", "Only", {"Only"}},
        {"invalid bytes", "Caf\xe9 \xff\xfe", {QStringLiteral("Caf\uFFFD \uFFFD\uFFFD")}},
        {"UTF-8", "Caf\xc3\xa9", {QStringLiteral("Caf\u00e9")}},
    };
    // In the invalid bytes, 0xE9 opens a sequence that the space breaks off, and 0xFF and 0xFE
    // never occur in UTF-8, so each of the three becomes one U+FFFD.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const QString path = dir.filePath("General.slo");
        apptest::WriteFile(path, c.Bytes);
        // A new list for each case, while the file at the same path is overwritten.
        QListWidget list;
        // The progress bar may be null.
        LoadSlogans(list, path, nullptr);
        QStringList items;
        for (int i = 0; i < list.count(); ++i)
            items << list.item(i)->text();
        EXPECT_EQ(items, c.Items);
    }
    // A missing file adds nothing and hides the bar.
    QListWidget list;
    // An item from before shows that a missing file does not empty the list either.
    list.addItem("kept");
    QProgressBar bar;
    LoadSlogans(list, dir.filePath("missing.slo"), &bar);
    EXPECT_EQ(list.count(), 1);
    EXPECT_TRUE(bar.isHidden());
}

} // namespace
