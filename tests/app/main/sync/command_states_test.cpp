// Which commands are usable, the Info panel, and the bars and containers shown by shape class.
#include "app/main/main_status_bar.h"
#include "app/main/ribbon/ribbon.h"
#include "app/main/sync/command_states.h"
#include "app/main/sync/shape_panels.h"
#include "app/services/app_state.h"
#include "app/widgets/color_picker_button.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_group_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_round_rect_shape.h"
#include "engine/text/dtp_text_shape.h"
#include "engine/text/dtp_wavy_text.h"
#include "tests/app/main/support/main_test_support.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>

namespace {

using maintest::MainWindowTest;

// These tests start a whole main window, change its document or the shared application state, ask
// the window to refresh, and read the result back from actions and widgets found by object name.
// Model changes come first and the refresh second, because the checks look at what the refresh
// wrote. Three entry points are exercised: the full command refresh, the zoom part alone, and the
// ribbon update for the current selection. Table-driven cases that add shapes reset the document
// each round, so one case's shapes do not count in the next.
class CommandStatesTest : public MainWindowTest {
protected:
    bool On(const char* name) const { return Form->Action(name)->isEnabled(); }
    QString Label(const char* name) const { return C<QLabel>(name)->text(); }
    bool Shown(const char* name) const { return !C<QWidget>(name)->isHidden(); }
};

// Stacking is judged against the shapes left out of the selection. With two of three rectangles
// selected there is still one to move past; with all three selected there is none, and the
// stacking commands go off.
TEST_F(CommandStatesTest, StackingCommandsNeedShapesLeftUnselected)
{
    TdtpShape* a = Add<TdtpRectangleShape>();
    TdtpShape* b = Add<TdtpRectangleShape>();
    TdtpShape* c = Add<TdtpRectangleShape>(false);
    Form->RefreshCommandStates();
    EXPECT_TRUE(On("mnuBringToFront"));
    EXPECT_TRUE(On("tbtnSendFarther"));
    EXPECT_TRUE(On("mnuGroup"));
    // Nothing is added or removed here, so the change in the stacking commands can only come from
    // the selection growing from two to three.
    c->SetSelected(true);
    Form->RefreshCommandStates();
    for (const char* name : {"mnuBringToFront", "tbtnBringToFront", "mnuSendToBack", "tbtnSendFarther"})
        EXPECT_FALSE(On(name)) << name;
    // Editing commands stay on with everything selected, which shows that the stacking commands
    // went off for lack of other shapes and not for lack of a selection.
    for (const char* name : {"mnuCut", "tbtnCut", "mnuCopy", "tbtnCopy", "mnuObjectDelete", "mnuDuplicate"})
        EXPECT_TRUE(On(name)) << name;
    (void)a;
    (void)b;
}

TEST_F(CommandStatesTest, UngroupNeedsExactlyOneGroup)
{
    struct Case {
        int Groups;
        int Rectangles;
        bool Group;
        bool Ungroup;
    };
    // One group can be taken apart but not grouped alone, one rectangle allows neither, and two
    // groups can be grouped together while ungrouping is refused because more than one shape is
    // selected.
    const Case cases[] = {{1, 0, false, true}, {0, 1, false, false}, {2, 0, true, false}};
    for (const Case& c : cases) {
        // Each case needs an empty page: without the reset the third case would hold four selected
        // shapes, those of the first two cases plus its own two groups.
        Form->ResetDocument();
        // Add selects what it creates unless told otherwise, so the counts in the table are also
        // the size of the selection.
        for (int i = 0; i < c.Groups; ++i)
            Add<TdtpGroupShape>();
        for (int i = 0; i < c.Rectangles; ++i)
            Add<TdtpRectangleShape>();
        Form->RefreshCommandStates();
        EXPECT_EQ(On("mnuGroup"), c.Group) << c.Groups << " groups";
        EXPECT_EQ(On("tbtnUngroup"), c.Ungroup) << c.Groups << " groups";
        EXPECT_EQ(On("mnuUnGroup"), c.Ungroup);
    }
}

TEST_F(CommandStatesTest, PictureEnablesFlipsButNotTextFormatting)
{
    Add<TdtpBitmapShape>();
    Form->RefreshCommandStates();
    EXPECT_TRUE(On("tbtnHorizondalFlip"));
    EXPECT_TRUE(On("tbtnVerticalFlip"));
    for (const char* name : {"tbtnBold", "tbtnItalics", "tbtnUnderline", "tbtnStrikeout", "tbtnTextAlignleft",
                             "tbtnTextAlignCenter", "tbtnTextAlignRight"})
        EXPECT_FALSE(On(name)) << name;
    // The picture has to go first, so that the text shape is the only one selected when the
    // formatting commands are read again.
    Form->ResetDocument();
    Add<TdtpTextShape>();
    Form->RefreshCommandStates();
    EXPECT_TRUE(On("tbtnBold"));
}

TEST_F(CommandStatesTest, EmptyDocumentDisablesFileAndZoomCommands)
{
    // A new window already has a page, so the state without pages has to be made by hand before
    // the refresh.
    Doc().SetPageCount(0);
    Form->RefreshCommandStates();
    for (const char* name :
         {"mnuClose", "tbtnClose", "mnuPrint", "mnuSaveAs", "tbtnSaveAs", "mnuSaveTemplate", "mnuImportImage",
          "mnuExportFullColorLogo", "mnuZoomIn", "tbtnZoomIn", "mnuZoomOut", "mnuZoomWidth", "mnuZoomPage",
          "tbtnZoomPage", "mnuGrid"})
        EXPECT_FALSE(On(name)) << name;
}

TEST_F(CommandStatesTest, InfoPanelCountsAndSizes)
{
    // All three shapes are left unselected: the panel counts what the document holds, not the
    // selection. The rectangle and the group make the 2 objects, and the text shape is counted
    // apart as 1 text.
    Add<TdtpRectangleShape>(false);
    Add<TdtpGroupShape>(false);
    Add<TdtpTextShape>(false);
    Form->RefreshCommandStates();
    EXPECT_EQ(Label("lblNoOfObjectValue"), "2");
    EXPECT_EQ(Label("lblNoofTextsValue"), "1");
    EXPECT_EQ(Label("lblCanvasSizeValue"), "127 X 127 Mm");
    EXPECT_EQ(Label("lblResolutionValue"), "300 DPI");
    EXPECT_EQ(Label("lblWorkingFileSavedValue"), "No");
    // Sizes are in millimetres and are shown without padding zeros: 127 appears as 127, while 76.2
    // and 50.8 keep their decimal.
    Doc().GetCurrentPage()->SetDocSize(76.2f, 50.8f);
    Form->RefreshCommandStates();
    EXPECT_EQ(Label("lblCanvasSizeValue"), "76.2 X 50.8 Mm");
}

TEST_F(CommandStatesTest, CanvasColourButtonsShowThePageAndTheWorkSpace)
{
    auto* pageColor = C<TColorPickerButton>("cpbPicker1");
    auto* workSpace = C<TColorPickerButton>("cpbWindowColor");
    int changes = 0;
    // The counter is attached before any refresh, so an event raised by merely showing a colour
    // would be counted.
    for (TColorPickerButton* button : {pageColor, workSpace})
        QObject::connect(button, &TColorPickerButton::OnChange, [&changes] { ++changes; });
    // A new window: a white page in the grey work space.
    EXPECT_EQ(pageColor->SelectionColor(), plat::clWhite);
    EXPECT_EQ(workSpace->SelectionColor(), Doc().Settings().Color);
    EXPECT_NE(plat::ColorToRGB(workSpace->SelectionColor()), plat::clBlack);

    Doc().AddPage();
    Doc().GetPages(1)->SetPageColor(0x00FF00);
    Doc().SetColor(0x404040);
    // Going to the second page and back makes the refresh replace the shown colour in both
    // directions. The work space colour belongs to the document, so it must read 0x404040 on
    // either page.
    const struct {
        int page;
        TColor shown;
    } steps[] = {{1, 0x00FF00}, {0, plat::clWhite}};
    for (const auto& step : steps) {
        Doc().SetCurrentPageIndex(step.page);
        Form->RefreshCommandStates();
        EXPECT_EQ(pageColor->SelectionColor(), step.shown);
        EXPECT_EQ(workSpace->SelectionColor(), 0x404040);
    }
    // Shown without their change events: neither page took the other's colour.
    EXPECT_EQ(changes, 0);
    // Page colours are read from the document itself, since a button that fired its event during a
    // refresh could have written one page's colour into the other.
    EXPECT_EQ(Doc().GetPages(0)->PageColor(), plat::clWhite);
    EXPECT_EQ(Doc().GetPages(1)->PageColor(), 0x00FF00);
    // The user's choice still applies.
    pageColor->SetSelectionColor(0x0000FF);
    // The last step left page 0 current, so the colour picked on the button lands there.
    EXPECT_EQ(Doc().GetPages(0)->PageColor(), 0x0000FF);
}

// The file panels of the status bar show the whole path, date and time at the window's sizes.
TEST_F(CommandStatesTest, SavePanelsShowTheSavedMomentWhole)
{
    // This is a reference into the shared application state, so the assignments below are seen by
    // the window at its next refresh.
    svc::TItemObject& info = svc::AppState().ProjectInfo;
    info.FileName = QStringLiteral("/home/user/Projects/Acme Industries/Logo.ywq");
    info.LastSaveDate = QDateTime(QDate(2026, 9, 28), QTime(23, 58, 58));
    svc::AppState().CurrentFileName = info.FileName;
    Form->show();
    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000)}) {
        Form->resize(size);
        Form->RefreshCommandStates();
        // The resize and the new texts only reach the label geometry once queued layout events
        // have run, so the widths must not be read before this.
        Pump();
        TMainStatusBar* status = Form->statusMain();
        // The expected text is built with the default locale, so the test does not depend on one
        // country's date order.
        EXPECT_EQ(status->PanelText(1),
                  "Last save Date :" + QLocale().toString(info.LastSaveDate.date(), QLocale::ShortFormat));
        EXPECT_EQ(status->PanelText(2),
                  "Time :" + QLocale().toString(info.LastSaveDate.time(), QLocale::ShortFormat));
        for (int panel = 0; panel < 3; ++panel) {
            QLabel* label = status->Panel(panel);
            // The room inside the label must be at least the width of its text in its own font;
            // anything less would cut the text off.
            EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()))
                << panel << " at " << size.width();
            EXPECT_LE(label->geometry().right(), status->width()) << panel;
        }
        apptest::SaveScreenshot(*status, QStringLiteral("status-bar-%1").arg(size.width()));
    }
    // Assigning through the reference blanks the shared object itself, so the path and date set
    // above do not stay behind in the application state.
    info = svc::TItemObject{};
    svc::AppState().CurrentFileName.clear();
}

