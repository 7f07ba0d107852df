#pragma once
// Hue, saturation and lightness shifts.
#include "engine/effects/dtp_color_function_effect.h"

// The colour as hue, saturation and lightness, each 0..1 (hue 0 for greys), and back.
struct THSL {
    float H = 0, S = 0, L = 0;
};
THSL RGBToHSL(TColor32 color);
// Alpha of the result is alpha; a hue outside 0..1 wraps.
TColor32 HSLToRGB(float h, float s, float l, unsigned alpha);

class TdtpHSLAdjustEffect final : public TdtpColorFunctionEffect {
public:
    static QString StaticClassName() { return QStringLiteral("TdtpHSLAdjustEffect"); }
    QString ClassName() const override { return StaticClassName(); }
    QString GetDisplayName() const override { return QStringLiteral("HSL Adjustment"); }

    void ProcessPixel(TColor32& pixel) override;
    void Prepare() override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    float Hue() const { return FHue; }
    void SetHue(float value);
    float Saturation() const { return FSaturation; }
    void SetSaturation(float value);
    float Lightness() const { return FLightness; }
    void SetLightness(float value);

protected:
    void ProcessPixels(TColor32* pixels, std::int64_t count) override;

private:
    float FHue = 0, FSaturation = 0, FLightness = 0;
    // The shifts as the pixels use them: hue within 0..1, all finite.
    float FHueShift = 0, FSaturationShift = 0, FLightnessShift = 0;
};
