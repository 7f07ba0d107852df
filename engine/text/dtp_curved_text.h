#pragma once
// Polygon text on an arc: the baseline spans 2 x CurveAngle degrees of a circle whose size follows
// from the text's width; positive angles arch the text over the centre, negative ones bend it below.
#include "engine/text/dtp_polygon_text.h"

class TdtpCurvedText : public TdtpPolygonText {
public:
    TdtpCurvedText();

    static QString StaticClassName() { return QStringLiteral("TdtpCurvedText"); }
    QString ClassName() const override { return StaticClassName(); }

    void ApplyPathTransform(std::int32_t w, std::int32_t h) override;
    void SetPropertyByName(const QString& name, const QString& value) override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    double CurveAngle() const { return FCurveAngle; }
    void SetCurveAngle(double degrees);
    // The arc's radius in mm for a text width of w mm; 0 without an angle.
    double Radius(double width) const;

private:
    double FCurveAngle = 0;
};
