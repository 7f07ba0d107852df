/*
 * Loads the window's tool controls from the focused shape, or puts the effect and alignment
 * controls into a neutral state when nothing is selected. RefreshShapeTools leads: it settles
 * which shape has the focus, picks the text or the shape filler by ShapeKindCode, then overlays
 * the effect slots and the position boxes. Both fillers begin with ResetEffectControls, so the
 * effect values have to be written after them. Controls are reached by name through TWriter, which
 * also does the rounding. Change handlers stay silent throughout because ShapeToolsLoading is set
 * in the shared routine state.
 */
#include "app/main/sync/tool_sync.h"

#include "app/main/main_context.h"
#include "app/main/sync/panel_states.h"
#include "app/main/sync/shape_classes.h"
#include "app/main/sync/tool_scopes.h"
#include "app/services/routines/routine_state.h"
#include "app/services/small_services.h"
#include "app/widgets/color_picker_button.h"
#include "app/widgets/gradient_preview.h"
#include "app/widgets/rotation_dial.h"
#include "app/widgets/track_bar.h"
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
#include "engine/shapes/dtp_line_shape.h"
#include "engine/shapes/dtp_polygon_shape.h"
#include "engine/shapes/dtp_round_rect_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/text/dtp_curved_text.h"
#include "engine/text/dtp_memo_shape.h"
#include "engine/text/dtp_polygon_text.h"
#include "engine/text/dtp_wavy_text.h"
#include "platform/numtext.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <cmath>

namespace {

// The pale blue of the empty gradient swatches (red 0xD2, green 0xE3, blue 0xF3).
constexpr TColor kSwatchBlue = 0xF3E3D2;
// The button face the empty gradient preview ends in.
constexpr TColor kButtonFace = 0xF0F0F0;

// A 32-bit effect colour (alpha on top, then red, green, blue) as a Windows colour.
TColor WindowsColor(TColor32 c)
{
    // Red and blue swap places, green stays and the alpha is dropped: 0xFF112233 becomes 0x332211.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
int AlphaOf(TColor32 c)
{
    return int(c >> 24);
}

// Writes into the window's controls by name.
class TWriter {
public:
    explicit TWriter(IMainContext& context) : C(context) {}

    // Takes a double so that callers can scale first and the rounding happens once, here.
    void Slider(const char* name, double value) const
    {
        C.Control<TTrackBar>(QString::fromLatin1(name))->SetPosition(plat::RoundInt(value));
    }
    void Color(const char* name, TColor color) const
    {
        C.Control<TColorPickerButton>(QString::fromLatin1(name))->SetSelectionColor(color);
    }
    void Check(const char* name, bool on) const
    {
        C.Control<QCheckBox>(QString::fromLatin1(name))->setChecked(on);
    }
    void Radio(const char* name, bool on) const
    {
        C.Control<QRadioButton>(QString::fromLatin1(name))->setChecked(on);
    }
    // A toggle: a named action or a tool button.
    void Down(const char* name, bool on) const
    {
        // The name tables mix actions and tool buttons, so an action of that name is tried first
        // and a tool button is taken otherwise.
        const QString n = QString::fromLatin1(name);
        if (auto* action = dynamic_cast<QAction*>(C.Controls().Find(n)))
            action->setChecked(on);
        else
            C.Control<QToolButton>(n)->setChecked(on);
    }
    // Reads the state back from the control, with the same lookup as Down. The fillers use it to
    // copy one flip button's state to its twins.
    bool IsDown(const char* name) const
    {
        const QString n = QString::fromLatin1(name);
        if (auto* action = dynamic_cast<QAction*>(C.Controls().Find(n)))
            return action->isChecked();
        return C.Control<QToolButton>(n)->isChecked();
    }
    void Spin(const char* name, double value) const
    {
        C.Control<QSpinBox>(QString::fromLatin1(name))->setValue(plat::RoundInt(value));
    }
    // The three dials show the same angle, on the scale of DialPosition.
    void Dials(double angle) const
    {
        for (const char* name : {"RadioDialAdvToolPanel", "dialNewRotateObject", "dialTextNormalNewRotate"})
            C.Control<TRotationDial>(QString::fromLatin1(name))->SetPosition(DialPosition(angle));
    }
    void ItemIndex(const char* name, int index) const
    {
        auto* combo = C.Control<QComboBox>(QString::fromLatin1(name));
        // An index outside the list selects nothing instead of reaching the combo: with 3 items, 2
        // is kept while 3 and -5 both become -1.
        combo->setCurrentIndex(index >= -1 && index < combo->count() ? index : -1);
    }
    void Text(const char* name, const QString& text) const
    {
        C.Control<QLineEdit>(QString::fromLatin1(name))->setText(text);
    }
    void Swatch(const char* name, TColor color) const
    {
        auto* swatch = C.Control<QWidget>(QString::fromLatin1(name));
        QPalette palette = swatch->palette();
        // A TColor holds red in its lowest byte, so the three channels are taken from the bottom
        // up.
        const TColor rgb = plat::ColorToRGB(color);
        palette.setColor(QPalette::Window,
                         QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF)));
        swatch->setPalette(palette);
        // The property keeps the colour as it was passed in, before ColorToRGB; the palette holds
        // the converted one.
        swatch->setProperty("swatchColor", QVariant::fromValue(uint(color)));
    }
    void Enable(const char* name, bool on) const
    {
        C.Control<QWidget>(QString::fromLatin1(name))->setEnabled(on);
    }
    TGradientPreview* Preview() const
    {
        return C.Control<TGradientPreview>(QStringLiteral("GradientTextpatten"));
    }
    // Gives the colour the picker now holds, which lets the gradient preview follow the pickers
    // rather than the effect.
    TColor ColorOf(const char* name) const
    {
        return C.Control<TColorPickerButton>(QString::fromLatin1(name))->SelectionColor();
    }

