// The colour palettes dialog: its pages, Apply to the main window's colour buttons, help, and pages
// that outlive each dialog.
#include "app/dialogs/colour/colour_controls.h"
#include "app/dialogs/colour/colour_picker_page.h"
#include "app/dialogs/colour/form_color_charts.h"
#include "app/dialogs/colour/form_hsv.h"
#include "app/dialogs/colour/frm_solid_colors.h"
#include "app/services/colour/colour_pictures.h"
#include "app/widgets/color_picker_button.h"
#include "app/widgets/track_bar.h"
#include "tests/app/dialogs/colour/colour_test_support.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <functional>

namespace {

// Runs the palettes dialog as the program does, through ShowPalettes, with a main window double
// that holds three real colour buttons. Since that call blocks until the dialog closes, Run queues
// the test's actions first and they execute while the dialog is open. Results are checked
// afterwards on the buttons, the shared picked colour and the pages, which stay alive between
// dialogs until the fixture frees them. The target, the selection and the picked colour must
// therefore be set before Run.
class SolidColorsTest : public colourtest::ColourPagesTest {
protected:
    void SetUp() override
    {
        ColourPagesTest::SetUp();
        // Main holds plain pointers to the fixture's own buttons, so Apply acts on objects the
        // tests can inspect.
        Main.MonoColor = &Mono;
        Main.GradientColor1 = &Gradient1;
        Main.GradientColor2 = &Gradient2;
        svc::SetMainWindow(&Main);
    }

    // Runs ShowPalettes(page) with `act` on the open dialog; a dialog `act` leaves open is cancelled.
    int Run(int page, const std::function<void(TfrmSolidColors&)>& act)
    {
        // Queued before ShowPalettes is called, so it fires in the dialog's own event loop;
        // started later, it would not run until the dialog had closed.
        QTimer::singleShot(0, [act] {
            TfrmSolidColors* dialog = frmSolidColors();
            if (!dialog)
                return;
            act(*dialog);
            // Without this an action that leaves the dialog open would keep ShowPalettes from
            // returning.
            if (dialog->isVisible())
                dialog->btnCancelClick();
        });
        const int result = ShowPalettes(page);
        // Deferred deletions wait for an event loop that the test does not run, so they are
        // carried out here. Otherwise frmSolidColors() could still return the closed dialog.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return result;
    }

    apptest::TMainWindowDouble Main;
    TColorPickerButton Mono, Gradient1, Gradient2;
};

void SaveScreenshot(QWidget& dialog, const QString& name)
{
    // grab() renders the widget itself; save() returns false if the file can't be written, which
    // fails the test.
    EXPECT_TRUE(dialog.grab().save(testsupport::OutputDir() + "/" + name));
}

} // namespace

