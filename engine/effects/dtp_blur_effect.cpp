#include "engine/effects/dtp_blur_effect.h"

#include "engine/effects/dtp_effect_params.h"

void TdtpBlurEffect::Apply(TBitmap32& bitmap, const TdtpRenderInfo& info)
{
    if (bitmap.Empty())
        return;
    TBitmap32 silhouette = Silhouette(bitmap, FOIntensity, 0, 0, FOBlur * info.Dpm, FOColor);
    bitmap.AdoptPixels(std::move(silhouette));
}

void TdtpBlurEffect::ExtendMargins(TdtpMargins& margins)
{
    TdtpShadowEffect::ExtendMargins(margins);
    // Four box passes of window OBlur spread a pixel by up to twice the window to each side; without
    // this room a strong blur is cut off at the bitmap's edges.
    if (Enabled())
        effectparams::GrowMargins(margins, effectparams::Reach(2.0 * double(FOBlur)));
}

void TdtpBlurEffect::SetOBlur(float value)
{
    effectparams::SetParam(*this, FOBlur, value, true);
}

void TdtpBlurEffect::SetOColor(TColor value)
{
    effectparams::SetParam(*this, FOColor, value, false);
}

void TdtpBlurEffect::LoadFromXmlNode(TXmlNode node)
{
    TdtpShadowEffect::LoadFromXmlNode(node);
    FOIntensity = node.ReadSingle("OIntensity", 0);
    FOBlur = node.ReadSingle("OBlur", 0);
    FOColor = node.ReadColor("OColor", 0);
}

void TdtpBlurEffect::SaveToXmlNode(TXmlNode node)
{
    TdtpShadowEffect::SaveToXmlNode(node);
    node.WriteSingle("OIntensity", FOIntensity, 0);
    node.WriteSingle("OBlur", FOBlur, 0);
    node.WriteColor("OColor", FOColor, 0);
}