    IMainContext& C;
};

// RefreshShapeTools writes the shape's MasterAlpha into each of these, the shadow and blur ones
// included. The shadow's own intensity has a separate slider, XTBShadowOpacity2.
const char* const kShapeOpacitySliders[] = {"XTBShapesOpacity", "XTBAdvTPOpacity",  "XTBObjectOpacity",
                                            "XTBImageOpacity",  "XTBShadowOpacity", "XiTrackBarBlurOpacity",
                                            "tbarOpacityCommon"};

// The order is the effect's Replace value: 0 checks RepRed, 4 checks RepAny. Moving an entry
// changes what a stored value shows.
const char* const kReplaceRadios[] = {"RepRed", "RepGreen", "RepBlue", "RepAlpha", "RepAny"};

void TurnOnReplace(const TWriter& w, int replace)
{
    // A value outside the table checks nothing, so after ResetEffectControls the whole group stays
    // off.
    if (replace >= 0 && replace < int(std::size(kReplaceRadios)))
        w.Radio(kReplaceRadios[replace], true);
}

// The gradient's controls from slot 0.
void FillGradient(const TWriter& w, TdtpGradientEffect& e)
{
    // The two single-colour pickers take the first gradient colour as well. This runs after the
    // fillers, so it replaces the colour they put into CbMonoColor.
    w.Color("CcbGradientColor1", WindowsColor(e.Color1()));
    w.Color("CcbGradientColor2", WindowsColor(e.Color2()));
    w.Color("CcoObjectColor", WindowsColor(e.Color1()));
    w.Color("CbMonoColor", WindowsColor(e.Color1()));
    w.Slider("XTBgradientAlpha1", AlphaOf(e.Color1()));
    w.Slider("XTBgradientAlpha2", AlphaOf(e.Color2()));
}

// The shadow's controls from slot 1. A switched-off shadow shows its settings too: touching any one
// control switches it on with the others as they stand.
void FillShadow(const TWriter& w, const TdtpShadowEffect& e)
{
    // The slider's 1000 stands for a blur of 15, so a blur of 3 shows as 200. ResetEffectControls
    // uses the same scale through this function.
    w.Slider("XTBShadowBlurRadious", double(e.Blur()) / 15 * 1000);
    w.Slider("XTBShadowVPosition", e.DeltaX());
    w.Slider("XTBShadowHPosition", e.DeltaY());
    // Here 1000 stands for an intensity of 2: an intensity of 1 lands in the middle, at 500.
    w.Slider("XTBShadowOpacity2", double(e.Intensity()) / 2 * 1000);
    w.Color("CcbShadowColor", e.Color());
}

} // namespace

