// The colour picker page: numeric and hexadecimal entry, picking, the custom palette, Select.
#include "app/dialogs/colour/colour_controls.h"
#include "app/dialogs/colour/colour_pages.h"
#include "app/dialogs/colour/colour_picker_page.h"
#include "app/services/colour/colour_pictures.h"
#include "tests/app/dialogs/colour/colour_test_support.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

using SpectroscopeTest = colourtest::ColourPagesTest;
using colourtest::Enter;

// Drives the colour picker page through its fields, panels, pictures and commands, and checks the
// page's colour together with the shared picked colour. Colours are TColor values with red in the
// low byte, while the hexadecimal field reads red first, so #FF8000 is 0x0080FF. Refused entries
// go to the scripted message service, whose boxes must be cleared between cases to be counted. The
// file and colour dialogs are scripted too, so their answers have to be set before the click that
// opens them.
const QString kHexMessage = "Invalid hexadecimal entry.\n The correct format is #999999, $999999 or 999999.";
const QString kChannelMessage = "Invalid numeric entry.\n An integer between 0 and 255 is required.";
const QString kHueMessage = "Invalid numeric entry.\n An integer between 0 and 99 is required.";
const QString kPercentMessage = "Invalid numeric entry.\n An integer between 0 and 100 is required.";

constexpr TColor kOrange = 0x0080FF; // red FF, green 80, blue 00

} // namespace

TEST_F(SpectroscopeTest, HexadecimalEntry)
{
    // Digits fill red, then green, then blue, so "#12" gives red 0x12 alone and the field keeps
    // the short text. An empty entry is no error: the old colour stays and its text returns. Seven
    // digits, a second # or a letter beyond F are refused.
    const struct {
        QString text;
        bool leave;
        TColor color; // -1: refused, the old colour kept
        QString shown;
    } cases[] = {
        {"$00FF00", false, 0x00FF00, "#00FF00"}, {"$00FF00", true, 0x00FF00, "#00FF00"},
        {"FF8000", true, kOrange, "#FF8000"},    {"#FF8000", false, kOrange, "#FF8000"},
        {"#ff8000", false, kOrange, "#FF8000"},  {"#12", false, 0x000012, "#12"},
        {"#GG0000", false, -1, "#GG0000"},       {"#12#4", false, -1, "#12#4"},
        {"#1234567", true, -1, "#1234567"},      {"", false, 0x332211, "#112233"},
    };
    TSpectroscope& page = EnsureSpectroscope();
    for (const auto& c : cases) {
        // Each case starts from #112233, a colour with three different bytes, so a swapped channel
        // or a lost old colour shows up.
        page.SetColor(0x332211);
        Messages->Boxes.clear();
        Enter(page.EditHex, c.text, c.leave);
        const bool refused = c.color == -1;
        EXPECT_EQ(page.CurrentColor(), refused ? 0x332211 : c.color) << c.text.toStdString();
        // The shared colour must agree with the page after a refusal as well as after a change.
        EXPECT_EQ(svc::PickedColor(), page.CurrentColor()) << c.text.toStdString();
        EXPECT_EQ(page.EditHex->text(), c.shown) << c.text.toStdString();
        // Asserted, not just expected, because the lines below read Boxes[0].
        ASSERT_EQ(Messages->Boxes.size(), refused ? 1u : 0u) << c.text.toStdString();
        if (refused) {
            EXPECT_EQ(Messages->Boxes[0].Text, kHexMessage);
            EXPECT_EQ(Messages->Boxes[0].Kind, svc::TMsgKind::Error);
            // The refused text stays in the field, selected, so that typing replaces it.
            EXPECT_EQ(page.EditHex->selectedText(), c.text);
        }
    }
    // A short text leaves green and blue empty: they read as 0.
    Enter(page.EditHex, "#12", false);
    EXPECT_EQ(page.EditR->text(), "18");
    EXPECT_EQ(page.EditG->text(), "0");
}

