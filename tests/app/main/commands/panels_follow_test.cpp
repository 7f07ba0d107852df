// The panels follow the project as the user goes: pages added and switched, save, close and reopen,
// opacity changes; the Layers grid, the Info panel and the status bar show what is open now.
#include "app/main/commands/page_commands.h"
#include "app/main/main_status_bar.h"
#include "app/main/ribbon/app_menus.h"
#include "app/services/projects.h"
#include "app/services/small_services.h"
#include "app/services/units.h"
#include "app/widgets/track_bar.h"
#include "engine/page/dtp_page.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/view/rs_ruler.h"
#include "platform/numtext.h"
#include "tests/app/main/commands/commands_fixture.h"

#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QListView>
#include <QTableWidget>
#include <QToolButton>

namespace {

using cmdtest::CommandsTest;
using cmdtest::SaveAnswer;

// The readers look a widget up by name and take its text at the moment of the call, so an
// expectation placed after a command sees what that command left behind. Each test builds the same
// two-shape canvas, runs menu commands or clicks buttons, and compares the grid, labels and status
// panels with the project's state. Answers for dialogs are queued before the command that opens
// them.
class PanelsFollowTest : public CommandsTest {
protected:
    QTableWidget& Grid() const { return *C<QTableWidget>("grdlayerOptions"); }
    QStringList Column(int column) const { return cmdtest::ColumnTexts(Grid(), column); }
    // Column 3 holds the layer names with the topmost shape first: "Front" is added last, has
    // shape index 1 and reads as row 0.
    QStringList LayerNames() const { return Column(3); }
    QString Label(const char* name) const { return C<QLabel>(name)->text(); }
    QString Status(int panel) const { return Form->statusMain()->PanelText(panel); }
    // The page the user sees: a new canvas holding two named rectangles.
    void StartWithTwoShapes()
    {
        // The shapes are put in directly, not by a menu command, so the tools and shape panels are
        // refreshed by hand once both are named. Tests can then rely on the grid from their first
        // line.
        Form->ResetDocument();
        for (const char* name : {"Back", "Front"})
            Add<TdtpRectangleShape>(false)->SetName(QString::fromLatin1(name));
        Doc().SetModified(true);
        Form->RefreshShapeTools();
        Form->ShowShapePanels();
    }
};

TEST_F(PanelsFollowTest, EveryPageChangeShowsTheNewPagesLayers)
{
    StartWithTwoShapes();
    const QStringList first{"Front", "Back"};
    // A page without shapes reads as one row with an empty name, not as no rows.
    const QStringList empty{""};
    ASSERT_EQ(LayerNames(), first);
    struct Step {
        const char* Command;
        QStringList Layers;
        int Page;
    };
    // The steps form one walk, each starting on the page where the one before ended. AdvGBtnNew
    // runs on page 1 of two and gives index 2. The last step runs on page 0, and its new page
    // takes index 0, which moves the page with the shapes to index 1. Reordering the rows changes
    // the expected indexes.
    const Step steps[] = {
        {"mnuAddPageEnd", empty, 1},   {"mnuPreviousPage", first, 0},
        {"mnuNextPage", empty, 1},     {"mnuPreviousPage", first, 0},
        {"AdvGBtnNext", empty, 1},     {"AdvGBtnPrevious", first, 0},
        {"AdvGBtnNew", empty, 2},      {"mnuPreviousPage", empty, 1},
        {"mnuPreviousPage", first, 0}, {"mnuAddPageCurrentLocation", empty, 0},
    };
    for (const Step& step : steps) {
        Run(step.Command);
        EXPECT_EQ(Doc().CurrentPageIndex(), step.Page) << step.Command;
        EXPECT_EQ(LayerNames(), step.Layers) << step.Command;
    }
    // The Insert key in the thumbnail list adds a page the same way.
    Run("mnuNextPage");
    // Four pages exist now and the shapes are on index 1, so one Next from index 0 must show them
    // again.
    ASSERT_EQ(LayerNames(), first);
    auto* list = C<QListView>("lvThumbs");
    // The key goes straight to the list, so the test does not depend on which widget has the
    // focus.
    QKeyEvent insert(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &insert);
    // The fifth page goes to the end, index 4, although index 1 was current.
    EXPECT_EQ(Doc().CurrentPageIndex(), 4);
    EXPECT_EQ(LayerNames(), empty);
}

TEST_F(PanelsFollowTest, LeavingTheThumbnailListReloadsTheTools)
{
    StartWithTwoShapes();
    // Emptying the grid behind the form's back makes it stale. The names can only return if losing
    // the focus reloads the panels.
    Grid().setRowCount(0);
    auto* list = C<QListView>("lvThumbs");
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(list, &leave);
    EXPECT_EQ(LayerNames(), (QStringList{"Front", "Back"}));
}

TEST_F(PanelsFollowTest, CloseClearsTheInfoPanelTheToolsAndThePageCommands)
{
    StartWithTwoShapes();
    // Index 1 is "Front". With a shape selected, the tools have something to let go of when the
    // project closes.
    Doc().GetPages(0)->GetShapes(1)->SetSelected(true);
    Dialogs->Answers.push_back(SaveAnswer(Folder->path(), "Acme", "Logo"));
    Run("mnuSave");
    ASSERT_EQ(Label("lblWorkingFileSavedValue"), "yes");
    // The size is kept for the new canvas at the end. Checking its unit here also proves that the
    // label was filled, so finding it empty after Close means something.
    const QString size = Label("lblCanvasSizeValue");
    ASSERT_TRUE(size.endsWith(" Mm"));
    // Shown explicitly, so that the hidden state checked later comes from Close. isHidden tells
    // this even when the window itself is not on the screen.
    C<QWidget>("ScrollBoxRight")->show();

    // Text is planted here so that the check for an empty label has something to clear.
    C<QLabel>("lblPositionX")->setText("2.36");
    Run("mnuClose");
    EXPECT_EQ(Doc().PageCount(), 0);
    for (const char* name : {"lblNoOfObjectValue", "lblNoofTextsValue", "lblCanvasSizeValue",
                             "lblResolutionValue", "lblPositionX", "lblPositionY"})
        EXPECT_EQ(Label(name), "") << name;
    EXPECT_EQ(Label("lblWorkingFileSavedValue"), "No");
    EXPECT_EQ(Status(0), "File not saved...");
    EXPECT_EQ(LayerNames(), QStringList{""});
    EXPECT_TRUE(C<QWidget>("ScrollBoxRight")->isHidden());
    for (const char* name :
         {"AdvShapeButton5", "AdvShapeButton6", "AdvGBtnEditName", "AdvGBtnDelete", "AdvGBtnNext"})
        EXPECT_FALSE(C<QToolButton>(name)->isEnabled()) << name;
    for (const char* name : {"mnuSaveAs", "mnuSaveTemplate", "mnuPrint", "mnuExportFullColorLogo",
                             "mnuAddPageEnd", "mnuNextPage", "mnuDeletePage"})
        EXPECT_FALSE(Form->Action(name)->isEnabled()) << name;
    // Qt ignores click() on a disabled button, so the number of dialogs shown must stay the same.
    const qsizetype shown = Dialogs->Shown.size();
    C<QToolButton>("AdvShapeButton6")->click();
    EXPECT_EQ(Dialogs->Shown.size(), shown);

    // A new canvas brings them back.
    Form->ResetDocument();
    Form->RefreshCommandStates();
    EXPECT_EQ(Label("lblCanvasSizeValue"), size);
    EXPECT_TRUE(C<QToolButton>("AdvShapeButton6")->isEnabled());
}

TEST_F(PanelsFollowTest, AfterCloseNoCommandWritesOverTheClosedProject)
{
    StartWithTwoShapes();
    Dialogs->Answers.push_back(SaveAnswer(Folder->path(), "Acme", "Logo"));
    Run("mnuSave");
    const QString path = Path("Acme/Logo.ywq");
    // Reads the file afresh at each call and gives an empty array if it cannot be opened. The
    // check that the first reading is not empty keeps two failed readings from passing as equal.
    auto contents = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray saved = contents();
    ASSERT_FALSE(saved.isEmpty());
    Run("mnuClose");

    auto* menu = C<TAppMenu>("AdvPreviewMainMenu");
    auto* quickSave = C<QToolButton>("AdvShapeButton4");
    EXPECT_FALSE(quickSave->isEnabled());
    // Items 0 and 1 stay usable without a project; those from index 2 to kItemCount - 1 must be
    // disabled.
    for (int item = 2; item < TAppMenu::kItemCount; ++item)
        EXPECT_FALSE(menu->Item(item)->isEnabled()) << item;
    EXPECT_TRUE(menu->Item(0)->isEnabled());
    EXPECT_TRUE(menu->Item(1)->isEnabled());
    // Clicked all the same, with the closed project's name offered and Yes to replacing it.
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(quickSave), static_cast<QAbstractButton*>(menu->Item(2)),
          static_cast<QAbstractButton*>(menu->Item(3))}) {
        // Both answers are ready in case a click gets through, so a save would really replace the
        // file. They are cleared after each click because an ignored click leaves them in the
        // queue for the next button.
        Dialogs->Answers.push_back(SaveAnswer(Folder->path(), "Acme", "Logo"));
        Messages->Answers.push_back(svc::mrYes);
        button->click();
        Dialogs->Answers.clear();
        Messages->Answers.clear();
    }
    // Comparing inside EXPECT_TRUE makes a failure print the message instead of the bytes of both
    // files.
    EXPECT_TRUE(contents() == saved) << "the closed project was written over";

    Form->ResetDocument();
    Form->RefreshCommandStates();
    EXPECT_TRUE(quickSave->isEnabled());
    for (int item = 0; item < TAppMenu::kItemCount; ++item)
        EXPECT_TRUE(menu->Item(item)->isEnabled()) << item;
}