// Sorts a shape by its class. RefreshShapeTools only tells "T" from the other codes: "S", "O" and
// "G" share FillShapeControls, and an empty code gets neither filler, though the opacity sliders
// and the effect slots are still shown.
QString ShapeKindCode(const TdtpShape* shape)
{
    // No shape gives the same empty code as a class that is in none of the lists.
    if (!shape)
        return {};
    if (shapes::IsExactly(shape,
                          {"TdtpRectangleShape", "TdtpRoundRectShape", "TdtpFreehandShape", "TdtpLineShape",
                           "TdtpTriangleShape", "TdtpPentagonShape", "TdtpRhombusShape", "TdtpTrapezoidShape",
                           "TdtpStarShape", "TdtpEllipseShape"}))
        return QStringLiteral("S");
    if (shapes::IsExactly(shape, {"TdtpBitmapShape", "TdtpSnapBitmap", "TdtpExposedMetafile"}))
        return QStringLiteral("O");
    if (shapes::IsExactly(shape, {"TdtpCurvedText", "TdtpTextShape", "TdtpMemoShape", "TdtpOutLineText",
                                  "TdtpProjectiveText", "TdtpWavyText"}))
        return QStringLiteral("T");
    if (shapes::IsExactly(shape, {"TdtpGroupShape"}))
        return QStringLiteral("G");
    return {};
}

void ShowFontName(IMainContext& context, const QString& name)
{
    for (const char* box : {"AdvHomeTextFont", "AdvHomeTextFont11"}) {
        auto* combo = context.Control<QComboBox>(QString::fromLatin1(box));
        if (combo->currentText() != name)
            combo->setEditText(name);
    }
}

std::span<const char* const> ShapeOpacitySliders()
{
    // The array lives for the whole run, so a caller may keep the span.
    return kShapeOpacitySliders;
}

int DialPosition(double angle)
{
    // NaN fails every comparison and would fall through to the second formula; it gets the
    // position of angle 0 instead.
    if (std::isnan(angle))
        return 180;
    // The dial runs against the angle and wraps at 180 degrees: 0 gives 180, 90 gives 90, 180
    // gives 360 and 270 gives 270.
    return plat::RoundInt(angle < 180 ? 180 - angle : 540 - angle);
}

// Settles the focus, fills the controls for the shape's kind, then the effect slots and the
// position boxes. The order matters, since each later step overwrites neutral values set by an
// earlier one.
void TToolSync::RefreshShapeTools()
{
    svc::TWaitCursor wait;
    TdtpDocument& document = FContext.Document();
    // The first rebuild runs before the loading flag is set; the one at the end runs with the flag
    // still on.
    if (RebuildLayerGrid)
        RebuildLayerGrid();
    // Must stand before the first write to a control, or the change handlers would write the
    // values back to the shapes. The destructor clears the flag on each way out, including the
    // early return below.
    TShapeToolsLoading loading;
    TdtpShape* focused = FContext.FocusedShape();
    // A focused shape that is no longer selected loses the focus, in the context as well as in the
    // local pointer.
    if (focused && !focused->Selected())
        FContext.SetFocusedShape(focused = nullptr);
    // The first selected shape takes the focus even when another selected one had it: with B and C
    // selected and the focus on C, it moves to B.
    if (document.GetSelectionCount() > 0)
        FContext.SetFocusedShape(focused = document.GetSelection(0));
    // An exception ends the filling where it stands: controls not reached yet keep what they show,
    // and the layer grid is still rebuilt afterwards.
    try {
        // While a TToolSyncPause is alive this block is skipped, so neither filler runs and the
        // opacity sliders stay put.
        if (focused && svc::RoutineState().ToolSyncEnabled) {
            const QString kind = ShapeKindCode(focused);
            if (kind == QLatin1String("T"))
                FillTextControls(*focused);
            else if (!kind.isEmpty())
                FillShapeControls(*focused);
            // Each of these applies its position to the selection at its next touch: all show the
            // shape's own opacity, whatever its class and its effects.
            for (const char* name : kShapeOpacitySliders)
                TWriter(FContext).Slider(name, focused->MasterAlpha());
        }
        // A null first selection is treated like an empty one, so the code below can rely on a
        // shape.
        if (document.GetSelectionCount() == 0 || !focused) {
            // No shape's values stay behind: the effect and alignment controls go neutral.
            if (svc::RoutineState().ToolSyncEnabled)
                ResetEffectControls();
            // Leaves without the second rebuild of the layer grid.
            return;
        }
        // Has to follow the fillers: their ResetEffectControls would wipe the effect values, and
        // would set the position boxes below back to 0 and 1.
        FillEffectControls(*focused);
        const TWriter w(FContext);
        w.Spin("spinAlLeft", focused->DocLeft());
        w.Spin("spinAlTop", focused->DocTop());
        w.Spin("spinAlWidth", focused->DocWidth());
        w.Spin("spinAlHeight", focused->DocHeight());
    } catch (...) {
    }
    if (RebuildLayerGrid)
        RebuildLayerGrid();
}

