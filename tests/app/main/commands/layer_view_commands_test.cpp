// The Layers panel's grid and buttons; zoom, the zoom boxes, rulers and the grid.
#include "app/main/commands/layer_commands.h"
#include "app/main/commands/page_commands.h"
#include "app/main/commands/view_commands.h"
#include "app/main/main_status_bar.h"
#include "app/main/ribbon/ribbon.h"
#include "app/main/sync/document_events.h"
#include "app/widgets/track_bar.h"
#include "engine/page/dtp_page.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/text/dtp_text_shape.h"
#include "engine/view/rs_ruler_corner.h"
#include "tests/app/main/commands/commands_fixture.h"

#include <QCheckBox>
#include <QListView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

namespace {

using cmdtest::CommandsTest;

// Checks the layer grid and the view commands on a live window. The layer tests add rectangles,
// call RebuildLayerGrid and compare cells with shapes in both directions, the frontmost shape
// standing in row 0. The view tests run actions by name or send Qt events, then read the zoom and
// settings back from the document. The last test builds a three-page project by hand and saves a
// picture of the window.
class LayerCommandsTest : public CommandsTest {
protected:
    cmd::TLayerCommands& Layers() { return Form->Commands().Layers(); }
    QTableWidget& Grid() const { return *C<QTableWidget>("grdlayerOptions"); }
    QStringList Column(int column) const { return cmdtest::ColumnTexts(Grid(), column); }
    TdtpShape* Named(const QString& name, bool selected = false)
    {
        TdtpShape* shape = Add<TdtpRectangleShape>(selected);
        shape->SetName(name);
        return shape;
    }
};

TEST_F(LayerCommandsTest, RowsStandFrontmostFirstPastNineShapes)
{
    // Twelve shapes bring in S10 and S11, which sorting by text would put before S2. Prepending
    // gives S11 down to S0, the reverse of the order in which they were added.
    QStringList expected;
    for (int i = 0; i < 12; ++i) {
        Named(QStringLiteral("S%1").arg(i));
        expected.prepend(QStringLiteral("S%1").arg(i));
    }
    Layers().RebuildLayerGrid();
    EXPECT_EQ(Column(3), expected);
    EXPECT_TRUE(Grid().isColumnHidden(5));
    Form->ResetDocument();
    Layers().RebuildLayerGrid();
    // A document without shapes still has one row, so a row count is not always a shape count.
    EXPECT_EQ(Grid().rowCount(), 1);
}

TEST_F(LayerCommandsTest, CellsShowOpacityAndToggleVisibilityAndLocks)
{
    TdtpShape* a = Named("A", true);
    TdtpShape* b = Named("B", true);
    // Alpha runs to 255 and the percentage is rounded: 128 is 50.2 and shows 50%, 191 is 74.9 and
    // shows 75%, where cutting off would give 74%.
    a->SetMasterAlpha(128);
    b->SetMasterAlpha(191);
    Layers().RebuildLayerGrid();
    EXPECT_EQ(Column(3), (QStringList{"B", "A"}));
    EXPECT_EQ(Column(4), (QStringList{"75%", "50%"}));
    EXPECT_TRUE(C<QCheckBox>("chkAllLayer")->isChecked());
    // Row 1 is A, as B was added later and lies in front. Column 1 toggles visibility, and the
    // click also leaves A as the only selected shape.
    Layers().CellClicked(1, 1);
    EXPECT_FALSE(a->Visible());
    EXPECT_TRUE(a->Selected());
    EXPECT_FALSE(b->Selected());
    // Column 2 is the lock: it clears AllowSelect on B, the shape in row 0.
    Layers().CellClicked(0, 2);
    EXPECT_FALSE(b->AllowSelect());
    // Every shape hidden: the all-visible button shows its "none visible" state.
    b->SetVisible(false);
    Layers().RebuildLayerGrid();
    EXPECT_TRUE(C<QToolButton>("btnAllVisible")->isChecked());
}

TEST_F(LayerCommandsTest, TheSelectionBoxesAndButtonsActOnTheShapes)
{
    TdtpShape* a = Named("A");
    TdtpShape* b = Named("B");
    Layers().RebuildLayerGrid();
    auto* ribbon = C<TRibbon>("AdvToolBarPager");
    // Starting on the Insert page with nothing selected and the right panel hidden makes the
    // switch to Home and the panel's return visible further down.
    ribbon->SetActivePage(TRibbon::kInsert);
    Form->UpdateRibbonForSelection();
    ASSERT_TRUE(C<QWidget>("ScrollBoxRight")->isHidden());
    Grid().item(1, 0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(a->Selected());
    EXPECT_FALSE(b->Selected());
    Pump();
    // Pending events have run by now, and whatever they did to the grid, the tick and the current
    // row must still be there.
    EXPECT_EQ(Grid().item(1, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(Grid().currentRow(), 1);
    // The ticked shape's tools show, as for a click on the canvas.
    EXPECT_EQ(ribbon->ActivePage(), TRibbon::kHome);
    EXPECT_FALSE(C<QWidget>("ScrollBoxRight")->isHidden());
    C<QCheckBox>("chkAllLayer")->click();
    EXPECT_TRUE(a->Selected() && b->Selected());
    // The position is the alpha itself and not a percentage: 100 gives MasterAlpha 100, about 39%
    // opacity. The second track bar has to follow the first.
    C<TTrackBar>("tbarOpacityCommon")->SetPosition(100);
    EXPECT_EQ(a->MasterAlpha(), 100);
    EXPECT_EQ(C<TTrackBar>("XTBImageOpacity")->Position(), 100);
    // Both shapes are selected when the button runs. a and b must survive the delete that follows,
    // as their pointers are used again below.
    Run("btnAddLayer");
    EXPECT_EQ(Grid().rowCount(), 4);
    Run("btnDeleteLayer");
    EXPECT_EQ(Doc().GetCurrentPage()->GetShapeCount(), 2);
    C<QToolButton>("btnAllVisible")->click();
    EXPECT_FALSE(a->Visible() || b->Visible());
    C<QToolButton>("btnAllLock")->click();
    EXPECT_FALSE(a->AllowSelect() || b->AllowSelect());
}

TEST_F(LayerCommandsTest, NamesAreEditedThroughTheLayerNameDialog)
{
    Named("");
    TdtpShape* b = Named("B");
    Layers().RebuildLayerGrid();
    // Row 1 is the shape with the empty name, and a double click there opens no dialog.
    Layers().NameDoubleClicked(1);
    EXPECT_TRUE(Dialogs->Shown.isEmpty());
    Layers().NameDoubleClicked(0);
    EXPECT_EQ(Dialogs->Shown, QStringList{"TfrmLayer1"});
    EXPECT_EQ(Form->FEditLayerName(), "B");
    // Only the new name is passed, so the shape to rename has to come from the double click
    // before.
    Form->RenameLayerShape("Badge");
    EXPECT_EQ(b->GetName(), "Badge");
    EXPECT_TRUE(b->Selected());
}

class ViewCommandsTest : public CommandsTest {
protected:
    cmd::TViewCommands& View() { return Form->Commands().View(); }
    double Zoom() const { return Doc().ZoomPercent(); }
};

TEST_F(ViewCommandsTest, ZoomStaysWithinItsLimits)
{
    // A step multiplies by 1.1, so 950 would become 1045 and is held at 1000. A further step at
    // the limit changes nothing.
    Doc().SetZoomPercent(950);
    Run("mnuZoomIn");
    EXPECT_DOUBLE_EQ(Zoom(), 1000);
    Run("AdvGlowButton6");
    EXPECT_DOUBLE_EQ(Zoom(), 1000);
    EXPECT_FALSE(Form->Action("mnuZoomIn")->isEnabled());
    Doc().SetZoomPercent(10.5);
    Run("tbtnZoomOut");
    // A step out that starts above 10 is not held at the limit: 10.5 / 1.1 is about 9.55. The
    // action is then disabled, and tBtnZoomOutN brings the zoom back to exactly 10.
    EXPECT_NEAR(Zoom(), 10.5 / 1.1, 0.01);
    EXPECT_FALSE(Form->Action("tbtnZoomOut")->isEnabled());
    Run("tBtnZoomOutN");
    EXPECT_DOUBLE_EQ(Zoom(), 10);
}

TEST_F(ViewCommandsTest, ZoomBoxesTakeTypedPercentagesWhenLeft)
{
    struct Case {
        const char* Text;
        double Zoom;
    };
    // Numbers outside 10 to 1000 give 100 and not the nearest limit, fractions are rounded, the
    // percent sign may be missing, and text that is no number leaves the zoom at 250.
    const Case cases[] = {{"5%", 100}, {"250", 250}, {"37.6%", 38}, {"abc", 250}, {" ", 250}, {"2000", 100}};
    for (const char* box : {"cmbZoom", "AdvcbZoom"}) {
        Doc().SetZoomPercent(250);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(box) + " " + c.Text);
            QLineEdit* edit = C<QComboBox>(box)->lineEdit();
            ASSERT_NE(edit, nullptr);
            edit->setText(QString::fromLatin1(c.Text));
            // The box applies its text on losing focus. Sending the event directly makes this
            // independent of which window is active.
            QFocusEvent leave(QEvent::FocusOut);
            QCoreApplication::sendEvent(edit, &leave);
            EXPECT_DOUBLE_EQ(Zoom(), c.Zoom);
            if (c.Zoom != 250)
                Doc().SetZoomPercent(250);
        }
        // Return adds nothing to the list.
        const int items = C<QComboBox>(box)->count();
        // An editable QComboBox by default adds the typed text to its items on Return, so the
        // count would grow if that were left on.
        QTest::keyClick(C<QComboBox>(box)->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(C<QComboBox>(box)->count(), items);
    }
}

TEST_F(ViewCommandsTest, TheWheelZoomsOneStepPerNotchCollected)
{
    Doc().SetZoomPercent(100);
    QWidget* viewport = Doc().viewport();
    // Qt counts wheel movement in eighths of a degree, and 120 make one notch of a common mouse
    // wheel.
    const auto wheel = [viewport](int delta) {
        QWheelEvent event(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &event);
    };
    // Two events of 40 make 80, short of a notch, so nothing happens. The third completes 120 and
    // zooms once, from 100 to 110.
    wheel(40);
    wheel(40);
    EXPECT_DOUBLE_EQ(Zoom(), 100);
    wheel(40);
    EXPECT_NEAR(Zoom(), 110, 0.01);
    // Two notches in a single event must give two steps: 110 / 1.1 / 1.1 is about 90.9.
    wheel(-240);
    EXPECT_NEAR(Zoom(), 110 / 1.1 / 1.1, 0.01);
}

TEST_F(ViewCommandsTest, RulerUnitsCycleAndTheGridTurnsSnappingOff)
{
    std::vector<TRulerUnit> seen;
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(C<QWidget>("rsrCorner"), Qt::LeftButton);
        seen.push_back(Doc().RulerUnits());
    }
    EXPECT_EQ(seen, (std::vector<TRulerUnit>{ruPixel, ruMilli, ruCenti, ruInch}));
    QAction* grid = Form->Action("mnuGrid");
    grid->setEnabled(true);
    grid->setChecked(true);
    EXPECT_EQ(Doc().Settings().HelperMethod, hmGrid);
    Doc().SetSnapToGrid(true);
    grid->setChecked(false);
    EXPECT_EQ(Doc().Settings().HelperMethod, hmNone);
    EXPECT_FALSE(Doc().Settings().SnapToGrid);
    // Snapping was switched off along with the grid, and showing the grid again does not bring it
    // back.
    grid->setChecked(true);
    EXPECT_FALSE(Doc().Settings().SnapToGrid);
    // setChecked signals only a change, so checking first makes sure that the uncheck below is
    // one, whatever the state was before.
    Form->Action("mnuRuler")->setChecked(true);
    Form->Action("mnuRuler")->setChecked(false);
    EXPECT_TRUE(C<QWidget>("pnlRulerTop")->isHidden());
    Form->Action("mnuRuler")->setChecked(true);
    EXPECT_FALSE(C<QWidget>("pnlRulerLeft")->isHidden());
}

// A three-page project with its thumbnails and layers, for a person to look at.
TEST_F(ViewCommandsTest, ThreePageProjectScreenshot)
{
    // The window is on screen (its start-up slot has run) before the project comes.
    Form->resize(1280, 800);
    Form->show();
    Pump();
    Form->ResetDocument();
    Doc().SetPageCount(3);
    const TColor colours[3] = {0x3060E0, 0x20A040, 0x2080F0};
    // Filling the pages from last to first leaves page 0 current, the page that holds the one
    // selected shape.
    for (int p = 2; p >= 0; --p) {
        Doc().SetCurrentPageIndex(p);
        for (int i = 0; i < 3; ++i) {
            auto* shape = Add<TdtpRectangleShape>(p == 0 && i == 1, 40 - 8 * i, 30 - 6 * i);
            shape->SetDocLeft(20 + 25 * i);
            shape->SetDocTop(25 + 20 * i);
            // The page number shifts the colour order, so the pages can be told apart: page 0
            // takes colours 0, 1, 2 and page 1 takes 1, 2, 0.
            shape->SetFillColor(colours[(p + i) % 3]);
            shape->SetName(QStringLiteral("Shape%1").arg(i + 1));
        }
        Doc().GetCurrentPage()->GetThumbnail();
        Form->Events().PageChanged(Doc().GetCurrentPage());
    }
    Form->Commands().Pages().SelectCurrentThumbnail();
    Form->RefreshShapeTools();
    Form->ShowShapePanels();
    Run("AdvGlowButton5");
    Pump();
    EXPECT_EQ(C<QListView>("lvThumbs")->model()->rowCount(), 3);
    // Shape 1 was made 40 - 8 * 1 = 32 wide, so this also shows that page 0 is the current one.
    EXPECT_FLOAT_EQ(Doc().GetCurrentPage()->GetShapes(1)->DocWidth(), 32);
    apptest::SaveScreenshot(*Form, "main-project-three-pages");
}

} // namespace
