// The replacement channel shared by the gradient and texture fills.
#include "engine/effects/dtp_replacement_effect.h"

#include "engine/effects/dtp_effect_params.h"

void TdtpReplacementEffect::SetReplace(std::uint8_t value)
{
    effectparams::SetParam(*this, FReplace, value);
}

void TdtpReplacementEffect::LoadFromXmlNode(TXmlNode node)
{
    TdtpEffect::LoadFromXmlNode(node);
    // A byte field: larger numbers keep their low byte.
    FReplace = std::uint8_t(node.ReadInteger("Replace", 0));
}

void TdtpReplacementEffect::SaveToXmlNode(TXmlNode node)
{
    TdtpEffect::SaveToXmlNode(node);
    node.WriteInteger("Replace", FReplace, 0);
}
