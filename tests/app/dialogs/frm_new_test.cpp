// The New dialog: the canvas it starts from, presets, unit changes from the reference size and the
// landscape swap, the edit rules of its boxes, OK's checks in their order and what OK leaves behind.
#include "app/dialogs/canvas_size.h"
#include "app/dialogs/frm_new.h"
#include "app/services/registry_values.h"
#include "app/widgets/color_picker_button.h"
#include "platform/registry_store.h"
#include "tests/app/dialogs/dialog_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>

namespace {

class NewDialogTest : public apptest::ProjectFoldersTest {
protected:
    // Has to run before the dialog is constructed, since the stored values are checked right after
    // construction.
    static void Remember(const QList<std::pair<QString, QString>>& values)
    {
        svc::WriteProjectValues(values);
    }

    // The unit chosen as the user does.
    static void ChooseUnit(TfrmNew& dialog, const QString& unit)
    {
        // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the
        // user, so it is emitted by hand. The index is set first so that a slot reading the combo
        // box sees the new unit. Tests that use setCurrentText() instead change the unit without
        // converting the sizes.
        const int index = dialog.cmbMesure()->findText(unit);
        dialog.cmbMesure()->setCurrentIndex(index);
        emit dialog.cmbMesure()->activated(index);
    }
    static void ChoosePreset(TfrmNew& dialog, const QString& paper)
    {
        const int index = dialog.cmbPageSizes()->findText(paper);
        dialog.cmbPageSizes()->setCurrentIndex(index);
        emit dialog.cmbPageSizes()->activated(index);
    }
    static QStringList Size(const TfrmNew& dialog)
    {
        // Texts rather than numbers, because the format is part of what is tested: a preset gives
        // "210.0" and a conversion "210".
        return {dialog.txtWidth()->text(), dialog.txtHeight()->text(), dialog.cmbMesure()->currentText()};
    }
};

TEST_F(NewDialogTest, OpensWithTheCanvasLastChosen)
{
    // This test does not create the file, so the stored path is expected in the box whether or not
    // the picture exists.
    const QString picture = Dir.path() + "/back.png";
    const struct {
        const char* name;
        // The value names are storage keys and must match letter for letter, odd spellings
        // included. A canvas stored without a resolution is dropped as a whole: 80 x 60 mm opens
        // as 5 x 5 inches at 300.
        QList<std::pair<QString, QString>> stored;
        // A stored width that is not a number is shown as it is: "wide" stays "wide" and the
        // preset reads "Custom".
        QStringList size; // width, height, unit
        QString resolution, preset;
        const char* option; // null: none checked
        // Compared only in cases with the background colour option; elsewhere the value is a
        // filler. Red sits in the lowest byte, so clRed is 0x0000FF.
        TColor color;
        bool tiled;
        // True just for the 3 x 2 case, the one canvas here that is wider than high.
        bool landscape = false;
    } cases[] = {
        {"first use", {}, {"5", "5", "Inches"}, "300", "Custom", "optWhite", plat::clBlack, false},
        {"first use without a resolution",
         {{"Canvas Width", "80"}, {"Canvas Height", "60"}, {"Canvas Meaure Type", "Mm"}},
         {"5", "5", "Inches"},
         "300",
         "Custom",
         "optWhite",
         plat::clBlack,
         false},
        {"a paper in mm, unit without case and blanks",
         {{"Canvas Width", "210.0"},
          {"Canvas Height", "297.0"},
          {"Canvas Resolution", "150"},
          {"Canvas Meaure Type", " mm "},
          {"Canvas Ouput", "Transparent"}},
         {"210.0", "297.0", "Mm"},
         "150",
         "A4",
         "optTransparent",
         plat::clBlack,
         false},
        {"a named colour",
         {{"Canvas Width", "3"},
          {"Canvas Height", "2"},
          {"Canvas Resolution", "300"},
          {"Canvas Meaure Type", "Inches"},
          {"Canvas Ouput", "Background"},
          {"Canvas Color", "clRed"}},
         {"3", "2", "Inches"},
         "300",
         "Custom",
         "optBackgroundColor",
         0x0000FF,
         false,
         true},
        {"a colour that does not read gives white",
         {{"Canvas Width", "3"},
          {"Canvas Height", "3"},
          {"Canvas Resolution", "300"},
          {"Canvas Meaure Type", "Inches"},
          {"Canvas Ouput", "Background"},
          {"Canvas Color", "reddish"}},
         {"3", "3", "Inches"},
         "300",
         "Custom",
         "optBackgroundColor",
         plat::clWhite,
         false},
        {"a tiled picture",
         {{"Canvas Width", "3"},
          {"Canvas Height", "3"},
          {"Canvas Resolution", "300"},
          {"Canvas Meaure Type", "Inches"},
          {"Canvas Ouput", "BackgroundImage"},
          {"Canvas Background Image", picture},
          {"Canvas Image Style", "-1"}},
         {"3", "3", "Inches"},
         "300",
         "Custom",
         "optBackgrountImage",
         plat::clBlack,
         true},
        {"an unknown output and sizes that do not read",
         {{"Canvas Width", "wide"},
          {"Canvas Height", "3"},
          {"Canvas Resolution", "300"},
          {"Canvas Meaure Type", "Inches"},
          {"Canvas Ouput", "Sepia"}},
         {"wide", "3", "Inches"},
         "300",
         "Custom",
         nullptr,
         plat::clBlack,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Values are kept outside the dialog, so without this wipe a case would inherit what the
        // case before stored, and "first use" would hold for the first row alone.
        QDir(plat::RegistryStore::DefaultRootFolder()).removeRecursively();
        Remember(c.stored);
        TfrmNew dialog;
        EXPECT_EQ(Size(dialog), c.size);
        EXPECT_EQ(dialog.txtResolution()->text(), c.resolution);
        EXPECT_EQ(dialog.cmbPageSizes()->currentText(), c.preset);
        EXPECT_EQ(dialog.chkLandscape()->isChecked(), c.landscape);
        // Goes through all radio buttons, so a second checked one fails too. With a null option
        // none may be checked, which is the outcome for the unknown output "Sepia".
        for (QRadioButton* option : dialog.findChildren<QRadioButton*>())
            EXPECT_EQ(option->isChecked(), c.option && option->objectName() == c.option)
                << option->objectName().toStdString();
        const bool colour = c.option && QString(c.option) == "optBackgroundColor";
        const bool image = c.option && QString(c.option) == "optBackgrountImage";
        // The controls of an option are enabled only while that option is chosen: the colour
        // button for the colour, the file box and its browse button for the picture.
        EXPECT_EQ(dialog.cpbBackground()->isEnabled(), colour);
        EXPECT_EQ(dialog.txtPictureFile()->isEnabled(), image);
        EXPECT_EQ(dialog.btnBrowsePicture()->isEnabled(), image);
        if (colour) {
            EXPECT_EQ(dialog.cpbBackground()->SelectionColor(), c.color);
        }
        if (image) {
            EXPECT_EQ(dialog.txtPictureFile()->text(), picture);
        }
        EXPECT_EQ(dialog.chkBackgroundTiled()->isChecked(), c.tiled);
        // The reference must hold the unit as the list spells it: the stored " mm " becomes "Mm".
        EXPECT_EQ(dialog.CanvasSize().Reference().Unit, c.size[2]);
        // The project controls start at the projects folder with no project chosen.
        EXPECT_EQ(dialog.txtFileLocation()->text(), svc::AppState().ProjectsFolder);
        EXPECT_TRUE(dialog.chkOriginalLocation()->isChecked());
        EXPECT_EQ(dialog.cmbCompanies()->count(), 1);
        EXPECT_EQ(dialog.cmbCompanies()->currentText(), "");
    }
}

TEST_F(NewDialogTest, PresetsUnitsAndLandscape)
{
    TfrmNew dialog;
    // Inches to pixels multiplies by the resolution, unrounded.
    ChooseUnit(dialog, "Pixels");
    // 5 inches x 300 = 1500 pixels.
    EXPECT_EQ(Size(dialog), QStringList({"1500", "1500", "Pixels"}));

    ChoosePreset(dialog, "A4");
    EXPECT_EQ(Size(dialog), QStringList({"210.0", "297.0", "Mm"}));
    // From the reference each time: no rounding piles up.
    ChooseUnit(dialog, "Inches");
    // 210 / 25.4 = 8.2677 and 297 / 25.4 = 11.6929, shown with two decimals.
    EXPECT_EQ(Size(dialog), QStringList({"8.27", "11.69", "Inches"}));
    ChooseUnit(dialog, "Mm");
    // Going back from the shown 8.27 inches would give 8.27 x 25.4 = 210.058. A plain 210 shows
    // that the conversion starts from the reference and not from the boxes.
    EXPECT_EQ(Size(dialog), QStringList({"210", "297", "Mm"}));
    ChooseUnit(dialog, "Cm");
    EXPECT_EQ(Size(dialog), QStringList({"21", "29.7", "Cm"}));

    // Landscape swaps the boxes, the former width through single precision; presets then come turned.
    dialog.chkLandscape()->click();
    EXPECT_EQ(Size(dialog), QStringList({"29.7", "21", "Cm"}));
    ChoosePreset(dialog, "Letter");
    EXPECT_EQ(Size(dialog), QStringList({"279.4", "215.9", "Mm"}));
    dialog.chkLandscape()->click();
    // The old width 279.4 becomes the height by way of a float, whose nearest value prints as
    // 279.399993896484 with 15 digits. The old height moves over unchanged as 215.9. The earlier
    // swap of 21 and 29.7 showed no such tail because 21 is exact in a float.
    EXPECT_EQ(Size(dialog), QStringList({"215.9", "279.399993896484", "Mm"}));
    dialog.txtWidth()->setText("215.9");
    dialog.chkLandscape()->click();
    EXPECT_EQ(dialog.txtHeight()->text(), "215.899993896484");
    // "Custom" changes nothing.
    ChoosePreset(dialog, "Custom");
    // The unit and the long height from the last swap both have to survive, so "Custom" neither
    // converts nor reformats.
    EXPECT_EQ(dialog.cmbMesure()->currentText(), "Mm");
    EXPECT_EQ(dialog.txtHeight()->text(), "215.899993896484");
}

TEST_F(NewDialogTest, TypedSizesShowTheirPaperAndOrientation)
{
    TfrmNew dialog;
    ChoosePreset(dialog, "A5");
    ChooseUnit(dialog, "Cm");
    // Sends real key presses because QLineEdit emits textEdited for them and not for setText(), so
    // the dialog sees the same signals as from a user.
    const auto type = [&dialog](QLineEdit* box, const QString& text) {
        box->clear();
        QTest::keyClicks(box, text);
    };
    // Papers are matched in either orientation, so 210 x 148 mm is a turned A5, while half a
    // millimetre more gives "Custom". A5 at 300 is about 1748 x 2480 pixels, yet that size in
    // pixels is expected to show "Custom".
    const struct {
        const char* unit;
        const char* width;
        const char* height;
        const char* preset;
        bool landscape;
    } cases[] = {
        {"Cm", "12", "8", "Custom", true},       {"Cm", "21", "29.7", "A4", false},
        {"Mm", "210", "148", "A5", true},        {"Mm", "210", "148.5", "Custom", true},
        {"Inches", "11", "8.5", "Letter", true}, {"Pixels", "1748", "2480", "Custom", false},
        {"Cm", "", "8", "Custom", false}, // a box that does not read leaves the orientation
    };
    // The cases share one dialog and their order matters: the last one, with an empty width, must
    // keep the portrait state left by the pixel case before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height + " " + c.unit);
        // Changes the unit without activated(), so the old sizes are not converted before the new
        // ones are typed.
        dialog.cmbMesure()->setCurrentText(c.unit);
        type(dialog.txtWidth(), c.width);
        type(dialog.txtHeight(), c.height);
        EXPECT_EQ(dialog.cmbPageSizes()->currentText(), c.preset);
        EXPECT_EQ(dialog.chkLandscape()->isChecked(), c.landscape);
        // Following the typing turns nothing.
        EXPECT_EQ(dialog.txtWidth()->text(), c.width);
        EXPECT_EQ(dialog.txtHeight()->text(), c.height);
    }
}

TEST_F(NewDialogTest, LandscapeTurnsOnlySizesThatLieTheOtherWay)
{
    TfrmNew dialog;
    dialog.cmbMesure()->setCurrentText("Cm");
    const struct {
        const char* width;
        const char* height;
        // State of the box before the click. The click reverses it, so false means that the case
        // ticks landscape.
        bool from;
        QStringList after;
    } cases[] = {
        {"12", "8", false, {"12", "8"}},   // already landscape: ticking it keeps them
        {"8", "12", true, {"8", "12"}},    // already portrait: unticking keeps them
        {"8", "12", false, {"12", "8"}},   // portrait ticked turns
        {"12", "8", true, {"8", "12"}},    // landscape unticked turns
        {"10", "10", false, {"10", "10"}}, // a square stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        {
            // Setting the starting state would otherwise turn sizes itself. The block ends the
            // silence before the click, which the dialog has to hear.
            const QSignalBlocker quiet(dialog.chkLandscape());
            dialog.chkLandscape()->setChecked(c.from);
        }
        dialog.txtWidth()->setText(c.width);
        dialog.txtHeight()->setText(c.height);
        dialog.chkLandscape()->click();
        // Example: 8 x 12 with the box ticked asks for landscape and becomes 12 x 8, while 12 x 8
        // already lies that way and stays.
        EXPECT_EQ(QStringList({dialog.txtWidth()->text(), dialog.txtHeight()->text()}), c.after);
    }
}

