#pragma once
// A pentagon with a flat base 1 mm above the bottom edge and its tip at the top centre.
#include "engine/shapes/dtp_polygon_shape.h"

class TdtpPentagonShape : public TdtpPolygonShape {
public:
    TdtpPentagonShape();

    static QString StaticClassName() { return QStringLiteral("TdtpPentagonShape"); }
    QString ClassName() const override { return StaticClassName(); }

    void BuildOutline() override;
};
