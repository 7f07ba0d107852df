// The Insert page's galleries and the character map behind "Symbol".
#include "app/main/commands/insert_galleries.h"
#include "app/main/ribbon/ribbon.h"
#include "tests/app/main/support/main_test_support.h"
#include "tests/app/support/desktop_doubles.h"

#include <QLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QToolButton>

namespace {

// Drives the main window as a user would, by changing ribbon pages and clicking buttons, then
// reads the state of widgets looked up by name. The gallery tests check that content is replaced,
// not added to, when a gallery is filled again. The symbol test sets which programs count as
// installed and reads which one was started from the desktop doubles.
class GalleriesTest : public maintest::MainWindowTest {
protected:
    apptest::TDesktopDoubles Desktop;
};

TEST_F(GalleriesTest, TheShapeGalleryFollowsEveryPageChangeAndPress)
{
    auto* panel = C<QWidget>("EffectPanel");
    auto* host = C<QWidget>("Panel2");
    // Somewhere else, as a tool may have put it.
    panel->setParent(C<QWidget>("DockPanelRight2"));
    // The page change itself has to bring the panel back from DockPanelRight2 to Panel2.
    Form->Ribbon()->SetActivePage(TRibbon::kEffects);
    EXPECT_EQ(panel->parentWidget(), host);
    EXPECT_FALSE(panel->isHidden());
    for (const char* name :
         {"AdvToolBarEmbossTool", "AdvToolBarBlurTools", "AdvToolBarFrameTool", "AdvToolBarMaskTools",
          "AdvToolBarSepiaTool", "AdvPageControl1", "ListViewText", "ConceptInfoPanel"})
        EXPECT_TRUE(C<QWidget>(name)->isHidden()) << name;
    EXPECT_FALSE(C<QWidget>("AdvToolBarShadowTool")->isHidden());
    EXPECT_EQ(C<QWidget>("AdvToolBarShadowTool")->width(), 885);
    auto* shapes = C<QListWidget>("LvShapesList");
    ASSERT_EQ(shapes->count(), 10);
    EXPECT_EQ(shapes->item(0)->text(), QStringLiteral("Rectangle"));
    EXPECT_EQ(shapes->item(9)->text(), QStringLiteral("Custom"));
    Form->show();
    Form->Ribbon()->SetActivePage(TRibbon::kInsert);
    C<TRibbonToolBar>("AdvToolBarText")->OptionButton()->click();
    apptest::SaveScreenshot(*Form->Ribbon(), QStringLiteral("insert-galleries"));
    // The option button toggles, so this second click closes the gallery opened for the
    // screenshot.
    C<TRibbonToolBar>("AdvToolBarText")->OptionButton()->click();

    // A press on the window refills the gallery once more and leaves the panel where it is.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers before it returns and does not take ownership, so a press on the stack
    // works and the checks can follow at once.
    QCoreApplication::sendEvent(Form.get(), &press);
    EXPECT_EQ(shapes->count(), 10);
    EXPECT_EQ(panel->parentWidget(), host);
    // indexOf gives -1 for a widget outside the layout, so 0 means the panel is managed by it and
    // comes first.
    EXPECT_EQ(host->layout()->indexOf(panel), 0);
}

TEST_F(GalleriesTest, TheTextGalleryToggles)
{
    auto* gallery = C<QListWidget>("ListViewText");
    QToolButton* option = C<TRibbonToolBar>("AdvToolBarText")->OptionButton();
    ASSERT_NE(option, nullptr);
    option->click();
    EXPECT_FALSE(gallery->isHidden());
    ASSERT_GT(gallery->count(), 0);
    EXPECT_EQ(gallery->item(0)->text(), QStringLiteral("shape1"));
    option->click();
    EXPECT_TRUE(gallery->isHidden());
    option->click();
    // With 5 shapes, appending on reopening would give a count of 10 but a last item "shape5", not
    // "shape10".
    EXPECT_EQ(gallery->item(gallery->count() - 1)->text(), QStringLiteral("shape%1").arg(gallery->count()))
        << "refilled, not added to";
}

TEST_F(GalleriesTest, SymbolStartsTheFirstCharacterMapFound)
{
    // Each row drops the program the row before expected, which pins the order of preference; the
    // last has none installed and expects no start.
    const struct {
        QStringList Installed;
        QString Started;
    } cases[] = {
        {{"kcharselect", "gucharmap", "gnome-characters"}, "gnome-characters"},
        {{"kcharselect", "gucharmap"}, "gucharmap"},
        {{"kcharselect"}, "kcharselect"},
        {{}, QString()},
    };
    for (const auto& c : cases) {
        Desktop.Processes->Installed = QSet<QString>(c.Installed.begin(), c.Installed.end());
        // The cases share one record, so an earlier start would break the count of one below.
        Desktop.Processes->Started.clear();
        C<QToolButton>("btnInsertSymbol")->click();
        if (c.Started.isEmpty()) {
            EXPECT_TRUE(Desktop.Processes->Started.empty());
        } else {
            ASSERT_EQ(Desktop.Processes->Started.size(), 1u);
            EXPECT_EQ(Desktop.Processes->Started[0].first, c.Started);
            EXPECT_TRUE(Desktop.Processes->Started[0].second.isEmpty());
        }
    }
}

} // namespace
