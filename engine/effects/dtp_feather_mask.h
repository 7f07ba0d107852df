#pragma once
// Fades the shape's edges inside its own outline: the alpha blurred and its contrast stretched.
#include "engine/effects/dtp_mask.h"

class TdtpFeatherMask : public TdtpMask {
public:
    // Replaces the alpha by its coverage.
    TdtpFeatherMask();

    static QString StaticClassName() { return QStringLiteral("TdtpFeatherMask"); }
    QString ClassName() const override { return StaticClassName(); }

    void RenderCoverage(TByteMap& coverage, const TByteMap& alpha, const TMaskBox& box) override;
    // All four margins grow by max(DocHeight, DocWidth) x Feather x 1.5.
    void ExtendMargins(TdtpMargins& margins) override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    // Blur size as a fraction of the larger side of the box.
    float Feather() const { return FFeather; }
    void SetFeather(float value) { SetValue(FFeather, value); }

private:
    float FFeather = 0.01f;
};
