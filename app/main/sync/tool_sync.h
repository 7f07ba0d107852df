#pragma once
// Reloading every tool control from the focused shape: sizes, opacities, colours, text settings and
// the parameters of the effect slots, written with ShapeToolsLoading set so that no change handler
// writes back. Floats reach integer controls rounded half to even, NaN as 0, clamped.
#include <QString>
#include <functional>
#include <span>

class IMainContext;
class TdtpShape;

// "S" figures, "O" pictures and metafiles, "T" texts, "G" groups; empty for other classes.
QString ShapeKindCode(const TdtpShape* shape);
// The sliders that set the selection's opacity (MasterAlpha) at their touch: all show one value.
std::span<const char* const> ShapeOpacitySliders();
// Every font box shows the name, set without applying it; a box that shows it already keeps its text
// and cursor, so typing in it goes on undisturbed.
void ShowFontName(IMainContext& context, const QString& name);
// The rotation dials' scale: 180 - a below 180 degrees, else 540 - a.
int DialPosition(double angle);

class TToolSync {
public:
    explicit TToolSync(IMainContext& context) : FContext(context) {}

    // Rebuilds the layer grid (the layers panel's routine, set by the window).
    std::function<void()> RebuildLayerGrid;

    void RefreshShapeTools();
    void ResetEffectControls();

private:
    void FillShapeControls(TdtpShape& shape);
    void FillTextControls(TdtpShape& shape);
    void FillEffectControls(TdtpShape& shape);

    IMainContext& FContext;
};
