/*
 * Ties number boxes to sliders in both directions, driven by one table. A commit checks the typed
 * number and assigns the slider; the slider's Change signal then writes the resulting position
 * back into the box. Since the box is refreshed from the slider, the two agree whichever side
 * moved first. A second, shorter list holds read-only boxes that just follow their sliders, and
 * one shadow slider is converted between two scales on the way in and out.
 */
#include "app/main/tools/value_boxes.h"

#include "app/main/main_context.h"
#include "app/main/tools/tool_binding.h"
#include "app/widgets/track_bar.h"
#include "app/widgets/value_box.h"
#include "platform/numtext.h"

#include <cmath>

namespace {

// Columns follow TValueBoxRow: box, slider, signed, lowest, highest, fallback text, fallback
// position and the optional minus rule. The fallback position is in the slider's scale and the
// limits are in the box's. The connections keep references to these rows, so the table must have
// static lifetime.
constexpr TValueBoxRow kBoxes[] = {
    {"txtAdvTPOpacityValue", "XTBAdvTPOpacity", false, 0, 255, "255", 255},
    {"TxtShapesWidthValue", "XTBShapesWidth", false, 0, 200, "200", 200},
    {"TxtShapesHeightValue", "XTBShapesHeight", false, 0, 200, "200", 200},
    {"txtAdvTWidthV", "XTBAdvTwidth", false, 0, 25, "25", 25},
    {"txtAdvTOpacValue", "XTBPolFillOpac", false, 0, 255, "255", 255},
    {"txtCornerWidthVAlue", "XTBCornerWidth", false, 0, 200, "200", 200},
    {"TxtCornerHeightValue", "XTBCornerHeight", false, 0, 200, "200", 200},
    {"txtEdgeunitvalue", "XtbStarEdgeUnit", false, 1, 100, "100", 100},
    {"TxtStarOutervalue", "XTBstarouterUnit", false, 1, 1000, "1000", 1000},
    {"txtInnerUnitValue", "XTBStarInnnerUnit", false, 1, 1000, "1000", 1000},
    {"txtLineWidthValue", "XTBlinewidth", false, 0, 25, "25", 25},
    {"txtArrowOneLValue", "XTBArrowOneLenght", false, 0, 200, "200", 200},
    {"txtArrowOneWValue", "XTBArrowOneWidth", false, 0, 200, "200", 200},
    {"txtArrowTwoLValue", "XTBArrowTwoLength", false, 0, 200, "200", 200},
    {"txtArrowTwoWValue", "XTBArrowTwoWidth", false, 0, 200, "200", 200},
    {"txtOutlineColorWidth", "XTBOutlineWidth", false, 0, 25, "25", 25},
    {"txtObjectWidthvalue", "XTBObjectWidth", false, 0, 200, "200", 200},
    {"txtObjectHeightValue", "XTBObjectHeight", false, 0, 200, "200", 200},
    {"TxtOutLineWidthValue", "XTROutlineWidth", false, 0, 25, "25", 25},
    {"txtFillOpacityValue", "XTRFillOpacity", false, 0, 255, "255", 255},
    {"txtHueValue", "XTBHue", true, -1000, 1000, "0", 0, true},
    {"txtSaturationValue", "XTBSaturation", true, -1000, 1000, "0", 0, true},
    {"txtLightnessValue", "XTBLightness", true, -1000, 1000, "0", 0, true},
    {"txtbrightnessValue", "XTBBrightness", true, -1000, 1000, "0", 0, true},
    {"txtContrastValue", "XTBContrast", true, -1000, 1000, "0", 0, true},
    {"txtEffectShadowOpacity", "XTBShadowOpacity", false, 0, 255, "255", 255},
    // Typed in the 0..255 scale of the slider's 0..1000 (below).
    {"txtEffectShadowSOpacity", "XTBShadowOpacity2", false, 0, 255, "255", 1000},
    {"txtEffectShadowBlurRad", "XTBShadowBlurRadious", false, 1, 1000, "1000", 1000},
    {"txtEffectShadowVposition", "XTBShadowVPosition", true, -20, 20, "20", 20},
    {"txtEffectShadowHposition", "XTBShadowHPosition", true, -20, 20, "20", 20},
    {"txtFrameWidthBox", "XiTrackBarFrameWidth", false, 0, 10, "10", 10},
    {"txtFrameSpacingBox", "XiTrackBarFrameSpacing", false, 0, 20, "20", 20},
    {"txtFrameRadiusBox", "XiTrackBarFrameRadius", false, 0, 25, "25", 25},
    {"txtEffectBlurOpacity", "XiTrackBarBlurOpacity", false, 0, 255, "255", 255},
    {"txtEffectBlurRadious", "XiTrackBarBlurRadius", false, 1, 1000, "1000", 1000},
    {"txtEffectEmbossHeight", "XiTrackBarEmbossHeight", false, 1, 100, "100", 100},
    {"txtSepiaWidth", "SepiaTrackbar", false, 0, 100, "100", 100},
};

// Paired by index with kDisplaySliders below: a new box needs its slider at the same place in the
// other array, and the binding loop takes its length from this one.
constexpr const char* kDisplayBoxes[] = {"txtImageOpacityValue", "txtShapesOpacityValue",
                                         "txtshapesFillOpacityValue", "txtShapesOWidthValue"};
constexpr const char* kDisplaySliders[] = {"XTBImageOpacity", "XTBShapesOpacity", "XTBShapesfillOpacity",
                                           "XTBShapesOutlineWidth"};

bool IsShadowOpacity(const TValueBoxRow& row)
{
    return QLatin1String(row.Slider) == QLatin1String("XTBShadowOpacity2");
}

void Commit(IMainContext& context, const TValueBoxRow& row)
{
    auto* box = context.Control<TValueBox>(QString::fromLatin1(row.Box));
    // The search starts at index 1, so a leading sign is allowed: "-5" passes, while "12-5" has a
    // minus at index 2 and becomes "0", which is then read and sent to the slider as 0.
    if (row.MinusInsideIsZero && box->text().indexOf('-', 1) > 0)
        box->setText(QStringLiteral("0"));
    int value = 0;
    // Text that cannot be read as a whole number changes neither the box nor the slider.
    if (!TValueBox::ReadWholeNumber(box->text(), value))
        return;
    // An out-of-range number is replaced by the fallback, not moved to the nearest limit: 0 typed
    // in txtEffectBlurRadious gives 1000 rather than 1, and 1500 in txtHueValue gives 0.
    if (value < row.Min || value > row.Max) {
        box->setText(QString::fromLatin1(row.FallbackText));
        tools::SetPosition(context, row.Slider, row.FallbackPosition);
        return;
    }
    // Scaled only after the range check, which is in the 0..255 scale. Typing 128 gives 501.96, so
    // the slider goes to 502, and ShadowOpacityShown turns 502 back into 128.
    if (IsShadowOpacity(row))
        value = plat::RoundInt(value / 255.0 * 1000.0);
    tools::SetPosition(context, row.Slider, value);
}

} // namespace