TEST_F(NewDialogTest, ConversionsThatCannotBeMadeLeaveTheBoxes)
{
    TfrmNew dialog;
    ChooseUnit(dialog, "Pixels");
    // A resolution of "00" gets past the leave rule: from pixels it would divide by 0.
    dialog.txtResolution()->setText("00");
    // Takes the boxes as the new reference, here 1500 x 1500 pixels with a resolution that reads
    // as 0.
    dialog.proResetCanvasDefalut();
    ChooseUnit(dialog, "Inches");
    // The unit list follows the choice although the numbers could not be converted, so 1500 stays
    // in the boxes.
    EXPECT_EQ(Size(dialog), QStringList({"1500", "1500", "Inches"}));
    // A width that is not a number keeps the reference and the boxes as they were.
    dialog.txtResolution()->setText("300");
    dialog.txtWidth()->setText("1.2.3");
    EXPECT_ANY_THROW(dialog.proResetCanvasDefalut());
    // The throw comes before the reference is replaced: it still says "Pixels" while the list
    // already shows "Inches".
    EXPECT_EQ(dialog.CanvasSize().Reference().Unit, "Pixels");
    // A swap needs a width that reads as a number, so this click must leave the text alone.
    dialog.chkLandscape()->click();
    EXPECT_EQ(dialog.txtWidth()->text(), "1.2.3");
    // A failed conversion gives an empty result, either for a resolution of 0 between pixels and a
    // length or for an unknown unit. Equal units need no resolution, so the last call succeeds
    // with 0.
    EXPECT_FALSE(ConvertCanvasSize("Pixels", "Mm", {10, 10}, 0));
    EXPECT_FALSE(ConvertCanvasSize("Furlongs", "Mm", {10, 10}, 300));
    EXPECT_EQ(ConvertCanvasSize("Pixels", "Pixels", {10, 20}, 0)->Height, 20);
}

