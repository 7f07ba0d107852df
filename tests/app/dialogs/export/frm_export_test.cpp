// The export wizard: its stages per start mode and format, the size it asks for, where it proposes to
// write, the checks before it exports, the transparency question, and what an export leaves behind.
#include "app/dialogs/export/frm_export.h"
#include "app/services/registry_values.h"
#include "app/services/shaded_window.h"
#include "app/services/small_services.h"
#include "export_fixture.h"
#include "platform/registry_store.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <functional>

namespace {

// Gives the wizard tests a known project named "logo" below a temporary folder and the helpers to
// walk the stages. Tests open a wizard, select rows by their type text and press Next until the
// stage they want.
class ExportWizardTest : public exporttest::ExportFixture {
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        // Clears stored values, so that an export location saved by an earlier run cannot change
        // what the wizard proposes.
        QDir(plat::RegistryStore::DefaultRootFolder()).removeRecursively();
        // The proposed destinations are built below this folder, and the title becomes the
        // proposed file name.
        svc::AppState().ProjectsFolder = Dir.path() + "/My Frescola Projects";
        svc::AppState().ProjectFileTitle = "logo";
        svc::AppState().HelpFilePath = "/help/FRLHelp.chm";
    }

    // Opens a wizard in one start mode: 0 begins at the group stage, while 1, 2 and 3 begin at the
    // file formats. The caller owns the result, so a wizard used as a temporary is destroyed at
    // the end of its statement.
    std::unique_ptr<TfrmExport> Open(int tag)
    {
        auto wizard = std::make_unique<TfrmExport>();
        // The mode is assigned before the wizard is shown, because the first stage, the caption
        // and the format list read afterwards depend on it.
        wizard->Tag = tag;
        wizard->show();
        return wizard;
    }

    // Picks the first row whose second column equals the type. When there is none, FAIL records
    // the failure but leaves only this helper, so the calling test goes on with the old selection.
    static void Select(QTreeWidget* list, const QString& type)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(1) == type)
                return list->setCurrentItem(list->topLevelItem(i));
        FAIL() << "no row " << type.toStdString();
    }

    // Keeps the order of the rows, so comparing the result with a list checks the order on screen
    // too.
    static QStringList Types(QTreeWidget* list)
    {
        QStringList types;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            types << list->topLevelItem(i)->text(1);
        return types;
    }

    // From the wizard's start to the destination stage, with the group (tag 0) and format chosen.
    void ToDestination(TfrmExport& wizard, const QString& group, const QString& format)
    {
        // The group matters only in start mode 0. The other modes are past this stage when they
        // open, and callers pass an empty text for them.
        if (wizard.ExportStage() == 1) {
            Select(wizard.cmblstGroup(), group);
            wizard.NextClick();
        }
        Select(wizard.cmblstFiletypes(), format);
        // Stages are skipped for some formats, so the loop goes by the stage and not by a number
        // of clicks. The format has to be one that the list offers, because Next does not leave
        // stage 2 without a selection.
        while (wizard.ExportStage() < 5)
            wizard.NextClick();
    }
};

} // namespace

