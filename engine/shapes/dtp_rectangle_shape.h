/*
 * A polygon figure that supplies only its corners and class name; painting, margins and XML are
 * inherited.
 */
#pragma once
// A rectangle filling the box.
#include "engine/shapes/dtp_polygon_shape.h"

class TdtpRectangleShape : public TdtpPolygonShape {
public:
    TdtpRectangleShape();

    static QString StaticClassName() { return QStringLiteral("TdtpRectangleShape"); }
    QString ClassName() const override { return StaticClassName(); }

    void BuildOutline() override;
};
