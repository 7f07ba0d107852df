// The preferences dialog: the canvas page filled from the current page, OK's checks and what OK
// applies (size, background, grid and its steps, the general page), and the pages that outlive the
// dialogs they are shown in.
#include "app/dialogs/canvas_size.h"
#include "app/dialogs/frm_canvas_setup.h"
#include "app/dialogs/frm_general_setup.h"
#include "app/dialogs/frm_preference_panel.h"
#include "app/services/canvas_settings.h"
#include "app/services/registry_values.h"
#include "app/widgets/color_picker_button.h"
#include "engine/document/dtp_document.h"
#include "engine/page/dtp_page.h"
#include "engine/resource/dtp_resource.h"
#include "platform/numtext.h"
#include "platform/registry_store.h"
#include "tests/app/support/app_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Gives the tests a landscape A4 page of 297 by 210 mm at 300 dpi with rulers in millimetres, held
// by a document that the main window double points to. The tests drive the dialog through its two
// setup pages, which are shared objects that outlive any one dialog, so what a case leaves in
// their boxes is still there for the next one unless the dialog fills it again.
class PreferencesTest : public apptest::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Removes what an earlier test wrote to the stored settings, so a value read back later
        // can only come from the running test.
        QDir(plat::RegistryStore::DefaultRootFolder()).removeRecursively();
        Document.SetRenderDPI(300);
        Document.SetRulerUnits(ruMilli);
        Page().SetPageWidth(297);
        Page().SetPageHeight(210);
        Main.Document = &Document;
        svc::SetMainWindow(&Main);
    }

    // Asks for the current page on each call and dereferences it unchecked, so the document must
    // have a current page.
    TdtpPage& Page() { return *Document.GetCurrentPage(); }
    // A small picture file in the test's folder.
    QString WritePicture(const QString& name)
    {
        const QString path = Dir.path() + "/" + name;
        QImage image(4, 4, QImage::Format_RGB32);
        // A QImage made from a size has undefined pixels until it is filled.
        image.fill(Qt::red);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a path. The image format follows from the extension in the name.
        EXPECT_TRUE(image.save(path));
        return path;
    }
    static TfrmCanvasSetup& Canvas() { return frmCanvasSetup(); }
    static void ChooseUnit(const QString& unit)
    {
        const int index = Canvas().cmbMesure()->findText(unit);
        Canvas().cmbMesure()->setCurrentIndex(index);
        // Selecting by code does not emit activated, which Qt sends only for a choice by the user,
        // so it is emitted here by hand to set off the conversion.
        emit Canvas().cmbMesure()->activated(index);
    }
    // Size and unit typed in without events.
    static void Enter(const QString& unit, const QString& width, const QString& height)
    {
        // None of these three setters sends the signals of a user's edit, and setText also passes
        // by the input rules of the box. That is how tests can enter text such as "1.2.3" that
        // typing would not allow.
        Canvas().cmbMesure()->setCurrentText(unit);
        Canvas().txtWidth()->setText(width);
        Canvas().txtHeight()->setText(height);
    }
    static QStringList Size()
    {
        // Width, height, unit in this order; the canvas test reads the unit as element 2.
        return {Canvas().txtWidth()->text(), Canvas().txtHeight()->text(),
                Canvas().cmbMesure()->currentText()};
    }

    QTemporaryDir Dir;
    // Declared before Main, so it is destroyed after it and the pointer Main holds stays valid to
    // the end.
    TdtpDocument Document;
    apptest::TMainWindowDouble Main;
};

