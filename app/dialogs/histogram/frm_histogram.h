#pragma once
// The tonal distribution of one shape as a bar chart of four series, and Auto-Levels: a brightness and
// contrast effect on the shape derived from the grey series.
#include "app/dialogs/dialog_support.h"
#include "app/dialogs/histogram/histogram_counts.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TdtpBrightContrEffect;
class TdtpShape;
class THistogramChart;

class TfmHistogram : public TFormDialog {
    Q_OBJECT
public:
    explicit TfmHistogram(QWidget* parent = nullptr);

    // Shows the shape's histogram: its render at one pixel per millimetre. Auto-Levels is offered
    // only for an effect shape. A render that fails leaves the chart empty.
    void LoadShape(TdtpShape* shape);
    // Adds (on) or removes (off) the effect of Auto-Levels; the levels come from the histogram shown
    // before the effect was added. An added effect stays on the shape when the dialog closes.
    void SetAutoLevels(bool on);
    bool AutoLevels() const { return FAutoLevels; }
    TdtpBrightContrEffect* AutoLevelsEffect() const { return FEffect; }

    void OkClick() override { accept(); }

    THistogramChart* Chart1() const { return FChart; }
    QLabel* lblTitle() const { return FTitle; }
    QPushButton* btnOk() const { return FOk; }
    QCheckBox* chbGrayScale() const { return FGrey; }
    QCheckBox* chbRed() const { return FRed; }
    QCheckBox* chbGreen() const { return FGreen; }
    QCheckBox* chbBlue() const { return FBlue; }
    QCheckBox* chbAutoLevels() const { return FAutoLevelsBox; }

protected:
    QString HelpTopic() const override;
    void showEvent(QShowEvent* event) override;

private:
    THistogramChart* FChart;
    QLabel* FTitle;
    QPushButton* FOk;
    QCheckBox* FGrey;
    QCheckBox* FRed;
    QCheckBox* FGreen;
    QCheckBox* FBlue;
    QCheckBox* FAutoLevelsBox;
    TdtpShape* FShape = nullptr;
    // Owned by the shape once added.
    TdtpBrightContrEffect* FEffect = nullptr;
    bool FAutoLevels = false;
    THistogram FHistogram;
};
