#pragma once
// A relief: each visible pixel becomes the halved difference to its neighbour Emboss pixels to the
// right and one row down, made opaque.
#include "engine/effects/dtp_effect.h"

#include <cstdint>

class TdtpEmbossEffect : public TdtpEffect {
public:
    static QString StaticClassName() { return QStringLiteral("TdtpEmbossEffect"); }
    QString ClassName() const override { return StaticClassName(); }

    void Apply(TBitmap32& bitmap, const TdtpRenderInfo& info) override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    std::int32_t Emboss() const { return FEmboss; }
    void SetEmboss(std::int32_t value);

private:
    std::int32_t FEmboss = 2;
};
