/*
 * Holds the behaviour the tool bars share, built around the routine state in svc::RoutineState.
 * The Record functions store original colours and widths there by shape id; CancelBar later
 * switches a slot off and reads those values back, while ApplyBar keeps the change and ends the
 * session. Values must therefore be recorded before the bar alters the shapes. Opacity goes
 * through one function that sets the selection and then brings the sliders into line.
 */
#include "app/main/tools/tool_conventions.h"

#include "app/main/main_context.h"
#include "app/main/panels/dock_panel.h"
#include "app/main/ribbon/ribbon.h"
#include "app/main/sync/shape_classes.h"
#include "app/main/sync/tool_scopes.h"
#include "app/main/sync/tool_sync.h"
#include "app/main/tools/effect_tools/effect_choose.h"
#include "app/main/tools/tool_binding.h"
#include "app/services/routines/effect_routines.h"
#include "app/services/routines/effect_steps.h"
#include "app/services/routines/routine_state.h"
#include "app/services/routines/selection_routines.h"
#include "engine/document/dtp_document.h"
#include "engine/shapes/dtp_polygon_shape.h"
#include "engine/text/dtp_text_base_shape.h"

#include <QScrollArea>

namespace tools {

namespace {

// A width of 0 leaves the bar's width alone, and a width given while hiding is ignored.
void ShowBar(IMainContext& context, const char* name, bool shown, int width = 0)
{
    auto* bar = context.Control<QWidget>(QString::fromLatin1(name));
    if (shown && width > 0)
        bar->setFixedWidth(width);
    bar->setVisible(shown);
}

// Works from two sources: the solid colour is one saved value applied to the whole selection,
// while a text shape gets back the font colour recorded under its own id.
void RestoreSolid(IMainContext& context, TdtpShape& shape)
{
    svc::TRoutineState& state = svc::RoutineState();
    if (state.SolidColorSaved && shapes::IsExactly(&shape, shapes::kSolidEffectClasses))
        svc::SetSelectionSolidColor(context.Document(), state.SavedSolidColor);
    if (!shapes::IsExactly(&shape, shapes::kTextClasses))
        return;
    const auto baseline = state.Baselines.find(shape.ShapeId());
    auto* text = dynamic_cast<TdtpTextBaseShape*>(&shape);
    // The Text flag is checked because polygon and text values share one record per id; a record
    // may exist with its font colour never filled in.
    if (text && baseline != state.Baselines.end() && baseline->second.Text)
        text->SetFontColor(baseline->second.FontColor);
}

// A shape that is not a polygon, or has no polygon values recorded, is left as it is.
void RestorePolygon(TdtpShape& shape)
{
    const svc::TRoutineState& state = svc::RoutineState();
    auto* polygon = dynamic_cast<TdtpPolygonShape*>(&shape);
    const auto baseline = state.Baselines.find(shape.ShapeId());
    if (!polygon || baseline == state.Baselines.end() || !baseline->second.Polygon)
        return;
    polygon->SetFillColor(baseline->second.FillColor);
    polygon->SetOutlineColor(baseline->second.OutlineColor);
    polygon->SetOutlineWidth(baseline->second.OutlineWidth);
}

void ClearEffectChange()
{
    svc::RoutineState().EffectChanged = false;
    svc::RoutineState().ChangedEffectSlot = svc::kNoEffectSlot;
}

// The slot off and the bar's own values back in every selected shape, in order: the last change of
// the bar's undo step.
void CancelSelection(IMainContext& context, int slot, TRestore restore)
{
    TToolSyncPause pause;
    svc::TEffectStep step(context.Document());
    for (TdtpShape* shape : context.Document().SelectedShapes()) {
        if (!shape)
            continue;
        // The slot goes off before the recorded values return. Gradient passes both tests below,
        // so it restores the solid and text values first and the polygon values after them.
        svc::SwitchSlot(shape, slot, false);
        if (restore == TRestore::Solid || restore == TRestore::Gradient)
            RestoreSolid(context, *shape);
        if (restore == TRestore::Gradient || restore == TRestore::Polygon)
            RestorePolygon(*shape);
    }
    step.Close();
}

} // namespace

// Re-enters itself through the sliders. Moving one to 128 sets the selection to 128, then assigns
// 128 to the first slider that differs; that slider's handler calls this again, and the nested
// call moves the next one. The chain ends when no slider differs, so each must be able to hold the
// value it is given.
void SetSelectionOpacity(IMainContext& context, int value)
{
    // A reload puts the effect sliders to their neutral values; the shape's opacity stays as it is
    // and so do its mirrors.
    if (svc::RoutineState().ShapeToolsLoading)
        return;
    svc::SetSelectionMasterAlpha(context.Document(), value);
    // Every opacity slider, not only the picture fill's and the Layers panel's: one left behind would
    // apply its old value at its next touch.
    for (const char* name : ShapeOpacitySliders())
        if (Position(context, name) != value)
            SetPosition(context, name, value);
}

// The session is ended and the change flags cleared before the refresh, so the tools are reloaded
// from the settled state. A negative fillSlot keeps the active fill slot as it was.
void ApplyBar(IMainContext& context, int fillSlot)
{
    svc::EndEffectSession();
    ClearEffectChange();
    if (fillSlot >= 0)
        svc::RoutineState().ActiveFillSlot = fillSlot;
    RefreshTools(context);
}

void CancelBar(IMainContext& context, int slot, TRestore restore)
{
    CancelSelection(context, slot, restore);
    // A session that Cancel put back as it looked leaves no step that Undo would seem to skip.
    svc::EndEffectSession(true);
    // Opacity sets the selection directly and then its sliders; PictureOpacity instead assigns one
    // slider and leaves the work to that slider's handler, which runs even if it already stands at
    // 255. Both happen after the session has ended.
    if (restore == TRestore::Opacity)
        SetSelectionOpacity(context, 255);
    else if (restore == TRestore::PictureOpacity)
        SetPosition(context, "tbarObjectOPacity3", 255);
    RefreshTools(context);
    // Cleared last, unlike in ApplyBar, so that anything the opacity reset or the refresh marks as
    // changed is dropped too.
    ClearEffectChange();
}

// Null entries and other shapes fail the cast and are skipped. Recording a shape again overwrites
// its polygon values but leaves any text values in the same record.
void RecordPolygonBaselines(const std::vector<TdtpShape*>& shapes)
{
    svc::TRoutineState& state = svc::RoutineState();
    for (TdtpShape* shape : shapes) {
        auto* polygon = dynamic_cast<TdtpPolygonShape*>(shape);
        if (!polygon)
            continue;
        state.SavedOutlineColor = polygon->OutlineColor();
        state.SavedFillColor = polygon->FillColor();
        state.SavedOutlineWidth = polygon->OutlineWidth();
        svc::TCancelBaseline& baseline = state.Baselines[shape->ShapeId()];
        baseline.Polygon = true;
        baseline.OutlineColor = state.SavedOutlineColor;
        baseline.FillColor = state.SavedFillColor;
        baseline.OutlineWidth = state.SavedOutlineWidth;
    }
}

void RecordSolidBaselines(IMainContext& context, const std::vector<TdtpShape*>& shapes)
{
    svc::TRoutineState& state = svc::RoutineState();
    for (TdtpShape* shape : shapes) {
        if (!shape)
            continue;
        if (shapes::IsExactly(shape, shapes::kSolidEffectClasses)) {
            // The colour comes from the button, not from the shape, so it must be recorded while
            // the button still shows the old colour.
            state.SavedSolidColor = ColorOf(context, "CbMonoColor");
            state.SolidColorSaved = true;
        }
        auto* text = dynamic_cast<TdtpTextBaseShape*>(shape);
        // The cast alone would also accept derived classes outside the list; RestoreSolid makes
        // the same two tests, so what is recorded matches what can be restored.
        if (text && shapes::IsExactly(shape, shapes::kTextClasses)) {
            state.SavedFontColor = text->FontColor();
            svc::TCancelBaseline& baseline = state.Baselines[shape->ShapeId()];
            baseline.Text = true;
            baseline.FontColor = state.SavedFontColor;
        }
    }
}

// Does nothing while a shape is selected. Otherwise it hides the bars listed, brings back the
// solid bar at width 430 and the shadow bar at its present width, and hides the right-hand scroll
// box.
void CanvasMouseUp(IMainContext& context)
{
    TdtpDocument& document = context.Document();
    if (document.GetSelectionCount() > 0)
        return;
    for (const char* name :
         {"AdvFormatShape", "AdvFormatObject", "AdvFormatText", "AdvToolBarGradient", "AdvToolBarHSlight",
          "AdvToolBarSolid2", "AdvToolBarPiture", "AdvToolBarBrightness", "AdvToolBarCPicker"})
        ShowBar(context, name, false);
    ShowBar(context, "AdvToolBarSolid", true, 430);
    ShowBar(context, "AdvToolBarShadowTool", true);
    context.Control<TRibbon>(QStringLiteral("AdvToolBarPager"))->SetActivePage(TRibbon::kInsert);
    context.Control<QScrollArea>(QStringLiteral("ScrollBoxRight"))->hide();
}

void BindToolConventions(IMainContext& context)
{
    auto* ribbon = context.Control<TRibbon>(QStringLiteral("AdvToolBarPager"));
    // The lambdas here hold the context by reference, so it must outlive the controls' signals.
    QObject::connect(ribbon, &TRibbon::Changed, ribbon, [&context] {
        Quietly([&] {
            // The Effects page shows Shadow Tools alone again.
            ChooseEffectTool(context, QStringLiteral("Shadow"));
            RefreshTools(context);
        });
    });
    for (const char* name : {"DockPanelRight1", "dockPanelRight3"}) {
        auto* dock = context.Control<TDockPanel>(QString::fromLatin1(name));
        QObject::connect(dock, &TDockPanel::AutoHideChanged, dock,
                         [&context] { Quietly([&] { RefreshTools(context); }); });
    }
    auto* shapeTools = context.Control<TRibbonToolBar>(QStringLiteral("AdvFormatShape"));
    QObject::connect(shapeTools, &TRibbonToolBar::OptionClicked, shapeTools, [&context] {
        // Undoes the hiding done by CanvasMouseUp before the dock opens; the option button of
        // AdvToolBarTools opens the dock alone.
        context.Control<QScrollArea>(QStringLiteral("ScrollBoxRight"))->show();
        context.Control<TDockPanel>(QStringLiteral("dockPanelRight3"))->ShowPanel();
    });
    auto* tools = context.Control<TRibbonToolBar>(QStringLiteral("AdvToolBarTools"));
    QObject::connect(tools, &TRibbonToolBar::OptionClicked, tools, [&context] {
        context.Control<TDockPanel>(QStringLiteral("dockPanelRight3"))->ShowPanel();
    });
    for (const char* name : ShapeOpacitySliders())
        OnSlider(context, name, [&context](int value) { SetSelectionOpacity(context, value); });
}

} // namespace tools
