// The ribbon's pages and tool bars as the tables build them, and its page change.
#include "app/main/ribbon/app_menus.h"
#include "app/main/ribbon/ribbon.h"
#include "app/widgets/track_bar.h"
#include "tests/app/main/support/main_test_support.h"

#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {

using maintest::MainWindowTest;

// Checks the order and captions of the pages and that each listed bar lies somewhere inside its
// page. A bar missing from this table is not noticed.
TEST_F(MainWindowTest, RibbonPagesHoldTheirToolBars)
{
    struct Case {
        const char* Page;
        QStringList Bars;
    };
    const Case cases[] = {
        {"Home", {"AdvToolBarTools", "AdvToolBarLayers"}},
        {"Insert", {"AdvToolBarText", "AdvToolBarNCCanvas"}},
        {"Color",
         {"AdvToolBarSolid", "AdvToolBarSolid2", "AdvToolBarHSlight", "AdvToolBarPiture",
          "AdvToolBarGradient", "AdvToolBarBrightness", "AdvToolBarCPicker"}},
        {"Effects",
         {"AdvToolBarShadowTool", "AdvToolBarFrameTool", "AdvToolBarBlurTools", "AdvToolBarEmbossTool",
          "AdvToolBarMaskTools", "AdvToolBarSepiaTool"}},
        {"Canvas",
         {"AdvFormatShape", "AdvFormatText", "AdvFormatObject", "AdvFormatCanvasTool", "AdvToolBar4"}},
    };
    TRibbon* ribbon = Form->Ribbon();
    // Fatal, because the loop below runs to PageCount() and indexes cases with it; a sixth page
    // would read past the end of the array.
    ASSERT_EQ(ribbon->PageCount(), int(std::size(cases)));
    for (int i = 0; i < ribbon->PageCount(); ++i) {
        EXPECT_EQ(ribbon->Tabs()->tabText(i), cases[i].Page);
        // isAncestorOf() accepts any depth, so bars may sit in containers within the page.
        for (const QString& bar : cases[i].Bars)
            EXPECT_TRUE(ribbon->Page(i)->isAncestorOf(C<TRibbonToolBar>(bar))) << bar.toStdString();
    }
    EXPECT_EQ(C<TRibbonToolBar>("AdvToolBarSepiaTool")->Caption(), "Caption Tools");
    // Option buttons where the tool bars have one.
    for (const char* bar : {"AdvToolBarTools", "AdvToolBarLayers", "AdvToolBarText", "AdvToolBarNCCanvas",
                            "AdvFormatShape", "AdvToolBar4", "AdvToolBarSolid"})
        EXPECT_TRUE(C<TRibbonToolBar>(bar)->OptionButton()) << bar;
}

TEST_F(MainWindowTest, PageChangeSignalsAndEveryPageIsShown)
{
    Form->show();
    Pump();
    QSignalSpy changed(Form->Ribbon(), &TRibbon::Changed);
    // In page order, since the loop uses the page index to name the screenshot.
    const char* const names[] = {"home", "insert", "color", "effects", "canvas"};
    // Runs downwards so that the first step already leaves Home: 4, 3, 2, 1, 0 makes five changes
    // for five pages. Upwards it would begin by setting page 0, which is active already.
    for (int i = Form->Ribbon()->PageCount() - 1; i >= 0; --i) {
        Form->Ribbon()->SetActivePage(i);
        EXPECT_EQ(Form->Ribbon()->ActivePage(), i);
        apptest::SaveScreenshot(*Form->Ribbon(), QStringLiteral("ribbon-") + names[i]);
    }
    // From Home to the last page and back: every step a change.
    EXPECT_EQ(changed.count(), Form->Ribbon()->PageCount());
}

