#pragma once
// The HSV page: red, green and blue sliders and hue, saturation and value sliders kept in step, the
// strips under them, a preview and the hue-saturation circle, repainted by a 100 ms timer.
#include "platform/color.h"

#include <QWidget>

class QLabel;
class QRadioButton;
class QTimer;
class TPictureBox;
class TTrackBar;

class TFormHSV : public QWidget {
    Q_OBJECT
public:
    explicit TFormHSV(QWidget* parent = nullptr);

    // Sets green, then blue, then red, and runs the RGB change once.
    void SetRGB(TColor color);
    TColor RGBColor() const;
    void TrackBarRGBChange();
    void TrackBarHSVChange();
    // The timer's tick: repaints the circle when it is marked.
    void TimerUpdateTimer();
    bool CircleNeedsRepaint() const { return FCircleDirty; }
    // A pick in the circle's pixels.
    void PickCircleAt(QPoint at);

    TTrackBar* TrackBarRed;
    TTrackBar* TrackBarGreen;
    TTrackBar* TrackBarBlue;
    TTrackBar* TrackBarHue;
    TTrackBar* TrackBarSaturation;
    TTrackBar* TrackBarValue;
    TPictureBox* ImageRed;
    TPictureBox* ImageGreen;
    TPictureBox* ImageBlue;
    TPictureBox* ImageHue;
    TPictureBox* ImageSaturation;
    TPictureBox* ImageValue;
    TPictureBox* ImageRGB;
    TPictureBox* ImageHS;
    // Value, minimum and maximum labels in the order red, green, blue, hue, saturation, value.
    QLabel* ValueLabels[6];
    QLabel* MinLabels[6];
    QLabel* MaxLabels[6];
    QRadioButton* RangeBytes;
    QRadioButton* RangeFractions;
    QTimer* TimerUpdate;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Refresh();
    void UpdateLabels();

    bool FRGBUpdating = false;
    bool FHSVUpdating = false;
    bool FCircleDirty = true;
    bool FDragging = false;
};
