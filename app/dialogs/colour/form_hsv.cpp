/*
 * Edits one colour through three RGB sliders, three HSV sliders and a hue and saturation circle,
 * and passes each result to SetPickedColor. The RGB sliders hold the colour itself: an HSV or
 * circle change is converted to RGB and moves them, and an RGB change sets the HSV sliders in
 * turn. FRGBUpdating and FHSVUpdating mark moves made by the code, so that the two handlers do not
 * chase each other. Refresh redraws labels, strips and preview at once but only marks the circle
 * as outdated; a timer that runs while the page is visible redraws it.
 */
#include "app/dialogs/colour/form_hsv.h"

#include "app/dialogs/colour/colour_controls.h"
#include "app/services/colour/colour_conversions.h"
#include "app/services/colour/colour_pictures.h"
#include "app/services/colour/picked_color.h"
#include "app/widgets/track_bar.h"
#include "platform/numtext.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <cmath>

namespace {

constexpr int kCircleSize = 89;
constexpr QSize kStripSize(65, 8);
constexpr QSize kPreviewSize(274, 19);
// This order is shared by the rows table, the three label arrays and the slider list in
// UpdateLabels; change them together.
enum { kRed, kGreen, kBlue, kHue, kSaturation, kValue };

} // namespace

TFormHSV::TFormHSV(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormHSV"));
    setFont(ColourFormFont());
    setFixedSize(480, 358);

    // The last two fields are references to the members, so the loop below fills TrackBarRed,
    // ImageRed and the rest as it creates the controls.
    const struct {
        const char* caption;
        const char* name;
        const char* strip;
        int max;
        TTrackBar*& slider;
        TPictureBox*& image;
    } rows[] = {
        {"Red", "TrackBarRed", "ImageRed", 255, TrackBarRed, ImageRed},
        {"Green", "TrackBarGreen", "ImageGreen", 255, TrackBarGreen, ImageGreen},
        {"Blue", "TrackBarBlue", "ImageBlue", 255, TrackBarBlue, ImageBlue},
        {"Hue", "TrackBarHue", "ImageHue", 360, TrackBarHue, ImageHue},
        {"Saturation", "TrackBarSaturation", "ImageSaturation", 255, TrackBarSaturation, ImageSaturation},
        {"Value", "TrackBarValue", "ImageValue", 255, TrackBarValue, ImageValue},
    };
    QGroupBox* groups[2] = {new QGroupBox(QStringLiteral("RGB"), this),
                            new QGroupBox(QStringLiteral("HSV"), this)};
    groups[0]->setGeometry(4, 2, 340, 148);
    groups[1]->setGeometry(4, 154, 340, 148);
    for (int i = 0; i < 6; ++i) {
        // Rows 0 to 2 go to the RGB group, 3 to 5 to HSV. Row 4, for example, is the second in
        // HSV, at top = 20 + 42 = 62.
        QGroupBox* group = groups[i / 3];
        const int top = 20 + (i % 3) * 42;
        auto* caption = new QLabel(QString::fromLatin1(rows[i].caption), group);
        caption->setGeometry(8, top, 68, 20);
        QFont bold = caption->font();
        bold.setBold(true);
        caption->setFont(bold);
        MinLabels[i] = new QLabel(group);
        MinLabels[i]->setGeometry(76, top, 28, 20);
        MinLabels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rows[i].slider = new TTrackBar(0, rows[i].max, group);
        rows[i].slider->setObjectName(QString::fromLatin1(rows[i].name));
        rows[i].slider->setGeometry(108, top, 160, 20);
        MaxLabels[i] = new QLabel(group);
        MaxLabels[i]->setGeometry(272, top, 38, 20);
        ValueLabels[i] = new QLabel(QStringLiteral("nnn"), group);
        ValueLabels[i]->setObjectName(QStringLiteral("Label") + QString::fromLatin1(rows[i].caption));
        ValueLabels[i]->setGeometry(8, top + 18, 62, 16);
        // The strip runs under the slider's groove, stretched from its 65 x 8 pixels.
        rows[i].image = new TPictureBox(group);
        rows[i].image->setObjectName(QString::fromLatin1(rows[i].strip));
        // Inset by 8 pixels from each end of the slider, which spans 108 to 268.
        rows[i].image->setGeometry(116, top + 22, 144, 8);
        rows[i].image->SetPicture(svc::NewPicture(kStripSize.width(), kStripSize.height()));
    }
    // These strips depend only on the channel, so they are painted once. The HSV strips depend on
    // the other sliders and are repainted in Refresh.
    for (int channel = 0; channel < 3; ++channel)
        svc::PaintChannelStrip(rows[channel].image->Picture(), channel);

    ImageRGB = new TPictureBox(this);
    ImageRGB->setObjectName(QStringLiteral("ImageRGB"));
    ImageRGB->setGeometry(QRect(QPoint(37, 318), kPreviewSize));
    ImageRGB->SetPicture(svc::NewPicture(kPreviewSize.width(), kPreviewSize.height()));

    ImageHS = new TPictureBox(this);
    ImageHS->setObjectName(QStringLiteral("ImageHS"));
    ImageHS->setGeometry(369, 12, kCircleSize, kCircleSize);
    ImageHS->setCursor(Qt::CrossCursor);
    ConnectDragPick(ImageHS, this, FDragging, [this](QPoint at) { PickCircleAt(at); });

    auto* range = new QGroupBox(QStringLiteral("Range"), this);
    range->setObjectName(QStringLiteral("RadioGroupRange"));
    range->setGeometry(350, 112, 126, 66);
    RangeBytes = new QRadioButton(QStringLiteral("0 to 255"), range);
    RangeBytes->setGeometry(8, 20, 114, 20);
    RangeFractions = new QRadioButton(QStringLiteral("0.000 to 1.000"), range);
    RangeFractions->setGeometry(8, 42, 114, 20);
    // Checked before the signal is connected, so this does not call UpdateLabels; SetRGB at the
    // end fills the labels for the first time.
    RangeBytes->setChecked(true);
    for (QRadioButton* button : {RangeBytes, RangeFractions})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            // Switching the range toggles both buttons, one off and one on; only the one switched
            // on updates the labels.
            if (on)
                UpdateLabels();
        });

    TimerUpdate = new QTimer(this);
    // However fast the sliders move, the circle is redrawn at most about ten times a second.
    TimerUpdate->setInterval(100);
    connect(TimerUpdate, &QTimer::timeout, this, &TFormHSV::TimerUpdateTimer);

    // Connected only now because the handlers read all six sliders and paint every strip and the
    // preview, which must exist by then.
    for (TTrackBar* slider : {TrackBarRed, TrackBarGreen, TrackBarBlue})
        connect(slider, &TTrackBar::Change, this, &TFormHSV::TrackBarRGBChange);
    for (TTrackBar* slider : {TrackBarHue, TrackBarSaturation, TrackBarValue})
        connect(slider, &TTrackBar::Change, this, &TFormHSV::TrackBarHSVChange);

    FCircleDirty = true;
    SetRGB(svc::PickedColor());
}

