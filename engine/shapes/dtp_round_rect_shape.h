/*
 * Adds two corner sizes and a flag for their unit to the polygon shape. The setters store the
 * values and mark the polygons for rebuilding; BuildOutline later reads all three together with
 * the box size.
 */
#pragma once
// A rectangle with quarter-ellipse corners; the corner sizes are millimetres or percentages of the box.
#include "engine/shapes/dtp_polygon_shape.h"

class TdtpRoundRectShape : public TdtpPolygonShape {
public:
    TdtpRoundRectShape();

    static QString StaticClassName() { return QStringLiteral("TdtpRoundRectShape"); }
    QString ClassName() const override { return StaticClassName(); }

    void BuildOutline() override;
    void SetPropertyByName(const QString& name, const QString& value) override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    float CornerWidth() const { return FCornerWidth; }
    void SetCornerWidth(float value);
    float CornerHeight() const { return FCornerHeight; }
    void SetCornerHeight(float value);
    bool CornerPropertiesArePercentage() const { return FCornerPropertiesArePercentage; }
    void SetCornerPropertiesArePercentage(bool value);

private:
    float FCornerWidth = 0;
    float FCornerHeight = 0;
    // Switching the flag does not convert the sizes: 10 changes from 10 mm to 10 percent.
    bool FCornerPropertiesArePercentage = false;
};
