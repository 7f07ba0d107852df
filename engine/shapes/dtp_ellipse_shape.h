#pragma once
// An ellipse filling the box; its number of points follows the render scale.
#include "engine/shapes/dtp_polygon_shape.h"

class TdtpEllipseShape : public TdtpPolygonShape {
public:
    TdtpEllipseShape();

    static QString StaticClassName() { return QStringLiteral("TdtpEllipseShape"); }
    QString ClassName() const override { return StaticClassName(); }

    void BuildOutline() override;
};
