// The colour charts page: names and values under the mouse, and the click that picks.
#include "app/dialogs/colour/colour_controls.h"
#include "app/dialogs/colour/form_color_charts.h"
#include "app/services/colour/colour_pictures.h"
#include "tests/app/dialogs/colour/colour_test_support.h"

#include <QLabel>
#include <QTabWidget>

namespace {

using ColorChartsTest = colourtest::ColourPagesTest;

} // namespace

// Drives the charts page in two ways: the hover handlers are called directly with picture points
// and the label text is compared, then real mouse events check leaving a picture and picking. Both
// tests take a fresh page from the fixture and find the Gretag patches through
// svc::GretagPatchRect, so hover and click aim at the same spots.
TEST_F(ColorChartsTest, HoverLabels)
{
    TFormColorCharts& page = EnsureFormColorCharts();
    EXPECT_EQ(page.LabelGretagColor->text(), "Color Name");
    EXPECT_EQ(page.PageControl->tabText(1), "Metalic  ");
    const QPoint orange = svc::GretagPatchRect(6, 467, 309).center();
    // The second picture's cells repeat every 18 pixels across and 16 down, so {4 * 18 + 9, 16 *
    // 16 + 8} is the middle of column 4, row 16, counted from 0. Texts give the colour as
    // $00BBGGRR but RGB() red first: $00398DDF is 223, 141, 57. A grey has no hue, hence NaN.
    const struct {
        bool gretag;
        QPoint at;
        QString text;
    } cases[] = {
        {true, orange, "$00398DDF     RGB(223, 141, 57)     HSV(30.4, 0.744, 0.875)     orange"},
        {true, {2, 2}, ""}, // the black gap
        {true, svc::GretagPatchRect(23, 467, 309).center(),
         "$00414141     RGB(65, 65, 65)     HSV(NaN, 0.000, 0.255)     black"},
        {false, {9, 8}, "clBlack     RGB(0, 0, 0)     HSV(NaN, 0.000, 0.000)     Black"},
        {false, {27, 8}, "$001C1C1C     RGB(28, 28, 28)     HSV(NaN, 0.000, 0.110)     Grey11"},
        {false, {16 * 18 + 9, 8}, "clWhite     RGB(255, 255, 255)     HSV(NaN, 0.000, 1.000)     White"},
        {false, {18, 8}, ""},  // a grid line
        {false, {455, 8}, ""}, // right of the 25th column
        {false, {9, 306}, ""}, // below the 19th row
        {false,
         {4 * 18 + 9, 16 * 16 + 8},
         "$008B008B     RGB(139, 0, 139)     HSV(300.0, 1.000, 0.545)     DarkMagenta"},
        {false, {22 * 18 + 9, 16 + 8}, "clRed     RGB(255, 0, 0)     HSV(0.0, 1.000, 1.000)     Red"},
    };
    for (const auto& c : cases) {
        QLabel* label = c.gretag ? page.LabelGretagColor : page.LabelNetscapeColor;
        // The old text makes an expected empty label prove that the handler cleared it.
        label->setText("stale");
        if (c.gretag)
            page.GretagMouseMove(c.at);
        else
            page.NetscapeMouseMove(c.at);
        EXPECT_EQ(label->text(), c.text) << c.at.x() << "," << c.at.y();
    }

    // Moving over the tab beside the picture clears its label.
    page.show();
    page.LabelGretagColor->setText("stale");
    QTest::mouseMove(page.ImageGretag->parentWidget(), QPoint(200, 310));
    EXPECT_EQ(page.LabelGretagColor->text(), "");
}

TEST_F(ColorChartsTest, ClickPicksTheColourUnderTheMouse)
{
    TFormColorCharts& page = EnsureFormColorCharts();
    page.show();
    QTest::mouseClick(page.ImageGretag, Qt::LeftButton, {}, svc::GretagPatchRect(6, 467, 309).center());
    EXPECT_EQ(svc::PickedColor(), 0x398DDF);
    // The second picture's tab must be in front before the click can reach it.
    page.PageControl->setCurrentIndex(1);
    QTest::mouseClick(page.ImageNetscape, Qt::LeftButton, {}, QPoint(27, 8));
    EXPECT_EQ(svc::PickedColor(), 0x1C1C1C);
}
