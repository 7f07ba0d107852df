#pragma once
// Sepia toning: grey with red and green lifted by twice and once the depth.
#include "engine/effects/dtp_color_function_effect.h"

class TdtpSepiaEffect final : public TdtpColorFunctionEffect {
public:
    static QString StaticClassName() { return QStringLiteral("TdtpSepiaEffect"); }
    QString ClassName() const override { return StaticClassName(); }

    void ProcessPixel(TColor32& pixel) override;
    void Prepare() override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    std::int32_t Depth() const { return FDepth; }
    void SetDepth(std::int32_t value);

protected:
    void ProcessPixels(TColor32* pixels, std::int64_t count) override;

private:
    std::int32_t FDepth = 35;
    // Depth held to a range where every result is already 0 or 255 beyond it.
    int FLift = 35;
};