TEST_F(PanelsFollowTest, TheSavedStateFollowsTheOpenProject)
{
    StartWithTwoShapes();
    Dialogs->Answers.push_back(SaveAnswer(Folder->path(), "Acme", "Logo"));
    Run("mnuSave");
    const QString path = Path("Acme/Logo.ywq");
    ASSERT_TRUE(QFileInfo::exists(path));
    // The application menu's recent pane has it at once, as the classic menu has.
    auto* menu = C<TAppMenu>("AdvPreviewMainMenu");
    ASSERT_GE(menu->RecentCount(), 1);
    EXPECT_EQ(menu->RecentItem(0)->toolTip(), path);
    Run("mnuClose");

    // Opened with Open: the status and Info name the file after the next action.
    Files->NextFile = path;
    Run("mnuOpenLogo");
    ASSERT_EQ(Doc().PageCount(), 1);
    Add<TdtpRectangleShape>(true);
    // The label must still read "yes" after this change: it tells that the project has a file, not
    // that all changes are in it.
    Doc().SetModified(true);
    Form->RefreshCommandStates();
    // The panel holds a shortened path, so the expectation goes through the same function with the
    // same limit of 50.
    EXPECT_EQ(Status(0), svc::ShortenPath(path, 50));
    EXPECT_NE(Status(0), "File not saved...");
    EXPECT_NE(Status(1), "Last save Date :");
    EXPECT_EQ(Label("lblWorkingFileSavedValue"), "yes");
    // Saved again to the same file: still saved, no dialog.
    const int dialogs = Dialogs->Shown.size();
    Run("mnuSave");
    EXPECT_EQ(Dialogs->Shown.size(), dialogs);
    EXPECT_EQ(Label("lblWorkingFileSavedValue"), "yes");
    EXPECT_NE(Status(0), "File not saved...");
    EXPECT_EQ(svc::AppState().ProjectInfo.FileName, path);
}

