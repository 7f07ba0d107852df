/*
 * Checks the migration window and its two level bars both through their getters and through what
 * is painted. A bar is given a maximum and a value, and from these come the number of lit blocks
 * and the level; the test then grabs the bar as an image and compares each block with the expected
 * colour. The second test follows one window from construction through show to hide, since the
 * title, the position and the animated icon are checked once it is shown.
 */
#include "app/services/frm_migrate.h"
#include "tests/app/support/app_test_support.h"

#include <QLabel>
#include <climits>
#include <cstdlib>

namespace {

class MigrateWindowTest : public apptest::ServicesTest {};

// The colour of a bar's block as painted: white when unlit, else the nearest of the level colours.
int PaintedLevel(TLevelProgressBar& bar, int step)
{
    const QImage image = bar.grab().toImage();
    // Leaves out 2 pixels at each side and aims at the middle of the block. With a width of 204
    // and 10 steps, block 3 is read at 2 + 7 * 200 / 20 = 72, the centre of 62 to 82.
    const int inner = bar.width() - 4;
    const int x = 2 + (2 * step + 1) * inner / (2 * bar.Steps());
    const QColor seen = image.pixelColor(x, bar.height() / 2);
    const auto distance = [&](const QColor& c) {
        return std::abs(c.red() - seen.red()) + std::abs(c.green() - seen.green()) +
               std::abs(c.blue() - seen.blue());
    };
    int best = -1;
    // White is the starting candidate and a level has to be strictly nearer to replace it, so an
    // unlit block gives -1.
    int bestDistance = distance(Qt::white);
    for (int level = 0; level < 3; ++level)
        if (distance(bar.LevelColor(level)) < bestDistance) {
            best = level;
            bestDistance = distance(bar.LevelColor(level));
        }
    return best;
}

TEST_F(MigrateWindowTest, BarsLightBlocksInTheColourOfTheirLevel)
{
    // Lit is the share of ten blocks rounded up: 71 of 100 gives 8, and 1 of 3 gives 3.33 and so
    // 4. Level is that of the last lit block, or 0 when none is lit. With INT_MAX a product of
    // value and steps no longer fits an int, and a maximum of 0 must not lead to a division.
    const struct {
        int Maximum;
        int Value;
        int Lit;
        int Level;
    } cases[] = {
        {100, 0, 0, 0},
        {100, 5, 1, 0},
        {100, 50, 5, 0},
        {100, 70, 7, 0},
        {100, 71, 8, 1},
        {100, 90, 9, 1},
        {100, 91, 10, 2},
        {100, 100, 10, 2},
        {3, 1, 4, 0},
        {3, 3, 10, 2},
        {INT_MAX, INT_MAX - 1, 10, 2},
        {0, 0, 0, 0}, // nothing to migrate
    };
    TfrmMigrate window;
    TLevelProgressBar* bar = window.pbFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Value << " of " << c.Maximum);
        bar->setMaximum(c.Maximum);
        bar->setValue(c.Value);
        EXPECT_EQ(bar->maximum(), c.Maximum);
        EXPECT_EQ(bar->value(), c.Value);
        EXPECT_EQ(bar->LitSteps(), c.Lit);
        EXPECT_EQ(bar->Level(), c.Level);
        // Every block keeps the colour of its own place: 0 to 6 have level 0, 7 and 8 level 1, and
        // 9 level 2. A full bar therefore shows three colours, not just that of its current level.
        for (int step = 0; step < bar->Steps(); ++step)
            EXPECT_EQ(PaintedLevel(*bar, step), step < c.Lit ? (step < 7   ? 0
                                                                : step < 9 ? 1
                                                                           : 2)
                                                             : -1)
                << "block " << step;
    }
    // The painted check tells levels apart by colour alone, so it means something only if they
    // differ.
    EXPECT_NE(bar->LevelColor(0), bar->LevelColor(1));
    EXPECT_NE(bar->LevelColor(1), bar->LevelColor(2));
}

TEST_F(MigrateWindowTest, WindowLooksAndPlacesAsTheContentWindows)
{
    QWidget owner;
    owner.setGeometry(100, 80, 600, 400);
    owner.show();
    TfrmMigrate window(&owner);
    EXPECT_EQ(window.size(), QSize(483, 91));
    EXPECT_EQ(window.findChild<QLabel*>("lblMainMessage"), window.lblMainMessage());
    EXPECT_EQ(window.findChild<TLevelProgressBar*>("pbFolders"), window.pbFolders());
    EXPECT_EQ(window.findChild<TLevelProgressBar*>("pbFiles"), window.pbFiles());
    EXPECT_EQ(window.lblMainMessage()->text(), "Please wait...Migrating Previous Content.");
    EXPECT_EQ(window.pbFolders()->Steps(), 10);
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_LT(window.windowOpacity(), 1.0);

    // Set after the window was constructed, so the title has to be taken from the state later than
    // the constructor.
    svc::AppState().AppProductName = "Logo Maker Deluxe";
    EXPECT_FALSE(window.BusyIcon()->IsAnimating());
    window.show();
    EXPECT_EQ(window.windowTitle(), "Logo Maker Deluxe");
    EXPECT_EQ(window.frameGeometry().center(), owner.frameGeometry().center());
    EXPECT_TRUE(window.BusyIcon()->IsAnimating());
    EXPECT_LT(window.BusyIcon()->geometry().right(), window.lblMainMessage()->x());

    // Chosen for the screenshot: 4 of 6 lights 7 blocks, all in the first colour, while 38 of 40
    // lights all 10 and shows the three colours.
    window.pbFolders()->setMaximum(6);
    window.pbFolders()->setValue(4);
    window.pbFiles()->setMaximum(40);
    window.pbFiles()->setValue(38);
    apptest::SaveScreenshot(window, "migration");

    window.hide();
    // Hiding must stop the animation, so the icon runs only while the window is on screen.
    EXPECT_FALSE(window.BusyIcon()->IsAnimating());
}

} // namespace