void TToolSync::FillShapeControls(TdtpShape& shape)
{
    const TWriter w(FContext);
    // Comes first because FillEffectControls skips most effects that are missing or off. Without
    // the reset, their controls would go on showing the previous shape's values.
    ResetEffectControls();
    w.Slider("XTBShapesWidth", shape.DocWidth());
    w.Slider("XTBObjectWidth", shape.DocWidth());
    w.Slider("XTBShapesHeight", shape.DocHeight());
    w.Slider("XTBObjectHeight", shape.DocHeight());
    for (const char* name : {"chkPreserveAspect", "CbpreserveAspect", "CbAspectRatioShapes"})
        w.Check(name, shape.PreserveAspect());
    w.Dials(shape.DocAngle());
    w.Down("btnObjectFlipH", shape.Mirrored());
    // Copies the button just set, so both twins show one state.
    w.Down("tbtnHorizondalFlip", w.IsDown("btnObjectFlipH"));
    w.Down("btnObjectFlipV", shape.Flipped());
    w.Down("tbtnVerticalFlip", w.IsDown("btnObjectFlipV"));

    // The class blocks from here on are separate tests, not a chain, so a shape that passes
    // several casts gets the controls of each.
    if (auto* line = dynamic_cast<TdtpLineShape*>(&shape)) {
        w.Slider("XTBlinewidth", line->LineWidth());
        const char* const styles[] = {"CbArrowOne", "CbArrowtwo"};
        const char* const widths[] = {"XTBArrowOneWidth", "XTBArrowTwoWidth"};
        const char* const lengths[] = {"XTBArrowOneLenght", "XTBArrowTwoLength"};
        // Arrow 0 fills the first entry of each table and arrow 1 the second; an arrow that is
        // null leaves its three controls alone.
        for (int i = 0; i < 2; ++i)
            if (TdtpArrow* arrow = line->GetArrows(i)) {
                w.ItemIndex(styles[i], int(arrow->Style()));
                w.Slider(widths[i], arrow->Width());
                w.Slider(lengths[i], arrow->Length());
            }
    }
    if (auto* rect = dynamic_cast<TdtpRoundRectShape*>(&shape)) {
        w.Slider("XTBCornerWidth", rect->CornerWidth());
        w.Slider("XTBCornerHeight", rect->CornerHeight());
    }
    if (auto* star = dynamic_cast<TdtpStarShape*>(&shape)) {
        // Halved as a float: 11 corners show 6 (ties to even).
        w.Slider("XtbStarEdgeUnit", star->CornerCount() / 2.0);
        // Both corner values are shown in thousandths, so 0.5 becomes 500.
        w.Slider("XTBstarouterUnit", double(star->CornerX()) * 1000);
        w.Slider("XTBStarInnnerUnit", double(star->CornerY()) * 1000);
    }
    if (auto* polygon = dynamic_cast<TdtpPolygonShape*>(&shape)) {
        // The Shape Tools' and the dock's twins show the same marks.
        for (const char* name : {"CbOutLine", "CbShapesOutline", "CbAdvTpolyOut"})
            w.Check(name, polygon->UseOutline());
        // The check boxes' own handlers do nothing while the tools load, so the controls that
        // depend on the mark are switched here.
        EnableControlsOf(FContext, TEnablingBox::PolygonOutline, polygon->UseOutline());
        for (const char* name : {"CcbOutlineColor", "cpbAdvTOutCol", "CpbshapesOutlineColor"})
            w.Color(name, polygon->OutlineColor());
        for (const char* name : {"XTROutlineWidth", "XTBAdvTwidth", "XTBShapesOutlineWidth"})
            w.Slider(name, polygon->OutlineWidth());
        for (const char* name : {"cbfill", "CbShapesFillColor", "cbAdvTPolFill"})
            w.Check(name, polygon->UseFill());
        // Same need as for the outline: the silent handlers will not enable the fill controls.
        EnableControlsOf(FContext, TEnablingBox::PolygonFill, polygon->UseFill());
        for (const char* name : {"CcbFillColor", "cpbAdvPolFillCol", "CpbshapesFillColor"})
            w.Color(name, polygon->FillColor());
        for (const char* name : {"XTRFillOpacity", "XTBPolFillOpac", "XTBShapesfillOpacity"})
            w.Slider(name, polygon->FillAlpha());
        // An enabled gradient in the fill slot decides the colour shown; when the slot is empty or
        // off, the polygon's own fill colour is shown.
        auto* fill = svc::EffectSlot<TdtpGradientEffect>(&shape, svc::kSlotFillGradient);
        w.Color("cpbFillColor",
                fill && fill->Enabled() ? WindowsColor(fill->Color1()) : polygon->FillColor());
    }
    // An enabled single-colour gradient shows its first colour, otherwise the picker goes black.
    // CcoObjectColor goes black only when the effect exists but is off. FillEffectControls may
    // overwrite both afterwards.
    auto* mono = svc::EffectSlot<TdtpGradientEffect>(&shape, svc::kSlotMonoGradient);
    if (mono && mono->Enabled()) {
        w.Color("CbMonoColor", WindowsColor(mono->Color1()));
    } else {
        w.Color("CbMonoColor", plat::clBlack);
        if (mono)
            w.Color("CcoObjectColor", plat::clBlack);
    }
}