TEST_F(PanelsFollowTest, AReopenedProjectShowsItsPageNamesAndRulerUnits)
{
    StartWithTwoShapes();
    // Centimetres are set before saving and inches after closing, so ruCenti after Open can only
    // come from the file.
    svc::ApplyRulerUnits(QStringLiteral("Cm"));
    Run("mnuAddPageEnd");
    // The page just added is the current one, so the name goes to index 1. The third page then
    // shows that unnamed pages count by position: "Page 3", not "Page 2".
    Input->Answers.push_back(QStringLiteral("Logo - mono"));
    Run("mnuEditPageName");
    Run("mnuAddPageEnd");
    Dialogs->Answers.push_back(SaveAnswer(Folder->path(), "Acme", "Pages"));
    Run("mnuSave");
    Run("mnuClose");
    svc::ApplyRulerUnits(QStringLiteral("Inches"));

    Files->NextFile = Path("Acme/Pages.ywq");
    Run("mnuOpenLogo");
    ASSERT_EQ(Doc().PageCount(), 3);
    QAbstractItemModel& thumbs = *C<QListView>("lvThumbs")->model();
    QStringList captions;
    for (int row = 0; row < thumbs.rowCount(); ++row)
        captions << thumbs.index(row, 0).data().toString();
    EXPECT_EQ(captions, (QStringList{"Page 1", "Logo - mono", "Page 3"}));
    EXPECT_EQ(Doc().RulerUnits(), ruCenti);
    EXPECT_EQ(Doc().RulerTop()->Units(), ruCenti);
    // The page read later keeps the name.
    Run("mnuNextPage");
    EXPECT_EQ(Doc().GetCurrentPage()->GetName(), "Logo - mono");
    // Opening the project and turning to a page must not mark it as changed.
    EXPECT_FALSE(Doc().Modified());
}

TEST_F(PanelsFollowTest, TheOpacityColumnFollowsEveryOpacitySlider)
{
    StartWithTwoShapes();
    TdtpShape* front = Doc().GetPages(0)->GetShapes(1);
    front->SetSelected(true);
    Form->RefreshShapeTools();
    for (const char* slider :
         {"XTBAdvTPOpacity", "XTBShapesOpacity", "tbarOpacityCommon", "XTBObjectOpacity"}) {
        // Positions run on the alpha scale up to 255: 120 gives 47.06, shown as 47%, and 191 gives
        // 74.9, shown as 75%. Each slider ends at 191, so the next one starts with a real change.
        for (int value : {120, 255, 191}) {
            C<TTrackBar>(slider)->SetPosition(value);
            ASSERT_EQ(front->MasterAlpha(), value) << slider;
            const QString expected = QString::number(plat::RoundInt(value / 255.0 * 100)) + '%';
            EXPECT_EQ(Column(4).value(0), expected) << slider << " " << value;
            // Row 1 is "Back", which is not selected and must keep its full opacity.
            EXPECT_EQ(Column(4).value(1), "100%") << slider;
        }
    }
}

} // namespace
