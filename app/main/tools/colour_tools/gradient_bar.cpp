/*
 * Connects the controls of a gradient editor to the selected shapes and keeps a preview and four
 * colour swatches in step. Colour and alpha changes meet in one function that rereads all four
 * values, whereas direction, fill method and channel each go to a routine of their own. Apply and
 * Cancel finish the edit on the gradient slot.
 */
#include "app/main/tools/colour_tools/gradient_bar.h"

#include "app/main/main_context.h"
#include "app/main/tools/tool_binding.h"
#include "app/main/tools/tool_conventions.h"
#include "app/services/routines/effect_routines.h"
#include "app/services/routines/routine_state.h"
#include "app/widgets/gradient_preview.h"
#include "platform/color.h"

#include <QFrame>

namespace {

using namespace tools;

TGradientPreview* Preview(IMainContext& context)
{
    return context.Control<TGradientPreview>(QStringLiteral("GradientTextpatten"));
}

void PaintSwatch(IMainContext& context, const char* name, TColor color)
{
    auto* swatch = context.Control<QFrame>(QString::fromLatin1(name));
    QPalette palette = swatch->palette();
    // Resolves the colour to plain RGB before it is split. Red sits in the lowest byte, so
    // 0x00FF8000 gives red 0, green 128 and blue 255.
    const TColor rgb = plat::ColorToRGB(color);
    palette.setColor(QPalette::Window, QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
    swatch->setPalette(palette);
}

// Shared by both colour boxes and both alpha sliders: whichever one changed, all four values are
// read again and sent together, so a single change keeps the other three.
void ApplyGradientColors(IMainContext& context)
{
    const TColor color1 = ColorOf(context, "CcbGradientColor1");
    const TColor color2 = ColorOf(context, "CcbGradientColor2");
    TGradientPreview* preview = Preview(context);
    // The preview gets its colours through the callback, as the routine passes them, and not
    // straight from the colour boxes.
    svc::SetSelectionGradientColors(
        context.Document(), color1, color2, Position(context, "XTBgradientAlpha1"),
        Position(context, "XTBgradientAlpha2"), [preview](TColor begin, TColor end) {
            preview->SetBeginColor(begin);
            preview->SetEndColor(end);
        });
    // While the tools are being loaded from a shape the swatches are left alone; the routine above
    // has been called by then all the same.
    if (svc::RoutineState().ShapeToolsLoading)
        return;
    PaintSwatch(context, "PanelGradientC1", color1);
    PaintSwatch(context, "PanelGradientC3", color1);
    PaintSwatch(context, "PanelGradientC2", color2);
    PaintSwatch(context, "PanelGradientC4", color2);
}

struct TReplaceRadio {
    const char* Radio;
    const char* Channel;
};

// Pairs each radio button with the channel name handed to the routine as text, so the second
// column has to keep the spelling the routine expects.
constexpr TReplaceRadio kReplace[] = {
    {"RepRed", "Red"}, {"RepGreen", "Green"}, {"RepBlue", "Blue"}, {"RepAlpha", "Alpha"}, {"RepAny", "Any"},
};

} // namespace

void BindGradientBar(IMainContext& context)
{
    for (const char* name : {"CcbGradientColor1", "CcbGradientColor2"})
        OnColor(context, name, [&context](TColor) { ApplyGradientColors(context); });
    for (const char* name : {"XTBgradientAlpha1", "XTBgradientAlpha2"})
        OnSlider(context, name, [&context](int) { ApplyGradientColors(context); });
    // The combo's index is passed on as it is, so the order of its items is part of the contract;
    // the routine answers with the style name that the preview takes.
    OnCombo(context, "CbgradientDirection", [&context](int index) {
        TGradientPreview* preview = Preview(context);
        svc::SetSelectionGradientDirection(context.Document(), index,
                                           [preview](const QString& style) { preview->SetStyle(style); });
    });
    OnCombo(context, "cbGradientFillmethod",
            [&context](int index) { svc::SetSelectionGradientFillMethod(context.Document(), index); });
    for (const TReplaceRadio& row : kReplace) {
        // Captured by value below, because this local ends with each pass of the loop while the
        // click handler lives on.
        const QString channel = QString::fromLatin1(row.Channel);
        OnRadio(context, row.Radio,
                [&context, channel] { svc::SetSelectionGradientReplace(context.Document(), channel); });
    }
    OnClick(context, "AdvGbGradientApply", [&context] { ApplyBar(context, svc::kSlotGradient); });
    OnClick(context, "AdvGbGradientCancel",
            [&context] { CancelBar(context, svc::kSlotGradient, TRestore::Gradient); });
}
