#pragma once
// Brightness and contrast through a lookup table, and the automatic setting from a histogram.
#include "engine/effects/dtp_color_lut_effect.h"

#include <array>
#include <cstdint>

struct TBrightnessContrast {
    double Brightness = 0;
    double Contrast = 1;
};

// Moves the 2 % and 98 % points of the histogram of 256 levels to 2 % and 98 % of the range,
// keeping 15 % of their distance from those levels. Points that coincide leave the levels as they are
// (brightness 0, contrast 1). Negative counts count as 0.
TBrightnessContrast CalcAutoBrightnessContrast(const std::array<std::int64_t, 256>& histogram);

class TdtpBrightContrEffect : public TdtpColorLUTEffect {
public:
    static QString StaticClassName() { return QStringLiteral("TdtpBrightContrEffect"); }
    QString ClassName() const override { return StaticClassName(); }
    QString GetDisplayName() const override { return QStringLiteral("Brightness/Contrast"); }

    void Prepare() override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    float Brightness() const { return FBrightness; }
    void SetBrightness(float value);
    float Contrast() const { return FContrast; }
    void SetContrast(float value);

private:
    float FBrightness = 0;
    float FContrast = 1;
};
