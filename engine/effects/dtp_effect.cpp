// The effect base and the effect class registry.
#include "engine/effects/dtp_effect.h"

#include "engine/dtp_effect_shape.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Registry

namespace {

// Filled by the registration functions at start-up, read afterwards.
std::vector<TdtpEffectClass>& EffectClasses()
{
    static std::vector<TdtpEffectClass> classes;
    return classes;
}

std::unique_ptr<TdtpEffect> CreateBaseEffect()
{
    return std::make_unique<TdtpEffect>();
}

} // namespace

void RegisterEffectClass(const TdtpEffectClass& effectClass)
{
    auto& classes = EffectClasses();
    if (std::any_of(classes.begin(), classes.end(),
                    [&](const TdtpEffectClass& c) { return c.Name == effectClass.Name; }))
        return;
    classes.push_back(effectClass);
}

TdtpEffectClass EffectClassByName(const QString& name)
{
    for (const auto& c : EffectClasses())
        if (c.Name == name)
            return c;
    return {TdtpEffect::StaticClassName(), &CreateBaseEffect};
}

std::vector<TdtpEffectClass> RegisteredEffectClasses()
{
    return EffectClasses();
}

void RegisterEffectClasses()
{
    RegisterEffectClass<TdtpEffect>();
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
    if (name.size() <= 10)
        return {};
    return name.mid(4, name.size() - 10);
}

void TdtpEffect::LoadFromXmlNode(TXmlNode node)
{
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
    Prepare();
    UpdateShape();
    if (FShape)
        FShape->Changed();
}

void TdtpEffect::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    FEnabled = value;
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
    if (FSource == kSourcePlain)
        return FShape->PlainCopy();
    // Kept outputs exist only for earlier effects during a run; anything else has none.
    const TdtpEffect* source = FShape->GetEffects(FSource);
    return source ? source->KeptOutput() : nullptr;
}
