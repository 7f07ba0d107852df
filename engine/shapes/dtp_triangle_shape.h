#pragma once
// A triangle standing on a base 1 mm above the bottom edge, its tip at the top centre.
#include "engine/shapes/dtp_polygon_shape.h"

class TdtpTriangleShape : public TdtpPolygonShape {
public:
    TdtpTriangleShape();

    static QString StaticClassName() { return QStringLiteral("TdtpTriangleShape"); }
    QString ClassName() const override { return StaticClassName(); }

    void BuildOutline() override;
};