TEST_F(SpectroscopeTest, NumericFieldsCheckTheirRanges)
{
    TSpectroscope& page = EnsureSpectroscope();
    // Each accepted value changes one component of orange: red 200 is 0xC8 and gives 0x0080C8.
    // Leading zeros are allowed and an empty field counts as 0. Hue is in hundredths of a turn, so
    // 99 is 356.4 degrees, where blue is 0.06 x 255, or 15 (0x0F). Saturation 0 at lightness 50
    // gives the grey 0x80.
    const struct {
        QLineEdit* edit;
        QString text;
        TColor color; // -1: refused
        QString message;
    } cases[] = {
        {page.EditR, "256", -1, kChannelMessage},  {page.EditG, "12a", -1, kChannelMessage},
        {page.EditB, "-1", -1, kChannelMessage},   {page.EditR, "200", 0x0080C8, ""},
        {page.EditB, "0255", 0xFF80FF, ""},        {page.EditR, "", 0x008000, ""},
        {page.EditH, "100", -1, kHueMessage},      {page.EditH, "99", 0x0F00FF, ""},
        {page.EditS, "101", -1, kPercentMessage},  {page.EditS, "0", 0x808080, ""},
        {page.EditL, "1000", -1, kPercentMessage}, {page.EditL, "100", 0xFFFFFF, ""},
    };
    for (const auto& c : cases) {
        // Orange has a hue of about 30.1 degrees, 8.4 hundredths of a turn, which is shown as 8.
        page.SetColor(kOrange); // H 8, S 100, L 50
        Messages->Boxes.clear();
        Enter(c.edit, c.text, false);
        // The object name tells the cases apart in a failure, since several fields share one
        // message.
        const QString what = c.edit->objectName() + " " + c.text;
        if (c.color == -1) {
            EXPECT_EQ(page.CurrentColor(), kOrange) << what.toStdString();
            ASSERT_EQ(Messages->Boxes.size(), 1u) << what.toStdString();
            EXPECT_EQ(Messages->Boxes[0].Text, c.message) << what.toStdString();
        } else {
            EXPECT_EQ(page.CurrentColor(), c.color) << what.toStdString();
            EXPECT_TRUE(Messages->Boxes.empty()) << what.toStdString();
        }
    }

    // Leaving the red field selects nothing; the others select the refused text.
    for (QLineEdit* edit : {page.EditR, page.EditG}) {
        // 999 is above 255, so both fields refuse it when they lose the focus.
        Enter(edit, "999", true);
        EXPECT_EQ(edit->selectedText(), edit == page.EditR ? "" : "999") << edit->objectName().toStdString();
    }
}

// The message box takes the focus from the field, which must not run the check a second time.
TEST_F(SpectroscopeTest, RefusalShowsOneMessageWhenTheBoxTakesTheFocus)
{
    // A message service that acts like a real box: while Show is still running, the field loses
    // its focus. Field must point to the edit under test before the entry is made, because Show
    // sends the event there unconditionally.
    class TFocusTakingMessages : public svc::IMessageService {
    public:
        int Show(svc::TMsgKind, const QString& text, svc::TMsgButtons) override
        {
            Texts << text;
            QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
            // sendEvent delivers at once, so the field's focus-out handling runs inside the check
            // that opened the box.
            QCoreApplication::sendEvent(Field, &out);
            // Work the field may have queued for later also runs before the box returns.
            QCoreApplication::processEvents();
            return svc::mrOk;
        }
        QLineEdit* Field = nullptr;
        QStringList Texts;
    };
    TSpectroscope& page = EnsureSpectroscope();
    auto messages = std::make_shared<TFocusTakingMessages>();
    // Replaces the scripted service of the fixture, so this test counts Texts and not
    // Messages->Boxes.
    svc::Services().Messages = messages;
    for (bool leave : {false, true})
        for (QLineEdit* edit : {page.EditG, page.EditHex}) {
            messages->Texts.clear();
            messages->Field = edit;
            // "#GG" is neither a number nor a hexadecimal colour, so the same text is refused by
            // both fields.
            Enter(edit, "#GG", leave);
            // A second message that was only queued would come up here and make the count 2.
            QCoreApplication::processEvents();
            EXPECT_EQ(messages->Texts.size(), 1) << edit->objectName().toStdString() << " " << leave;
        }
}

