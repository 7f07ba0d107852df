#pragma once
// The picture placeholder: a white 40 x 30 mm rectangle with the caption "Place image here"
// centred in it, both built in, as a group that a shape puts first among its children.
#include "engine/shapes/dtp_group_shape.h"

class TdtpPlaceHolder : public TdtpGroupShape {
public:
    TdtpPlaceHolder();

    static QString StaticClassName() { return QStringLiteral("TdtpPlaceHolder"); }
    QString ClassName() const override { return StaticClassName(); }
};
