#pragma once
// Replaces the shape by its blurred silhouette in one colour. It keeps the shadow's values, which
// here only grow the margins, and adds its own opacity, blur and colour.
#include "engine/effects/dtp_shadow_effect.h"

class TdtpBlurEffect : public TdtpShadowEffect {
public:
    static QString StaticClassName() { return QStringLiteral("TdtpBlurEffect"); }
    QString ClassName() const override { return StaticClassName(); }

    void Apply(TBitmap32& bitmap, const TdtpRenderInfo& info) override;
    // The shadow's margins; while enabled, also the reach of its own blur.
    void ExtendMargins(TdtpMargins& margins) override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    // Opacity factor of the silhouette, 0..1.
    float OIntensity() const { return FOIntensity; }
    // Blur size of the silhouette, mm.
    float OBlur() const { return FOBlur; }
    void SetOBlur(float value);
    TColor OColor() const { return FOColor; }
    void SetOColor(TColor value);

private:
    float FOIntensity = 0.7f;
    float FOBlur = 1.0f;
    TColor FOColor = 0xFF0000;
};