void TFormHSV::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Draws a pending circle at once instead of waiting for the first tick.
    TimerUpdateTimer();
    TimerUpdate->start();
}

void TFormHSV::hideEvent(QHideEvent* event)
{
    // Changes made while hidden just leave FCircleDirty set, and the next show draws the circle.
    TimerUpdate->stop();
    QWidget::hideEvent(event);
}

void TFormHSV::SetRGB(TColor color)
{
    // A system colour must be resolved first, as its value does not hold the channels. The result
    // is kept in a local because the moves below already publish partly set colours.
    const TColor rgb = plat::ColorToRGB(color);
    {
        // While set, the three moves skip the HSV conversion, which would otherwise run on
        // mixtures of old and new channels. The block ends before the call below, so that call
        // converts the complete colour once.
        const QScopedValueRollback updating(FRGBUpdating, true);
        TrackBarGreen->SetPosition((rgb >> 8) & 0xFF);
        TrackBarBlue->SetPosition((rgb >> 16) & 0xFF);
        TrackBarRed->SetPosition(rgb & 0xFF);
    }
    TrackBarRGBChange();
}

TColor TFormHSV::RGBColor() const
{
    // Slider positions stay within 0 to 255, so no channel spills into the next byte. Positions
    // 255, 128, 0 give 0x0080FF.
    return TColor(TrackBarRed->Position() | TrackBarGreen->Position() << 8 | TrackBarBlue->Position() << 16);
}

void TFormHSV::TrackBarRGBChange()
{
    if (!FRGBUpdating) {
        double h, s, v;
        svc::RGBToHSV(TrackBarRed->Position() / 255.0, TrackBarGreen->Position() / 255.0,
                      TrackBarBlue->Position() / 255.0, h, s, v);
        // A grey has no hue; the slider needs a number, so it goes to 0 and UpdateLabels shows
        // "Undefined" instead.
        if (svc::IsNaN(h))
            h = 0;
        {
            // Keeps TrackBarHSVChange from converting these rounded positions back to RGB. For
            // 255, 128, 0 the hue is 30.1, and the sliders go to 30, 255 and 255.
            const QScopedValueRollback updating(FHSVUpdating, true);
            TrackBarHue->SetPosition(plat::RoundInt(h));
            TrackBarSaturation->SetPosition(plat::RoundInt(s * 255));
            TrackBarValue->SetPosition(plat::RoundInt(v * 255));
        }
        Refresh();
    }
    // Runs under FRGBUpdating as well, so SetRGB depends on its final call to leave the complete
    // colour picked.
    svc::SetPickedColor(RGBColor());
}

