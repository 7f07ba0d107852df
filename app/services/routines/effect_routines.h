#pragma once
// One routine per effect parameter and colour the effect panels and colour tools change, applied to
// every selected shape through its effect slot. Most switch their slot on and record it (EffectChanged,
// ChangedEffectSlot) for Apply and Cancel of the live preview; the colour routines switch competing
// fills off.
#include "platform/color.h"

#include <QString>
#include <functional>

class QComboBox;
class TdtpDocument;

namespace svc {

// v 0..1000 -> intensity 0..2.
void SetSelectionShadowColor(TdtpDocument& document, TColor color);
void SetSelectionShadowIntensity(TdtpDocument& document, int v);
void SetSelectionShadowDeltaX(TdtpDocument& document, int v);
void SetSelectionShadowDeltaY(TdtpDocument& document, int v);
// v 0..1000 -> blur 0..15.
void SetSelectionShadowBlur(TdtpDocument& document, int v);
void SetSelectionFrame(TdtpDocument& document, TColor color, float width, float spacing, float radius);
// v 0..1000 -> radius 0..15.
void SetSelectionBlur(TdtpDocument& document, int v, TColor color);
void SetSelectionEmboss(TdtpDocument& document, int v);
void SetSelectionSepia(TdtpDocument& document, int v);
// Brightness b / 1000 x 200; contrast (c / 1000 + 1) squared. Gradient, texture and HSL go off.
void SetSelectionBrightnessContrast(TdtpDocument& document, int b, int c);
// Thousandths. Gradient, texture and brightness go off.
void SetSelectionHSL(TdtpDocument& document, int h, int s, int l);

// The picture fill; tiling and offset leave its slot as it is.
void SetSelectionTextureTiled(TdtpDocument& document, bool value);
void SetSelectionTextureOffset(TdtpDocument& document, float x, float y);
// The picture is read before any shape changes: a file that is no picture raises and changes nothing.
// An empty name switches the picture fill off.
void SetSelectionTextureFile(TdtpDocument& document, const QString& fileName);
// The channel that drives the gradient ("Gradient", any case) or the picture fill (anything else):
// red, green or blue by clRed, clGreen, clBlue, unchanged by other colours; the fill is switched on.
void SetSelectionFillReplace(TdtpDocument& document, TColor color, const QString& fillKind);

void SetSelectionSolidColor(TdtpDocument& document, TColor color);
// The begin and end colours of the gradient preview, without alpha.
using TGradientColorsPreview = std::function<void(TColor begin, TColor end)>;
// Alphas 0..255.
void SetSelectionGradientColors(TdtpDocument& document, TColor color1, TColor color2, int alpha1, int alpha2,
                                const TGradientColorsPreview& preview = {});
void SetSelectionGradientFillMethod(TdtpDocument& document, int method);
// The preview's style name for the direction ("gsLinearH" ...).
using TGradientStylePreview = std::function<void(const QString& style)>;
// Errors are dropped.
void SetSelectionGradientDirection(TdtpDocument& document, int direction,
                                   const TGradientStylePreview& preview = {});
// "Red", "Green", "Blue", "Alpha", "Any"; other names leave the channel. Errors are dropped.
void SetSelectionGradientReplace(TdtpDocument& document, const QString& channel);
// Records nothing.
void SetSelectionGradientPreset(TdtpDocument& document, int preset);
// Polygon shapes: their fill colour and the two colours of slot 8.
void SetSelectionFillColor(TdtpDocument& document, TColor color);

// The preview style of a gradient direction 0..8; empty for others.
QString GradientPreviewStyle(int direction);
// Fills the three boxes with the preset, direction and fill method names (index = value).
void FillGradientLists(QComboBox& presetBox, QComboBox& directionBox, QComboBox& methodBox);

} // namespace svc