TEST_F(SolidColorsTest, OpensOnTheHsvPageWithPickedColour)
{
    svc::SetPickedColor(0x0000FF);
    // Run skips the action silently when no dialog is found, so the flag proves that the checks
    // inside took place.
    bool ran = false;
    const int result = Run(3, [&](TfrmSolidColors& dialog) {
        ran = true;
        EXPECT_EQ(dialog.size(), QSize(592, 398));
        EXPECT_EQ(dialog.windowTitle(), "Color Palettes");
        TFormHSV* hsv = FormHSV();
        // A failed ASSERT leaves only this lambda; Run still cancels the dialog and the test goes
        // on.
        ASSERT_NE(hsv, nullptr);
        EXPECT_EQ(hsv->parentWidget(), dialog.panelSoidColors);
        EXPECT_FALSE(hsv->isHidden());
        EXPECT_EQ(hsv->TrackBarRed->Position(), 255);
        EXPECT_EQ(hsv->TrackBarGreen->Position(), 0);
        EXPECT_EQ(hsv->TrackBarBlue->Position(), 0);
        // Page numbers start at 1 and rows at 0, so page 3 is row 2.
        EXPECT_EQ(dialog.ibarPreferences->currentRow(), 2);
        EXPECT_EQ(Spectroscope(), nullptr) << "pages are made when first shown";
        // The circle is painted on the timer's tick; calling the handler has it ready for the
        // screenshot.
        hsv->TimerUpdateTimer();
        SaveScreenshot(dialog, "colour_palettes_hsv.png");
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(result, svc::mrCancel);
    EXPECT_EQ(frmSolidColors(), nullptr) << "the dialog is deleted when it closes";
    ASSERT_NE(FormHSV(), nullptr);
    EXPECT_EQ(FormHSV()->parentWidget(), nullptr) << "the page outlives the dialog";
}

TEST_F(SolidColorsTest, ApplySetsTheTargetButtonOfASelection)
{
    // Targets 0, 1 and 2 name the three buttons. Nothing changes when no shape is selected or when
    // the target is outside that range, as with 3 and -1.
    const struct {
        int target;
        int selected;
        TColorPickerButton* changed;
    } cases[] = {
        {0, 1, &Mono},   {1, 2, &Gradient1}, {2, 1, &Gradient2},
        {1, 0, nullptr}, {3, 1, nullptr},    {-1, 1, nullptr},
    };
    for (const auto& c : cases) {
        // Black on all three buttons makes a colour applied to the wrong one visible.
        for (TColorPickerButton* button : {&Mono, &Gradient1, &Gradient2})
            button->SetSelectionColor(0);
        Main.Selected = c.selected;
        svc::SetPickedColorTarget(c.target);
        svc::SetPickedColor(0x123456);
        Run(2, [](TfrmSolidColors& dialog) { dialog.btnApply->click(); });
        for (TColorPickerButton* button : {&Mono, &Gradient1, &Gradient2})
            EXPECT_EQ(button->SelectionColor(), button == c.changed ? 0x123456 : 0)
                << "target " << c.target << ", selected " << c.selected;
    }

    // The colour the button already shows fires no change, so nothing is applied again.
    Main.Selected = 1;
    svc::SetPickedColorTarget(0);
    // Done before the spy is connected, so this change is not counted.
    Mono.SetSelectionColor(0x00FF00);
    svc::SetPickedColor(0x00FF00);
    QSignalSpy changes(&Mono, &TColorPickerButton::OnChange);
    Run(2, [](TfrmSolidColors& dialog) { dialog.btnApply->click(); });
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(SolidColorsTest, SecondOpeningFindsThePickerAsLeft)
{
    svc::SetPickedColor(0x563412);
    Run(1, [](TfrmSolidColors& dialog) {
        TSpectroscope* picker = Spectroscope();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->EditHex->text(), "#123456");
        // Stores #123456 in slot 2 for the second opening to find.
        picker->StackButtons[2]->click();
        SaveScreenshot(dialog, "colour_palettes_picker.png");
        // Cancel keeps what the page left in PickedColor.
        colourtest::Enter(picker->EditHex, "#FF8000", false);
        dialog.btnCancel->click();
    });
    // Cancel does not restore the colour from before the dialog.
    EXPECT_EQ(svc::PickedColor(), 0x0080FF);

    // The reused page must take this black as its colour while its stored slots stay as they were.
    svc::SetPickedColor(0);
    Run(1, [](TfrmSolidColors& dialog) {
        TSpectroscope* picker = Spectroscope();
        ASSERT_NE(picker, nullptr);
        // The same page has been moved into the new dialog's panel.
        EXPECT_EQ(picker->parentWidget(), dialog.panelSoidColors);
        EXPECT_EQ(picker->StackPanels[2]->Color(), 0x563412);
        EXPECT_EQ(picker->StackLabels[2]->text(), "#123456");
        EXPECT_EQ(picker->EditHex->text(), "#000000");
        // "Select" closes the dialog.
        picker->SelectButton->click();
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(frmSolidColors(), nullptr);
}

TEST_F(SolidColorsTest, InspectorBarSwitchesPagesAndF1OpensHelp)
{
    svc::SetPickedColor(0xFF0000);
    Run(1, [&](TfrmSolidColors& dialog) {
        QListWidget* bar = dialog.ibarPreferences;
        EXPECT_EQ(bar->count(), 4);
        EXPECT_TRUE(bar->item(3)->isHidden()) << "Color cycles";
        // Item rectangles are in the viewport's coordinates, so the clicks go to the viewport and
        // not to the list.
        const QRect charts = bar->visualItemRect(bar->item(1));
        QTest::mouseClick(bar->viewport(), Qt::LeftButton, {}, charts.center());
        // The click has just created this page, and the next lines use the pointer.
        ASSERT_NE(FormColorCharts(), nullptr);
        EXPECT_FALSE(FormColorCharts()->isHidden());
        EXPECT_TRUE(Spectroscope()->isHidden());
        // Fills the label for the screenshot; hovering picks nothing, so the HSV page below still
        // opens on blue.
        FormColorCharts()->GretagMouseMove(svc::GretagPatchRect(6, 467, 309).center());
        SaveScreenshot(dialog, "colour_palettes_charts.png");
        QTest::mouseClick(bar->viewport(), Qt::LeftButton, {}, bar->visualItemRect(bar->item(2)).center());
        EXPECT_FALSE(FormHSV()->isHidden());
        EXPECT_TRUE(FormColorCharts()->isHidden());
        EXPECT_EQ(FormHSV()->TrackBarHue->Position(), 240) << "pure blue";

        // The key goes to a slider inside the page, so the help request has to travel up to the
        // dialog.
        QTest::keyClick(FormHSV()->TrackBarRed, Qt::Key_F1);
    });
    EXPECT_EQ(Main.HelpTopics, QStringList{"::/Advanced_Features/Accessing_Advanced_Color_Palettes.htm"});
}