void TFormHSV::TrackBarHSVChange()
{
    if (FHSVUpdating)
        return;
    const double s = TrackBarSaturation->Position() / 255.0, v = TrackBarValue->Position() / 255.0;
    // With no saturation the colour is a grey and the hue is passed as undefined, whatever the
    // slider says.
    const double hue = s == 0 ? svc::NaN() : double(TrackBarHue->Position());
    double r, g, b;
    // All three results are computed before any slider moves, because the moves below change the
    // HSV sliders read above. Rounding can shift them: hue 10, saturation 255, value 20 gives 20,
    // 3, 0, which reads back as hue 9.
    svc::HSVToRGB(hue, s, v, r, g, b);
    // Each move runs the RGB change, which sets the HSV sliders again from the rounded RGB values.
    TrackBarRed->SetPosition(plat::RoundInt(r * 255));
    TrackBarGreen->SetPosition(plat::RoundInt(g * 255));
    TrackBarBlue->SetPosition(plat::RoundInt(b * 255));
    // Keeps labels and strips in step even if the rounded RGB positions did not change.
    Refresh();
}

void TFormHSV::Refresh()
{
    UpdateLabels();
    const int hue = TrackBarHue->Position(), saturation = TrackBarSaturation->Position(),
              value = TrackBarValue->Position();
    // Each strip takes the two HSV values it does not show itself, so moving one slider recolours
    // the others' strips.
    svc::PaintHueStrip(ImageHue->Picture(), saturation, value);
    svc::PaintSaturationStrip(ImageSaturation->Picture(), hue, value);
    svc::PaintValueStrip(ImageValue->Picture(), hue, saturation);
    svc::FillPicture(ImageRGB->Picture(), ImageRGB->Picture().rect(), RGBColor());
    for (TPictureBox* image : {ImageHue, ImageSaturation, ImageValue, ImageRGB})
        image->update();
    FCircleDirty = true;
}

void TFormHSV::UpdateLabels()
{
    const bool fractions = RangeFractions->isChecked();
    const TTrackBar* sliders[6] = {TrackBarRed, TrackBarGreen,      TrackBarBlue,
                                   TrackBarHue, TrackBarSaturation, TrackBarValue};
    for (int i = 0; i < 6; ++i) {
        const int position = sliders[i]->Position();
        // Hue is in degrees in both ranges; only the decimals differ. The other rows are scaled,
        // so position 128 reads 128 or 0.502.
        if (i == kHue) {
            MinLabels[i]->setText(fractions ? QStringLiteral("0.0") : QStringLiteral("0"));
            MaxLabels[i]->setText(fractions ? QStringLiteral("360.0") : QStringLiteral("360"));
            if (TrackBarSaturation->Position() == 0)
                ValueLabels[i]->setText(QStringLiteral("Undefined"));
            else
                ValueLabels[i]->setText(fractions ? QString::asprintf("%.1f", double(position))
                                                  : QString::number(position));
            continue;
        }
        MinLabels[i]->setText(fractions ? QStringLiteral("0.000") : QStringLiteral("0"));
        MaxLabels[i]->setText(fractions ? QStringLiteral("1.000") : QStringLiteral("255"));
        ValueLabels[i]->setText(fractions ? QString::asprintf("%.3f", position / 255.0)
                                          : QString::number(position));
    }
}

void TFormHSV::TimerUpdateTimer()
{
    if (!FCircleDirty)
        return;
    ImageHS->SetPicture(svc::CreateHSVCircle(kCircleSize, TrackBarHue->Position(),
                                             TrackBarSaturation->Position(), TrackBarValue->Position(),
                                             plat::clBtnFace, 0xC0C0C0, plat::clBlack));
    FCircleDirty = false;
}

void TFormHSV::PickCircleAt(QPoint at)
{
    const int r = kCircleSize / 2;
    // The centre is pixel 44 of 89. Screen y grows downwards, so dy is turned round to point up.
    const int dx = at.x() - r, dy = r - at.y();
    const int distance = plat::RoundInt(std::sqrt(double(dx * dx + dy * dy)));
    // Distance from the centre sets the saturation: at (55, 44) it is 11, giving 11 * 255 / 44 =
    // 63.75, rounded to 64. Points on or beyond the rim get 255, so a drag outside the circle
    // still picks a hue.
    const int saturation = distance < r ? plat::RoundInt(distance * 255.0 / r) : 255;
    {
        // Both sliders first: the change of one alone would settle the other on the old colour.
        const QScopedValueRollback updating(FHSVUpdating, true);
        TrackBarHue->SetPosition(svc::HueOfOffset(dx, dy));
        TrackBarSaturation->SetPosition(saturation);
    }
    // Called after the block has restored FHSVUpdating; inside it the handler would return at once
    // and the colour would not change.
    TrackBarHSVChange();
}
