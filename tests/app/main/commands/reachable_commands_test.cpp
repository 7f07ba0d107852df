// Commands of the hidden classic menus that a user reaches from the View menu, the pop-up menus and
// the Objects panel, run from there.
#include "app/main/ribbon/ribbon.h"
#include "engine/page/dtp_page.h"
#include "engine/shapes/dtp_group_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "tests/app/main/commands/commands_fixture.h"

#include <QApplication>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <functional>

namespace {

using cmdtest::CommandsTest;

// The visible entry of a menu or one of its sub-menus with the caption, or null.
QAction* Entry(const QList<QAction*>& actions, const QString& caption)
{
    // Searches depth first and returns the first match. A hidden entry is skipped together with
    // its sub-menu, so a command below it counts as out of reach. The caption must match the whole
    // text exactly, including any mnemonic sign.
    for (QAction* action : actions) {
        if (!action->isVisible() || action->isSeparator())
            continue;
        if (action->text() == caption)
            return action;
        if (action->menu())
            if (QAction* inner = Entry(action->menu()->actions(), caption))
                return inner;
    }
    return nullptr;
}

TEST_F(CommandsTest, CommandsOfTheHiddenMenusHaveAVisiblePlace)
{
    Form->show();
    const auto menuOf = [this](const char* button) { return C<QToolButton>(button)->menu()->actions(); };
    struct Case {
        const char* Caption;
        const char* Command;
        QList<QAction*> Place;
        std::function<void()> Check;
    };
    QWidget* rulers = C<QWidget>("pnlRulerTop");
    // The lists in Place are taken once, while the table is built, so every case works on the
    // actions that existed then. The order matters for the rulers: the first case hides them and
    // they stay hidden until they are toggled again after the loop.
    const Case cases[] = {
        {"Rulers", "mnuRuler", Form->Ribbon()->ViewMenuButton()->menu()->actions(),
         [&] { EXPECT_TRUE(rulers->isHidden()); }},
        {"Standard", "mnuStandard", Form->Ribbon()->ViewMenuButton()->menu()->actions(),
         [&] { EXPECT_FALSE(C<QWidget>("HomeFont")->isHidden()); }},
        {"Formatting", "mnuFormatting", Form->Ribbon()->ViewMenuButton()->menu()->actions(),
         [&] { EXPECT_FALSE(C<QWidget>("FormatText")->isHidden()); }},
        {"Histogram", "mnuHistogram", Form->Ribbon()->ViewMenuButton()->menu()->actions(),
         [&] { EXPECT_EQ(Dialogs->Shown.value(0), "TfmHistogram"); }},
        {"Resize All Object or Text", "mnuResizeAllObjectText", C<QMenu>("popupObject")->actions(),
         [&] {
             // The two rectangles must have become a single group. A failed ASSERT leaves only
             // this lambda, and the loop goes on.
             ASSERT_EQ(Doc().GetCurrentPage()->GetShapeCount(), 1);
             EXPECT_TRUE(dynamic_cast<TdtpGroupShape*>(Doc().GetCurrentPage()->GetShapes(0)));
         }},
        {"Download objects from server", "mnuDownloadObjects", menuOf("AdvGlowButtonObject"),
         [&] { EXPECT_EQ(Dialogs->Shown.value(0), "TfrmHomePage"); }},
        {"Download objects from server", "mnuDownloadObjects", C<QTableWidget>("AdvSGObjectList")->actions(),
         [&] { EXPECT_EQ(Dialogs->Shown.value(0), "TfrmHomePage"); }},
    };
    for (const Case& c : cases) {
        // Every case gets a new canvas with two rectangles, because the resize command turns them
        // into one shape. The list of shown dialogs is emptied too, so that its first entry
        // belongs to the current case; value(0) gives an empty name if no dialog came.
        Form->ResetDocument();
        Add<TdtpRectangleShape>();
        Add<TdtpRectangleShape>();
        Form->RefreshShapeTools();
        Form->ShowShapePanels();
        Dialogs->Shown.clear();
        QAction* entry = Entry(c.Place, QString::fromUtf8(c.Caption));
        ASSERT_TRUE(entry) << c.Caption;
        // The caption alone does not prove which command is behind an entry, so the object name is
        // compared as well.
        EXPECT_EQ(entry->objectName(), c.Command);
        // Triggering a disabled action does nothing in Qt, so this stops the test before a
        // misleading failure in the check.
        ASSERT_TRUE(entry->isEnabled()) << c.Caption;
        entry->trigger();
        c.Check();
    }
    // The toggles show where they stand and turn back.
    Entry(Form->Ribbon()->ViewMenuButton()->menu()->actions(), "Rulers")->trigger();
    EXPECT_FALSE(rulers->isHidden());
    EXPECT_TRUE(Form->Action("mnuRuler")->isChecked());
}

// Shown together from the View menu, the Standard and Formatting bars each take a row of their own, so
// the Formatting bar shows its text buttons instead of one squeezed beside the Standard bar.
TEST_F(CommandsTest, TheStandardAndFormattingBarsShownTogetherEachHaveARow)
{
    Form->resize(1280, 824);
    Form->show();
    const QList<QAction*> view = Form->Ribbon()->ViewMenuButton()->menu()->actions();
    Entry(view, "Standard")->trigger();
    Entry(view, "Formatting")->trigger();
    // Lets the pending layout work run, so that the positions read below are those of both bars.
    QApplication::processEvents();
    auto* standard = C<QToolBar>("HomeFont");
    auto* formatting = C<QToolBar>("FormatText");
    ASSERT_TRUE(standard->isVisible());
    ASSERT_TRUE(formatting->isVisible());
    // QRect's bottom is the last row inside the bar: one at top 0 with height 30 has bottom 29,
    // and a bar right below it starts at 30. Side by side, both would have about the same top and
    // fail.
    EXPECT_GE(formatting->geometry().top(), standard->geometry().bottom());
    for (const char* name : {"tbtnTextBold", "tbtnTextStrikeOut", "tbtnTextRightAlign", "tbtnTextVertFlip"}) {
        // The result is null if the action is not on this bar. A button that does not fit is
        // hidden by the tool bar, which the visibility check catches.
        QWidget* button = formatting->widgetForAction(Form->Action(QString::fromLatin1(name)));
        ASSERT_TRUE(button) << name;
        EXPECT_TRUE(button->isVisible()) << name;
    }
    apptest::SaveScreenshot(*Form, "main-standard-and-formatting-bars");
}

TEST_F(CommandsTest, DownloadingObjectsOpensAFreshStartPageOnItsObjects)
{
    // Stays false if no dialog appears. The tabs are read inside the answer, while the page is up,
    // and cancelling then ends it without a choice.
    bool objectsView = false;
    Dialogs->Answers.push_back([&](QDialog& page) {
        objectsView = page.findChild<QTabWidget*>("ToolBarPager")->currentIndex() == 1 &&
                      page.findChild<QTabWidget*>("PagerCategories")->currentIndex() == 1;
        return int(svc::mrCancel);
    });
    Form->Action("mnuDownloadObjects")->trigger();
    // Comparing the whole list also proves that no second dialog followed.
    EXPECT_EQ(Dialogs->Shown, QStringList{"TfrmHomePage"});
    EXPECT_TRUE(objectsView);
}

} // namespace