void TToolSync::FillTextControls(TdtpShape& shape)
{
    const TWriter w(FContext);
    ResetEffectControls();
    // The cast is tested after the reset, so a shape that is not a text still leaves the effect
    // controls neutral.
    auto* text = dynamic_cast<TdtpTextBaseShape*>(&shape);
    if (!text)
        return;
    auto* mono = svc::EffectSlot<TdtpGradientEffect>(&shape, svc::kSlotMonoGradient);
    // The first selected shape's colour replaces this one when it is a text too. Called from
    // RefreshShapeTools, that is the same shape.
    TColor fontColor = text->FontColor();
    if (auto* first = dynamic_cast<TdtpTextBaseShape*>(FContext.Document().GetSelection(0)))
        fontColor = first->FontColor();
    // An enabled single-colour gradient takes precedence over the font colour.
    w.Color("CbMonoColor", mono && mono->Enabled() ? WindowsColor(mono->Color1()) : fontColor);

    // The dock's size slider first: a height beyond its range leaves the box showing the real one.
    w.Slider("XiTrackBar1", text->FontHeight());
    // The size box shows the height as a whole number, read back and written to two decimals.
    auto* size = FContext.Control<QComboBox>(QStringLiteral("AdvComboBoxFontSize"));
    // Halves go to the even number: 12.5 shows as 12 and 13.5 as 14.
    const int height = plat::RoundInt(text->FontHeight());
    const double twoDecimals = std::nearbyint(double(height) * 100) / 100;
    size->setEditText(plat::FloatToText(twoDecimals));
    w.Slider("tbarTextscale", text->FontHeight());
    w.Text("txtAdvTTextCaption", text->Text());

    // Every twin of a style or an alignment button: each one's next click applies the state it shows.
    const int style = text->FontStyle();
    // Each style bit drives five twins, so a new twin needs a place here or it will show a stale
    // state.
    const struct {
        int Bit;
        const char* Names[5];
    } styles[] = {
        {fsBold, {"tbtnBold", "tbtnBoldN", "tbtnTextBold", "btnTextBold", "btnBold"}},
        {fsItalic, {"tbtnItalics", "tbtnItalicsN", "tbtnTextitalic", "btnTextItalic", "btnItai"}},
        {fsUnderline,
         {"tbtnUnderline", "tbtnUnderlineN", "tbtnTextUnderline", "btnTextUnderline", "btnUnderLine"}},
        {fsStrikeOut, {"tbtnStrikeout", "tbtnStrikeoutN", "tbtnTextStrikeOut", "btnTextStrikeOut", "btnstr"}},
    };
    for (const auto& s : styles)
        for (const char* name : s.Names)
            w.Down(name, (style & s.Bit) != 0);
    // The numbers are the text's alignment values and do not follow the order of the buttons: 1 is
    // right and 2 is centre.
    const struct {
        int Alignment;
        const char* Names[5];
    } alignments[] = {
        {0, {"tbtnTextAlignleft", "taLeftJustifyN", "tbtnTextLeftAlign", "btnTextLeftAlign", "btnLAlign"}},
        {2, {"tbtnTextAlignCenter", "taCenterN", "TbtnTextCenterAlign", "btnTextCenterAlign", "btnCAlign"}},
        {1,
         {"tbtnTextAlignRight", "taRightJustifyN", "tbtnTextRightAlign", "btnTextRightAlign", "btnRAlign"}},
    };
    for (const auto& a : alignments)
        for (const char* name : a.Names)
            w.Down(name, text->Alignment() == a.Alignment);
    // For other text classes the word wrap boxes are not written and keep their marks.
    if (shape.ClassName() == QLatin1String("TdtpMemoShape"))
        for (const char* name : {"chkWordWrap", "CbWordWrap"})
            w.Check(name, text->WordWrap());
    w.Down("tbtnHorizondalFlip", shape.Mirrored());
    w.Down("btnTextHFlip", w.IsDown("tbtnHorizondalFlip"));
    w.Down("btnTextFlipH", w.IsDown("tbtnHorizondalFlip"));
    w.Down("tbtnVerticalFlip", shape.Flipped());
    w.Down("btnTextVFlip", w.IsDown("tbtnVerticalFlip"));
    w.Down("btnTextFlipV", w.IsDown("tbtnVerticalFlip"));
    w.Slider("tbarTextopacity", shape.MasterAlpha());
    ShowFontName(FContext, text->FontName());
    w.Check("chkTextautosize", text->AutoSize());
    if (auto* polygonText = dynamic_cast<TdtpPolygonText*>(&shape)) {
        // The slider counts hundredths: a spacing of 0.25 shows as 25.
        w.Slider("XTBCharSpace", polygonText->CharacterSpacing() * 100);
        w.Check("chkTextOutline", polygonText->UseOutline());
        // The visible twin in the Advanced Tools dock.
        w.Check("CheckBox5", polygonText->UseOutline());
        EnableControlsOf(FContext, TEnablingBox::TextOutline, polygonText->UseOutline());
        w.Color("ccbOutLineTextColor", polygonText->OutlineColor());
        w.Slider("XTBOutlineWidth", polygonText->GetOutlineWidth());
    }
    // The name check limits this to the class itself, leaving out classes derived from it; the
    // cast then gives access to its values.
    if (shape.ClassName() == QLatin1String("TdtpCurvedText"))
        if (auto* curved = dynamic_cast<TdtpCurvedText*>(&shape))
            w.Slider("XTBCircleAngle", curved->CurveAngle());
    if (shape.ClassName() == QLatin1String("TdtpWavyText"))
        if (auto* wavy = dynamic_cast<TdtpWavyText*>(&shape)) {
            // The Vert sliders show the Y wave and the Hor sliders the X wave.
            w.Slider("XTBWavyTextVertW", wavy->WaveY().WaveLength());
            w.Slider("XTBWavyTextVertA", wavy->WaveY().Amplitude());
            w.Slider("XTBWavyTextVertS", wavy->WaveY().WaveShift());
            w.Slider("XTBWavyTextHorW", wavy->WaveX().WaveLength());
            w.Slider("XTBWavyTextHorA", wavy->WaveX().Amplitude());
            w.Slider("XTBWavyTextHorS", wavy->WaveX().WaveShift());
        }
    w.Dials(shape.DocAngle());
}

