// The HSV page: RGB and HSV sliders in step, the labels, the strips, the circle and its picks.
#include "app/dialogs/colour/colour_controls.h"
#include "app/dialogs/colour/form_hsv.h"
#include "app/services/colour/colour_conversions.h"
#include "app/services/colour/colour_pictures.h"
#include "app/widgets/track_bar.h"
#include "tests/app/dialogs/colour/colour_test_support.h"

#include <QLabel>
#include <QRadioButton>

namespace {

using HSVPageTest = colourtest::ColourPagesTest;

// Checks the HSV page by reading its six sliders as one value and comparing that after each
// change. A move in one set recalculates the other, and the rounded RGB colour then decides where
// the HSV sliders settle. The labels and strips follow the same colour, but the circle waits for
// the timer's handler, which the tests call themselves instead of waiting.
struct TSliders {
    int r, g, b, h, s, v;
    friend bool operator==(const TSliders&, const TSliders&) = default;
    // GoogleTest finds this function through the argument's type and prints the six positions in a
    // failure instead of raw bytes.
    friend void PrintTo(const TSliders& t, std::ostream* os)
    {
        *os << "RGB(" << t.r << ", " << t.g << ", " << t.b << ") HSV(" << t.h << ", " << t.s << ", " << t.v
            << ")";
    }
};

TSliders Sliders(const TFormHSV& page)
{
    return {page.TrackBarRed->Position(),        page.TrackBarGreen->Position(),
            page.TrackBarBlue->Position(),       page.TrackBarHue->Position(),
            page.TrackBarSaturation->Position(), page.TrackBarValue->Position()};
}

// The texts come in the order of the sliders above, so index 3 is the hue.
QStringList ValueTexts(const TFormHSV& page)
{
    QStringList texts;
    for (const QLabel* label : page.ValueLabels)
        texts << label->text();
    return texts;
}

} // namespace

TEST_F(HSVPageTest, SlidersKeepBothSetsInStep)
{
    svc::SetPickedColor(0xFF0000); // pure blue
    TFormHSV& page = EnsureFormHSV();
    EXPECT_EQ(Sliders(page), (TSliders{0, 0, 255, 240, 255, 255}));
    EXPECT_EQ(ValueTexts(page), (QStringList{"0", "0", "255", "240", "255", "255"}));

    // No saturation: the hue is undefined and red, green and blue follow the value.
    page.SetRGB(0x3366CC);
    // The largest channel of 0x3366CC is red, 0xCC = 204; without saturation all three channels
    // take that value.
    page.TrackBarSaturation->SetPosition(0);
    EXPECT_EQ(Sliders(page), (TSliders{204, 204, 204, 0, 0, 204}));
    // The slider has to stand somewhere and rests on 0; the label alone tells that there is no
    // hue.
    EXPECT_EQ(page.ValueLabels[3]->text(), "Undefined");
    EXPECT_EQ(svc::PickedColor(), 0xCCCCCC);
    // The hue cannot move a grey: it settles back on 0.
    page.TrackBarHue->SetPosition(100);
    EXPECT_EQ(Sliders(page), (TSliders{204, 204, 204, 0, 0, 204}));

    // A hue move settles on what the rounded RGB colour gives.
    page.SetRGB(0x0000FF);
    // Hue 101 gives red 255 x 19 / 60 = 80.75, rounded to 81, and that colour leads back to hue
    // 101.
    page.TrackBarHue->SetPosition(101);
    EXPECT_EQ(Sliders(page), (TSliders{81, 255, 0, 101, 255, 255}));
    // At value 3 the red is 3 x 19 / 60 = 0.95, rounded to 1. The colour (1, 3, 0) has the hue 120
    // - 60 / 3 = 100, so the hue slider shifts by one.
    page.TrackBarValue->SetPosition(3);
    EXPECT_EQ(Sliders(page), (TSliders{1, 3, 0, 100, 255, 3}));
    EXPECT_EQ(svc::PickedColor(), 0x000301);
}