TEST_F(SpectroscopeTest, SystemColourIsResolvedTo24Bits)
{
    // Set before the page is made, since a new page takes its first colour from PickedColor.
    svc::SetPickedColor(plat::clBtnFace);
    TSpectroscope& page = EnsureSpectroscope();
    EXPECT_EQ(page.EditHex->text(), "#F0F0F0");
    EXPECT_EQ(page.CurrentColor(), 0xF0F0F0);
    // The page also writes the plain colour back, so later readers of PickedColor don't get the
    // system colour.
    EXPECT_EQ(svc::PickedColor(), 0xF0F0F0);
    EXPECT_EQ(page.EditR->text(), "240");
}

TEST_F(SpectroscopeTest, SelectCopiesTheColourAndCloses)
{
    TSpectroscope& page = EnsureSpectroscope();
    page.show();
    page.SetColor(kOrange);
    QSignalSpy closing(&page, &TSpectroscope::CloseRequested);
    // Cleared after SetColor, so the orange found below can only come from the Select button.
    svc::SetPickedColor(0);
    page.SelectButton->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "#FF8000");
    EXPECT_EQ(svc::PickedColor(), kOrange);
    EXPECT_EQ(page.ClipColorPanel->Color(), kOrange);
    EXPECT_EQ(closing.count(), 1);
    EXPECT_TRUE(page.isHidden());

    // Moves the page to another colour first; the click on the clipboard panel then has to bring
    // the copied orange back.
    page.SetColor(0x00FF00);
    QTest::mouseClick(page.ClipColorPanel, Qt::LeftButton);
    EXPECT_EQ(page.CurrentColor(), kOrange);
}

TEST_F(SpectroscopeTest, PickingPanelsSlotsAndTheColourDialog)
{
    TSpectroscope& page = EnsureSpectroscope();
    page.show();
    // The spectrum is read at the picture's own pixels; the marker centres on the pick.
    QTest::mousePress(page.ImgColorPalette, Qt::LeftButton, {}, QPoint(100, 50));
    EXPECT_EQ(page.CurrentColor(), svc::PictureColor(page.ImgColorPalette->Picture(), 100, 50));
    // The marker's corner lies two pixels left of and above the picked point.
    EXPECT_EQ(page.CursorColor->pos(), QPoint(98, 48));
    QTest::mouseMove(page.ImgColorPalette, QPoint(400, 10)); // dragged beyond the right edge
    // The pick is held at column 325 while the row still follows the mouse.
    EXPECT_EQ(page.CurrentColor(), svc::PictureColor(page.ImgColorPalette->Picture(), 325, 10));
    QTest::mouseRelease(page.ImgColorPalette, Qt::LeftButton, {}, QPoint(400, 10));

    page.SetColor(0x563412);
    page.StackButtons[2]->click();
    EXPECT_EQ(page.StackPanels[2]->Color(), 0x563412);
    EXPECT_EQ(page.StackLabels[2]->text(), "#123456");
    // Storing in slot 2 leaves its neighbour at the initial black.
    EXPECT_EQ(page.StackLabels[3]->text(), "#000000");
    page.SetColor(0);
    QTest::mouseClick(page.StackPanels[2], Qt::LeftButton);
    EXPECT_EQ(page.CurrentColor(), 0x563412);

    // The answers are used in order: the first click is cancelled, the second returns 0x00AA00.
    Colors->Answers = {std::nullopt, TColor(0x00AA00)};
    QTest::mouseClick(page.ColorPanel, Qt::LeftButton);
    EXPECT_EQ(page.CurrentColor(), 0x563412) << "cancelled";
    QTest::mouseClick(page.ColorPanel, Qt::LeftButton);
    EXPECT_EQ(page.CurrentColor(), 0x00AA00);
    // Both dialogs opened with 0x563412, because the cancelled one left the page's colour alone.
    EXPECT_EQ(Colors->Opened, (std::vector<TColor>{0x563412, 0x563412}));

    // The brightness picture runs from white through the current colour to black, the saturation
    // picture from the full colour to its grey.
    QImage expected = svc::NewPicture(256, 256);
    svc::GradFill3Colors(0xFFFFFF, 0x00AA00, 0, expected);
    EXPECT_EQ(page.ImgBrightPalette->Picture(), expected);
    // Green 0xAA is 170, so the lightness is 170 / 2 / 255 = 1/3, and the grey of that lightness
    // is 85, or 0x55.
    svc::GradFill3Colors(0x00AA00, 0x00AA00, 0x555555, expected); // H 1/3, S 1, L 1/3
    EXPECT_EQ(page.ImgSatPalette->Picture(), expected);
}