TEST_F(ExportWizardTest, StagesPerStartModeAndFormat)
{
    const struct {
        int tag;
        const char* group; // tag 0 only
        const char* format;
        // PDF and EMF have no options and go from 2 to 4. An icon goes from 3 to 5, since its size
        // is chosen among the options. Back must take the same route in reverse.
        std::vector<int> forward; // stages from the first, Next by Next, up to the destination
        std::vector<int> back;    // Back by Back from there, until Back is disabled
        const char* caption;
    } cases[] = {
        {0, "Print", "pdf", {1, 2, 4, 5}, {4, 2, 1}, "Export"},
        {0, "Web", "jpeg", {1, 2, 3, 4, 5}, {4, 3, 2, 1}, "Export"},
        {0, "Document", "ico", {1, 2, 3, 5}, {3, 2, 1}, "Export"},
        {1, "", "emf", {2, 4, 5}, {4, 2}, "Export Full Color Logo\u2026"},
        {2, "", "bmp", {2, 3, 4, 5}, {4, 3, 2}, "Export Greyscale Logo..."},
        {3, "", "ico", {2, 3, 5}, {3, 2}, "Export Full Color Logo\u2026"},
    };
    const char* titles[] = {"Select Group format",   "Select file format",         "Select format options",
                            "Select resize options", "Select Destination options", "Converting..."};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.tag) + " " + c.format);
        auto wizard = Open(c.tag);
        // The captions are compared exactly: modes 1 and 3 end in the single ellipsis character,
        // which is why UTF-8 is decoded here, and mode 2 ends in three dots.
        EXPECT_EQ(wizard->windowTitle(), QString::fromUtf8(c.caption));
        std::vector<int> seen = {wizard->ExportStage()};
        EXPECT_FALSE(wizard->btnBack()->isEnabled());
        if (c.tag == 0) {
            Select(wizard->cmblstGroup(), c.group);
            wizard->NextClick();
            seen.push_back(wizard->ExportStage());
        }
        Select(wizard->cmblstFiletypes(), c.format);
        // The longest route has five stages. The limit of 8 ends the loop when a stage does not
        // advance, and the comparison with the expected route then fails.
        while (wizard->ExportStage() < 5 && seen.size() < 8) {
            wizard->NextClick();
            seen.push_back(wizard->ExportStage());
            // Stages count from 1 and the titles from 0, so stage 3 reads titles[2].
            EXPECT_EQ(wizard->lblTitle()->text(), titles[wizard->ExportStage() - 1]);
            EXPECT_EQ(wizard->HelpContext(), wizard->ExportStage());
        }
        EXPECT_EQ(seen, c.forward);
        EXPECT_EQ(wizard->btnNext()->text(), "&Export");
        std::vector<int> back;
        while (wizard->btnBack()->isEnabled() && back.size() < 8) {
            wizard->BackClick();
            back.push_back(wizard->ExportStage());
            // The button is called Export at the destination only, and its old text has to return
            // as soon as Back leaves that stage.
            EXPECT_EQ(wizard->btnNext()->text(), "&Next");
        }
        EXPECT_EQ(back, c.back);
    }
}

TEST_F(ExportWizardTest, FormatListsAndTheirOptions)
{
    auto wizard = Open(3);
    EXPECT_EQ(Types(wizard->cmblstFiletypes()), QStringList({"jpeg", "png", "gif", "ico"}));
    EXPECT_EQ(wizard->cmblstFiletypes()->columnCount(), 3);
    EXPECT_EQ(wizard->cmblstFiletypes()->columnWidth(2), 150);
    EXPECT_EQ(wizard->cmblstGroup()->columnWidth(3), 150);

    // Set before the wizards below are opened, since each one fills its format list according to
    // this flag. Without TIFF support just the "tif" row is missing.
    svc::AppState().TiffAvailable = false;
    EXPECT_EQ(Types(Open(1)->cmblstFiletypes()), QStringList({"jpeg", "bmp", "png", "emf", "wmf", "pdf"}));
    svc::AppState().TiffAvailable = true;
    EXPECT_EQ(Types(Open(2)->cmblstFiletypes()),
              QStringList({"jpeg", "bmp", "png", "emf", "wmf", "tif", "pdf"}));

    // Nothing chosen: a message, and the stage stays.
    wizard = Open(0);
    // No group is selected in a new wizard, so this click runs into the check.
    wizard->NextClick();
    ASSERT_EQ(Messages->Boxes.size(), 1u);
    EXPECT_EQ(Messages->Boxes[0].Text, "Please select one Group format.");
    Select(wizard->cmblstGroup(), "Document");
    wizard->NextClick();
    EXPECT_EQ(Types(wizard->cmblstFiletypes()), QStringList({"jpeg", "emf", "wmf", "bmp", "pdf", "ico"}));
    // The format list starts without a selection too, so choosing a group does not carry a format
    // along.
    wizard->NextClick();
    EXPECT_EQ(Messages->Boxes.back().Text, "Please select one File format.");
    EXPECT_EQ(wizard->ExportStage(), 2);

    // PDF proposes Original Size; the others Dpi at the group's resolution.
    Select(wizard->cmblstFiletypes(), "pdf");
    wizard->NextClick();
    EXPECT_TRUE(wizard->rbOriginalSize()->isChecked());
    EXPECT_EQ(wizard->rbOriginalSize()->text(), "Original Size (Default)");
    // One step leads from the size stage back to the formats, because PDF has no options stage in
    // between.
    wizard->BackClick();
    Select(wizard->cmblstFiletypes(), "jpeg");
    // This leads to the JPEG options at stage 3, and the size choice is already changed there: the
    // proposal is made on leaving the format stage and replaces the one made for PDF.
    wizard->NextClick();
    EXPECT_EQ(wizard->rbOriginalSize()->text(), "Original Size");
    EXPECT_TRUE(wizard->rbDpi()->isChecked());
    // isHidden reports whether the group itself was hidden, whatever the state of its parents, so
    // it tells which options were chosen for display.
    EXPECT_FALSE(wizard->findChild<QWidget*>("grpJpeg")->isHidden());
    EXPECT_TRUE(wizard->findChild<QWidget*>("grpPng")->isHidden());
    // Slider and spin follow each other.
    wizard->tbImageQuality()->setValue(35);
    EXPECT_EQ(wizard->spinQualityPercentage()->value(), 35);
    wizard->spinQualityPercentage()->setValue(60);
    EXPECT_EQ(wizard->tbImageQuality()->value(), 60);

    // Print starts at 300 dpi, the other groups at 72.
    EXPECT_EQ(Open(1)->spinDpi()->value(), 300);
    auto web = Open(3);
    Select(web->cmblstFiletypes(), "png");
    // The first click leads to the PNG options, the second to the size stage.
    web->NextClick();
    web->NextClick();
    EXPECT_EQ(web->spinDpi()->value(), 72);

    // Help opens the help file's default topic.
    web->btnHelp()->click();
    EXPECT_EQ(Main.HelpTopics, QStringList({"/help/FRLHelp.chm"}));
}