TEST_F(HSVPageTest, RangeChoiceRelabels)
{
    svc::SetPickedColor(0x0080FF);
    TFormHSV& page = EnsureFormHSV();
    EXPECT_EQ(ValueTexts(page), (QStringList{"255", "128", "0", "30", "255", "255"}));
    page.RangeFractions->setChecked(true);
    // 128 / 255 is 0.502. The hue reads 30.0 although the exact hue is about 30.1, so the label
    // follows the slider's whole number.
    EXPECT_EQ(ValueTexts(page), (QStringList{"1.000", "0.502", "0.000", "30.0", "1.000", "1.000"}));
    EXPECT_EQ(page.MinLabels[0]->text(), "0.000");
    EXPECT_EQ(page.MaxLabels[0]->text(), "1.000");
    EXPECT_EQ(page.MinLabels[3]->text(), "0.0");
    EXPECT_EQ(page.MaxLabels[3]->text(), "360.0");
    page.RangeBytes->setChecked(true);
    EXPECT_EQ(page.MaxLabels[3]->text(), "360");
    EXPECT_EQ(page.MaxLabels[5]->text(), "255");
}

TEST_F(HSVPageTest, StripsPreviewAndTheTimersCircle)
{
    svc::SetPickedColor(0x0080FF);
    TFormHSV& page = EnsureFormHSV();
    // Column 64 holds red 192 and column 10 of the blue strip holds 30, three levels a column. The
    // other channels are 0 there, although the current colour has green 128.
    EXPECT_EQ(svc::PictureColor(page.ImageRed->Picture(), 64, 3), 192);
    EXPECT_EQ(svc::PictureColor(page.ImageBlue->Picture(), 10, 0), 30 << 16);
    EXPECT_EQ(svc::PictureColor(page.ImageHue->Picture(), 11, 0),
              svc::TripleToColor(svc::HSVToRGBTriple(60, 255, 255)));
    EXPECT_EQ(svc::PictureColor(page.ImageValue->Picture(), 64, 0), 0x0080FF)
        << "the value strip ends at 255";
    EXPECT_EQ(svc::PictureColor(page.ImageRGB->Picture(), 273, 18), 0x0080FF);

    page.TimerUpdateTimer();
    EXPECT_FALSE(page.CircleNeedsRepaint());
    // This copy keeps the old pixels for the comparisons after the slider moves.
    const QImage circle = page.ImageHS->Picture();
    EXPECT_EQ(circle, svc::CreateHSVCircle(89, 30, 255, 255, plat::clBtnFace, 0xC0C0C0, 0));
    // Without red the colour is a pure green, so hue and value change and the circle is out of
    // date.
    page.TrackBarRed->SetPosition(0);
    EXPECT_TRUE(page.CircleNeedsRepaint());
    EXPECT_EQ(page.ImageHS->Picture(), circle) << "repainted on the tick only";
    page.TimerUpdateTimer();
    EXPECT_NE(page.ImageHS->Picture(), circle);
}

TEST_F(HSVPageTest, CirclePicks)
{
    // White puts the value at 255, and the picks below change only hue and saturation.
    svc::SetPickedColor(0xFFFFFF);
    TFormHSV& page = EnsureFormHSV();
    page.show();
    // The centre is (44, 44), the radius 44, and angles run anticlockwise from the right. At (44,
    // 22) the distance is half the radius: hue 90, saturation 127.5 rounded to 128. A distance
    // beyond the radius counts as full saturation.
    const struct {
        QPoint at;
        TSliders sliders;
    } cases[] = {
        {{88, 0}, {255, 191, 0, 45, 255, 255}},    // outside the circle: full saturation at 45 degrees
        {{44, 44}, {255, 255, 255, 0, 0, 255}},    // the centre: no saturation
        {{44, 22}, {191, 255, 127, 90, 128, 255}}, // halfway up
        {{0, 44}, {0, 255, 255, 180, 255, 255}},
    };
    for (const auto& c : cases) {
        QTest::mouseClick(page.ImageHS, Qt::LeftButton, {}, c.at);
        EXPECT_EQ(Sliders(page), c.sliders) << c.at.x() << "," << c.at.y();
    }
}
