// The canvas's transparent background as the user makes it: New, Canvas Setup from each of its
// entries and the Canvas page's boxes. The box, the page shown and the saved project agree through
// save, close, reopen and a restart; a change the project stores marks it modified at once.
#include "app/dialogs/frm_canvas_setup.h"
#include "app/dialogs/frm_new.h"
#include "app/dialogs/frm_preference_panel.h"
#include "app/main/ribbon/app_menus.h"
#include "app/main/ribbon/ribbon.h"
#include "app/main/tools/screen_picker.h"
#include "app/services/units.h"
#include "app/widgets/color_picker_button.h"
#include "engine/page/dtp_page.h"
#include "tests/app/main/commands/commands_fixture.h"
#include "tests/app/main/support/screen_doubles.h"
#include "tests/app/support/app_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using cmdtest::CommandsTest;
using cmdtest::SaveAnswer;

// Every test here drives the main window through its own controls and then compares what the
// document holds with what the window shows. Dialogs that a command opens through the command
// services are answered by callbacks in Dialogs->Answers, so an answer must be queued before the
// command that opens its dialog runs.
class CanvasBackgroundTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        ShowCanvasPage();
    }
    void ShowCanvasPage()
    {
        // The window is shown and the Canvas page made active because the tests send real mouse
        // clicks to that page's boxes and read pixels grabbed from the viewport.
        Form->resize(1280, 800);
        Form->show();
        Form->Ribbon()->SetActivePage(TRibbon::kCanvas);
        Pump();
    }
    // The program closed and started again.
    void Restart()
    {
        // The old window is destroyed before the new one is built. Assigning the new one directly
        // would construct it while the first was still alive, and two programs would overlap.
        // Folder belongs to the fixture, so saved projects survive the restart.
        Form.reset();
        Form = std::make_unique<TfrmMain>(maintest::TestOptions());
        ShowCanvasPage();
    }

    // Looked up at each call instead of being kept in a member, because Restart replaces the
    // window together with its controls.
    QCheckBox* TransparentBox() const { return C<QCheckBox>("ChkTransparent"); }
    QCheckBox* GridBox() const { return C<QCheckBox>("chkShwGrid"); }
    bool SaveEnabled() const
    {
        // True only when the toolbar action and the menu action are both enabled, so a false
        // result means that at least one of them is disabled.
        return Form->Action("tbtnSave")->isEnabled() && Form->Action("mnuSave")->isEnabled();
    }
    void Click(QAbstractButton* button)
    {
        // The click lands six pixels from the left edge at half height, on a check box's
        // indicator. A check box reacts on its indicator and label, so a click at the centre of a
        // widely stretched one could miss. Unlike Run, this does not enable the button first.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
        Pump();
    }

    // The view's pixel a few pixels inside the page's top-left corner: the checker board starts grey
    // there, an opaque page shows its colour.
    QColor PageCorner() const
    {
        // The page's corner is converted from document to view coordinates and then moved three
        // pixels right and down, off the page's edge. There must be a current page, as the pointer
        // is dereferenced at once; with nothing open neither this nor ExpectShown may be called.
        TdtpPage& page = *Doc().GetCurrentPage();
        const QPoint corner = Doc().DocToScreen(QPointF(page.DocLeft(), page.DocTop())).toPoint();
        return Doc().viewport()->grab().toImage().pixelColor(corner + QPoint(3, 3));
    }
    void ExpectShown(bool transparent, const char* step)
    {
        SCOPED_TRACE(step);
        // The same fact is read from three places: the document's settings, the ribbon's box and
        // the painted pixel. hmPattern is the one helper method that counts as transparent here.
        EXPECT_EQ(Doc().Settings().HelperMethod == hmPattern, transparent);
        EXPECT_EQ(TransparentBox()->isChecked(), transparent);
        // Checked in one direction only: a transparent canvas excludes the grid, while an opaque
        // one may have it on or off.
        if (transparent) {
            EXPECT_FALSE(GridBox()->isChecked());
        }
        const QColor corner = PageCorner();
        // Opaque means white in this check, so it does not suit a page with another colour. Tests
        // that choose a colour compare PageCorner with that colour themselves.
        EXPECT_EQ(corner != QColor(Qt::white), transparent) << corner.name().toStdString();
    }

    // New from the application menu with the transparent or the white canvas.
    void NewDesign(bool transparent)
    {
        // Queued before the menu item is clicked, since the click opens the dialog that takes this
        // answer. The dialog's own OkClick decides the outcome: if it does not accept the fields,
        // the answer is mrCancel and no new design is reported as confirmed.
        Dialogs->Answers.push_back([transparent](QDialog& shown) {
            auto& dialog = dynamic_cast<TfrmNew&>(shown);
            dialog.cmbCompanies()->setEditText("Acme");
            dialog.txtFileName()->setText("Mark");
            (transparent ? dialog.optTransparent() : dialog.optWhite())->setChecked(true);
            dialog.OkClick();
            return dialog.result() == QDialog::Accepted ? int(svc::mrOk) : int(svc::mrCancel);
        });
        C<TAppMenu>("AdvPreviewMainMenu")->Item(0)->click();
        Pump();
    }
    QString SaveAs(const QString& name)
    {
        // SaveAnswer only fills in the fields and returns mrOk, and the command does the saving.
        // The returned path is put together from folder, company and name, so SaveAs("Clear")
        // gives Acme/Clear.ywq inside Folder. It does not prove that the file exists.
        Dialogs->Answers.push_back(SaveAnswer(Folder->path(), "Acme", name));
        Run("mnuSaveAs");
        return Path("Acme/" + name + ".ywq");
    }
    void CloseAndOpen(const QString& path)
    {
        // Zero pages shows that Close really went through, so what is seen after Open was loaded
        // from the file. A modified project makes Close ask, so callers save first or provide an
        // answer. A failed ASSERT leaves this helper but not the test that called it.
        Run("mnuClose");
        ASSERT_EQ(Doc().PageCount(), 0);
        Open(path);
    }
    void Open(const QString& path)
    {
        // Set before the command runs, because the command takes the file to open from here
        // instead of from a real file dialog.
        Files->NextFile = path;
        Run("mnuOpenLogo");
        Pump();
        ASSERT_EQ(Doc().PageCount(), 1);
    }
    // An opened project is as saved: no change, Save disabled, Close asks nothing.
    void ExpectUnchanged(const char* step)
    {
        SCOPED_TRACE(step);
        // The flag and the two Save actions are checked here. That Close raises no box is checked
        // where a test runs Close with Messages->Boxes emptied beforehand.
        EXPECT_FALSE(Doc().Modified());
        EXPECT_FALSE(SaveEnabled());
    }

    // The Canvas Setup page changed as the user would, then OK.
    static int ChangeCanvasSetup(QDialog& dialog, const std::function<void(TfrmCanvasSetup&)>& change)
    {
        // The page comes from frmCanvasSetup() and not from the dialog passed in, so the dialog is
        // shown first and the page is changed while its dialog is up.
        dialog.show();
        change(frmCanvasSetup());
        // OK is pressed through its button, so the dialog's own checks run. A refused entry leaves
        // the result unaccepted and is passed on as mrCancel.
        dialog.findChild<QPushButton*>("btnOk")->click();
        return dialog.result() == QDialog::Accepted ? int(svc::mrOk) : int(svc::mrCancel);
    }
    // The Canvas Setup page's background option, then OK.
    static int ChooseBackground(QDialog& dialog, const char* option)
    {
        // option is the radio button's object name, such as "optWhite". It must exist on the page,
        // as the found pointer is used directly.
        return ChangeCanvasSetup(dialog, [option](TfrmCanvasSetup& page) {
            page.findChild<QRadioButton*>(QString::fromLatin1(option))->setChecked(true);
        });
    }
    // Canvas Setup from the Canvas Background command.
    void CanvasSetup(const std::function<void(TfrmCanvasSetup&)>& change)
    {
        // The function is captured by value, so the queued answer does not depend on how long the
        // caller's temporary lives.
        Dialogs->Answers.push_back([change](QDialog& dialog) { return ChangeCanvasSetup(dialog, change); });
        Run("mnuCanvasBackground");
    }

    // A colour of the Canvas Color's drop-down chosen; the colour of the swatch.
    TColor PickCanvasColour(TColor wanted)
    {
        // Clicking the button opens its palette, whose swatches are named by their position in
        // CommonColors(): the fourth colour of that list is "Swatch3". The colour wanted must
        // therefore be one of the common colours.
        auto* colour = C<TColorPickerButton>("cpbPicker1");
        Click(colour);
        const auto common = TColorPickerButton::CommonColors();
        const auto swatch = std::find(common.begin(), common.end(), wanted);
        // Without a palette or a matching swatch the failure is recorded and the function returns
        // before either is used. ADD_FAILURE is needed because a fatal ASSERT cannot be used in a
        // function that returns a value.
        if (!colour->DropDownPalette() || swatch == common.end()) {
            ADD_FAILURE() << "no swatch to choose";
            return wanted;
        }
        colour->DropDownPalette()
            ->findChild<QAbstractButton*>(QStringLiteral("Swatch%1").arg(swatch - common.begin()))
            ->click();
        Pump();
        return wanted;
    }
    static QColor Shown(TColor color)
    {
        // TColor keeps red in its lowest byte and blue in the third, the reverse of the usual RGB
        // notation. 0x0000FF gives QColor(255, 0, 0), which is red, and 0xFF0000 gives blue.
        return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    }
};

