#pragma once
// A soft drop shadow behind the shape: the shape's alpha, shifted, blurred and coloured, lies under
// the shape's own pixels.
#include "engine/effects/dtp_effect.h"
#include "platform/color.h"

class TdtpShadowEffect : public TdtpEffect {
public:
    static QString StaticClassName() { return QStringLiteral("TdtpShadowEffect"); }
    QString ClassName() const override { return StaticClassName(); }

    void Apply(TBitmap32& bitmap, const TdtpRenderInfo& info) override;
    void ExtendMargins(TdtpMargins& margins) override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    // Offset of the shadow, mm.
    float DeltaX() const { return FDeltaX; }
    void SetDeltaX(float value);
    float DeltaY() const { return FDeltaY; }
    void SetDeltaY(float value);
    // Opacity factor, 0..1 (the application goes up to 2).
    float Intensity() const { return FIntensity; }
    void SetIntensity(float value);
    // Blur size, mm.
    float Blur() const { return FBlur; }
    void SetBlur(float value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);

protected:
    // The bitmap's alpha as a map scaled by intensity, shifted by (dx, dy) pixels over the pixels as
    // one sequence, blurred with the radius in pixels, and turned into colour's RGB with the map's
    // alpha.
    static TBitmap32 Silhouette(const TBitmap32& bitmap, double intensity, double dx, double dy,
                                double blurPixels, TColor color);

    float FDeltaX = 2.0f;
    float FDeltaY = 1.0f;
    float FIntensity = 0.7f;
    float FBlur = 1.5f;
    TColor FColor = 0;
};
