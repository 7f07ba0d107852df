#pragma once
// A frame behind the shape: a filled and outlined rectangle, optionally with round corners, around
// the shape's box at a distance.
#include "engine/effects/dtp_effect.h"
#include "platform/color.h"
#include "platform/raster_path.h"

class TdtpFrameEffect : public TdtpEffect {
public:
    static QString StaticClassName() { return QStringLiteral("TdtpFrameEffect"); }
    QString ClassName() const override { return StaticClassName(); }

    void Apply(TBitmap32& bitmap, const TdtpRenderInfo& info) override;
    void ExtendMargins(TdtpMargins& margins) override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    // The frame's contour in render pixels through the owner's render mapping; empty without owner.
    plat::RasterPath FramePolygon() const;

    // Opacity of the fill, 0..255.
    int FillAlpha() const { return FFillAlpha; }
    TColor FillColor() const { return FFillColor; }
    // Width of the frame line, mm; 0 or less draws a thin line.
    float FrameWidth() const { return FFrameWidth; }
    void SetFrameWidth(float value);
    // Distance between the shape's box and the frame, mm.
    float FrameSpacing() const { return FFrameSpacing; }
    void SetFrameSpacing(float value);
    // Corner radius, mm; never more than half the shorter side of the shape's box.
    float FrameRadius() const { return FFrameRadius; }
    void SetFrameRadius(float value);
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor value);

private:
    int FFillAlpha = 255;
    TColor FFillColor = 0xFFFFFF;
    float FFrameWidth = 1.0f;
    float FFrameSpacing = 2.0f;
    float FFrameRadius = 0;
    TColor FFrameColor = 0;
};