TEST_F(NewDialogTest, BoxesTakeDecimalsAndLeavingThemChecksThem)
{
    TfrmNew dialog;
    dialog.show();
    // Focus moves only within an active window, and the leave rules below depend on focus changes.
    // If activation fails, the fatal check after it stops the test.
    QApplication::setActiveWindow(&dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

    // Typing: digits and points only (a second point too), at most 10 characters; code sets any length.
    dialog.txtWidth()->clear();
    // The letters drop out, which leaves 12.5.123456789, and the limit of 10 characters cuts that
    // to 12.5.12345.
    QTest::keyClicks(dialog.txtWidth(), "1a2.5.x123456789");
    EXPECT_EQ(dialog.txtWidth()->text(), "12.5.12345");
    dialog.txtResolution()->clear();
    QTest::keyClicks(dialog.txtResolution(), "12345");
    EXPECT_EQ(dialog.txtResolution()->text(), "123");
    // A plain QLineEdit maximum length would also cut text set by code, here to 215.899993.
    // Converted and swapped sizes need their full length, so the limit may apply to typing alone.
    dialog.txtWidth()->setText("215.899993896484");
    EXPECT_EQ(dialog.txtWidth()->text(), "215.899993896484");

    // Leaving an empty resolution makes it 300 and takes the reference.
    dialog.txtWidth()->setText("4");
    dialog.txtResolution()->setFocus();
    dialog.txtResolution()->clear();
    // Moving the focus away is what runs the check on the resolution box; clearing it alone does
    // not count as leaving.
    dialog.txtHeight()->setFocus();
    EXPECT_EQ(dialog.txtResolution()->text(), "300");
    EXPECT_EQ(dialog.CanvasSize().Reference().Width, 4);

    // Two empty boxes: the focus goes back to the first one left, and stays there.
    dialog.txtWidth()->setFocus();
    // A size of 0 is treated like an empty box.
    dialog.txtWidth()->setText("0");
    dialog.txtHeight()->clear();
    dialog.txtHeight()->setFocus();
    // The return of the focus may be queued, so events have to run before it is checked. The
    // second pass handles whatever the first one queued, which would show two faulty boxes sending
    // the focus back and forth.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), dialog.txtWidth());
    // Esc still closes.
    QTest::keyClick(dialog.txtWidth(), Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(NewDialogTest, OkChecksInOrder)
{
    const QString projects = svc::AppState().ProjectsFolder;
    const QString picture = Dir.path() + "/back.png";
    // The content is not a picture. OK is expected to check that the file exists, not that it can
    // be read as an image.
    apptest::WriteFile(picture, "any");
    // The defaults describe a dialog that OK accepts, so a case names only what it changes.
    // Designated initializers must follow the order of declaration, so a new field has to be
    // placed with the existing cases in mind.
    struct Case {
        const char* name;
        QString project = "Acme", file = "logo", location = "<projects>", resolution = "300";
        QString width = "5", height = "5", unit = "Inches";
        bool image = false;
        QString picture{};
        const char* message = nullptr; // null: accepted without a message
        svc::TMsgKind kind = svc::TMsgKind::Warning;
        const char* focus = nullptr;
    };
    const char* invalid = "The file name is invalid! Please enter valid file name.";
    const auto info = svc::TMsgKind::Information;
    // Several cases carry a second mistake to pin down the order: project, file name, empty
    // folder, resolution, size, existing folder, picture. "resolution 24" also has width 99, and
    // the resolution must be reported. The 25 inch limit is inclusive: 7500 pixels / 300 = 25
    // passes and 63.5 cm / 2.54 = 25 passes, but 63.6 cm is 25.04 inches and fails.
    const Case cases[] = {
        {.name = "no project",
         .project = "  ",
         .message = "Please enter Project name",
         .focus = "cmbCompanies"},
        {.name = "project not a folder name",
         .project = "..",
         .location = "",
         .message = invalid,
         .kind = info,
         .focus = "cmbCompanies"},
        {.name = "file name not a file name",
         .file = "a:b",
         .location = "",
         .message = invalid,
         .kind = info,
         .focus = "txtFileName"},
        {.name = "no folder",
         .location = " ",
         .resolution = "24",
         .message = "Please select a Folder",
         .focus = "txtFileLocation"},
        {.name = "resolution 24",
         .resolution = "24",
         .width = "99",
         .message = "Cannot enter reslution less than 25.",
         .kind = info,
         .focus = "txtResolution"},
        {.name = "resolution 25", .resolution = "25"},
        {.name = "width 25.01 inches",
         .location = Dir.path() + "/gone",
         .width = "25.01",
         .message = "Please enter Canvas width less thas 25 inches",
         .focus = "txtWidth"},
        {.name = "height 63.6 cm",
         .width = "63.5",
         .height = "63.6",
         .unit = "Cm",
         .message = "Please enter Canvas width less thas 25 inches",
         .focus = "txtHeight"},
        {.name = "width 25 inches, 7500 pixels", .width = "25", .height = "7500", .unit = "Pixels"},
        {.name = "missing folder",
         .location = Dir.path() + "/gone",
         .image = true,
         .message = "The destination folder not exists,Please change the path?",
         .focus = "txtFileLocation"},
        {.name = "no picture",
         .image = true,
         .message = "Please Select Background file!.",
         .kind = info,
         .focus = "txtPictureFile"},
        {.name = "missing picture",
         .image = true,
         .picture = Dir.path() + "/none.png",
         .message = "Cannot find this Background file!.",
         .kind = info,
         .focus = "txtPictureFile"},
        {.name = "a picture", .image = true, .picture = picture},
        {.name = "an empty file name passes", .file = " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Messages->Boxes.clear();
        TfrmNew dialog;
        dialog.cmbCompanies()->setEditText(c.project);
        dialog.txtFileName()->setText(c.file);
        // The projects folder is known only at run time, so the table uses a marker that is
        // replaced here.
        dialog.txtFileLocation()->setText(c.location == "<projects>" ? projects : c.location);
        dialog.txtResolution()->setText(c.resolution);
        dialog.txtWidth()->setText(c.width);
        dialog.txtHeight()->setText(c.height);
        // Sets the unit without converting, so the width and height stay as the case gives them.
        dialog.cmbMesure()->setCurrentText(c.unit);
        (c.image ? dialog.optBackgrountImage() : dialog.optWhite())->setChecked(true);
        dialog.txtPictureFile()->setText(c.picture);
        // Called directly on a dialog that was never shown. No box loses the focus on the way, so
        // the leave rules cannot correct a bad value before OK sees it.
        dialog.OkClick();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.message == nullptr);
        if (c.message) {
            // Exactly one box: OK has to stop at the first mistake instead of reporting them all.
            // The check is fatal because front() needs an element.
            ASSERT_EQ(Messages->Boxes.size(), 1u);
            EXPECT_EQ(Messages->Boxes.front().Text, c.message);
            EXPECT_EQ(Messages->Boxes.front().Kind, c.kind);
            EXPECT_EQ(apptest::FocusName(dialog), c.focus);
        } else {
            EXPECT_TRUE(Messages->Boxes.empty());
        }
    }
}

TEST_F(NewDialogTest, ResolutionThatIsNotAWholeNumberIsRefusedAloud)
{
    TfrmNew dialog;
    dialog.cmbCompanies()->setEditText("Acme");
    // As a decimal this would be 30 and pass the limit of 25. It does not read as a whole number,
    // so it must be refused with the same message as a low value, not silently.
    dialog.txtResolution()->setText("30.");
    dialog.OkClick();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(Messages->Boxes.size(), 1u);
    EXPECT_EQ(Messages->Boxes.front().Text, "Cannot enter reslution less than 25.");
    EXPECT_EQ(apptest::FocusName(dialog), "txtResolution");
}

TEST_F(NewDialogTest, OkRemembersTheCanvasAndMakesTheProjectFolder)
{
    // Stays empty when the project goes into the default projects folder and receives the path
    // when another folder is chosen; both outcomes are checked below.
    svc::AppState().NewProjectFolder = "";
    {
        TfrmNew dialog;
        // Typing the project also fills the file name, without the surrounding blanks.
        QTest::keyClicks(dialog.cmbCompanies()->lineEdit(), " Bravo ");
        EXPECT_EQ(dialog.txtFileName()->text(), "Bravo");
        ChoosePreset(dialog, "A5");
        dialog.txtResolution()->setText(" 150 ");
        dialog.optBackgroundColor()->setChecked(true);
        dialog.cpbBackground()->SetSelectionColor(0x0000FF);
        dialog.OkClick();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // The folder is named after the trimmed project, so " Bravo " gives "Bravo".
    EXPECT_TRUE(QFileInfo(svc::AppState().ProjectsFolder + "/Bravo").isDir());
    EXPECT_EQ(svc::AppState().ProjectFileTitle, "Bravo");
    EXPECT_EQ(svc::AppState().NewProjectFolder, "");
    // The sizes are stored as the boxes show them, so the preset's "148.0" keeps its decimal. The
    // resolution is trimmed, and the colour 0x0000FF is stored under its name. The picture path is
    // empty because the colour option was chosen.
    const std::pair<const char*, const char*> written[] = {
        {"Canvas Width", "148.0"},       {"Canvas Height", "210.0"},     {"Canvas Meaure Type", "Mm"},
        {"Canvas Resolution", "150"},    {"Canvas Ouput", "Background"}, {"Canvas Color", "clRed"},
        {"Canvas Background Image", ""},
    };
    for (const auto& [name, value] : written)
        EXPECT_EQ(svc::ReadProjectValue(name), value) << name;
    // Reloads the stored locations into the application state, so the next line checks what was
    // saved.
    svc::ReadProjectLocations();
    EXPECT_EQ(svc::AppState().SavedOpenLocation, svc::AppState().ProjectsFolder);

    // Reopened: the canvas chosen, which the remembered open location now also names.
    Files->NextFolder = Dir.path();
    // Answers for the folder and file choosers, set before the browse buttons are clicked.
    Files->NextFile = Dir.path() + "/back.png";
    apptest::WriteFile(Files->NextFile, "any");
    TfrmNew dialog;
    EXPECT_EQ(QStringList({dialog.txtWidth()->text(), dialog.txtHeight()->text()}),
              QStringList({"148.0", "210.0"}));
    EXPECT_EQ(dialog.cmbPageSizes()->currentText(), "A5");
    EXPECT_EQ(dialog.cpbBackground()->SelectionColor(), 0x0000FF);
    EXPECT_TRUE(dialog.chkSavedLocation()->isChecked());
    // Another folder, an existing project, a tiled picture.
    dialog.btnBrowseFolder()->click();
    EXPECT_FALSE(dialog.chkOriginalLocation()->isChecked());
    dialog.cmbCompanies()->setEditText("Acme");
    // Has to come before the browse click: the button is enabled only with this option, and Qt
    // ignores click() on a disabled button.
    dialog.optBackgrountImage()->setChecked(true);
    dialog.btnBrowsePicture()->click();
    EXPECT_EQ(Files->Titles.value(0), "Select background image");
    EXPECT_EQ(dialog.txtPictureFile()->text(), Files->NextFile);
    dialog.chkBackgroundTiled()->setChecked(true);
    // Return in a size box must act as OK, so this takes the same path as OkClick() above.
    QTest::keyClick(dialog.txtWidth(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(svc::AppState().NewProjectFolder, Dir.path());
    EXPECT_EQ(svc::ReadProjectValue("Canvas Ouput"), "BackgroundImage");
    EXPECT_EQ(svc::ReadProjectValue("Canvas Background Image"), Files->NextFile);
    // A ticked tile box is stored as "-1", the same text the opening test reads back as ticked.
    EXPECT_EQ(svc::ReadProjectValue("Canvas Image Style"), "-1");
}

TEST_F(NewDialogTest, HelpAndScreenshot)
{
    // Declared before the dialog so that it is destroyed after it; the registered pointer stays
    // valid while the dialog lives.
    apptest::TMainWindowDouble main;
    svc::SetMainWindow(&main);
    svc::AppState().HelpFilePath = "/opt/frescola/FRLHelp.chm";
    TfrmNew dialog;
    dialog.show();
    QTest::keyClick(dialog.txtWidth(), Qt::Key_F1);
    // The topic is the help file path, then "::/" and the page inside it. Comparing the whole list
    // also shows that one key press asks for help once.
    EXPECT_EQ(main.HelpTopics, QStringList("/opt/frescola/FRLHelp.chm::/Creating_your_first_Logo.htm"));
    apptest::SaveScreenshot(dialog, "new_dialog");
}

} // namespace
