#pragma once
// One routine per shape property the tools change: each applies the value to every selected shape of
// the current page that has the property, as one undo step and one burst of notices.
#include "platform/color.h"

#include <QString>

class TdtpDocument;

namespace svc {

void SetSelectionLeftTop(TdtpDocument& document, float left, float top);
// With PreserveAspect on (and a usable ratio) the other side follows.
void SetSelectionWidth(TdtpDocument& document, int width);
void SetSelectionHeight(TdtpDocument& document, int height);
// p is the rotation dial's position 0..360, whose 0 points the other way from the shape's angle.
void SetSelectionRotation(TdtpDocument& document, int p);
// Run also while the tool panels load.
void FlipSelectionVertical(TdtpDocument& document);
void FlipSelectionHorizontal(TdtpDocument& document);
void ToggleSelectionPreserveAspect(TdtpDocument& document);
// Runs the bracket also without a selection.
void SetSelectionMasterAlpha(TdtpDocument& document, int alpha);

// Polygon shapes.
void SetSelectionFillAlpha(TdtpDocument& document, int alpha);
void SetSelectionUseFill(TdtpDocument& document, bool value);
void SetSelectionUseOutline(TdtpDocument& document, bool value);
void SetSelectionOutlineColor(TdtpDocument& document, TColor color);
void SetSelectionOutlineWidth(TdtpDocument& document, int width);
void SetSelectionCornerWidth(TdtpDocument& document, int value);
void SetSelectionCornerHeight(TdtpDocument& document, int value);
// A star of n points has 2n corners; x and y are thousandths.
void SetSelectionStarShape(TdtpDocument& document, int points, float x, float y);

// Lines and their arrows (0 the start, 1 the end).
void SetSelectionLineWidth(TdtpDocument& document, int width);
void SetSelectionStartArrowWidth(TdtpDocument& document, int value);
void SetSelectionEndArrowWidth(TdtpDocument& document, int value);
// Without the bracket: each shape's change is an undo step of its own.
void SetSelectionStartArrowLength(TdtpDocument& document, int value);
void SetSelectionEndArrowLength(TdtpDocument& document, int value);
void SetSelectionStartArrowStyle(TdtpDocument& document, int style);
void SetSelectionEndArrowStyle(TdtpDocument& document, int style);

// Text shapes.
void SetSelectionText(TdtpDocument& document, const QString& text);
void SetSelectionFontName(TdtpDocument& document, const QString& name);
void SetSelectionFontHeight(TdtpDocument& document, double height);
void SetSelectionAutoSize(TdtpDocument& document, bool value);
// Style 0 bold, 1 italic, 2 underline, 3 strike-out switched on or off; other styles change nothing.
void SetSelectionFontStyle(TdtpDocument& document, int style, bool on);
// 0 left, 1 right, 2 centre; runs also while the tool panels load.
void SetSelectionTextAlignment(TdtpDocument& document, int alignment);
void SetSelectionWordWrap(TdtpDocument& document, bool value);
void SetSelectionTextUseOutline(TdtpDocument& document, bool value);
void SetSelectionTextOutlineColor(TdtpDocument& document, TColor color);
// Tenths of a millimetre.
void SetSelectionTextOutlineWidth(TdtpDocument& document, int width);
// Hundredths.
void SetSelectionCharSpacing(TdtpDocument& document, int value);
// "VertWavelength", "VertAmplitude", "VertShift" change the vertical wave, "HorWavelength",
// "HorAmplitude", "HorShift" the horizontal one; other names change nothing.
void SetSelectionWaveParam(TdtpDocument& document, const QString& name, int value);

} // namespace svc