// Overlays the values of the effect slots on the neutral controls. The gradient depends on the
// class, the palette method and the enabled state; the shadow is shown whenever its slot is
// filled, and the remaining effects only when enabled.
void TToolSync::FillEffectControls(TdtpShape& shape)
{
    const TWriter w(FContext);
    TdtpDocument& document = FContext.Document();
    const QString cls = shape.ClassName();
    if (auto* gradient = svc::EffectSlot<TdtpGradientEffect>(&shape, svc::kSlotGradient)) {
        const bool metafile = cls == QLatin1String("TdtpExposedMetafile");
        TdtpShape* first = document.GetSelection(0);
        // A metafile shows its colour and its replace choice even with the gradient off; other
        // classes need it enabled.
        if (metafile) {
            w.Color("CcoObjectColor", WindowsColor(gradient->Color1()));
            w.Color("CbMonoColor", WindowsColor(gradient->Color1()));
            TurnOnReplace(w, gradient->Replace());
        }
        if (gradient->Enabled()) {
            // Bitmaps, and metafiles when the first selected shape has Tag 1, show just the
            // colours, alphas and replace choice. The swatches, preview, direction and fill method
            // stay neutral for them.
            if (cls == QLatin1String("TdtpBitmapShape") || (metafile && first && first->Tag() == 1)) {
                if (gradient->PaletteMethod() == 0) {
                    FillGradient(w, *gradient);
                    TurnOnReplace(w, gradient->Replace());
                }
            } else {
                // Method 0 shows the two colours and method 1 the preset; another value leaves the
                // neutral controls as they are.
                if (gradient->PaletteMethod() == 0) {
                    FillGradient(w, *gradient);
                    w.Swatch("PanelGradientC1", WindowsColor(gradient->Color1()));
                    w.Swatch("PanelGradientC3", WindowsColor(gradient->Color1()));
                    w.Swatch("PanelGradientC2", WindowsColor(gradient->Color2()));
                    w.Swatch("PanelGradientC4", WindowsColor(gradient->Color2()));
                    // Reads the pickers that FillGradient has just set, so it must stay below that
                    // call.
                    w.Preview()->SetBeginColor(w.ColorOf("CcbGradientColor1"));
                    w.Preview()->SetEndColor(w.ColorOf("CcbGradientColor2"));
                    w.ItemIndex("CbgradientDirection", gradient->Direction());
                    w.ItemIndex("cbGradientFillmethod", gradient->FillMethod());
                    TurnOnReplace(w, gradient->Replace());
                } else if (gradient->PaletteMethod() == 1) {
                    w.ItemIndex("cmbGradientpreset", gradient->Preset());
                }
            }
        }
    }
    // Covers an empty slot and a switched-off effect alike; in both cases the neutral values
    // remain.
    auto enabled = [](auto* effect) { return effect && effect->Enabled(); };
    if (auto* e = svc::EffectSlot<TdtpShadowEffect>(&shape, svc::kSlotShadow))
        FillShadow(w, *e);
    if (auto* e = svc::EffectSlot<TdtpTextureEffect>(&shape, svc::kSlotTexture); enabled(e)) {
        w.Check("CbImageTiled", e->Tiled());
        // ResetEffectControls disabled these two sliders; only a tiled texture makes them usable
        // again.
        w.Enable("XTBImageHdisp", e->Tiled());
        w.Enable("XTBImageVdisp", e->Tiled());
        w.Text("txtFileName", e->Texture().FileName());
        w.Slider("XTBImageHdisp", e->OffsetX());
        w.Slider("XTBImageVdisp", e->OffsetY());
    }
    if (auto* e = svc::EffectSlot<TdtpFrameEffect>(&shape, svc::kSlotFrame); enabled(e)) {
        w.Slider("XiTrackBarFrameWidth", e->FrameWidth());
        w.Slider("XiTrackBarFrameSpacing", e->FrameSpacing());
        w.Slider("XiTrackBarFrameRadius", e->FrameRadius());
        w.Color("CcbFrameColor", e->FrameColor());
    }
    if (auto* e = svc::EffectSlot<TdtpBlurEffect>(&shape, svc::kSlotBlur); enabled(e)) {
        // Same scale as the shadow's blur: 15 fills the slider to 1000.
        w.Slider("XiTrackBarBlurRadius", double(e->OBlur()) / 15 * 1000);
        w.Color("CcbBlurColor", e->OColor());
    }
    if (auto* e = svc::EffectSlot<TdtpBrightContrEffect>(&shape, svc::kSlotBrightContr); enabled(e)) {
        // A brightness of 200 corresponds to 1000, so 50 shows as 250.
        w.Slider("XTBBrightness", double(e->Brightness()) / 200 * 1000);
        // The contrast is shown through its square root, with 1 as the neutral value: 1 gives 0, 4
        // gives 1000 and 0.25 gives -500. A handler that writes it back has to square.
        w.Slider("XTBContrast", (std::sqrt(double(e->Contrast())) - 1) * 1000);
    }
    if (auto* e = svc::EffectSlot<TdtpHSLAdjustEffect>(&shape, svc::kSlotHSL); enabled(e)) {
        // Hue, saturation and lightness are all shown in thousandths: 0.25 becomes 250.
        w.Slider("XTBHue", double(e->Hue()) * 1000);
        w.Slider("XTBSaturation", double(e->Saturation()) * 1000);
        w.Slider("XTBLightness", double(e->Lightness()) * 1000);
    }
    if (auto* e = svc::EffectSlot<TdtpEmbossEffect>(&shape, svc::kSlotEmboss); enabled(e))
        w.Slider("XiTrackBarEmbossHeight", e->Emboss());
    if (auto* e = svc::EffectSlot<TdtpSepiaEffect>(&shape, svc::kSlotSepia); enabled(e))
        w.Slider("SepiaTrackbar", e->Depth());
}