TEST_F(CommandStatesTest, ZoomCommandsFollowTheLimits)
{
    struct Case {
        double Zoom;
        bool In;
        bool Out;
    };
    // At 2000 percent only zooming out is left, at 5 percent only zooming in. 10.5 lies just above
    // the lower limit and must still allow both.
    const Case cases[] = {{2000, false, true}, {500, true, true}, {10.5, true, true}, {5, true, false}};
    Doc().SetAutoWidth(true);
    for (const Case& c : cases) {
        Doc().SetZoomPercent(c.Zoom);
        Form->CommandStates().UpdateZoomCommands();
        EXPECT_EQ(On("mnuZoomIn"), c.In) << c.Zoom;
        EXPECT_EQ(On("tbtnZoomIn"), c.In) << c.Zoom;
        EXPECT_EQ(On("mnuZoomOut"), c.Out) << c.Zoom;
    }
}

// ---- Bars and containers by class ----

TEST_F(CommandStatesTest, BarsAndContainersFollowTheFirstSelectedShape)
{
    // Select runs inside the loop, after the document was reset, so the shapes are created only
    // when their case is tried.
    struct Case {
        std::function<void()> Select;
        QStringList Bars;       // shown
        QStringList HiddenBars; // hidden
        QStringList Containers; // shown, from the top
    };
    // The order matters: the loop below walks this list from top to bottom while adding up
    // heights, and each case must name its containers in the same order.
    const QStringList all = {
        "ContainerpreAsRatio", "ContainerDuplicate",    "ContainerRotate",     "Containerfilp",
        "ContainerOpacity",    "containerPolFill",      "ContainerPolOutLine", "ContainerStar",
        "ContainerRect",       "ContainerLine",         "ContainerAdvpale",    "containerCommTextPro",
        "ContainerTextPro",    "ContainertextOutlilne", "ContainerWavyText",   "ContainerRorate"};
    // Wavy text uses AdvToolBarSolid and the round rectangle AdvToolBarSolid2, while a picture
    // shows neither. With nothing selected, the same two bars appear as for wavy text.
    const Case cases[] = {
        {[this] { Add<TdtpWavyText>(); },
         {"AdvToolBarSolid", "AdvToolBarShadowTool"},
         {"AdvToolBarGradient", "AdvToolBarHSlight", "AdvFormatShape", "AdvFormatObject"},
         {"ContainerRotate", "Containerfilp", "ContainerOpacity", "containerCommTextPro", "ContainerTextPro",
          "ContainertextOutlilne", "ContainerWavyText", "ContainerRorate"}},
        {[this] { Add<TdtpRoundRectShape>(); },
         {"AdvToolBarSolid2", "AdvToolBarShadowTool"},
         {"AdvToolBarSolid", "AdvFormatObject", "AdvFormatText"},
         {"ContainerpreAsRatio", "ContainerDuplicate", "ContainerRotate", "Containerfilp", "ContainerOpacity",
          "containerPolFill", "ContainerPolOutLine", "ContainerRect"}},
        {[this] { Add<TdtpBitmapShape>(); },
         {"AdvToolBarHSlight", "AdvFormatObject"},
         {"AdvToolBarGradient", "AdvFormatShape", "AdvToolBarSolid", "AdvToolBarSolid2"},
         {"ContainerpreAsRatio", "ContainerDuplicate", "ContainerRotate", "Containerfilp", "ContainerOpacity",
          "ContainerAdvpale"}},
        {[] {},
         {"AdvToolBarSolid", "AdvToolBarShadowTool"},
         {"AdvToolBarGradient", "AdvToolBarHSlight", "AdvToolBarSolid2", "AdvToolBarPiture", "AdvFormatShape",
          "AdvFormatObject", "AdvFormatText", "ScrollBoxRight"},
         {}},
    };
    for (const Case& c : cases) {
        Form->ResetDocument();
        // Hidden by hand so that the case without a selection can show that the update does not
        // open it.
        C<QWidget>("ScrollBoxRight")->hide();
        c.Select();
        Form->ShapePanels().UpdateRibbonForSelection();
        // isHidden reads the widget's own flag. The window is never shown in this test, so
        // isVisible would be false for every bar.
        for (const QString& bar : c.Bars)
            EXPECT_FALSE(C<QWidget>(bar)->isHidden()) << bar.toStdString();
        for (const QString& bar : c.HiddenBars)
            EXPECT_TRUE(C<QWidget>(bar)->isHidden()) << bar.toStdString();
        // The empty case ends here, as it expects no containers and makes no claim about the
        // ribbon page.
        if (c.Containers.isEmpty())
            continue;
        EXPECT_EQ(Form->Ribbon()->ActivePage(), TRibbon::kHome);
        QStringList shown;
        int top = 0;
        for (const QString& name : all) {
            QWidget* container = C<QWidget>(name);
            // A hidden container takes no room, so it adds nothing to the running height. For a
            // picture, ContainerOpacity is followed directly by ContainerAdvpale.
            if (container->isHidden())
                continue;
            shown << name;
            // Stacked without gaps in this order.
            EXPECT_EQ(container->y(), top) << name.toStdString();
            top += container->height();
        }
        // Comparing the whole list catches a container too many as well as one missing.
        EXPECT_EQ(shown, c.Containers);
    }
}

// Widths are fixed per bar in pixels. AdvToolBarSolid2 is hidden for a picture, so it is measured
// only after a rectangle has taken the picture's place.
TEST_F(CommandStatesTest, BarWidthsByClass)
{
    Add<TdtpBitmapShape>();
    Form->ShapePanels().UpdateRibbonForSelection();
    EXPECT_EQ(C<QWidget>("AdvToolBarHSlight")->width(), 490);
    EXPECT_EQ(C<QWidget>("AdvFormatObject")->width(), 445);
    Form->ResetDocument();
    Add<TdtpRectangleShape>();
    Form->ShapePanels().UpdateRibbonForSelection();
    EXPECT_EQ(C<QWidget>("AdvToolBarSolid2")->width(), 605);
}

} // namespace
