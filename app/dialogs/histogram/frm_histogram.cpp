/*
 * Shows one shape's histogram and can add or remove a brightness and contrast effect derived from
 * it. LoadShape renders the shape, counts the bitmap and passes the counts to the chart; the four
 * series boxes then just switch visibility, without a new render. SetAutoLevels changes the
 * shape's effects and calls LoadShape again, so that the chart shows the outcome. A shape has to
 * be loaded first, because both the effect's target and its levels come from there.
 */
#include "app/dialogs/histogram/frm_histogram.h"

#include "app/dialogs/dialog_pictures.h"
#include "app/dialogs/histogram/histogram_chart.h"
#include "app/services/app_state.h"
#include "app/services/form_support.h"
#include "app/services/routines/effect_steps.h"
#include "engine/document/dtp_document.h"
#include "engine/effects/dtp_bright_contr_effect.h"
#include "engine/effects/dtp_effect_shape.h"
#include "platform/bitmap32.h"
#include "platform/numtext.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kFormWidth = 463, kFormHeight = 320;

// Four small bars in the series' colours.
QPixmap TitlePicture(int side)
{
    return dlg::PaintedPicture(side, 40, [](QPainter& p) {
        p.setPen(QPen(QColor(110, 118, 130), 1.5));
        p.setBrush(QColor(245, 247, 250));
        p.drawRoundedRect(QRectF(1, 1, 38, 38), 4, 4);
        p.setPen(Qt::NoPen);
        const struct {
            double Height;
            THistogramSeries Series;
        } bars[] = {{14, srGray}, {26, srBlue}, {20, srGreen}, {10, srRed}};
        // The bars are 6 wide with gaps of 1.5 and stand on y 34. They start at 6, 13.5, 21 and
        // 28.5, so the last one ends at 34.5, inside the frame.
        double x = 6;
        for (const auto& bar : bars) {
            p.setBrush(THistogramChart::SeriesColor(bar.Series));
            p.drawRect(QRectF(x, 34 - bar.Height, 6, bar.Height));
            x += 7.5;
        }
    });
}

} // namespace

TfmHistogram::TfmHistogram(QWidget* parent) : TFormDialog(parent)
{
    setObjectName(QStringLiteral("fmHistogram"));
    setWindowTitle(QStringLiteral("Histogram"));
    setFont(svc::FormFont(12));
    setFixedSize(kFormWidth, kFormHeight);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    QWidget* panel = dlg::TitlePanel(this, 54);
    FTitle = new QLabel(QStringLiteral("Histogram"), panel);
    FTitle->setObjectName(QStringLiteral("lblTitle"));
    FTitle->setFont(svc::FormFont(13, true));
    FTitle->setGeometry(16, 8, 360, 20);
    auto* content = new QLabel(
        QStringLiteral("How the object's pixels spread over the 256 levels of each colour."), panel);
    content->setObjectName(QStringLiteral("lblContent"));
    content->setFont(svc::FormFont(11));
    content->setGeometry(30, 29, 360, 20);
    auto* picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("imgTitle"));
    picture->setGeometry(409, 7, 40, 40);
    picture->setPixmap(TitlePicture(40));
    dlg::HorizontalLine(this, 54, "bvlTitle");

    FChart = new THistogramChart(this);
    FChart->setObjectName(QStringLiteral("Chart1"));
    FChart->setFont(svc::FormFont(10));
    FChart->setGeometry(10, 64, kFormWidth - 20, 186);

    dlg::HorizontalLine(this, 258, "bvlFooter");
    auto box = [this](const char* name, const QString& text, int x, int y, int w) {
        auto* check = new QCheckBox(text, this);
        check->setObjectName(QLatin1String(name));
        check->setGeometry(x, y, w, 24);
        return check;
    };
    FGrey = box("chbGrayScale", QStringLiteral("Gray&scale"), 14, 266, 100);
    FRed = box("chbRed", QStringLiteral("&Red"), 118, 266, 64);
    FGreen = box("chbGreen", QStringLiteral("&Green"), 186, 266, 76);
    FBlue = box("chbBlue", QStringLiteral("&Blue"), 266, 266, 68);
    FAutoLevelsBox = box("chbAutoLevels", QStringLiteral("&Auto-Levels"), 14, 290, 140);
    FOk = new QPushButton(QStringLiteral("&Ok"), this);
    FOk->setObjectName(QStringLiteral("btnOk"));
    FOk->setGeometry(kFormWidth - 98, 276, 84, 30);
    FOk->setAutoDefault(false);
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);

    const struct {
        QCheckBox* Box;
        THistogramSeries Series;
    } series[] = {{FGrey, srGray}, {FRed, srRed}, {FGreen, srGreen}, {FBlue, srBlue}};
    for (const auto& s : series) {
        // Ticked before the connection is made, so the chart is not called; it starts with all
        // four series visible anyway.
        s.Box->setChecked(true);
        // The series is captured by value, because the local array is gone by the time a box is
        // toggled.
        connect(s.Box, &QCheckBox::toggled, this,
                [this, which = s.Series](bool on) { FChart->SetSeriesVisible(which, on); });
    }
    // The box drives SetAutoLevels, not the other way round: a direct call to the method leaves
    // the tick as it is.
    connect(FAutoLevelsBox, &QCheckBox::toggled, this, &TfmHistogram::SetAutoLevels);
}

