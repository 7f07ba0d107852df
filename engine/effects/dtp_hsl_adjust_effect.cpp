// Hue, saturation and lightness shifts through the standard HSL conversion.
#include "engine/effects/dtp_hsl_adjust_effect.h"

#include "engine/effects/dtp_effect_params.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>

namespace {

float Finite(float value)
{
    // NaN and infinity count as no shift, since they would otherwise spread through the arithmetic
    // to every pixel.
    return std::isfinite(value) ? value : 0.0f;
}

// The shifts are sums of finite shifts and values within 0..1, so a huge shift only loses precision.
float Wrap01(float value)
{
    // Subtracting the floor also brings negative shifts into range: -0.25 becomes 0.75.
    return value - std::floor(value);
}

} // namespace

THSL RGBToHSL(TColor32 color)
{
    const float r = float((color >> 16) & 0xFF) / 255, g = float((color >> 8) & 0xFF) / 255,
                b = float(color & 0xFF) / 255;
    const float cmax = std::max({r, g, b}), cmin = std::min({r, g, b});
    THSL hsl;
    hsl.L = (cmax + cmin) * 0.5f;
    // Greys leave with hue and saturation 0. This also keeps d, a divisor below, from being 0.
    if (cmax == cmin)
        return hsl;
    const float d = cmax - cmin;
    // Neither divisor can be 0 here, because black and white have already returned. Pure red has L
    // = 0.5 and S = 1 / (2 - 1) = 1.
    hsl.S = hsl.L < 0.5f ? d / (cmax + cmin) : d / (2 - cmax - cmin);
    float h;
    if (r == cmax)
        h = (g - b) / d;
    else if (g == cmax)
        h = 2 + (b - r) / d;
    else
        h = 4 + (r - g) / d;
    h /= 6;
    // Reds leaning to blue come out negative: FF0080 gives about -0.084, which becomes 0.916.
    if (h < 0)
        h += 1;
    hsl.H = h;
    return hsl;
}

TColor32 HSLToRGB(float h, float s, float l, unsigned alpha)
{
    const TColor32 a = TColor32(std::min(alpha, 255u)) << 24;
    if (s == 0) {
        const TColor32 v = TColor32(std::clamp(plat::RoundInt(255 * double(l)), 0, 255));
        return a | v << 16 | v << 8 | v;
    }
    // m2 is the highest channel value and m1 the lowest, with l halfway between. Pure red has l =
    // 0.5 and s = 1, hence m2 = 1 and m1 = 0.
    const double m2 = l <= 0.5f ? double(l) * (1 + double(s)) : double(l) + s - double(l) * s;
    const double m1 = 2 * double(l) - m2;
    auto channel = [m1, m2](double hue) {
        // The callers add or subtract a third, so the hue can leave 0..1; -1/3 wraps to 2/3.
        hue -= std::floor(hue);
        double v;
        if (6 * hue < 1)
            v = m1 + (m2 - m1) * hue * 6;
        else if (2 * hue < 1)
            v = m2;
        else if (3 * hue < 2)
            v = m1 + (m2 - m1) * (2.0 / 3 - hue) * 6;
        else
            v = m1;
        return TColor32(std::clamp(plat::RoundInt(255 * v), 0, 255));
    };
    return a | channel(h + 1.0 / 3) << 16 | channel(h) << 8 | channel(h - 1.0 / 3);
}

void TdtpHSLAdjustEffect::SetHue(float value)
{
    effectparams::SetParam(*this, FHue, value);
}

void TdtpHSLAdjustEffect::SetSaturation(float value)
{
    effectparams::SetParam(*this, FSaturation, value);
}

void TdtpHSLAdjustEffect::SetLightness(float value)
{
    effectparams::SetParam(*this, FLightness, value);
}

void TdtpHSLAdjustEffect::Prepare()
{
    // ProcessPixel reads only the prepared shifts, so a changed property has no effect on pixels
    // until this has run.
    FHueShift = Wrap01(Finite(FHue));
    // Shifts beyond +-2 saturate every pixel already.
    FSaturationShift = std::clamp(Finite(FSaturation), -2.0f, 2.0f);
    FLightnessShift = std::clamp(Finite(FLightness), -2.0f, 2.0f);
}

void TdtpHSLAdjustEffect::ProcessPixel(TColor32& pixel)
{
    THSL hsl = RGBToHSL(pixel);
    float h = hsl.H + FHueShift;
    // Both parts are at most 1, so one subtraction is enough: 0.9 + 0.3 gives 0.2.
    if (h > 1)
        h -= 1;
    // Greys have hue 0, so raising the saturation tints them with the colour of the hue shift, red
    // when that is 0.
    const float s = std::clamp(hsl.S + FSaturationShift, 0.0f, 1.0f);
    const float l = std::clamp(hsl.L + FLightnessShift, 0.0f, 1.0f);
    pixel = HSLToRGB(h, s, l, pixel >> 24);
}

void TdtpHSLAdjustEffect::ProcessPixels(TColor32* pixels, std::int64_t count)
{
    ProcessVisible(*this, pixels, count);
}

void TdtpHSLAdjustEffect::LoadFromXmlNode(TXmlNode node)
{
    TdtpColorFunctionEffect::LoadFromXmlNode(node);
    FHue = node.ReadSingle("Hue", 0);
    FSaturation = node.ReadSingle("Saturation", 0);
    FLightness = node.ReadSingle("Lightness", 0);
    // Loading bypasses the setters, so the shifts are derived again here.
    Prepare();
}

void TdtpHSLAdjustEffect::SaveToXmlNode(TXmlNode node)
{
    TdtpColorFunctionEffect::SaveToXmlNode(node);
    node.WriteSingle("Hue", FHue, 0);
    node.WriteSingle("Saturation", FSaturation, 0);
    node.WriteSingle("Lightness", FLightness, 0);
}
