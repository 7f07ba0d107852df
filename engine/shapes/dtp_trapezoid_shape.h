#pragma once
// A trapezoid: the top edge is half the width of the bottom one.
#include "engine/shapes/dtp_polygon_shape.h"

class TdtpTrapezoidShape : public TdtpPolygonShape {
public:
    TdtpTrapezoidShape();

    static QString StaticClassName() { return QStringLiteral("TdtpTrapezoidShape"); }
    QString ClassName() const override { return StaticClassName(); }

    void BuildOutline() override;
};
