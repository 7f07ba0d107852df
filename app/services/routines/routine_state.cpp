/*
 * Keeps the one TRoutineState the routines share and ties slot numbers to effect classes.
 * ConventionalSlot and SlotClassName check the number with IsSlot and then go through
 * WithSlotClass, so the table of classes stands in one place.
 */
#include "app/services/routines/routine_state.h"

#include "engine/effects/dtp_blur_effect.h"
#include "engine/effects/dtp_bright_contr_effect.h"
#include "engine/effects/dtp_emboss_effect.h"
#include "engine/effects/dtp_frame_effect.h"
#include "engine/effects/dtp_gradient_effect.h"
#include "engine/effects/dtp_hsl_adjust_effect.h"
#include "engine/effects/dtp_mask_effect.h"
#include "engine/effects/dtp_sepia_effect.h"
#include "engine/effects/dtp_shadow_effect.h"
#include "engine/effects/dtp_texture_effect.h"
#include "engine/shape/dtp_shape.h"

#include <type_traits>

namespace svc {

namespace {
// Built on the first call. A reset assigns into the same object, so references handed out earlier
// stay valid but see the new values.
TRoutineState& Instance()
{
    static TRoutineState state;
    return state;
}
} // namespace

TRoutineState& RoutineState()
{
    return Instance();
}

void ResetRoutineState()
{
    Instance() = TRoutineState();
}

// Call it while the shape can still answer ShapeId(), since the baselines are keyed by that id.
void ForgetDestroyedShape(const TdtpShape* shape)
{
    if (!shape)
        return;
    if (Instance().CurrentEffectShape == shape)
        Instance().CurrentEffectShape = nullptr;
    Instance().Baselines.erase(shape->ShapeId());
}

namespace {

// Calls f with std::type_identity of the effect class slot k holds; k is 0..12.
template <class F> auto WithSlotClass(int k, F f)
{
    switch (k) {
    case kSlotShadow:
        return f(std::type_identity<TdtpShadowEffect>());
    case kSlotTexture:
        return f(std::type_identity<TdtpTextureEffect>());
    case kSlotFrame:
        return f(std::type_identity<TdtpFrameEffect>());
    case kSlotBlur:
        return f(std::type_identity<TdtpBlurEffect>());
    case kSlotBrightContr:
        return f(std::type_identity<TdtpBrightContrEffect>());
    case kSlotHSL:
        return f(std::type_identity<TdtpHSLAdjustEffect>());
    case kSlotEmboss:
        return f(std::type_identity<TdtpEmbossEffect>());
    case kSlotMask:
    case kSlotShapeMask:
        return f(std::type_identity<TdtpMaskEffect>());
    case kSlotSepia:
        return f(std::type_identity<TdtpSepiaEffect>());
    // Slots 0, 7 and 8 end here, but so would a number out of range such as 13, hence the IsSlot
    // check in the callers.
    default: // the three gradients
        return f(std::type_identity<TdtpGradientEffect>());
    }
}

bool IsSlot(int k)
{
    // The bound is the last slot, 12, and not kEffectSlotCount, which is also 12 and would shut
    // out the shape mask if used with "less than".
    return k >= 0 && k <= kSlotShapeMask;
}

} // namespace

TdtpEffect* ConventionalSlot(TdtpShape* shape, int k)
{
    if (!IsSlot(k))
        return nullptr;
    // The lambda names its return type because the cases would otherwise return different pointer
    // types, which one auto function cannot do.
    return WithSlotClass(
        k, [&](auto type) -> TdtpEffect* { return EffectSlot<typename decltype(type)::type>(shape, k); });
}

void SwitchSlot(TdtpShape* shape, int k, bool on)
{
    if (TdtpEffect* effect = ConventionalSlot(shape, k))
        effect->SetEnabled(on);
}

QString SlotClassName(int k)
{
    if (!IsSlot(k))
        return {};
    return WithSlotClass(k, [](auto type) { return decltype(type)::type::StaticClassName(); });
}

} // namespace svc
