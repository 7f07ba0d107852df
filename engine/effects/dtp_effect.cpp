// The effect base and the effect class registry.
#include "engine/effects/dtp_effect.h"

#include "engine/effects/dtp_alpha_to_color_effect.h"
#include "engine/effects/dtp_blur_effect.h"
#include "engine/effects/dtp_bright_contr_effect.h"
#include "engine/effects/dtp_effect_shape.h"
#include "engine/effects/dtp_emboss_effect.h"
#include "engine/effects/dtp_frame_effect.h"
#include "engine/effects/dtp_gradient_effect.h"
#include "engine/effects/dtp_hsl_adjust_effect.h"
#include "engine/effects/dtp_mask_effect.h"
#include "engine/effects/dtp_sepia_effect.h"
#include "engine/effects/dtp_shadow_effect.h"
#include "engine/effects/dtp_texture_effect.h"
#include "engine/shape/dtp_class_registry.h"

// ---------------------------------------------------------------------------------------------
// Registry

namespace {

// Filled by the registration functions at start-up, read afterwards.
TClassRegistry<TdtpEffectClass>& EffectClasses()
{
    // Built on the first call, so a registration that runs during static initialisation still
    // finds a constructed registry.
    static TClassRegistry<TdtpEffectClass> classes;
    return classes;
}

std::unique_ptr<TdtpEffect> CreateBaseEffect()
{
    return std::make_unique<TdtpEffect>();
}

} // namespace

void RegisterEffectClass(const TdtpEffectClass& effectClass)
{
    EffectClasses().Add(effectClass);
}

TdtpEffectClass EffectClassByName(const QString& name)
{
    if (const TdtpEffectClass* c = EffectClasses().Find(name))
        return *c;
    return {TdtpEffect::StaticClassName(), &CreateBaseEffect};
}

std::vector<TdtpEffectClass> RegisteredEffectClasses()
{
    return EffectClasses().Entries();
}

void RegisterEffectClasses()
{
    RegisterEffectClass<TdtpEffect>();
    // Fills.
    RegisterEffectClass<TdtpGradientEffect>();
    RegisterEffectClass<TdtpAlphaToColorEffect>();
    RegisterEffectClass<TdtpTextureEffect>();

    // Shadow, frame, blur and mask effects, and the masks the mask effect reads.
    RegisterEffectClass<TdtpShadowEffect>();
    RegisterEffectClass<TdtpFrameEffect>();
    RegisterEffectClass<TdtpBlurEffect>();
    RegisterEffectClass<TdtpMaskEffect>();
    RegisterMaskClasses();

    // Colour corrections and relief.
    RegisterEffectClass<TdtpBrightContrEffect>();
    RegisterEffectClass<TdtpHSLAdjustEffect>();
    RegisterEffectClass<TdtpSepiaEffect>();
    RegisterEffectClass<TdtpEmbossEffect>();
}

// ---------------------------------------------------------------------------------------------
// Effect

TdtpEffect::TdtpEffect() = default;

TdtpEffect::~TdtpEffect() = default;

void TdtpEffect::Assign(TdtpEffect& source)
{
    TXmlDocument xml;
    TXmlNode root = xml.CreateRoot("effect");
    source.SaveToXmlNode(root);
    // The virtual save and load carry the fields of derived classes too. Tables built by Prepare
    // still belong to the old values until the caller runs it.
    LoadFromXmlNode(root);
}

void TdtpEffect::InvalidateShape()
{
    if (FShape)
        FShape->Invalidate();
}

void TdtpEffect::Apply(TBitmap32& bitmap, const TdtpRenderInfo& info)
{
    (void)bitmap;
    (void)info;
}

void TdtpEffect::ExtendMargins(TdtpMargins& margins)
{
    (void)margins;
}

QString TdtpEffect::GetDisplayName() const
{
    const QString name = ClassName();
    // "TdtpEffect" has exactly 10 characters and gives an empty name; "TdtpBlurEffect" has 14, so
    // mid(4, 4) gives "Blur".
    if (name.size() <= 10)
        return {};
    return name.mid(4, name.size() - 10);
}

void TdtpEffect::LoadFromXmlNode(TXmlNode node)
{
    // A missing value means switched off, although a new object starts switched on. The default
    // must match the one in SaveToXmlNode.
    FEnabled = node.ReadBool("Enabled", false);
    FSource = node.ReadInteger("Source", kSourcePassed);
}

void TdtpEffect::SaveToXmlNode(TXmlNode node)
{
    node.WriteString("ClassName", ClassName());
    node.WriteBool("Enabled", FEnabled, false);
    node.WriteInteger("Source", FSource, kSourcePassed);
}

void TdtpEffect::UpdateShape()
{
    if (FShape)
        FShape->UpdateShape();
}

void TdtpEffect::Changed()
{
    // Prepare comes first because the repaint that UpdateShape asks for reads the rebuilt tables.
    // Without an owner only Prepare has work to do.
    Prepare();
    UpdateShape();
    if (FShape)
        FShape->Changed();
}

void TdtpEffect::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    // An effect whose reach depends on it being on repaints the area it covered.
    InvalidateShape();
    FEnabled = value;
    // No Prepare here: the parameters are the same, so the cached tables still fit.
    UpdateShape();
}

void TdtpEffect::SetSource(int value)
{
    if (value == FSource)
        return;
    FSource = value;
    Changed();
}

const TBitmap32* TdtpEffect::SourceBitmap(const TBitmap32& passed) const
{
    if (FSource == kSourcePassed)
        return &passed;
    if (!FShape)
        return nullptr;
    // Null outside a run, because the shape drops the copy when the run ends.
    if (FSource == kSourcePlain)
        return FShape->PlainCopy();
    // Kept outputs exist only for earlier effects during a run; anything else has none.
    const TdtpEffect* source = FShape->GetEffects(FSource);
    // With Source 2, effect 3 reads the copy taken after effect 2 had its turn; effect 1 gets
    // null, as that copy does not exist yet.
    return source ? source->KeptOutput() : nullptr;
}