TEST_F(PreferencesTest, CanvasPageShowsTheCurrentPage)
{
    // Page sizes are in millimetres and the shown size follows the ruler units: 127 / 25.4 gives 5
    // inches, 215.9 / 10 gives 21.59 cm, and 100 mm at 300 dpi gives 1181.1, shown as 1181 pixels,
    // while 50 mm gives 590.55, shown as 591. A preset is recognised in either orientation, and a
    // square page does not count as landscape.
    const struct {
        const char* name;
        TRulerUnit units;
        float width, height;
        QStringList size;
        const char* preset;
        bool landscape;
    } cases[] = {
        {"A4 turned, mm", ruMilli, 297, 210, {"297", "210", "Mm"}, "A4", true},
        {"inches", ruInch, 127, 127, {"5", "5", "Inches"}, "Custom", false},
        {"centimetres", ruCenti, 215.9f, 279.4f, {"21.59", "27.94", "Cm"}, "Letter", false},
        {"pixels", ruPixel, 100, 50, {"1181", "591", "Pixels"}, "Custom", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The document is set up before the dialog exists, since the page takes its values from it
        // as the dialog opens.
        Document.SetRulerUnits(c.units);
        Page().SetPageWidth(c.width);
        Page().SetPageHeight(c.height);
        TfrmPreferencePanel dialog;
        dialog.show();
        EXPECT_EQ(Size(), c.size);
        EXPECT_EQ(Canvas().cmbPageSizes()->currentText(), c.preset);
        EXPECT_EQ(Canvas().chkLandscape()->isChecked(), c.landscape);
        EXPECT_EQ(Canvas().txtResolution()->text(), "300");
        // The reference that later unit changes convert from must start in the unit shown, not in
        // millimetres.
        EXPECT_EQ(Canvas().CanvasSize().Reference().Unit, c.size[2]);
        EXPECT_EQ(dialog.lblTitle()->text(), "Canvas Setup");
    }
}

TEST_F(PreferencesTest, CanvasPageShowsTheBackgroundAndGrid)
{
    const QString picture = WritePicture("back.png");
    // Shows which setting wins when several apply: a picture goes before the pattern helper, the
    // pattern before the page colour, and a white page colour selects the white option rather than
    // the colour option.
    const struct {
        const char* name;
        TdtpHelperMethodType helper;
        TColor pageColor;
        bool picture;
        const char* option;
        bool grid;
    } cases[] = {
        {"white with a grid", hmGrid, plat::clWhite, false, "optWhite", true},
        {"a colour", hmNone, 0x00FF00, false, "optBackgroundColor", false},
        {"transparent", hmPattern, 0x00FF00, false, "optTransparent", false},
        {"a picture before all", hmPattern, 0x00FF00, true, "optBackgrountImage", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document.SetHelperMethod(c.helper);
        // Snap is set to the opposite of the grid, so a snap box that merely copied the grid box
        // would fail.
        Document.SetSnapToGrid(!c.grid);
        Page().SetPageColor(c.pageColor);
        Page().SetGridSize(2.5f);
        Page().SetGridColor(0x123456);
        if (c.picture) {
            Page().Background().LoadFromFile(picture);
            Page().SetBackgroundTiled(true);
        } else {
            // The document is shared by all cases, so a picture left from one would decide the
            // option of the next, whatever the order of the table.
            Page().Background().Clear();
        }
        TfrmPreferencePanel dialog;
        dialog.show();
        // Goes through every radio button of the page, which proves that the expected one is
        // checked and also that no other is.
        for (QRadioButton* option : Canvas().findChildren<QRadioButton*>())
            EXPECT_EQ(option->isChecked(), option->objectName() == c.option)
                << option->objectName().toStdString();
        // The option is a plain character pointer, so it is made a QString to compare the text and
        // not the address.
        EXPECT_EQ(Canvas().cpbBackground()->isEnabled(), QString(c.option) == "optBackgroundColor");
        if (QString(c.option) == "optBackgroundColor") {
            EXPECT_EQ(Canvas().cpbBackground()->SelectionColor(), c.pageColor);
        }
        if (c.picture) {
            EXPECT_EQ(Canvas().txtFileLocation()->text(), picture);
            EXPECT_TRUE(Canvas().chkBackgroundTiled()->isChecked());
        }
        EXPECT_EQ(Canvas().chkShowGrid()->isChecked(), c.grid);
        EXPECT_EQ(Canvas().spintGridSize()->isEnabled(), c.grid);
        // The snap box follows the document, enabled or not.
        EXPECT_EQ(Canvas().chkSnapToGrid()->isChecked(), !c.grid);
        EXPECT_EQ(Canvas().spintGridSize()->text(), "2.5");
        EXPECT_EQ(Canvas().GridColor(), 0x123456);
        // A colour outside the named list appears as a dollar sign and eight hex digits.
        EXPECT_EQ(Canvas().cmbGridColor()->currentText(), "$00123456");
    }
    // The standard colours are listed by name.
    EXPECT_EQ(Canvas().cmbGridColor()->itemText(0), "clBlack");
    // The dialogs of the loop are gone by now; the list can still be read because the page itself
    // lives on.
    EXPECT_EQ(Canvas().cmbGridColor()->itemText(19), "clMedGray");
}

TEST_F(PreferencesTest, GridAndDotsBoxes)
{
    TfrmPreferencePanel dialog;
    dialog.show();
    TfrmCanvasSetup& page = Canvas();
    // Switching the grid on also switches snap on and enables the colour list.
    page.chkShowGrid()->setChecked(true);
    EXPECT_TRUE(page.chkSnapToGrid()->isChecked());
    EXPECT_TRUE(page.cmbGridColor()->isEnabled());
    // Grid and dots exclude each other. Checking dots clears the grid box, and snap and the grid
    // colour go with it.
    page.chkShowDots()->setChecked(true);
    EXPECT_FALSE(page.chkShowGrid()->isChecked());
    EXPECT_FALSE(page.chkSnapToGrid()->isChecked());
    EXPECT_FALSE(page.cmbGridColor()->isEnabled());
    page.chkShowGrid()->setChecked(true);
    EXPECT_FALSE(page.chkShowDots()->isChecked());
    // Clearing the grid by hand has the same effect on its dependent boxes as losing it to the
    // dots.
    page.chkShowGrid()->setChecked(false);
    EXPECT_FALSE(page.chkSnapToGrid()->isChecked());
    EXPECT_FALSE(page.spintGridSize()->isEnabled());
}

TEST_F(PreferencesTest, UnitChangesRoundEveryResult)
{
    TfrmPreferencePanel dialog;
    dialog.show();
    Enter("Cm", "10.126", "7.004");
    // Enter raises no edit signals, so the typed size has to be made the reference explicitly, or
    // the conversion would start from the size the page opened with.
    Canvas().CanvasSize().TakeReference();
    ChooseUnit("Cm");
    // Choosing the unit already shown still rounds to two decimals: 10.126 becomes 10.13 and 7.004
    // becomes 7.
    EXPECT_EQ(Size(), QStringList({"10.13", "7", "Cm"}));
    ChooseUnit("Pixels");
    // 10.13 cm / 2.54 * 300 is 1196.46 and 7 cm gives 826.77, so pixels are rounded to whole
    // numbers: 1196 and 827.
    EXPECT_EQ(Size(), QStringList({"1196", "827", "Pixels"}));
    ChooseUnit("Inches");
    // 1196 / 300 is 3.987 and 827 / 300 is 2.757, again rounded to two decimals.
    EXPECT_EQ(Size(), QStringList({"3.99", "2.76", "Inches"}));
    // A second point cannot be typed here.
    Canvas().txtWidth()->clear();
    // Key clicks pass through the input rules of the box: the second point is refused, but the 3
    // after it is still taken.
    QTest::keyClicks(Canvas().txtWidth(), "1.2.3");
    EXPECT_EQ(Canvas().txtWidth()->text(), "1.23");
}

TEST_F(PreferencesTest, OkAppliesTheCanvas)
{
    // One way of filling in the page and the document state expected after OK. The page colour is
    // last and has a default, so only the case that picks a colour has to name one.
    struct Case {
        const char* name;
        std::function<void(TfrmCanvasSetup&)> choose;
        TdtpHelperMethodType helper;
        bool snap;
        int step;
        // Compared with 1 to get the expected transparency; 0 stands for an opaque background.
        int transparent;
        TColor pageColor = plat::clWhite;
    };
    const auto grid = [](double size, bool snap) {
        // Captures by value because the returned function runs long after this call has ended.
        return [size, snap](TfrmCanvasSetup& p) {
            p.optWhite()->setChecked(true);
            p.chkShowGrid()->setChecked(true);
            p.spintGridSize()->setValue(size);
            // Set after the grid box, since switching the grid on turns snap on as well and would
            // undo a false set earlier.
            p.chkSnapToGrid()->setChecked(snap);
            p.SetGridColor(0x0000FF);
        };
    };
    // With snap on, the alignment step is the grid size rounded to whole millimetres but at least
    // 1: 4.6 gives 5, 0.4 rounds to 0 and is raised to 1, and 0.5 rounds to the even 0 and is
    // raised as well. Without snap the step is 1. The transparent background replaces the grid
    // helper even though the grid box is checked.
    const Case cases[] = {
        // Snap stays as it was; the steps are not touched.
        {"transparent",
         [](TfrmCanvasSetup& p) {
             p.chkShowGrid()->setChecked(true);
             p.optTransparent()->setChecked(true);
         },
         hmPattern, true, 7, 1},
        {"grid with snap", grid(4.6, true), hmGrid, true, 5, 0},
        {"grid finer than a millimetre", grid(0.4, true), hmGrid, true, 1, 0},
        {"half a millimetre rounds to even", grid(0.5, true), hmGrid, true, 1, 0},
        {"grid without snap", grid(4.6, false), hmGrid, false, 1, 0},
        {"dots",
         [](TfrmCanvasSetup& p) {
             p.optWhite()->setChecked(true);
             p.chkShowDots()->setChecked(true);
         },
         hmDots, false, 1, 0},
        {"neither grid nor dots, a colour",
         [](TfrmCanvasSetup& p) {
             p.optBackgroundColor()->setChecked(true);
             p.cpbBackground()->SetSelectionColor(0x00FFFF);
             p.chkShowGrid()->setChecked(false);
             p.chkShowDots()->setChecked(false);
         },
         hmNone, false, 1, 0, 0x00FFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from grid, snap and a step of 7. No case computes a 7, so finding it
        // afterwards means that OK left the step alone.
        Document.SetHelperMethod(hmGrid);
        Document.SetSnapToGrid(true);
        Main.AlignmentStep = 7;
        TfrmPreferencePanel dialog;
        dialog.show();
        c.choose(Canvas());
        dialog.OkClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(Document.Settings().HelperMethod, c.helper);
        EXPECT_EQ(Document.Settings().SnapToGrid, c.snap);
        EXPECT_EQ(Main.AlignmentStep, c.step);
        EXPECT_EQ(svc::TransparentBackground(Document), c.transparent == 1);
        EXPECT_EQ(Page().PageColor(), c.pageColor);
        // Only the grid cases choose a grid colour, so there is nothing to compare for the others.
        if (c.helper == hmGrid) {
            EXPECT_EQ(Page().GridColor(), 0x0000FF);
        }
    }
    // Main counts through the whole loop: seven accepted dialogs must give at least seven
    // refreshes of each kind.
    EXPECT_GE(Main.ShapeToolRefreshes, 7);
    EXPECT_GE(Main.CommandStateRefreshes, 7);
}

TEST_F(PreferencesTest, OkAppliesSizeResolutionAndUnits)
{
    TfrmPreferencePanel dialog;
    dialog.show();
    Enter("Inches", "5", "2.5");
    Canvas().txtResolution()->setText("200");
    dialog.OkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The page stores millimetres whatever unit was entered: 5 * 25.4 is 127 and 2.5 * 25.4 is
    // 63.5.
    EXPECT_FLOAT_EQ(Page().PageWidth(), 127);
    EXPECT_FLOAT_EQ(Page().PageHeight(), 63.5f);
    EXPECT_DOUBLE_EQ(Document.RenderDPI(), 200);
    // The unit chosen for the size also becomes the ruler unit of the document.
    EXPECT_EQ(Document.RulerUnits(), ruInch);
    EXPECT_EQ(Main.DesignResolution, 200);
}

TEST_F(PreferencesTest, FailingChecksChangeNothing)
{
    const QString bad = Dir.path() + "/bad.png";
    // Has the extension of a picture but plain text inside, so it passes the check for an existing
    // file and fails only when it is loaded.
    apptest::WriteFile(bad, "not a picture at all");
    const QString good = WritePicture("good.png");
    struct Case {
        const char* name;
        QString picture, resolution, width;
        const char* focus;
        svc::TMsgKind kind;
        const char* message; // null: the loader's own message
    };
    const auto info = svc::TMsgKind::Information, warning = svc::TMsgKind::Warning;
    // The early rows break several rules at once to show the order: a resolution of 10 and a width
    // of 999 go unmentioned while the picture is wrong, and with a good picture 24 dpi is reported
    // before the width. The limits are tried just past the edge, 24 against 25 dpi and 25.01
    // against 25 inches. The last row passes every check on the boxes and fails in the loader.
    const Case cases[] = {
        {"no picture", "", "10", "999", "txtFileLocation", info, "Please Select Background file!."},
        {"missing picture", Dir.path() + "/none.png", "10", "999", "txtFileLocation", info,
         "Cannot find this Background file!."},
        {"resolution", good, "24", "999", "txtResolution", info, "Cannot enter reslution less than 25."},
        {"width", good, "300", "25.01", "txtWidth", warning, "Please enter Canvas width less thas 25 inches"},
        {"a picture that cannot be read", bad, "300", "5", "txtFileLocation", warning, nullptr},
    };
    // A picture is already in place, so the test can see that a failed OK does not drop or replace
    // it.
    Page().Background().LoadFromFile(good);
    Document.SetHelperMethod(hmGrid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Messages->Boxes.clear();
        // The general page is set to item 0 below, which OK would store as 0; a 1 left at the end
        // shows that it was not written.
        svc::RoutineState().InsertMode = 1;
        TfrmPreferencePanel dialog;
        dialog.show();
        Canvas().optBackgrountImage()->setChecked(true);
        Canvas().txtFileLocation()->setText(c.picture);
        Canvas().txtResolution()->setText(c.resolution);
        Enter("Inches", c.width, "5");
        frmGeneralSetup().SetItemIndex(frmGeneralSetup().rgInsertShapes(), 0);
        dialog.OkClick();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // Exactly one box means that the checks stop at the first failure. It is an ASSERT because
        // the lines below index the first box.
        ASSERT_EQ(Messages->Boxes.size(), 1u);
        EXPECT_EQ(Messages->Boxes[0].Kind, c.kind);
        if (c.message) {
            EXPECT_EQ(Messages->Boxes[0].Text, c.message);
        } else {
            EXPECT_TRUE(Messages->Boxes[0].Text.contains("PNG")) << Messages->Boxes[0].Text.toStdString();
        }
        // The field at fault gets the focus, so the user can correct it at once. It is looked up
        // by its object name.
        EXPECT_EQ(dialog.focusWidget(), Canvas().findChild<QWidget*>(c.focus));
        // Nothing applied, the general page included; the old picture is still there.
        EXPECT_FLOAT_EQ(Page().PageWidth(), 297);
        EXPECT_DOUBLE_EQ(Document.RenderDPI(), 300);
        EXPECT_EQ(Document.Settings().HelperMethod, hmGrid);
        EXPECT_EQ(Page().Background().FileName(), good);
        EXPECT_EQ(svc::RoutineState().InsertMode, 1);
        EXPECT_EQ(Main.ShapeToolRefreshes, 0);
    }
}

TEST_F(PreferencesTest, BoxesThatCannotBeReadFailTheirCheckAloud)
{
    // Text that is not a proper number counts as failing the lower limit, so it gets that limit's
    // message. "30." is refused although 30 would do, and so is 299.999999999999, because the
    // resolution must be a whole number.
    const struct {
        const char* resolution;
        const char* width;
        const char* height;
        const char* focus;
        const char* message;
    } cases[] = {
        {"30.", "5", "5", "txtResolution", "Cannot enter reslution less than 25."},
        {"", "5", "5", "txtResolution", "Cannot enter reslution less than 25."},
        {"299.999999999999", "5", "5", "txtResolution", "Cannot enter reslution less than 25."},
        {"300", "1.2.3", "5", "txtWidth", "Please enter Canvas width of at least 0.1 mm"},
        {"300", "5", "", "txtHeight", "Please enter Canvas height of at least 0.1 mm"},
    };
    for (const auto& c : cases) {
        // The std::string in the middle is needed, as two character pointers cannot be added.
        SCOPED_TRACE(c.focus + std::string(" ") + c.resolution + "|" + c.width + "|" + c.height);
        Messages->Boxes.clear();
        TfrmPreferencePanel dialog;
        dialog.show();
        Canvas().txtResolution()->setText(c.resolution);
        Enter("Inches", c.width, c.height);
        dialog.OkClick();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(Messages->Boxes.size(), 1u);
        EXPECT_EQ(Messages->Boxes[0].Text, c.message);
        EXPECT_EQ(dialog.focusWidget(), Canvas().findChild<QWidget*>(c.focus));
        // The unit and one valid size were entered too; 5 inches would have made the width 127.
        EXPECT_FLOAT_EQ(Page().PageWidth(), 297);
    }
}

TEST_F(PreferencesTest, AResolutionReadFromAFileShowsWholeAndApplies)
{
    // What a project saved at 300 dpi held: dots per millimetre to 15 digits.
    Document.SetRenderDpm(11.8110236220472);
    // Guards the premise: 11.8110236220472 * 25.4 falls just short of 300 in the last digits. If
    // it came out as 300 exactly, the rest would prove nothing.
    ASSERT_NE(plat::FloatToText(Document.RenderDPI()), "300");
    TfrmPreferencePanel dialog;
    dialog.show();
    // The page has to round here, because the unrounded text would be refused by the resolution
    // check on OK.
    EXPECT_EQ(Canvas().txtResolution()->text(), "300");
    Enter("Mm", "100", "50");
    dialog.OkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(Messages->Boxes.empty());
    EXPECT_FLOAT_EQ(Page().PageWidth(), 100);
    // Accepting writes the rounded number back, so the document now holds exactly 300.
    EXPECT_DOUBLE_EQ(Document.RenderDPI(), 300);
    EXPECT_EQ(Main.DesignResolution, 300);
}

TEST_F(PreferencesTest, GeneralPageShowsAndWritesTheSettings)
{
    svc::RoutineState().InsertMode = 0;
    Document.SetMultiSelectMethod(msmCtrl);
    Document.SetHotzoneScrolling(hzsWhenMouseDown);
    TfrmPreferencePanel dialog;
    dialog.show();
    TfrmGeneralSetup& page = frmGeneralSetup();
    // In a Qt title a single ampersand marks the shortcut letter and a doubled one shows as a
    // plain ampersand.
    EXPECT_EQ(page.rgInsertShapes()->title(), "&Insert Objects && Texts");
    EXPECT_EQ(TfrmGeneralSetup::ItemIndex(page.rgInsertShapes()), 0);
    EXPECT_EQ(TfrmGeneralSetup::ItemIndex(page.rgMultiSelectMethod()), 0);
    // The items do not all start from the same kind of value: control-click selection is item 0,
    // while scrolling when the mouse is down is item 2.
    EXPECT_EQ(TfrmGeneralSetup::ItemIndex(page.rgHotzoneScrolling()), 2);

    TfrmGeneralSetup::SetItemIndex(page.rgInsertShapes(), 1);
    TfrmGeneralSetup::SetItemIndex(page.rgMultiSelectMethod(), 1);
    TfrmGeneralSetup::SetItemIndex(page.rgHotzoneScrolling(), 1);
    dialog.OkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(svc::RoutineState().InsertMode, 1);
    EXPECT_EQ(Document.Settings().MultiSelectMethod, msmSimple);
    EXPECT_EQ(Document.Settings().HotzoneScrolling, hzsAlways);
    // Besides the running state, each choice is stored as the text of its item index, here "1" for
    // all three.
    EXPECT_EQ(svc::ReadProjectValue("Insert Shape Mode"), "1");
    EXPECT_EQ(svc::ReadProjectValue("Multiple Shapes Selection"), "1");
    EXPECT_EQ(svc::ReadProjectValue("Hotzone Scrolling"), "1");

    // Clearing the recent list asks first.
    Messages->Answers = {svc::mrNo, svc::mrYes};
    // The answers are used up in order: No leaves the count at 0, then Yes raises it to 1.
    page.btnClearMyProjectList()->click();
    EXPECT_EQ(Main.RecentClears, 0);
    page.btnClearMyProjectList()->click();
    EXPECT_EQ(Main.RecentClears, 1);
}

TEST_F(PreferencesTest, PagesOutliveTheDialogsTheyAreShownIn)
{
    // A QPointer turns null when its object is deleted, which is how the test sees whether a page
    // or a dialog is still alive.
    QPointer<TfrmCanvasSetup> canvas = &frmCanvasSetup();
    QPointer<TfrmGeneralSetup> general = &frmGeneralSetup();
    // Run in order, one per dialog: the first changes a box on the page that is not in front and
    // cancels, the second finds that change and accepts it.
    const std::function<void(TfrmPreferencePanel&)> acts[] = {
        [](TfrmPreferencePanel& d) {
            d.ShowPage(1);
            EXPECT_EQ(d.lblTitle()->text(), "General");
            frmCanvasSetup().chkShowDots()->setChecked(true);
            d.btnCancel()->click();
        },
        [](TfrmPreferencePanel& d) {
            // The dots box keeps the state the page was left in; the page shows again in front.
            EXPECT_TRUE(frmCanvasSetup().chkShowDots()->isChecked());
            EXPECT_EQ(d.lblTitle()->text(), "Canvas Setup");
            EXPECT_EQ(frmCanvasSetup().parentWidget(), d.panelPreference());
            EXPECT_EQ(frmCanvasSetup().pos(), QPoint(5, 21));
            d.btnOk()->click();
        },
    };
    const int results[] = {svc::mrCancel, svc::mrOk};
    for (int i = 0; i < 2; ++i) {
        QPointer<TfrmPreferencePanel> shown;
        // ShowPanel does not return until the dialog closes, so the actions are queued first and
        // run inside its event loop.
        QTimer::singleShot(0, [&] {
            shown = frmPreferencePanel();
            ASSERT_NE(shown, nullptr);
            acts[i](*shown);
        });
        EXPECT_EQ(ShowPanel(), results[i]);
        EXPECT_TRUE(shown.isNull()) << "the dialog outlives its call";
        ASSERT_FALSE(canvas.isNull());
        ASSERT_FALSE(general.isNull());
        // Without a parent again: a page still attached to the dialog would be deleted along with
        // it, as Qt widgets delete their children.
        EXPECT_EQ(canvas->parentWidget(), nullptr);
    }
    // The dots were checked in the cancelled dialog; they reach the document only through the OK
    // of the second one.
    EXPECT_EQ(Document.Settings().HelperMethod, hmDots);
}

TEST_F(PreferencesTest, Screenshots)
{
    Main.Document = &Document;
    svc::AppState().HelpFilePath = "/opt/frescola/FRLHelp.chm";
    TfrmPreferencePanel dialog;
    dialog.show();
    apptest::SaveScreenshot(dialog, "preferences_canvas");
    // F1 is pressed in an edit field and not on the dialog itself, so this also shows that help
    // can be reached from inside a page.
    QTest::keyClick(Canvas().txtWidth(), Qt::Key_F1);
    EXPECT_EQ(Main.HelpTopics, QStringList("/opt/frescola/FRLHelp.chm"));
    dialog.ShowPage(1);
    apptest::SaveScreenshot(dialog, "preferences_general");
}

} // namespace