TEST_F(CanvasBackgroundTest, ANewTransparentCanvasStaysTransparentThroughSaveReopenAndRestart)
{
    NewDesign(true);
    ExpectShown(true, "new");
    const QString path = SaveAs("Clear");
    ASSERT_TRUE(QFileInfo::exists(path));

    CloseAndOpen(path);
    ExpectShown(true, "reopened");
    ExpectUnchanged("reopened");
    // Emptied so that the check after Close sees just the boxes that Close itself raises.
    Messages->Boxes.clear();
    Run("mnuClose");
    EXPECT_TRUE(Messages->Boxes.empty()) << "opening is no change";

    // The project was closed before, so the new window can learn about the transparent canvas from
    // the file alone once it is opened.
    Restart();
    Open(path);
    ExpectShown(true, "after a restart");
    ExpectUnchanged("after a restart");
    apptest::SaveScreenshot(*Form, "canvas_background_transparent_reopened");

    // A white New after it is white, and stays so.
    NewDesign(false);
    // The design open until now was transparent, so this also shows that a new white canvas does
    // not inherit the previous background.
    ExpectShown(false, "new white");
    CloseAndOpen(SaveAs("White"));
    ExpectShown(false, "white reopened");
}

// Every entry to Canvas Setup: the transparent option ticks the box, counts as a change and is
// saved; White afterwards unticks it and is saved too.
TEST_F(CanvasBackgroundTest, CanvasSetupFromEveryEntrySetsTheBoxAndIsSaved)
{
    // Wraps an entry whose click returns only after its dialog has closed. The timer has to be
    // armed before open(), because its callback must run inside the dialog's own event loop; armed
    // afterwards, it would never be reached.
    const auto modal = [this](const std::function<void()>& open) {
        return [this, open](const char* option) {
            // These run the dialog modally themselves: it is answered once it shows.
            QTimer::singleShot(0, [option] {
                // If no dialog is up, nothing is chosen, and the ExpectShown that follows reports
                // the entry as failed.
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    ChooseBackground(*dialog, option);
            });
            open();
        };
    };
    // Wraps an entry whose dialog goes through the scripted Dialogs, so its answer is queued first
    // and the command then run by name.
    const auto scripted = [this](const char* entry) {
        return [this, entry](const char* option) {
            Dialogs->Answers.push_back(
                [option](QDialog& dialog) { return ChooseBackground(dialog, option); });
            Run(entry);
        };
    };
    // Both wrappers end up with the same signature, so the loop below can treat the entries alike
    // and just pass the option's name.
    const struct {
        const char* Name;
        std::function<void(const char*)> Choose;
    } entries[] = {
        {"mnuCanvasBackground", scripted("mnuCanvasBackground")},
        {"mnuResizeCanvas", scripted("mnuResizeCanvas")},
        {"AdvGlowButton13", scripted("AdvGlowButton13")},
        {"AdvGBtnResize", scripted("AdvGBtnResize")},
        {"AdvGlowButton15", scripted("AdvGlowButton15")},
        {"Preferences of the application menu",
         modal([this] { C<TAppMenu>("AdvPreviewMainMenu")->PreferencesButton()->click(); })},
        {"Logo Canvas options", modal([this] { C<TRibbonToolBar>("AdvToolBar4")->OptionButton()->click(); })},
    };
    NewDesign(false);
    const QString path = SaveAs("Setup");
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.Name);
        // Each round must start from an opaque project. The first finds the white design saved
        // above, and the later ones find the white background that the round before saved at its
        // end.
        CloseAndOpen(path);
        ExpectShown(false, "opaque before");

        entry.Choose("optTransparent");
        ExpectShown(true, "transparent chosen");
        EXPECT_TRUE(Doc().Modified());
        EXPECT_TRUE(SaveEnabled());
        // Saving clears the modified state, so the Close inside CloseAndOpen has nothing to ask.
        Run("tbtnSave");
        CloseAndOpen(path);
        ExpectShown(true, "transparent reopened");
        ExpectUnchanged("transparent reopened");

        entry.Choose("optWhite");
        ExpectShown(false, "white chosen");
        EXPECT_TRUE(Doc().Modified());
        EXPECT_TRUE(SaveEnabled());
        Run("tbtnSave");
    }
}