QString TfmHistogram::HelpTopic() const
{
    return svc::AppState().HelpFilePath;
}

void TfmHistogram::showEvent(QShowEvent* event)
{
    svc::CentreWindow(this, nullptr);
    TFormDialog::showEvent(event);
}

void TfmHistogram::LoadShape(TdtpShape* shape)
{
    // Kept without ownership, so the shape has to stay alive as long as this dialog may use it.
    FShape = shape;
    // A null shape also casts to null, which disables the box.
    FAutoLevelsBox->setEnabled(dynamic_cast<TdtpEffectShape*>(shape) != nullptr);
    std::unique_ptr<TBitmap32> bitmap;
    if (shape) {
        try {
            // The sizes are rounded to whole pixels: a shape of 100.4 by 50.6 is rendered at 100
            // by 51.
            bitmap = shape->CreateRenderedBitmap(plat::RoundInt(shape->DocWidth()),
                                                 plat::RoundInt(shape->DocHeight()), dtTransparent, 0);
        } catch (const std::exception&) {
            // Beyond the pixel cap: nothing to show.
        }
    }
    // Covers a null shape, a render that threw and one that returned nothing. FHistogram is
    // cleared along with the chart, because SetAutoLevels computes from it.
    if (!bitmap) {
        FHistogram = THistogram();
        FChart->SetHistogram(nullptr);
        return;
    }
    FHistogram = ComputeHistogram(*bitmap);
    // The chart takes a copy, so it has to be given the data again whenever FHistogram changes.
    FChart->SetHistogram(&FHistogram);
}

void TfmHistogram::SetAutoLevels(bool on)
{
    // Asking for the current state again does nothing, which keeps a second effect from being
    // added on top of the first.
    if (on == FAutoLevels)
        return;
    // With no shape loaded, or one that cannot hold effects, the method leaves before FAutoLevels
    // changes.
    auto* shape = dynamic_cast<TdtpEffectShape*>(FShape);
    if (!shape)
        return;
    FAutoLevels = on;
    // Held in a lambda so that the same steps can run inside an undo step or, when the shape has
    // no TdtpDocument to record one in, directly.
    const auto change = [&] {
        if (on) {
            auto effect = std::make_unique<TdtpBrightContrEffect>();
            // The raw pointer is taken before the move empties the unique_ptr. The shape owns the
            // effect from then on, and FEffect is what a later untick passes to RemoveEffect.
            FEffect = effect.get();
            shape->AddEffect(std::move(effect));
        } else {
            shape->RemoveEffect(FEffect);
            // The shape has given the effect up, so the pointer must not be used again; null also
            // skips the level setting below.
            FEffect = nullptr;
        }
        if (FEffect) {
            // The histogram shown is the one without the effect.
            const TBrightnessContrast levels = CalcAutoBrightnessContrast(FHistogram.Grey);
            FEffect->SetBrightness(float(levels.Brightness));
            FEffect->SetContrast(float(levels.Contrast));
        }
    };
    // Each tick or untick is an undo step of its own, so that Undo never passes over it.
    if (auto* document = dynamic_cast<TdtpDocument*>(shape->Document()))
        svc::SingleEffectStep(*document, *shape, change);
    else
        change();
    // Replaces FHistogram with counts of the changed shape, so the levels have to be derived
    // before this call.
    LoadShape(FShape);
}