TEST_F(SpectroscopeTest, CustomPaletteZoomAndPick)
{
    QTemporaryDir folder;
    // Red encodes the column and blue the row, so a picked colour tells which source pixel was
    // read.
    QImage columns(10, 4, QImage::Format_RGB32);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 4; ++y)
            columns.setPixel(x, y, qRgb(20 * x, 100, 200 - y));
    const QString file = folder.filePath("palette.bmp");
    ASSERT_TRUE(columns.save(file, "BMP"));

    TSpectroscope& page = EnsureSpectroscope();
    page.show();
    Files->NextFile = file;
    page.OpenFileClick();
    EXPECT_EQ(Files->Filters, QStringList{"Bitmap (*.bmp)|*.bmp"});
    // Opening a file also brings the custom palette's tab to the front.
    EXPECT_EQ(page.Palettes->currentIndex(), 3);
    EXPECT_EQ(page.CustomPictureSize(), QSize(10, 4));

    // The steps build on each other and move by 0.25, stopping at 0.25. Halves round to the even
    // number: 10 x 1.25 = 12.5 gives 12, but 10 x 1.75 = 17.5 gives 18.
    const struct {
        void (TSpectroscope::*command)();
        double zoom;
        QSize size;
    } steps[] = {
        {&TSpectroscope::ZoomInClick, 1.25, {12, 5}}, {&TSpectroscope::ZoomInClick, 1.5, {15, 6}},
        {&TSpectroscope::ZoomInClick, 1.75, {18, 7}}, {&TSpectroscope::OriginalSizeClick, 1.0, {10, 4}},
        {&TSpectroscope::ZoomOutClick, 0.75, {8, 3}}, {&TSpectroscope::ZoomOutClick, 0.5, {5, 2}},
        {&TSpectroscope::ZoomOutClick, 0.25, {2, 1}}, {&TSpectroscope::ZoomOutClick, 0.25, {2, 1}},
    };
    for (const auto& s : steps) {
        (page.*s.command)();
        EXPECT_EQ(page.Zoom(), s.zoom);
        EXPECT_EQ(page.ImgCustomPalette->size(), s.size) << s.zoom;
    }

    // At 1.75 the last widget column, 17, maps to round(9.71) = 10: the pick stays on column 9.
    page.OriginalSizeClick();
    for (int i = 0; i < 3; ++i)
        page.ZoomInClick();
    QTest::mouseClick(page.ImgCustomPalette, Qt::LeftButton, {}, QPoint(17, 6));
    // Red 180 is column 9, and blue 197 is row 3, from 6 / 1.75 = 3.43.
    EXPECT_EQ(page.CurrentColor(), TColor(180 | 100 << 8 | 197 << 16));

    // A zoomed picture paints its exposed part scaled.
    page.OriginalSizeClick();
    page.ZoomInClick();
    page.ZoomInClick();
    page.ZoomInClick();
    page.ZoomInClick(); // 2.0
    // At 2.0 a source pixel covers 2 x 2 widget pixels: widget point (6, 2) is source (3, 1), and
    // (8, 4), at (2, 2) in the grab, is source (4, 2).
    const QImage part = page.ImgCustomPalette->grab(QRect(6, 2, 4, 4)).toImage();
    EXPECT_EQ(part.pixel(0, 0), qRgb(60, 100, 199));
    EXPECT_EQ(part.pixel(2, 2), qRgb(80, 100, 198));

    // A click in the scroll box beside the picture hands the current colour on.
    svc::SetPickedColor(0);
    // The zoomed picture is only 20 x 8, so (200, 200) is well outside it.
    QTest::mouseClick(page.ScrollBox1->viewport(), Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(svc::PickedColor(), page.CurrentColor());

    // A file that is no bitmap is reported and the palette stays.
    const QString junk = folder.filePath("junk.bmp");
    // The text begins with the bitmap signature BM, so the first two bytes alone don't give it
    // away.
    apptest::WriteFile(junk, "BMnot a bitmap");
    Files->NextFile = junk;
    page.OpenFileClick();
    ASSERT_EQ(Messages->Boxes.size(), 1u);
    EXPECT_EQ(page.CustomPictureSize(), QSize(10, 4));
}
