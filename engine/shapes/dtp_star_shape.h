#pragma once
// A star of CornerCount corners alternating between two radii (CornerY, CornerX as fractions of
// the star's radius); the default is a five-tipped star with one tip pointing straight up.
#include "engine/shapes/dtp_polygon_shape.h"
#include "platform/limits.h"

// Most corners a star computes, whatever its CornerCount says.
constexpr int kMaxStarCorners = plat::kFuzzCaps ? 64 : 1000;

class TdtpStarShape : public TdtpPolygonShape {
public:
    TdtpStarShape();

    static QString StaticClassName() { return QStringLiteral("TdtpStarShape"); }
    QString ClassName() const override { return StaticClassName(); }

    void BuildOutline() override;
    void SetPropertyByName(const QString& name, const QString& value) override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    std::int32_t CornerCount() const { return FCornerCount; }
    void SetCornerCount(std::int32_t value);
    float CornerX() const { return FCornerX; }
    void SetCornerX(float value);
    float CornerY() const { return FCornerY; }
    void SetCornerY(float value);

private:
    std::int32_t FCornerCount = 10;
    float FCornerX = 1.0f;
    float FCornerY = 0.384f;
};
