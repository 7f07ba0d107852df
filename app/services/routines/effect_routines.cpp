#include "app/services/routines/effect_routines.h"

#include "app/services/routines/effect_steps.h"
#include "app/services/routines/routine_state.h"
#include "app/services/routines/selection_update.h"
#include "engine/document/dtp_document.h"
#include "engine/effects/dtp_blur_effect.h"
#include "engine/effects/dtp_bright_contr_effect.h"
#include "engine/effects/dtp_emboss_effect.h"
#include "engine/effects/dtp_frame_effect.h"
#include "engine/effects/dtp_gradient_effect.h"
#include "engine/effects/dtp_hsl_adjust_effect.h"
#include "engine/effects/dtp_sepia_effect.h"
#include "engine/effects/dtp_shadow_effect.h"
#include "engine/effects/dtp_texture_effect.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_exposed_metafile.h"
#include "engine/shapes/dtp_group_shape.h"
#include "engine/shapes/dtp_polygon_shape.h"
#include "engine/shapes/dtp_snap_bitmap.h"
#include "engine/text/dtp_curved_text.h"
#include "engine/text/dtp_memo_shape.h"
#include "engine/text/dtp_projective_text.h"
#include "engine/text/dtp_text_shape.h"
#include "engine/text/dtp_wavy_text.h"
#include "platform/exception.h"

#include <QComboBox>
#include <algorithm>
#include <array>
#include <initializer_list>