// Canvas Setup's other stored settings count as changes too; OK with nothing changed is none.
TEST_F(CanvasBackgroundTest, CanvasSetupMarksTheProjectModifiedOnlyWhenItChangesWhatIsSaved)
{
    NewDesign(false);
    const QString path = SaveAs("Settings");
    const struct {
        const char* Name;
        std::function<void(TfrmCanvasSetup&)> Change;
        bool Changed;
    } cases[] = {
        {"nothing", [](TfrmCanvasSetup&) {}, false},
        {"resolution", [](TfrmCanvasSetup& page) { page.txtResolution()->setText("150"); }, true},
        {"unit", [](TfrmCanvasSetup& page) { page.cmbMesure()->setCurrentText("Mm"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A case that changed something leaves the project modified, so the next Close asks and No
        // discards the change; every case thus starts from the same file. Assigning the list
        // instead of appending keeps unused answers from piling up, as after "nothing", where
        // Close does not ask.
        Messages->Answers = {svc::mrNo};
        CloseAndOpen(path);
        ExpectUnchanged("opened");
        // OK is pressed in every case, also when the page was left alone, so the result depends on
        // the change and not on the dialog being confirmed.
        CanvasSetup(c.Change);
        EXPECT_EQ(Doc().Modified(), c.Changed);
        EXPECT_EQ(SaveEnabled(), c.Changed);
    }
}

// The boxes and the background agree, so one untick of a transparent canvas lets its colour show.
TEST_F(CanvasBackgroundTest, TheCanvasColourShowsOnceTheTransparentBoxIsUnticked)
{
    NewDesign(true);
    ASSERT_TRUE(TransparentBox()->isChecked());
    Click(TransparentBox());
    ExpectShown(false, "unticked");

    // 0x0000FF is red in TColor's byte order. The page's stored colour and the painted pixel are
    // both compared, as either could lag behind the other.
    PickCanvasColour(0x0000FF);
    EXPECT_EQ(Doc().GetCurrentPage()->PageColor(), TColor(0x0000FF));
    EXPECT_EQ(PageCorner(), QColor(Qt::red));
    apptest::SaveScreenshot(*Form, "canvas_background_colour_after_untick");
}

// What the user changes of the stored background marks the project modified and enables Save at
// once; Close then asks. The grid alone is only shown, never saved, and changes nothing stored.
TEST_F(CanvasBackgroundTest, SwitchesThatChangeTheSavedBackgroundMarkTheProjectModified)
{
    NewDesign(false);
    const QString path = SaveAs("Switches");
    // The steps build on each other, so their order matters. The first leaves a transparent
    // project, on which ticking the grid makes the canvas opaque, and that is a stored change.
    // After the reopening, the same click on the opaque canvas only shows the grid and the next
    // one hides it again.
    const struct {
        const char* Name;
        std::function<void()> Do;
        bool Transparent;
        bool Changed;
    } steps[] = {
        {"Transparent ticked", [this] { Click(TransparentBox()); }, true, true},
        {"Show Grid ticked on the transparent canvas", [this] { Click(GridBox()); }, false, true},
        {"Show Grid ticked on the opaque canvas", [this] { Click(GridBox()); }, false, false},
        {"Show Grid unticked", [this] { Click(GridBox()); }, false, false},
        {"Transparent ticked again", [this] { Click(TransparentBox()); }, true, true},
        {"Transparent unticked", [this] { Click(TransparentBox()); }, false, true},
        {"Grid from the menu on a transparent canvas",
         [this] {
             // The transparent background is saved first, so that the change measured afterwards
             // comes from the grid command alone.
             Click(TransparentBox());
             Run("tbtnSave");
             Run("mnuGrid");
         },
         false, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Do();
        ExpectShown(step.Transparent, step.Name);
        EXPECT_EQ(Doc().Modified(), step.Changed);
        EXPECT_EQ(SaveEnabled(), step.Changed);
        // A step that changes nothing stored has nothing to ask about or to save. The project also
        // stays open as it is, which lets "Show Grid unticked" undo the tick of the step before.
        if (!step.Changed)
            continue;
        // Close asks; Cancel keeps the project open and changed.
        Messages->Boxes.clear();
        Messages->Answers = {svc::mrCancel};
        Run("mnuClose");
        // Asserted rather than expected, because the next check reads the first box and needs it
        // to be there.
        ASSERT_EQ(Messages->Boxes.size(), 1u);
        EXPECT_EQ(Messages->Boxes[0].Text,
                  "The Graphic Design Switches.ywq has been changed. Do you wish to save changes?");
        ASSERT_EQ(Doc().PageCount(), 1);
        // Saved, the change comes back with the project.
        Run("tbtnSave");
        // Run enables the action before triggering it, so a false result here comes from what the
        // save did afterwards.
        EXPECT_FALSE(SaveEnabled());
        CloseAndOpen(path);
        ExpectShown(step.Transparent, "reopened");
        ExpectUnchanged("reopened");
    }

    // Nothing open: a switch leaves nothing to save.
    Run("mnuClose");
    ASSERT_EQ(Doc().PageCount(), 0);
    // ExpectShown cannot be used here, since it reads a pixel of the current page and there is
    // none.
    Click(TransparentBox());
    EXPECT_FALSE(Doc().Modified());
    EXPECT_FALSE(SaveEnabled());
}

// The Canvas page's colour controls are usable exactly while the page shows its colour, whatever
// made it so; a colour chosen there, from the list or from the screen, is the page's and a change.
TEST_F(CanvasBackgroundTest, TheCanvasColourWorksWheneverThePageIsOpaque)
{
    QImage screen(20, 20, QImage::Format_RGB32);
    QPoint cursor(10, 10);
    bool held = false;
    auto* picker = Form->findChild<TScreenPicker*>(QStringLiteral("ScreenPicker"));
    ASSERT_TRUE(picker);
    // The picker's timers are stopped and the test calls Tick itself, so the result does not
    // depend on timing.
    picker->Timer(1)->stop();
    picker->Timer(2)->stop();
    // The fake screen receives the addresses of the image and the cursor, so filling the image
    // later changes what the picker samples.
    picker->SetSampler(std::make_unique<maintest::TFakeScreen>(&screen, &cursor));
    picker->SetPointerGrab(std::make_unique<maintest::TFakeGrab>(&held));
    const QString picture = Path("Back.png");
    QImage green(8, 8, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(picture));

    // Neighbouring entries differ, so each pick really changes the page's colour and cannot pass
    // on the colour left by the one before.
    const TColor colours[] = {0x0000FF, 0xFF0000, 0x00FFFF, 0xFF00FF};
    int picks = 0;
    const auto expectCanvasColour = [&](bool usable, const std::string& step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(C<QWidget>("cpbPicker1")->isEnabled(), usable);
        EXPECT_EQ(C<QWidget>("btncolPicker")->isEnabled(), usable);
        // With the controls disabled there is nothing to pick. The second condition covers
        // controls that should be enabled but are not: the failure is already recorded, and
        // clicking on would only add misleading ones.
        if (!usable || !C<QWidget>("cpbPicker1")->isEnabled())
            return;
        // Saved first, so that the modified state checked at the end comes from the pick alone.
        Run("tbtnSave");
        ASSERT_FALSE(Doc().Modified());
        const TColor wanted = colours[picks % 4];
        // Even picks use the drop-down and odd ones the screen picker. The index is read before
        // the counter moves: pick 0 takes 0x0000FF from the list, pick 1 takes 0xFF0000 from the
        // screen, and pick 4 starts over with the first colour.
        if (picks++ % 2 == 0) {
            PickCanvasColour(wanted);
        } else {
            // The whole image gets one colour, so the cursor's position cannot influence the
            // sample.
            screen.fill(Shown(wanted));
            Click(C<QAbstractButton>("btncolPicker"));
            // One tick by hand stands in for the stopped timer, and the mouse press sent to the
            // main window then completes the pick.
            picker->Tick(2);
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                              Qt::LeftButton, {});
            QCoreApplication::sendEvent(Form.get(), &press);
            Pump();
        }
        EXPECT_EQ(Doc().GetCurrentPage()->PageColor(), wanted);
        EXPECT_EQ(PageCorner(), Shown(wanted));
        EXPECT_TRUE(Doc().Modified());
        EXPECT_TRUE(SaveEnabled());
    };

    NewDesign(false);
    const QString path = SaveAs("Colour");
    expectCanvasColour(true, "new");
    for (const char* option : {"optWhite", "optBackgroundColor", "optTransparent", "optBackgrountImage"}) {
        const std::string chosen = option;
        const bool image = chosen == "optBackgrountImage";
        CanvasSetup([option, image, picture](TfrmCanvasSetup& page) {
            page.findChild<QRadioButton*>(QString::fromLatin1(option))->setChecked(true);
            if (image)
                page.txtFileLocation()->setText(picture);
        });
        // Follows the expected state of the box through the two clicks below, starting from the
        // chosen option.
        bool transparent = chosen == "optTransparent";
        ASSERT_EQ(TransparentBox()->isChecked(), transparent) << chosen;
        expectCanvasColour(!transparent && !image, chosen);
        // Two clicks switch the background over and back. With the picture the controls stay
        // disabled both times, since unticking the box brings back the picture and not a colour.
        for (int click = 0; click < 2; ++click) {
            Click(TransparentBox());
            transparent = !transparent;
            expectCanvasColour(!transparent && !image,
                               chosen + (transparent ? ", Transparent ticked" : ", Transparent unticked"));
        }
    }

    // The picture was the last option chosen, and this save stores it in the project that is
    // opened again near the end as "opened with a picture".
    Run("tbtnSave");
    NewDesign(true);
    expectCanvasColour(false, "new transparent");
    NewDesign(false);
    expectCanvasColour(true, "new white");
    // A colour has been picked on this project by now, so despite its name the page is no longer
    // white and ExpectShown would not fit.
    const QString white = SaveAs("White");
    CloseAndOpen(white);
    expectCanvasColour(true, "opened");
    Click(TransparentBox());
    Run("tbtnSave");
    CloseAndOpen(white);
    expectCanvasColour(false, "opened transparent");
    CloseAndOpen(path);
    expectCanvasColour(false, "opened with a picture");
    Run("mnuClose");
    // With nothing open the helper returns right after the two enabled checks and never reaches
    // the current page.
    expectCanvasColour(false, "nothing open");
    apptest::SaveScreenshot(*Form, "canvas_background_colour_controls_closed");
}

// Each entry that changes a canvas setting the project stores: the project is modified and Save
// enabled at once, and the saved value comes back with the project.
TEST_F(CanvasBackgroundTest, EveryChangeOfAStoredCanvasSettingMarksTheProjectAndIsSaved)
{
    NewDesign(false);
    const QString path = SaveAs("Stored");
    const auto unit = [this] { return svc::RulerUnitName(Doc().RulerUnits()); };
    // The ruler corner is handled as a plain widget, so the button helper Click cannot take it.
    const auto clickCorner = [this] {
        QTest::mouseClick(C<QWidget>("rsrCorner"), Qt::LeftButton);
        Pump();
    };
    // All cases work on one project, each on what the previous one saved. "Grid menu on and off
    // ends snapping" needs the case before it to have switched snapping on, as otherwise its value
    // would not change.
    const struct {
        const char* Name;
        std::function<void()> Change;
        std::function<QString()> Value;
    } cases[] = {
        {"ruler corner", clickCorner, unit},
        {"ruler corner again", clickCorner, unit},
        {"Canvas Color", [this] { PickCanvasColour(0xFF0000); },
         [this] { return QString::number(Doc().GetCurrentPage()->PageColor()); }},
        {"Canvas Setup resolution",
         [this] { CanvasSetup([](TfrmCanvasSetup& page) { page.txtResolution()->setText("200"); }); },
         [this] { return QString::number(Doc().RenderDPI()); }},
        {"Canvas Setup unit",
         [this] {
             CanvasSetup([](TfrmCanvasSetup& page) {
                 QComboBox* units = page.cmbMesure();
                 units->setCurrentIndex(units->findText("Cm"));
                 // Setting the index from code does not emit activated, which a user's choice
                 // would, so the signal is sent by hand.
                 emit units->activated(units->currentIndex());
             });
         },
         unit},
        {"Canvas Setup snap to grid",
         [this] {
             CanvasSetup([](TfrmCanvasSetup& page) {
                 page.chkShowGrid()->setChecked(true);
                 page.chkSnapToGrid()->setChecked(true);
             });
         },
         [this] { return QString::number(Doc().Settings().SnapToGrid); }},
        {"Grid menu on and off ends snapping",
         [this] {
             Run("mnuGrid");
             Run("mnuGrid");
         },
         [this] { return QString::number(Doc().Settings().SnapToGrid); }},
        {"Transparent box", [this] { Click(TransparentBox()); },
         [this] { return QString::number(TransparentBox()->isChecked()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectUnchanged("before");
        // The value must differ after the change. Without this comparison a control that does
        // nothing could still match its own unchanged value after reopening.
        const QString before = c.Value();
        c.Change();
        const QString after = c.Value();
        EXPECT_NE(after, before);
        EXPECT_TRUE(Doc().Modified());
        EXPECT_TRUE(SaveEnabled());
        Run("tbtnSave");
        CloseAndOpen(path);
        // Read again from the reopened document, so this compares what the file stored with what
        // the user had set.
        EXPECT_EQ(c.Value(), after);
        ExpectUnchanged("reopened");
    }
}

} // namespace
