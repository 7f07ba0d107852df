#pragma once
// A bow tie: two triangles, top and bottom, meeting at the centre under the alternate fill rule.
#include "engine/shapes/dtp_polygon_shape.h"

class TdtpSonyShape : public TdtpPolygonShape {
public:
    TdtpSonyShape();

    static QString StaticClassName() { return QStringLiteral("TdtpSonyShape"); }
    QString ClassName() const override { return StaticClassName(); }

    void BuildOutline() override;
};