// The span views a static table, so callers may keep it.
std::span<const TValueBoxRow> ValueBoxes()
{
    return kBoxes;
}

std::span<const char* const> DisplayBoxes()
{
    return kDisplayBoxes;
}

// The inverse of the scaling in Commit: position 1000 shows 255, and 500 gives 127.5, which shows
// as 128.
int ShadowOpacityShown(int position)
{
    return plat::RoundInt(position / 1000.0 * 255.0);
}

void BindValueBoxes(IMainContext& context)
{
    for (const TValueBoxRow& row : kBoxes) {
        auto* box = context.Control<TValueBox>(QString::fromLatin1(row.Box));
        box->SetFilter(row.Signed ? TValueFilter::Signed : TValueFilter::Decimal);
        // The row is captured by reference, which holds because it lives in kBoxes and not in a
        // local copy. Quietly keeps a failing commit from throwing into Qt's signal delivery.
        QObject::connect(box, &TValueBox::Commit, box,
                         [&context, &row] { tools::Quietly([&] { Commit(context, row); }); });
        auto* slider = context.Control<TTrackBar>(QString::fromLatin1(row.Slider));
        const bool shadow = IsShadowOpacity(row);
        // The box is the context object here, so the connection ends when either the box or the
        // slider is destroyed and neither captured pointer is used afterwards.
        QObject::connect(slider, &TTrackBar::Change, box, [box, slider, shadow] {
            const int position = slider->Position();
            box->setText(QString::number(shadow ? ShadowOpacityShown(position) : position));
        });
    }
    for (std::size_t i = 0; i < std::size(kDisplayBoxes); ++i) {
        auto* box = context.Control<QLineEdit>(QString::fromLatin1(kDisplayBoxes[i]));
        // These boxes have no commit connection, so typing is turned off and the text follows the
        // slider alone.
        box->setReadOnly(true);
        auto* slider = context.Control<TTrackBar>(QString::fromLatin1(kDisplaySliders[i]));
        QObject::connect(slider, &TTrackBar::Change, box,
                         [box, slider] { box->setText(QString::number(slider->Position())); });
    }
}
