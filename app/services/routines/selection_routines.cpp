/*
 * Applies a tool's value to the selected shapes. Each routine hands RunOnSelection a setter and,
 * as template argument, the shape class that has the property; line routines go through ForLines,
 * which fixes that class. Conversions from the tools' units to the shapes' units, and the few
 * range checks made here, happen in these functions. Where the usual guards or undo bracket do not
 * fit, a routine passes its own TRoutineOptions.
 */
#include "app/services/routines/selection_routines.h"

#include "app/services/routines/selection_update.h"
#include "engine/document/dtp_document.h"
#include "engine/shapes/dtp_line_shape.h"
#include "engine/shapes/dtp_round_rect_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/text/dtp_memo_shape.h"
#include "engine/text/dtp_polygon_text.h"
#include "engine/text/dtp_wavy_text.h"

#include <cmath>

namespace svc {

namespace {

// A ratio that can be divided by and multiplied with.
bool UsableRatio(float ratio)
{
    // Refuses zero, negative numbers, infinity and NaN. A ratio of 0 would otherwise make the
    // height in SetSelectionWidth infinite or NaN.
    return std::isfinite(ratio) && ratio > 0;
}

template <class Setter> void ForLines(TdtpDocument& document, Setter set, const TRoutineOptions& options = {})
{
    RunOnSelection<TdtpLineShape>(document, set, options);
}

// An arrow of 0 means the start of the line, any other value the end. The style is checked before
// the cast, so a number such as -1 changes nothing and no selection run starts.
void SetArrowStyle(TdtpDocument& document, int arrow, int style)
{
    if (style < 0 || style > int(TdtpArrowStyle::Oval))
        return;
    ForLines(document, [&](TdtpLineShape& line) {
        (arrow == 0 ? line.Arrow0() : line.Arrow1()).SetStyle(TdtpArrowStyle(style));
    });
}

} // namespace

// Each shape gets the same coordinates, so several selected shapes are lined up on one corner and
// do not keep their distances.
void SetSelectionLeftTop(TdtpDocument& document, float left, float top)
{
    RunOnSelection<TdtpShape>(document, [&](TdtpShape& shape) {
        shape.SetDocLeft(left);
        shape.SetDocTop(top);
    });
}

void SetSelectionWidth(TdtpDocument& document, int width)
{
    RunOnSelection<TdtpShape>(document, [&](TdtpShape& shape) {
        // The width is set first and then read back, so the height follows the width the shape
        // reports and not the argument. The ratio is width over height: a width of 300 with ratio
        // 2 gives a height of 150.
        shape.SetDocWidth(float(width));
        if (shape.PreserveAspect() && UsableRatio(shape.AspectRatio()))
            shape.SetDocHeight(shape.DocWidth() / shape.AspectRatio());
    });
}

void SetSelectionHeight(TdtpDocument& document, int height)
{
    RunOnSelection<TdtpShape>(document, [&](TdtpShape& shape) {
        // Mirrors SetSelectionWidth, multiplying where that one divides: a height of 150 with
        // ratio 2 gives a width of 300.
        shape.SetDocHeight(float(height));
        if (shape.PreserveAspect() && UsableRatio(shape.AspectRatio()))
            shape.SetDocWidth(shape.DocHeight() * shape.AspectRatio());
    });
}

// Turns the dial's position into an angle that falls as p rises: 0 gives 180, 90 gives 90, 179
// gives 1, 180 gives 360 and 270 gives 270. For p from 0 to 360 the result stays within 1 to 360,
// so upright comes out as 360 and not 0.
void SetSelectionRotation(TdtpDocument& document, int p)
{
    // The dial's 0 points the other way from the shape's angle.
    const float angle = float(p < 180 ? 180 - p : 540 - p);
    RunOnSelection<TdtpShape>(document, [&](TdtpShape& shape) { shape.SetDocAngleCentered(angle); });
}

// Each shape's own flag is reversed, so a selection of flipped and unflipped shapes stays mixed,
// with the two groups exchanged.
void FlipSelectionVertical(TdtpDocument& document)
{
    RunOnSelection<TdtpShape>(document, [](TdtpShape& shape) { shape.SetFlipped(!shape.Flipped()); },
                              {TRoutineGuard::SelectionOnly, false});
}

void FlipSelectionHorizontal(TdtpDocument& document)
{
    RunOnSelection<TdtpShape>(document, [](TdtpShape& shape) { shape.SetMirrored(!shape.Mirrored()); },
                              {TRoutineGuard::SelectionOnly, false});
}

void ToggleSelectionPreserveAspect(TdtpDocument& document)
{
    // Just the flag changes, shape by shape. The size is left alone until SetSelectionWidth or
    // SetSelectionHeight reads the flag.
    RunOnSelection<TdtpShape>(document,
                              [](TdtpShape& shape) { shape.SetPreserveAspect(!shape.PreserveAspect()); });
}

// The alpha goes to the shape as given, with no range check here.
void SetSelectionMasterAlpha(TdtpDocument& document, int alpha)
{
    RunOnSelection<TdtpShape>(document, [&](TdtpShape& shape) { shape.SetMasterAlpha(alpha); },
                              {TRoutineGuard::LoadingOnly});
}

void SetSelectionFillAlpha(TdtpDocument& document, int alpha)
{
    RunOnSelection<TdtpPolygonShape>(document, [&](TdtpPolygonShape& shape) { shape.SetFillAlpha(alpha); });
}

void SetSelectionUseFill(TdtpDocument& document, bool value)
{
    RunOnSelection<TdtpPolygonShape>(document, [&](TdtpPolygonShape& shape) { shape.SetUseFill(value); });
}

void SetSelectionUseOutline(TdtpDocument& document, bool value)
{
    RunOnSelection<TdtpPolygonShape>(document, [&](TdtpPolygonShape& shape) { shape.SetUseOutline(value); });
}

void SetSelectionOutlineColor(TdtpDocument& document, TColor color)
{
    RunOnSelection<TdtpPolygonShape>(document,
                                     [&](TdtpPolygonShape& shape) { shape.SetOutlineColor(color); });
}

void SetSelectionOutlineWidth(TdtpDocument& document, int width)
{
    RunOnSelection<TdtpPolygonShape>(document,
                                     [&](TdtpPolygonShape& shape) { shape.SetOutlineWidth(float(width)); });
}

void SetSelectionCornerWidth(TdtpDocument& document, int value)
{
    RunOnSelection<TdtpRoundRectShape>(
        document, [&](TdtpRoundRectShape& shape) { shape.SetCornerWidth(float(value)); });
}

void SetSelectionCornerHeight(TdtpDocument& document, int value)
{
    RunOnSelection<TdtpRoundRectShape>(
        document, [&](TdtpRoundRectShape& shape) { shape.SetCornerHeight(float(value)); });
}

void SetSelectionStarShape(TdtpDocument& document, int points, float x, float y)
{
    RunOnSelection<TdtpStarShape>(document, [&](TdtpStarShape& star) {
        // Outer and inner corners alternate, so 5 points need 10 corners. The count is not checked
        // here.
        star.SetCornerCount(points * 2);
        // The argument is a float, so the division keeps the fraction: 500 becomes 0.5.
        star.SetCornerX(x / 1000);
        star.SetCornerY(y / 1000);
    });
}

void SetSelectionLineWidth(TdtpDocument& document, int width)
{
    ForLines(document, [&](TdtpLineShape& line) { line.SetLineWidth(float(width)); });
}

void SetSelectionStartArrowWidth(TdtpDocument& document, int value)
{
    ForLines(document, [&](TdtpLineShape& line) { line.Arrow0().SetWidth(float(value)); });
}

void SetSelectionEndArrowWidth(TdtpDocument& document, int value)
{
    ForLines(document, [&](TdtpLineShape& line) { line.Arrow1().SetWidth(float(value)); });
}

void SetSelectionStartArrowLength(TdtpDocument& document, int value)
{
    // Its own options set this routine apart from SetSelectionEndArrowLength, which keeps the
    // defaults: a change to three selected lines takes three undos here and one there.
    ForLines(document, [&](TdtpLineShape& line) { line.Arrow0().SetLength(float(value)); },
             {TRoutineGuard::Standard, true, false});
}

void SetSelectionEndArrowLength(TdtpDocument& document, int value)
{
    ForLines(document, [&](TdtpLineShape& line) { line.Arrow1().SetLength(float(value)); });
}

void SetSelectionStartArrowStyle(TdtpDocument& document, int style)
{
    SetArrowStyle(document, 0, style);
}

void SetSelectionEndArrowStyle(TdtpDocument& document, int style)
{
    SetArrowStyle(document, 1, style);
}

void SetSelectionText(TdtpDocument& document, const QString& text)
{
    RunOnSelection<TdtpTextBaseShape>(document, [&](TdtpTextBaseShape& shape) { shape.SetText(text); });
}

void SetSelectionFontName(TdtpDocument& document, const QString& name)
{
    RunOnSelection<TdtpTextBaseShape>(document, [&](TdtpTextBaseShape& shape) { shape.SetFontName(name); });
}

void SetSelectionFontHeight(TdtpDocument& document, double height)
{
    RunOnSelection<TdtpTextBaseShape>(document,
                                      [&](TdtpTextBaseShape& shape) { shape.SetFontHeight(height); });
}

void SetSelectionFontStyle(TdtpDocument& document, int style, bool on)
{
    // Guards the array read below; without it a style of 4 would read past the end.
    if (style < 0 || style > 3)
        return;
    // The order is the meaning of the style number, so an entry moved here changes what the
    // callers' numbers do.
    const int flags[] = {fsBold, fsItalic, fsUnderline, fsStrikeOut};
    const int flag = flags[style];
    RunOnSelection<TdtpTextBaseShape>(document, [&](TdtpTextBaseShape& shape) {
        // Just the one bit changes and the shape's other styles stay: switching italic off on bold
        // italic text leaves bold. Shapes with different styles therefore keep their differences.
        shape.SetFontStyle(on ? shape.FontStyle() | flag : shape.FontStyle() & ~flag);
    });
}

void SetSelectionAutoSize(TdtpDocument& document, bool value)
{
    RunOnSelection<TdtpTextBaseShape>(document, [&](TdtpTextBaseShape& shape) { shape.SetAutoSize(value); });
}

// The number is handed on unchecked, so the caller must keep to the values the header lists.
void SetSelectionTextAlignment(TdtpDocument& document, int alignment)
{
    RunOnSelection<TdtpTextBaseShape>(document,
                                      [&](TdtpTextBaseShape& shape) { shape.SetAlignment(alignment); },
                                      {TRoutineGuard::SelectionOnly, false});
}

void SetSelectionWordWrap(TdtpDocument& document, bool value)
{
    RunOnSelection<TdtpMemoShape>(document, [&](TdtpMemoShape& shape) { shape.SetWordWrap(value); });
}

void SetSelectionTextUseOutline(TdtpDocument& document, bool value)
{
    RunOnSelection<TdtpPolygonText>(document, [&](TdtpPolygonText& shape) { shape.SetUseOutline(value); });
}

void SetSelectionTextOutlineColor(TdtpDocument& document, TColor color)
{
    RunOnSelection<TdtpPolygonText>(document, [&](TdtpPolygonText& shape) { shape.SetOutlineColor(color); });
}

void SetSelectionTextOutlineWidth(TdtpDocument& document, int width)
{
    RunOnSelection<TdtpPolygonText>(document, [&](TdtpPolygonText& shape) { shape.SetOutlineWidth(width); });
}

void SetSelectionCharSpacing(TdtpDocument& document, int value)
{
    // Dividing by 100.0 keeps the fraction: 150 gives 1.5, where an integer division would give 1.
    RunOnSelection<TdtpPolygonText>(
        document, [&](TdtpPolygonText& shape) { shape.SetCharacterSpacing(value / 100.0); });
}

void SetSelectionWaveParam(TdtpDocument& document, const QString& name, int value)
{
    RunOnSelection<TdtpWavyText>(document, [&](TdtpWavyText& text) {
        // The prefix picks the wave and the rest of the name the parameter: "VertShift" selects
        // WaveY and leaves "Shift". The comparisons are case-sensitive.
        const bool vertical = name.startsWith(QLatin1String("Vert"));
        if (!vertical && !name.startsWith(QLatin1String("Hor")))
            return;
        // Must stay a reference, or the setters below would change a copy and not the shape's
        // wave.
        TWaveTransform& wave = vertical ? text.WaveY() : text.WaveX();
        // Cuts off the prefix found above, 4 letters for "Vert" and 3 for "Hor"; a new prefix
        // needs its own length here. An unknown rest matches no branch below and leaves the wave
        // as it was.
        const QString parameter = name.mid(vertical ? 4 : 3);
        if (parameter == QLatin1String("Wavelength"))
            wave.SetWaveLength(value);
        else if (parameter == QLatin1String("Amplitude"))
            wave.SetAmplitude(value);
        else if (parameter == QLatin1String("Shift"))
            wave.SetWaveShift(value);
    });
}

} // namespace svc
