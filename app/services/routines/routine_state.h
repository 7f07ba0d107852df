#pragma once
// The routine layer's own state, shared with the main window's tool panels, and the typed access to
// the effect slots every shape of the application carries.
#include "engine/effects/dtp_effect_shape.h"
#include "platform/color.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TdtpShape;

namespace svc {

// Colours the tools name (Windows colour values, red in the low byte).
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;

// "No slot" in ChangedEffectSlot and ActiveFillSlot.
constexpr int kNoEffectSlot = 999;

// The fixed effect layout of every shape the application makes: index = slot.
enum TEffectSlot : int {
    kSlotGradient = 0,     // solid colour and gradient fill
    kSlotShadow = 1,       // drop shadow
    kSlotTexture = 2,      // picture fill
    kSlotFrame = 3,        // frame
    kSlotBlur = 4,         // blur
    kSlotBrightContr = 5,  // brightness and contrast
    kSlotHSL = 6,          // hue, saturation and lightness
    kSlotMonoGradient = 7, // monochrome colour of the colour panels
    kSlotFillGradient = 8, // fill colour of polygon shapes
    kSlotEmboss = 9,       // emboss
    kSlotMask = 10,        // mask effect, left empty
    kSlotSepia = 11,       // sepia
    kSlotShapeMask = 12,   // the shape mask, present only once the user chose one
};
constexpr int kEffectSlotCount = 12;

// What Cancel of a colour panel puts back into one shape: its polygon colours and outline width,
// or its font colour.
struct TCancelBaseline {
    bool Polygon = false;
    TColor FillColor = 0;
    TColor OutlineColor = 0;
    float OutlineWidth = 0;
    bool Text = false;
    TColor FontColor = 0;
};

// The effect change a bar has open: one undo step from its first change until Apply or Cancel
// (effect_steps.h).
struct TEffectSession {
    QPointer<QObject> Document;
    // The selection the session works on, in order.
    std::vector<std::int32_t> ShapeIds;
    // Each shape's effect settings when the session began, and the shapes whose record is filed.
    std::unordered_map<std::int32_t, TEffectSettings> Before;
    std::unordered_set<std::int32_t> Recorded;
    // The commands of the session's step, and the undo list's revision when the session last added
    // to it: the step can go on only while it is the newest.
    int Commands = 0;
    std::uint64_t Revision = 0;
};

struct TRoutineState {
    // Set by the main window while it fills its tool controls from a shape: routines then do nothing.
    bool ShapeToolsLoading = false;
    // False while a routine changes shapes: the tool panels do not reload from the document meanwhile.
    bool ToolSyncEnabled = true;
    // The last effect change and its slot, for Apply and Cancel of the effect panels.
    bool EffectChanged = false;
    int ChangedEffectSlot = kNoEffectSlot;
    int ActiveFillSlot = kNoEffectSlot;
    // 0: new shapes are placed by dragging a box; anything else: by one click.
    int InsertMode = 1;
    // The shape whose effects were last set up or changed; not an owner, cleared when it is destroyed.
    TdtpShape* CurrentEffectShape = nullptr;
    TEffectSession EffectSession;
    // Effect steps open now; the inner ones leave the recording to the outermost.
    int EffectStepDepth = 0;
    // What Cancel of a colour panel puts back.
    TColor SavedFontColor = 0;
    TColor SavedFillColor = 0;
    TColor SavedOutlineColor = 0;
    float SavedOutlineWidth = 0;
    bool SolidColorSaved = false;
    TColor SavedSolidColor = 0;
    // The same per shape (by ShapeId), so that Cancel gives each shape its own values back.
    std::unordered_map<std::int32_t, TCancelBaseline> Baselines;
};

TRoutineState& RoutineState();
// Back to the values at program start.
void ResetRoutineState();
// A shape is being destroyed: the state keeps no reference to it.
void ForgetDestroyedShape(const TdtpShape* shape);

// The effect at index k of the shape when it is a T; null for a shape without effects, a missing
// index or an effect of another class (a project may hold anything in any slot).
template <class T> T* EffectSlot(TdtpShape* shape, int k)
{
    auto* effects = dynamic_cast<TdtpEffectShape*>(shape);
    if (!effects || k < 0 || k >= effects->GetEffectCount())
        return nullptr;
    return dynamic_cast<T*>(effects->GetEffects(k));
}

// The effect of slot k when it has the class the layout gives that slot; null otherwise.
TdtpEffect* ConventionalSlot(TdtpShape* shape, int k);
// Switches the slot's effect on or off when the slot holds its class.
void SwitchSlot(TdtpShape* shape, int k, bool on);
// The class name the layout gives slot k (0..12).
QString SlotClassName(int k);

} // namespace svc