// Puts the effect and alignment controls into the state of a shape without effects. It does not
// set ShapeToolsLoading itself; within RefreshShapeTools the flag is already on.
void TToolSync::ResetEffectControls()
{
    // The pause ends by switching the sync on, whatever it was before. RefreshShapeTools reaches
    // this point only with the sync on, so its state is unchanged afterwards.
    TToolSyncPause pause;
    const TWriter w(FContext);
    w.Color("CcbGradientColor1", plat::clBlack);
    w.Color("CcbGradientColor2", plat::clBlack);
    for (const char* name : {"PanelGradientC1", "PanelGradientC2", "PanelGradientC3", "PanelGradientC4"})
        w.Swatch(name, kSwatchBlue);
    w.Slider("XTBgradientAlpha1", 255);
    w.Slider("XTBgradientAlpha2", 255);
    w.Preview()->SetBeginColor(plat::clWhite);
    w.Preview()->SetEndColor(kButtonFace);
    w.ItemIndex("CbgradientDirection", 0);
    w.ItemIndex("cbGradientFillmethod", 0);
    // No preset is chosen, whereas direction and fill method return to their first entry.
    w.ItemIndex("cmbGradientpreset", -1);
    // Radio buttons of one group cannot all be off while exclusive.
    for (const char* name : kReplaceRadios) {
        auto* radio = FContext.Control<QRadioButton>(QString::fromLatin1(name));
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        // With exclusivity back, checking one radio in TurnOnReplace clears its neighbours again.
        radio->setAutoExclusive(true);
    }
    // This slider and XiTrackBarBlurOpacity belong to the shape opacity sliders. With a shape in
    // focus RefreshShapeTools replaces their 255 by its MasterAlpha, so full opacity stays only
    // when nothing is selected.
    w.Slider("XTBShadowOpacity", 255);
    // A new shadow's own settings: what the first touch of a shadow control switches on.
    FillShadow(w, TdtpShadowEffect());
    for (const char* name : {"CcbFrameColor", "CcbBlurColor"})
        w.Color(name, plat::clBlack);
    w.Check("CbImageTiled", false);
    for (const char* name : {"XTBImageHdisp", "XTBImageVdisp"}) {
        // Disabled to match the cleared tile mark above.
        w.Enable(name, false);
        w.Slider(name, 0);
    }
    w.Text("txtFileName", QString());
    for (const char* name : {"XiTrackBarFrameWidth", "XiTrackBarFrameSpacing", "XiTrackBarFrameRadius"})
        w.Slider(name, 0);
    w.Slider("XiTrackBarBlurOpacity", 255);
    w.Slider("XiTrackBarBlurRadius", 0);
    for (const char* name : {"XTBHue", "XTBSaturation", "XTBLightness", "XTBBrightness", "XTBContrast",
                             "XiTrackBarEmbossHeight", "SepiaTrackbar"})
        w.Slider(name, 0);
    // The position becomes 0 and the size 1; for a selected shape RefreshShapeTools writes the
    // real numbers at its end.
    w.Spin("spinAlLeft", 0);
    w.Spin("spinAlTop", 0);
    w.Spin("spinAlWidth", 1);
    w.Spin("spinAlHeight", 1);
}