namespace svc {

namespace {

// Gradient, texture and preset fills paint through the blue channel: a pure blue shape takes them whole.
constexpr TColor kReplaceBlue = clBlue;

// The fill methods as the tools name them (files name them shorter).
constexpr std::array<const char*, 4> kFillMethodNames = {"Color1 to Color2", "Color2 to Color1",
                                                         "Color1-Color2-Color1", "Color2-Color1-Color2"};

// Exact classes: subclasses of these draw differently.
bool InPictureGroup(const TdtpShape& shape)
{
    const QString name = shape.ClassName();
    return name == TdtpBitmapShape::StaticClassName() || name == TdtpSnapBitmap::StaticClassName() ||
           name == TdtpGroupShape::StaticClassName();
}

TdtpTextBaseShape* InTextGroup(TdtpShape& shape)
{
    const QString name = shape.ClassName();
    for (const QString& member : {TdtpTextShape::StaticClassName(), TdtpMemoShape::StaticClassName(),
                                  TdtpCurvedText::StaticClassName(), TdtpProjectiveText::StaticClassName(),
                                  TdtpWavyText::StaticClassName(), TdtpOutLineText::StaticClassName()})
        if (name == member)
            return static_cast<TdtpTextBaseShape*>(&shape);
    return nullptr;
}

void SetTextFontColor(TdtpShape& shape, TColor color)
{
    if (TdtpTextBaseShape* text = InTextGroup(shape))
        text->SetFontColor(color);
}

void SwitchSlots(TdtpShape& shape, std::initializer_list<int> indexes, bool on)
{
    for (int k : indexes)
        SwitchSlot(&shape, k, on);
}

void RecordSlot(int k)
{
    RoutineState().EffectChanged = true;
    RoutineState().ChangedEffectSlot = k;
}

struct TSlotOptions {
    TRoutineOptions Routine;
    // The slot is switched on before the change.
    bool SwitchOn = true;
    bool Record = true;
};

// The pattern on slot k of every selected shape that holds a T there; other shapes are skipped.
template <class T, class F>
void ForSlot(TdtpDocument& document, int k, F set, const TSlotOptions& options = {})
{
    TRoutineOptions routine = options.Routine;
    routine.EffectStep = true;
    const bool ran = RunOnSelection(document, routine, [&](TdtpShape& shape) {
        RoutineState().CurrentEffectShape = &shape;
        if (T* effect = EffectSlot<T>(&shape, k)) {
            if (options.SwitchOn)
                effect->SetEnabled(true);
            set(*effect);
        }
    });
    if (ran && options.Record)
        RecordSlot(k);
}

// The pattern visiting every selected shape, recording slot k afterwards.
template <class F> void ForShapes(TdtpDocument& document, int k, F visit)
{
    if (RunOnSelection(document, {.EffectStep = true}, [&](TdtpShape& shape) {
            RoutineState().CurrentEffectShape = &shape;
            visit(shape);
        }))
        RecordSlot(k);
}

// Runs a routine whose errors the panels never see.
template <class F> void Quietly(F routine)
{
    try {
        routine();
    } catch (const std::exception&) {
    }
}

float Thousandths(int v, float scale)
{
    return float(v) / 1000 * scale;
}

} // namespace

void SetSelectionShadowColor(TdtpDocument& document, TColor color)
{
    ForSlot<TdtpShadowEffect>(document, kSlotShadow, [&](TdtpShadowEffect& e) { e.SetColor(color); });
}

void SetSelectionShadowIntensity(TdtpDocument& document, int v)
{
    ForSlot<TdtpShadowEffect>(document, kSlotShadow,
                              [&](TdtpShadowEffect& e) { e.SetIntensity(Thousandths(v, 2)); });
}

void SetSelectionShadowDeltaX(TdtpDocument& document, int v)
{
    ForSlot<TdtpShadowEffect>(document, kSlotShadow, [&](TdtpShadowEffect& e) { e.SetDeltaX(float(v)); });
}

void SetSelectionShadowDeltaY(TdtpDocument& document, int v)
{
    ForSlot<TdtpShadowEffect>(document, kSlotShadow, [&](TdtpShadowEffect& e) { e.SetDeltaY(float(v)); });
}

void SetSelectionShadowBlur(TdtpDocument& document, int v)
{
    ForSlot<TdtpShadowEffect>(document, kSlotShadow,
                              [&](TdtpShadowEffect& e) { e.SetBlur(Thousandths(v, 15)); });
}

void SetSelectionFrame(TdtpDocument& document, TColor color, float width, float spacing, float radius)
{
    ForSlot<TdtpFrameEffect>(document, kSlotFrame, [&](TdtpFrameEffect& e) {
        e.SetFrameColor(color);
        e.SetFrameWidth(width);
        e.SetFrameSpacing(spacing);
        e.SetFrameRadius(radius);
    });
}

void SetSelectionBlur(TdtpDocument& document, int v, TColor color)
{
    ForSlot<TdtpBlurEffect>(document, kSlotBlur, [&](TdtpBlurEffect& e) {
        e.SetOBlur(Thousandths(v, 15));
        e.SetOColor(color);
    });
}

void SetSelectionEmboss(TdtpDocument& document, int v)
{
    ForSlot<TdtpEmbossEffect>(document, kSlotEmboss, [&](TdtpEmbossEffect& e) { e.SetEmboss(v); });
}

void SetSelectionSepia(TdtpDocument& document, int v)
{
    ForSlot<TdtpSepiaEffect>(document, kSlotSepia, [&](TdtpSepiaEffect& e) { e.SetDepth(v); });
}

void SetSelectionBrightnessContrast(TdtpDocument& document, int b, int c)
{
    const float contrast = float(c) / 1000 + 1;
    ForShapes(document, kSlotBrightContr, [&](TdtpShape& shape) {
        SwitchSlots(shape, {kSlotGradient, kSlotTexture, kSlotHSL, kSlotMonoGradient, kSlotFillGradient},
                    false);
        if (auto* e = EffectSlot<TdtpBrightContrEffect>(&shape, kSlotBrightContr)) {
            e->SetEnabled(true);
            e->SetBrightness(Thousandths(b, 200));
            e->SetContrast(contrast * contrast);
        }
    });
}

void SetSelectionHSL(TdtpDocument& document, int h, int s, int l)
{
    ForShapes(document, kSlotHSL, [&](TdtpShape& shape) {
        SwitchSlots(shape, {kSlotGradient, kSlotTexture, kSlotBrightContr}, false);
        if (auto* e = EffectSlot<TdtpHSLAdjustEffect>(&shape, kSlotHSL)) {
            e->SetEnabled(true);
            e->SetHue(Thousandths(h, 1));
            e->SetSaturation(Thousandths(s, 1));
            e->SetLightness(Thousandths(l, 1));
        }
    });
}

void SetSelectionTextureTiled(TdtpDocument& document, bool value)
{
    ForSlot<TdtpTextureEffect>(document, kSlotTexture, [&](TdtpTextureEffect& e) { e.SetTiled(value); },
                               {{TRoutineGuard::Standard, false}, false});
}

void SetSelectionTextureOffset(TdtpDocument& document, float x, float y)
{
    ForSlot<TdtpTextureEffect>(document, kSlotTexture,
                               [&](TdtpTextureEffect& e) {
                                   e.SetOffsetX(x);
                                   e.SetOffsetY(y);
                               },
                               {{}, false});
}

void SetSelectionTextureFile(TdtpDocument& document, const QString& fileName)
{
    if (!RoutineMayRun(document, TRoutineGuard::Standard))
        return;
    if (!fileName.isEmpty()) {
        // Read once aside: a file that is no picture must not leave the shapes half switched.
        TdtpBitmapResource trial;
        trial.LoadFromFile(fileName);
        TResourceAccess access(trial);
        if (!trial.Bitmap())
            throw Exception(QStringLiteral("Not a picture: %1").arg(fileName));
    }
    ForShapes(document, kSlotTexture, [&](TdtpShape& shape) {
        auto* texture = EffectSlot<TdtpTextureEffect>(&shape, kSlotTexture);
        // The settings alone would give back a texture with the new picture.
        if (texture && !fileName.isEmpty())
            KeepEffectPicture(static_cast<TdtpEffectShape&>(shape), kSlotTexture);
        SetTextFontColor(shape, kReplaceBlue);
        SwitchSlots(shape, {kSlotGradient, kSlotBrightContr, kSlotHSL, kSlotMonoGradient, kSlotFillGradient},
                    false);
        if (!texture)
            return;
        texture->SetEnabled(true);
        if (fileName.isEmpty())
            texture->SetEnabled(false);
        else
            texture->Texture().LoadFromFile(fileName);
    });
}

void SetSelectionFillReplace(TdtpDocument& document, TColor color, const QString& fillKind)
{
    const int k = fillKind.toUpper() == QLatin1String("GRADIENT") ? kSlotGradient : kSlotTexture;
    int replace = -1;
    if (color == clRed)
        replace = rpRed;
    else if (color == clGreen)
        replace = rpGreen;
    else if (color == clBlue)
        replace = rpBlue;
    RunOnSelection(document, {.PauseToolSync = false, .EffectStep = true}, [&](TdtpShape& shape) {
        RoutineState().CurrentEffectShape = &shape;
        auto* effect = dynamic_cast<TdtpReplacementEffect*>(ConventionalSlot(&shape, k));
        if (!effect)
            return;
        if (replace >= 0)
            effect->SetReplace(std::uint8_t(replace));
        effect->SetEnabled(true);
    });
}

void SetSelectionSolidColor(TdtpDocument& document, TColor color)
{
    const TColor32 color32 = plat::Color32(color);
    ForShapes(document, kSlotGradient, [&](TdtpShape& shape) {
        const bool picture = InPictureGroup(shape);
        if (picture)
            shape.SetTag(0);
        SetTextFontColor(shape, color);
        if (auto* metafile = dynamic_cast<TdtpExposedMetafile*>(&shape)) {
            metafile->Brush().SetColor(color);
            metafile->SetOverrideBrush(true);
        }
        if (picture) {
            SwitchSlots(shape,
                        {kSlotMonoGradient, kSlotTexture, kSlotBrightContr, kSlotHSL, kSlotFillGradient},
                        false);
            SwitchSlot(&shape, kSlotGradient, true);
        }
        if (auto* e = EffectSlot<TdtpGradientEffect>(&shape, kSlotGradient)) {
            e->SetPaletteMethod(pmTwoColors);
            e->SetColor1(color32);
            e->SetColor2(color32);
        }
    });
}

void SetSelectionGradientColors(TdtpDocument& document, TColor color1, TColor color2, int alpha1, int alpha2,
                                const TGradientColorsPreview& preview)
{
    const TColor32 c1 = plat::Color32(color1, unsigned(std::clamp(alpha1, 0, 255)));
    const TColor32 c2 = plat::Color32(color2, unsigned(std::clamp(alpha2, 0, 255)));
    ForShapes(document, kSlotGradient, [&](TdtpShape& shape) {
        if (InPictureGroup(shape))
            shape.SetTag(0);
        SetTextFontColor(shape, kReplaceBlue);
        if (auto* polygon = dynamic_cast<TdtpPolygonShape*>(&shape))
            polygon->SetFillColor(kReplaceBlue);
        SwitchSlots(shape, {kSlotTexture, kSlotBrightContr, kSlotHSL, kSlotMonoGradient, kSlotFillGradient},
                    false);
        if (auto* e = EffectSlot<TdtpGradientEffect>(&shape, kSlotGradient)) {
            e->SetEnabled(true);
            e->SetPaletteMethod(pmTwoColors);
            e->SetColor1(c1);
            e->SetColor2(c2);
        }
        if (preview)
            preview(color1, color2);
    });
}

void SetSelectionGradientFillMethod(TdtpDocument& document, int method)
{
    ForShapes(document, kSlotGradient, [&](TdtpShape& shape) {
        SetTextFontColor(shape, kReplaceBlue);
        if (auto* e = EffectSlot<TdtpGradientEffect>(&shape, kSlotGradient)) {
            e->SetEnabled(true);
            e->SetFillMethod(method);
        }
    });
}

void SetSelectionGradientDirection(TdtpDocument& document, int direction,
                                   const TGradientStylePreview& preview)
{
    const QString style = GradientPreviewStyle(direction);
    Quietly([&] {
        ForShapes(document, kSlotGradient, [&](TdtpShape& shape) {
            if (auto* e = EffectSlot<TdtpGradientEffect>(&shape, kSlotGradient)) {
                e->SetEnabled(true);
                e->SetDirection(direction);
            }
            if (preview && !style.isEmpty())
                preview(style);
        });
    });
}

void SetSelectionGradientReplace(TdtpDocument& document, const QString& channel)
{
    static const std::array<const char*, 5> channels = {"Red", "Green", "Blue", "Alpha", "Any"};
    const auto found = std::find_if(channels.begin(), channels.end(),
                                    [&](const char* name) { return channel == QLatin1String(name); });
    Quietly([&] {
        ForSlot<TdtpGradientEffect>(document, kSlotGradient, [&](TdtpGradientEffect& e) {
            if (found != channels.end())
                e.SetReplace(std::uint8_t(found - channels.begin()));
        });
    });
}

void SetSelectionGradientPreset(TdtpDocument& document, int preset)
{
    RunOnSelection(document, {.PauseToolSync = false, .EffectStep = true}, [&](TdtpShape& shape) {
        RoutineState().CurrentEffectShape = &shape;
        SetTextFontColor(shape, kReplaceBlue);
        if (auto* e = EffectSlot<TdtpGradientEffect>(&shape, kSlotGradient)) {
            e->SetEnabled(true);
            e->SetPaletteMethod(pmPreset);
            e->SetReplace(rpBlue);
            e->SetPreset(preset);
        }
    });
}

void SetSelectionFillColor(TdtpDocument& document, TColor color)
{
    const TColor32 color32 = plat::Color32(color);
    ForShapes(document, kSlotFillGradient, [&](TdtpShape& shape) {
        auto* polygon = dynamic_cast<TdtpPolygonShape*>(&shape);
        if (!polygon)
            return;
        polygon->SetFillColor(color);
        if (auto* e = EffectSlot<TdtpGradientEffect>(&shape, kSlotFillGradient)) {
            e->SetPaletteMethod(pmTwoColors);
            e->SetColor1(color32);
            e->SetColor2(color32);
        }
    });
}

QString GradientPreviewStyle(int direction)
{
    static const std::array<const char*, 9> styles = {"gsLinearH",    "gsLinearV",    "gsArrowU",
                                                      "gsArrowD",     "gsDiagonalLF", "gsDiagonalRF",
                                                      "gsDiagonalLB", "gsDiagonalRB", "gsRadialC"};
    if (direction < 0 || direction >= int(styles.size()))
        return {};
    return QString::fromLatin1(styles[std::size_t(direction)]);
}

void FillGradientLists(QComboBox& presetBox, QComboBox& directionBox, QComboBox& methodBox)
{
    const auto fill = [](QComboBox& box, const auto& names) {
        box.clear();
        for (const char* name : names)
            box.addItem(QString::fromLatin1(name));
    };
    fill(presetBox, kGradientPresetNames);
    fill(directionBox, kGradientDirectionNames);
    fill(methodBox, kFillMethodNames);
}

} // namespace svc