TEST_F(ExportWizardTest, SizeFormulas)
{
    // The fields that an option does not use are 0, so a formula reading the wrong one would give
    // a different result. Original size is millimetres / 25.4 * dpi: 127 mm at 300 gives 1500, and
    // 0.254 mm at 250 gives 2.5, which rounds to 2. A percentage scales that size, so 150 gives
    // 2250.
    const struct {
        const char* name;
        double w, h, renderDpi;
        TResizeOption option;
        // A predefined size is an index that stands for a box the page has to fit into with its
        // proportions kept. In 640 x 480 a square page is limited by the height and gives 480 x
        // 480, while a 2:1 page is limited by the width and gives 640 x 320.
        int predefined, customW, customH, percentage, dpi;
        // The result has fractions: 100 mm at 72 dpi stay about 283.46 and are not rounded. A page
        // without width has no proportion to keep, so its expected size is 0 x 0 and not the
        // outcome of a division by zero.
        QSizeF expected;
    } cases[] = {
        {"original", 127, 127, 300, TResizeOption::OriginalSize, 0, 0, 0, 0, 0, {1500, 1500}},
        {"original rounds half to even",
         2.54,
         0.254,
         250,
         TResizeOption::OriginalSize,
         0,
         0,
         0,
         0,
         0,
         {25, 2}},
        {"640 x 480 on a square", 127, 127, 300, TResizeOption::Predefined, 2, 0, 0, 0, 0, {480, 480}},
        {"640 x 480 on 2:1", 200, 100, 300, TResizeOption::Predefined, 2, 0, 0, 0, 0, {640, 320}},
        {"160 x 160 on 1:2", 50, 100, 300, TResizeOption::Predefined, 5, 0, 0, 0, 0, {80, 160}},
        {"dpi, not rounded",
         100,
         50,
         300,
         TResizeOption::Dpi,
         0,
         0,
         0,
         0,
         72,
         {100 / 25.4 * 72, 50 / 25.4 * 72}},
        {"half", 127, 127, 300, TResizeOption::Percentage, 0, 0, 0, 50, 0, {750, 750}},
        {"one and a half", 127, 127, 300, TResizeOption::Percentage, 0, 0, 0, 150, 0, {2250, 2250}},
        {"custom", 127, 127, 300, TResizeOption::Custom, 0, 640, 123, 0, 0, {640, 123}},
        {"predefined on a page without extent",
         0,
         127,
         300,
         TResizeOption::Predefined,
         2,
         0,
         0,
         0,
         0,
         {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TResizeInputs in;
        in.PageWidth = c.w;
        in.PageHeight = c.h;
        in.RenderDpi = c.renderDpi;
        in.Option = c.option;
        in.Predefined = c.predefined;
        in.CustomWidth = c.customW;
        in.CustomHeight = c.customH;
        in.Percentage = c.percentage;
        in.Dpi = c.dpi;
        const QSizeF size = ExportPixelSize(in);
        // The comparison allows for the last few bits of a double, as the expected values may be
        // calculated in another order.
        EXPECT_DOUBLE_EQ(size.width(), c.expected.width());
        EXPECT_DOUBLE_EQ(size.height(), c.expected.height());
    }
}

TEST_F(ExportWizardTest, CustomSizeKeepsTheProportionAndTheTypedValue)
{
    // The spins are expected to start at the original size: 254 mm are 10 inches, and 10 * 300 =
    // 3000.
    Document.GetCurrentPage()->SetPageWidth(254); // 2:1 at 300 dpi: 3000 x 1500
    auto wizard = Open(1);
    Select(wizard->cmblstFiletypes(), "png");
    wizard->NextClick();
    wizard->NextClick();
    wizard->rbCustomeSize()->setChecked(true);
    EXPECT_EQ(wizard->spinCustomeWidth()->value(), 3000);
    EXPECT_EQ(wizard->spinCustomeHeight()->value(), 1500);
    // Only the chosen option keeps a value. The resolution that was proposed before is emptied and
    // locked.
    EXPECT_FALSE(wizard->spinDpi()->isEnabled());
    EXPECT_EQ(wizard->spinDpi()->value(), 0);

    // Typed digit by digit, the width stays as typed while the height follows.
    QLineEdit* width = wizard->spinCustomeWidth()->findChild<QLineEdit*>();
    width->selectAll();
    // Each digit updates the height, from 1 over 10 and 100 to 1001. If the rounded height were
    // fed back into the width, 1001 would give 500 and then 1000, and the typed value would be
    // lost.
    QTest::keyClicks(width, "1001");
    EXPECT_EQ(wizard->spinCustomeWidth()->value(), 1001);
    EXPECT_EQ(wizard->spinCustomeHeight()->value(), 500); // 500.5, half to even
    QLineEdit* height = wizard->spinCustomeHeight()->findChild<QLineEdit*>();
    height->selectAll();
    // The link works from the height as well: 333 * 2 = 666.
    QTest::keyClicks(height, "333");
    EXPECT_EQ(wizard->spinCustomeHeight()->value(), 333);
    EXPECT_EQ(wizard->spinCustomeWidth()->value(), 666);

    // Leaving the option empties and disables the spins; the percentage starts at 100.
    wizard->rbPercentageSize()->setChecked(true);
    EXPECT_FALSE(wizard->spinCustomeWidth()->isEnabled());
    EXPECT_EQ(wizard->spinCustomeWidth()->value(), 0);
    EXPECT_EQ(wizard->spinPercentageSize()->value(), 100);
    wizard->rbPredefinedSize()->setChecked(true);
    EXPECT_TRUE(wizard->cmbPredefinedSize()->isEnabled());
    EXPECT_EQ(wizard->cmbPredefinedSize()->currentIndex(), 0);
    // The percentage is emptied in turn when its option is left, like the custom size before it.
    EXPECT_EQ(wizard->spinPercentageSize()->value(), 0);
}

TEST_F(ExportWizardTest, DefaultDestinations)
{
    const QString projects = svc::AppState().ProjectsFolder;
    const struct {
        const char* name;
        int tag;
        const char* group;
        const char* format;
        QString company, newProject;
        // The path is the projects folder, the company, the group in mode 0 only, and the format
        // in capitals. The company name is trimmed, and "Untitled" takes its place when it is
        // blank or cannot serve as one folder name. The New dialog's folder replaces both company
        // and group and leaves only the format to be added.
        QString expected;
        // The box for the default location is ticked only when the path was built from the
        // projects folder, and not when the New dialog supplied it.
        bool defaultTicked;
    } cases[] = {
        {"Acme for print", 1, "", "png", "Acme", "", projects + "/Acme/PNG", true},
        {"group and format folders", 0, "Print", "jpeg", " Acme ", "", projects + "/Acme/PRINT/JPEG", true},
        {"no company", 3, "", "gif", "  ", "", projects + "/Untitled/GIF", true},
        {"a company that is no folder name", 1, "", "pdf", "../../etc", "", projects + "/Untitled/PDF", true},
        {"a company with a control character", 0, "Web", "ico", "A\tB", "", projects + "/Untitled/WEB/ICO",
         true},
        {"the New dialog's folder", 0, "Web", "png", "Acme", Dir.path() + "/new ", Dir.path() + "/new/PNG",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        svc::AppState().ProjectInfo.CompanyName = c.company;
        // Assigned in each case, the empty ones too, because the application state outlives the
        // wizard and would carry a folder into the next row.
        svc::AppState().NewProjectFolder = c.newProject;
        auto wizard = Open(c.tag);
        ToDestination(*wizard, c.group, c.format);
        EXPECT_EQ(wizard->txtFileLocation()->text(), c.expected);
        EXPECT_EQ(wizard->txtFileLocation()->toolTip(), c.expected);
        // The job receives the location on arrival at the destination stage, before Export is
        // pressed.
        EXPECT_EQ(ExportJob().ExportLocation, c.expected);
        EXPECT_EQ(wizard->chkOriginalLocation()->isChecked(), c.defaultTicked);
        EXPECT_TRUE(wizard->chkOriginalFileName()->isChecked());
        EXPECT_EQ(wizard->txtFileName()->text(), "logo");
    }
}

TEST_F(ExportWizardTest, DestinationControls)
{
    apptest::WriteFile(svc::AppState().ProjectsFolder + "/.keep", "");
    // Stored before the wizard opens, so that there is a saved location to offer.
    svc::WriteExportLocation(Dir.path() + "/saved");
    Files->NextFolder = Dir.path() + "/chosen";
    auto wizard = Open(1);
    ToDestination(*wizard, "", "png");
    // Kept for the last check of the location: ticking the default box must bring back exactly
    // this path.
    const QString proposed = wizard->txtFileLocation()->text();

    wizard->chkSavedLocation()->setChecked(true);
    EXPECT_EQ(wizard->txtFileLocation()->text(), Dir.path() + "/saved");
    EXPECT_FALSE(wizard->chkOriginalLocation()->isChecked());
    // The test's file service answers with the folder set above. A location chosen by browsing is
    // neither the saved nor the default one, so the tick has to go.
    wizard->btnBrowse()->click();
    EXPECT_EQ(wizard->txtFileLocation()->text(), Dir.path() + "/chosen");
    EXPECT_FALSE(wizard->chkSavedLocation()->isChecked());
    wizard->chkOriginalLocation()->setChecked(true);
    EXPECT_EQ(wizard->txtFileLocation()->text(), proposed);

    // Typing refuses the characters no file name may hold; the box follows the name.
    wizard->txtFileName()->clear();
    EXPECT_FALSE(wizard->chkOriginalFileName()->isChecked());
    // Four of the nine characters are refused one by one, and typing continues after each, which
    // leaves "abcde".
    QTest::keyClicks(wizard->txtFileName(), "a?b:c*d|e");
    EXPECT_EQ(wizard->txtFileName()->text(), "abcde");
    // Ticking the box again discards the typed name and restores the project's title.
    wizard->chkOriginalFileName()->setChecked(true);
    EXPECT_EQ(wizard->txtFileName()->text(), "logo");
}

TEST_F(ExportWizardTest, DestinationChecksInOrder)
{
    // A file where a folder would be needed: nothing can be created below it, which makes the
    // location invalid.
    const QString blocker = Dir.path() + "/a file";
    apptest::WriteFile(blocker, "x");
    apptest::WriteFile(Dir.path() + "/out/taken.png", "old");
    const struct {
        const char* name;
        QString location, file;
        // The replies for questions, in order. Rows that expect only a message leave the queue
        // empty.
        std::deque<int> answers;
        const char* message;
        const char* focus;
    } cases[] = {
        {"location below a file",
         blocker + "/sub",
         "logo",
         {},
         "The Location you entered is invalid ! Please enter valid Location.",
         "txtFileLocation"},
        {"no location",
         "",
         "logo",
         {},
         "The Location you entered is invalid ! Please enter valid Location.",
         "txtFileLocation"},
        {"blank name",
         Dir.path() + "/out",
         "   ",
         {},
         "The file name cannot empty! Please enter file name.",
         "txtFileName"},
        {"overwrite refused",
         Dir.path() + "/out",
         "taken",
         {svc::mrNo},
         "The file already Exists! Do you want to overwrite?",
         "txtFileName"},
        {"a pasted question mark",
         Dir.path() + "/out",
         "lo?go",
         {},
         "The file name is invalid! Please enter valid file name.",
         "txtFileName"},
        {"a control character the trimmed name hides",
         Dir.path() + "/out",
         "logo\t",
         {},
         "The file name is invalid! Please enter valid file name.",
         "txtFileName"},
        {"dot dot",
         Dir.path() + "/out",
         "..",
         {},
         "The file name is invalid! Please enter valid file name.",
         "txtFileName"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Messages->Boxes.clear();
        Messages->Answers = c.answers;
        auto wizard = Open(1);
        ToDestination(*wizard, "", "png");
        // Both fields are set by code, not typed, so characters that typing would refuse reach the
        // checks made by Next.
        wizard->txtFileLocation()->setText(c.location);
        wizard->txtFileName()->setText(c.file);
        wizard->NextClick();
        // A failed check keeps the wizard at the destination, so the entry can be corrected and
        // tried again.
        EXPECT_EQ(wizard->ExportStage(), 5);
        ASSERT_FALSE(Messages->Boxes.empty());
        // The first box is compared, because the tests are about which check speaks first.
        EXPECT_EQ(Messages->Boxes.front().Text, c.message);
        // The wizard is asked for its own focus widget, which works even when its window is not
        // the active one.
        ASSERT_NE(wizard->focusWidget(), nullptr);
        EXPECT_EQ(wizard->focusWidget()->objectName(), c.focus);
        // Read after each row and not just after the refused overwrite: none of the checks may
        // touch an existing picture.
        EXPECT_EQ(apptest::ReadFile(Dir.path() + "/out/taken.png"), "old");
    }
}

TEST_F(ExportWizardTest, TransparencyQuestion)
{
    auto withPicture = [&] {
        TBitmap32 picture(4, 4);
        picture.Clear(0xFF00FF00u);
        // The page gets its own colour, which differs from white, so that a reset of the colour
        // along with the picture can be seen.
        Page().SetIsDefaultPage(false);
        Page().SetPageColor(0x00FFFF);
        Page().Background().SetBitmap(&picture);
    };
    const QString question =
        "To make Transparent, you have to remove canvas background image. Remove it now?";
    const struct {
        const char* name;
        const char* format;
        const char* box;
        bool picture;
        bool bySpace;
        std::deque<int> answers;
        bool ticked, removed;
    } cases[] = {
        {"png, yes", "png", "chkTransparent", true, false, {svc::mrYes}, true, true},
        {"gif, no", "gif", "chkGifTransparent", true, false, {svc::mrNo}, false, false},
        {"ico by space, yes", "ico", "chkIconTransparent", true, true, {svc::mrYes}, true, true},
        {"no picture, no question", "png", "chkTransparent", false, false, {}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier Yes leaves the pattern mode on, and that mode would tick and lock the boxes
        // when the wizard opens. Each row therefore starts from no helper and no picture.
        Document.SetHelperMethod(hmNone);
        Page().Background().SetBitmap(nullptr);
        if (c.picture)
            withPicture();
        // Cleared after the page has been prepared, so that a modified document at the end can
        // only come from what the wizard did.
        Document.SetModified(false);
        Messages->Boxes.clear();
        Messages->Answers = c.answers;
        auto wizard = Open(3);
        Select(wizard->cmblstFiletypes(), c.format);
        wizard->NextClick();
        auto* box = wizard->findChild<QCheckBox*>(c.box);
        ASSERT_NE(box, nullptr);
        ASSERT_FALSE(box->isChecked());
        // The space key changes the box without the mouse, and the question has to appear on this
        // way too.
        if (c.bySpace) {
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Space);
        } else {
            // Clicks near the left edge, where the indicator is. The middle of a wide check box
            // may lie beyond its text and miss it.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        }
        // Refusing leaves the box unticked, so transparency is not exported over a picture that
        // stays.
        EXPECT_EQ(box->isChecked(), c.ticked);
        EXPECT_EQ(Messages->Boxes.size(), c.picture ? 1u : 0u);
        if (c.picture) {
            EXPECT_EQ(Messages->Boxes[0].Text, question);
        }
        // Yes switches the canvas to the pattern mode, and No leaves the mode that was set before.
        EXPECT_EQ(Document.Settings().HelperMethod == hmPattern, c.removed);
        // The project now saves a transparent page without its picture: a change to keep.
        EXPECT_EQ(Document.Modified(), c.removed);
        if (c.picture) {
            EXPECT_EQ(PageHasBackgroundPicture(Document, Page()), !c.removed);
            // Removing the picture also resets the page to white; after No the page keeps
            // 0x00FFFF.
            EXPECT_EQ(Page().PageColor(), c.removed ? 0xFFFFFFu : 0x00FFFFu);
        }
    }
    // A transparent canvas ticks and locks the boxes.
    Document.SetHelperMethod(hmPattern);
    auto wizard = Open(3);
    EXPECT_TRUE(wizard->chkGifTransparent()->isChecked());
    EXPECT_FALSE(wizard->chkGifTransparent()->isEnabled());
}

TEST_F(ExportWizardTest, SuccessfulPdfExport)
{
    // A quality left from earlier. PDF skips the options stage, so the checks after the export
    // show what the wizard itself does with the setting.
    SetJpegQuality(33);
    auto wizard = Open(0);
    ToDestination(*wizard, "Print", "pdf");
    wizard->NextClick();
    EXPECT_EQ(wizard->ExportStage(), 6);
    EXPECT_EQ(ExportJob().ExportFailed, 0);
    // PDF proposes the original size, 5 inches at 300 dpi, and nothing on the way has changed it.
    EXPECT_EQ(ExportJob().ExportWidth, 1500);
    EXPECT_EQ(ExportJob().ExportHeight, 1500);
    const QString folder = svc::AppState().ProjectsFolder + "/Untitled/PRINT/PDF";
    EXPECT_TRUE(QFileInfo(folder + "/logo.pdf").size() > 0);
    EXPECT_EQ(wizard->lblTitle()->text(), "Convertion Completed.");
    ASSERT_EQ(Messages->Boxes.size(), 1u);
    EXPECT_EQ(Messages->Boxes[0].Text, "Your Logo has been exported to " + folder + " ");
    // The message box names the whole folder, while the label gets a path shortened to 55, so the
    // two texts are compared separately.
    EXPECT_EQ(wizard->lblContent()->text(),
              "Your Logo has been exported to " + svc::ShortenPath(folder, 55) + " ");
    EXPECT_EQ(wizard->pbConvertion()->value(), 100);
    // A successful export puts the quality back to 80 and counts it as set, so neither the 33 from
    // before nor the unset state remains.
    EXPECT_EQ(JpegQuality(), 80);
    EXPECT_TRUE(JpegQualitySet());
    // Reads the locations again from the store, so that the check covers what was written and not
    // just a value in memory.
    svc::ReadProjectLocations();
    EXPECT_EQ(svc::AppState().SavedExportLocation, folder);

    EXPECT_TRUE(wizard->btnNext()->isEnabled());
    EXPECT_FALSE(wizard->btnCancel()->isEnabled());
    EXPECT_FALSE(wizard->btnBack()->isEnabled());
    // After a success Next is the only one of these three buttons left enabled, and it closes the
    // wizard as accepted.
    wizard->btnNext()->click();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
}

TEST_F(ExportWizardTest, WriterSettingsAndAFailedExport)
{
    // Shares the base name with the icon and lies in its default folder. It must survive the
    // failed run unchanged.
    apptest::WriteFile(svc::AppState().ProjectsFolder + "/Untitled/ICO/logo.gif", "unrelated");
    auto wizard = Open(3);
    Select(wizard->cmblstFiletypes(), "ico");
    wizard->NextClick();
    // The size button is found by its text, whose inner spaces have to match exactly. If none
    // matched, the checks for 128 below would fail.
    for (QRadioButton* size : wizard->findChildren<QRadioButton*>())
        if (size->text() == "128 x   128")
            size->setChecked(true);
    // 0 is a valid quality and must not be taken for "not set". It is stored for the writers even
    // though the chosen format is an icon.
    wizard->spinQualityPercentage()->setValue(0);
    wizard->NextClick();
    ASSERT_EQ(wizard->ExportStage(), 5);
    // A folder that cannot be written: the export fails.
    wizard->txtFileLocation()->setText("/proc/self");
    wizard->NextClick();
    EXPECT_EQ(ExportJob().ExportFailed, 1);
    EXPECT_EQ(IconWidth(), 128);
    EXPECT_EQ(IconHeight(), 128);
    EXPECT_EQ(JpegQuality(), 0) << "set, and left as set after a failure";
    EXPECT_TRUE(JpegQualitySet());
    ASSERT_EQ(Messages->Boxes.size(), 1u);
    // The failure is reported with this text for an icon as well, so the wording does not tell
    // which format was exported.
    EXPECT_EQ(Messages->Boxes[0].Text,
              "Some colors used in your design does not support exporting to transparent GIF format");
    // A failure closes the wizard as rejected, while a success keeps it open on its last stage.
    EXPECT_EQ(wizard->result(), QDialog::Rejected);
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(apptest::ReadFile(svc::AppState().ProjectsFolder + "/Untitled/ICO/logo.gif"), "unrelated");
}

namespace {

// A pause in which the user tries to close the wizard every way there is, Enter and Finish included.
class TClosingDelay : public svc::IDelayService {
public:
    // Runs in the middle of the export, at the points where the routine pauses, so the key presses
    // and close calls arrive while it is still working.
    void Wait(int) override
    {
        // Without a wizard the pause does nothing, which limits the attempts to the time in which
        // the test has set the pointer.
        if (!Wizard)
            return;
        QTest::keyClick(Wizard, Qt::Key_Return);
        QTest::keyClick(Wizard, Qt::Key_Escape);
        Wizard->reject();
        Wizard->close();
        // Combined with the earlier result, so that a wizard that disappears in one pause and
        // returns by the next still counts as closed.
        VisibleDuringExport = VisibleDuringExport && Wizard->isVisible();
    }
    // Not owned. The test clears it after the export, before the wizard is used or destroyed.
    TfrmExport* Wizard = nullptr;
    bool VisibleDuringExport = true;
};

} // namespace

TEST_F(ExportWizardTest, ClosingWhileExportingWaitsForTheEnd)
{
    auto delays = std::make_shared<TClosingDelay>();
    // The installed set is copied and only the delays are exchanged, so the message and file
    // services of the fixture stay in use.
    svc::TServices services = svc::Services();
    services.Delays = delays;
    svc::InstallServices(services);
    auto wizard = Open(1);
    ToDestination(*wizard, "", "png");
    // Set at the last moment, directly before the click that starts the export and returns when it
    // is finished.
    delays->Wizard = wizard.get();
    wizard->NextClick();
    delays->Wizard = nullptr;
    EXPECT_TRUE(delays->VisibleDuringExport);
    EXPECT_EQ(ExportJob().ExportFailed, 0);
    EXPECT_TRUE(wizard->isVisible());
    // Enter was pressed during the export too. It must neither start a second run nor finish the
    // wizard, which has to be waiting on its last stage.
    EXPECT_EQ(wizard->ExportStage(), 6);
    // Afterwards Esc closes it again.
    QTest::keyClick(wizard.get(), Qt::Key_Escape);
    EXPECT_FALSE(wizard->isVisible());
}

TEST_F(ExportWizardTest, AHeldEnterTakesOneStageAndNeverReplacesAFile)
{
    // The default path for this mode and format without a company name, so the wizard will propose
    // exactly the file that exists.
    const QString file = svc::AppState().ProjectsFolder + "/Untitled/PNG/logo.png";
    apptest::WriteFile(file, "old");
    auto wizard = Open(1);
    Select(wizard->cmblstFiletypes(), "png");
    // The focus is put in the list so that Enter has to get from there to the wizard, as it does
    // for a user who has just picked a format.
    wizard->cmblstFiletypes()->setFocus();
    auto enter = [&](bool autoRepeat) {
        // The event is built by hand because it has to carry the auto-repeat flag that marks a key
        // being held down.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), autoRepeat);
        // The receiver is looked up for each press, as the focus may move with the stage. The
        // wizard itself receives the key when no child has the focus.
        QApplication::sendEvent(wizard->focusWidget() ? wizard->focusWidget() : wizard.get(), &press);
    };
    enter(false);
    EXPECT_EQ(wizard->ExportStage(), 3);
    for (int i = 0; i < 20; ++i)
        enter(true);
    EXPECT_EQ(wizard->ExportStage(), 3) << "the key repeats while it is held";
    EXPECT_TRUE(Messages->Boxes.empty());

    // Pressed on until the destination, Enter asks before replacing; the question keeps the file unless
    // Yes is chosen.
    while (wizard->ExportStage() < 5)
        enter(false);
    // At the destination a fresh press counts as Export and so reaches the overwrite question.
    enter(false);
    ASSERT_EQ(Messages->Boxes.size(), 1u);
    EXPECT_EQ(Messages->Boxes[0].Text, "The file already Exists! Do you want to overwrite?");
    // No is the default button, so one more Enter in the question cannot replace the file.
    EXPECT_EQ(Messages->Boxes[0].Buttons, svc::TMsgButtons::YesNoDefaultNo);
    EXPECT_EQ(wizard->ExportStage(), 5);
    EXPECT_EQ(apptest::ReadFile(file), "old");
}

TEST_F(ExportWizardTest, Screenshots)
{
    svc::AppState().ProjectInfo.CompanyName = "Acme";
    auto wizard = Open(0);
    // The row is taken by position. It has to be a group that offers JPEG, because that format is
    // selected on the next stage.
    wizard->cmblstGroup()->setCurrentItem(wizard->cmblstGroup()->topLevelItem(1));
    apptest::SaveScreenshot(*wizard, "export_wizard_1_group");
    wizard->NextClick();
    Select(wizard->cmblstFiletypes(), "jpeg");
    apptest::SaveScreenshot(*wizard, "export_wizard_2_format");
    wizard->NextClick();
    apptest::SaveScreenshot(*wizard, "export_wizard_3_options");
    wizard->NextClick();
    apptest::SaveScreenshot(*wizard, "export_wizard_4_size");
    wizard->NextClick();
    apptest::SaveScreenshot(*wizard, "export_wizard_5_destination");
    // This click runs a real export into the temporary project folder, so the last picture shows
    // the finished state.
    wizard->NextClick();
    apptest::SaveScreenshot(*wizard, "export_wizard_6_done");
    for (const char* format : {"png", "ico", "bmp", "gif"}) {
        // BMP is not offered in mode 3, so its options need mode 1. The std::string makes this a
        // comparison of texts and not of pointers.
        auto options = Open(format == std::string("bmp") ? 1 : 3);
        Select(options->cmblstFiletypes(), format);
        options->NextClick();
        apptest::SaveScreenshot(*options, QStringLiteral("export_wizard_3_options_") + format);
    }
}