// Compares settings that come from the tables: how many characters a box takes from the keyboard,
// and the range and start position of each slider.
TEST_F(MainWindowTest, ValueBoxesAndSlidersFromTheTables)
{
    struct Box {
        const char* Name;
        int Length;
    };
    const Box boxes[] = {{"txtAdvTWidthV", 2},
                         {"txtHueValue", 4},
                         {"TxtStarOutervalue", 4},
                         {"txtEffectShadowVposition", 2},
                         {"txtObjectWidthvalue", 3}};
    for (const Box& b : boxes) {
        auto* edit = C<QLineEdit>(b.Name);
        edit->clear();
        // Nine digits are more than any of the limits, so the length that remains is the limit
        // itself: a box with 2 keeps two characters, one with 4 keeps four.
        QTest::keyClicks(edit, "123456789");
        EXPECT_EQ(edit->text().size(), b.Length) << b.Name;
        // Code may set longer texts.
        edit->setText("1234567890");
        // QLineEdit's maxLength also cuts text set by code, so the limit on typing cannot be made
        // with it alone.
        EXPECT_EQ(edit->text(), "1234567890");
    }
    struct Slider {
        const char* Name;
        int Min, Max, Position;
    };
    const Slider sliders[] = {
        {"XTBHue", -1000, 1000, 0},          {"XtbStarEdgeUnit", 5, 100, 5},
        {"XTBStarInnnerUnit", 1, 1000, 384}, {"tbarBlurradius", 1, 1000, 1},
        {"tbarShadowopacity", 0, 1000, 700}, {"tbarTextscale", 0, 96, 12},
        {"XTBCircleAngle", -360, 360, 0},    {"XTBObjectWidth", 1, 1400, 1},
        {"XTBOutlineWidth", 0, 100, 0},      {"tbarTextopacity", 0, 255, 155},
    };
    for (const Slider& s : sliders) {
        auto* slider = C<TTrackBar>(s.Name);
        EXPECT_EQ(slider->Min(), s.Min) << s.Name;
        EXPECT_EQ(slider->Max(), s.Max) << s.Name;
        // A start position may lie at an end of the range, as with XtbStarEdgeUnit, which starts
        // at its minimum of 5.
        EXPECT_EQ(slider->Position(), s.Position) << s.Name;
    }
}

TEST_F(MainWindowTest, MenusOfTheRoundButtonsAndTheRibbonButtons)
{
    // The six panels, then Rulers, Toolbars and Histogram after a separator.
    EXPECT_EQ(C<QMenu>("AdvPreviewViewMenu")->actions().size(), 10);
    EXPECT_EQ(C<QMenu>("AdvPreviewHelpMenu")->actions().size(), 9);
    // Compares pointers: the button must open that very menu object, not another one with equal
    // entries.
    EXPECT_EQ(C<QToolButton>("AdvGlowMenuButton3")->menu(), C<QMenu>("AdvPopupMenuAlign"));
    EXPECT_EQ(C<QToolButton>("ColorButton")->menu()->actions().size(), 6);
    EXPECT_EQ(C<QToolButton>("AdvGMbChooseEffect")->menu()->actions().size(), 6);
    // The recent pane lists at most ten projects, numbered, by file name.
    auto* appMenu = C<TAppMenu>("AdvPreviewMainMenu");
    QStringList paths;
    // Twelve paths, two more than the pane takes, so that the cut to ten shows.
    for (int i = 0; i < 12; ++i)
        paths << QStringLiteral("/projects/Acme/Logo%1.ywq").arg(i);
    appMenu->SetRecentProjects(paths);
    // Fatal, because the next line reads an entry that must exist.
    ASSERT_EQ(appMenu->RecentCount(), 10);
    // Numbers start at one and the folder is dropped: index 2 holds Logo2.ywq and is shown as 3.
    EXPECT_EQ(appMenu->RecentItem(2)->text(), "3\nLogo2.ywq");
    appMenu->SetRecentProjects({});
    // An empty list leaves the ten entries as they were, whereas a shorter list that is not empty,
    // like the one of three below, replaces them.
    EXPECT_EQ(appMenu->RecentCount(), 10);
    appMenu->SetRecentProjects(paths.mid(0, 3));
    EXPECT_EQ(appMenu->RecentCount(), 3);
    appMenu->Popup(QPoint(0, 0));
    apptest::SaveScreenshot(*appMenu, "app-menu");
    appMenu->hide();
}

// The two actions of a pair must follow each other whichever of them is switched.
TEST_F(MainWindowTest, EnableGroupsMoveTogether)
{
    const std::pair<const char*, const char*> pairs[] = {{"mnuCut", "tbtnCut"},
                                                         {"mnuUndo", "tbtnUndo"},
                                                         {"mnuZoomIn", "tbtnZoomIn"},
                                                         {"mnuCancelPlacement", "tbtnCancelPlacement"}};
    for (const auto& [menu, button] : pairs) {
        for (bool on : {true, false, true}) {
            Form->Action(menu)->setEnabled(on);
            EXPECT_EQ(Form->Action(button)->isEnabled(), on) << menu;
            // The opposite value is set from the button's side, so each pass tests both
            // directions. With on true, the pair is enabled through the menu and then disabled
            // through the button.
            Form->Action(button)->setEnabled(!on);
            EXPECT_EQ(Form->Action(menu)->isEnabled(), !on) << button;
        }
    }
    // Ribbon twins keep their own state.
    Form->Action("mnuCut")->setEnabled(false);
    EXPECT_TRUE(C<QToolButton>("AdvGlowButtonCut")->isEnabled());
}

} // namespace
