// Sepia toning.
#include "engine/effects/dtp_sepia_effect.h"

#include "engine/effects/dtp_effect_params.h"

#include <algorithm>

void TdtpSepiaEffect::SetDepth(std::int32_t value)
{
    effectparams::SetParam(*this, FDepth, value);
}

void TdtpSepiaEffect::Prepare()
{
    // The limit also keeps 2 * FLift in ProcessPixel from overflowing for a huge Depth.
    FLift = int(std::clamp(double(FDepth), -512.0, 512.0));
}

void TdtpSepiaEffect::ProcessPixel(TColor32& pixel)
{
    const TColor32 p = pixel;
    // The weights add up to 256, so g stays within 0..255 and blue needs no clamp. With g = 100
    // and a lift of 35 the pixel becomes (170, 135, 100).
    const int g = int(61 * ((p >> 16) & 0xFF) + 174 * ((p >> 8) & 0xFF) + 21 * (p & 0xFF)) / 256;
    const int r = std::clamp(g + 2 * FLift, 0, 255);
    const int gr = std::clamp(g + FLift, 0, 255);
    pixel = (p & 0xFF000000u) | TColor32(r) << 16 | TColor32(gr) << 8 | TColor32(g);
}

void TdtpSepiaEffect::ProcessPixels(TColor32* pixels, std::int64_t count)
{
    ProcessVisible(*this, pixels, count);
}

void TdtpSepiaEffect::LoadFromXmlNode(TXmlNode node)
{
    TdtpColorFunctionEffect::LoadFromXmlNode(node);
    FDepth = node.ReadInteger("Depth", 0);
    // ProcessPixel reads FLift, not FDepth, so the lift must follow the loaded depth.
    Prepare();
}

void TdtpSepiaEffect::SaveToXmlNode(TXmlNode node)
{
    TdtpColorFunctionEffect::SaveToXmlNode(node);
    node.WriteInteger("Depth", FDepth, 0);
}
