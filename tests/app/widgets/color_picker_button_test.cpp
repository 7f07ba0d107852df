// The colour picker button: its change rule, the drop-down palette and its custom entry.
#include "app/widgets/color_picker_button.h"
#include "tests/app/support/app_test_support.h"

#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using ColorPickerButtonTest = apptest::ServicesTest;

} // namespace

TEST_F(ColorPickerButtonTest, WritingTheColourFiresOnlyOnARealChange)
{
    TColorPickerButton button;
    QSignalSpy changes(&button, &TColorPickerButton::OnChange);
    // Each step gives a colour and the signals expected from writing it after the one before: a
    // repeated colour fires nothing. The system colour clBtnFace must be read back as itself, not
    // as the RGB value it stands for.
    const struct {
        TColor color;
        int changes;
    } steps[] = {{0x0000FF, 1}, {0x0000FF, 0}, {plat::clBtnFace, 1}, {plat::clBtnFace, 0}, {0, 1}};
    for (const auto& s : steps) {
        // Cleared in each step, so the count covers this write alone.
        changes.clear();
        button.SetSelectionColor(s.color);
        EXPECT_EQ(button.SelectionColor(), s.color);
        EXPECT_EQ(changes.count(), s.changes) << s.color;
    }
}

TEST_F(ColorPickerButtonTest, PaletteSwatchesAndCustomEntry)
{
    TColorPickerButton button;
    button.SetCustomText("More Color");
    button.resize(button.sizeHint());
    button.show();
    QSignalSpy changes(&button, &TColorPickerButton::OnChange);

    QTest::mouseClick(&button, Qt::LeftButton);
    QFrame* palette = button.DropDownPalette();
    ASSERT_NE(palette, nullptr);
    // Swatches are found by the start of their object name, which leaves out the custom entry,
    // named "CustomColor".
    EXPECT_EQ(palette->findChildren<QAbstractButton*>(QRegularExpression("^Swatch")).size(), 40)
        << "no system colours";
    auto* custom = palette->findChild<QPushButton*>("CustomColor");
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->text(), "More Color");

    // Screenshot: the button with its palette open below it.
    palette->adjustSize();
    // The margins are 8 pixels left and right, making 16; the height adds 8 above, a gap of 2 and
    // 10 below, making 20.
    QImage shot(std::max(button.width(), palette->width()) + 16, button.height() + palette->height() + 20,
                QImage::Format_ARGB32);
    shot.fill(QColor(0xF0, 0xF0, 0xF0));
    {
        // The inner block ends the painter before the image is saved; it must not still be
        // painting on it then.
        QPainter painter(&shot);
        button.render(&painter, QPoint(8, 8));
        palette->render(&painter, QPoint(8, 8 + button.height() + 2));
    }
    EXPECT_TRUE(shot.save(testsupport::OutputDir() + "/colour_picker_button_palette.png"));

    auto* red = palette->findChild<QAbstractButton*>("Swatch16");
    ASSERT_NE(red, nullptr);
    QTest::mouseClick(red, Qt::LeftButton);
    EXPECT_EQ(button.SelectionColor(), TColorPickerButton::CommonColors()[16]);
    // A TColor keeps red in its lowest byte, so 0x0000FF is red, not blue.
    EXPECT_EQ(button.SelectionColor(), 0x0000FF);
    EXPECT_EQ(changes.count(), 1);
    // Lets pending events run, so that the closing of the palette is complete before it is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(button.DropDownPalette(), nullptr) << "a pick closes the palette";

    // The custom entry opens the colour dialog on the button's colour; cancelling keeps it.
    Colors->Answers = {std::nullopt, TColor(0x123456)};
    // The first pass takes the cancelled answer and keeps red; the second takes 0x123456. The
    // dialog therefore opens on red both times, and the change count rises only from 1 to 2.
    for (TColor expected : {TColor(0x0000FF), TColor(0x123456)}) {
        button.DropDown();
        QTest::mouseClick(button.DropDownPalette()->findChild<QPushButton*>("CustomColor"), Qt::LeftButton);
        EXPECT_EQ(button.SelectionColor(), expected);
    }
    EXPECT_EQ(Colors->Opened, (std::vector<TColor>{0x0000FF, 0x0000FF}));
    EXPECT_EQ(changes.count(), 2);

    // System colours add 8 swatches to the 40 common ones; the palette is opened again after the
    // switch to show them.
    button.SetShowSystemColors(true);
    button.DropDown();
    EXPECT_EQ(button.DropDownPalette()->findChildren<QAbstractButton*>(QRegularExpression("^Swatch")).size(),
              48);
    button.DropDownPalette()->close();
}
