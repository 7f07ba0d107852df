#pragma once
// A slanted parallelogram: the top edge is shifted a quarter of the width to the right.
#include "engine/shapes/dtp_polygon_shape.h"

class TdtpRhombusShape : public TdtpPolygonShape {
public:
    TdtpRhombusShape();

    static QString StaticClassName() { return QStringLiteral("TdtpRhombusShape"); }
    QString ClassName() const override { return StaticClassName(); }

    void BuildOutline() override;
};
