#pragma once
// A picture frame: while it has no picture it shows a white rectangle with "Place image here"; a
// picture loaded into it is fitted to the frame's area, keeping the picture's aspect ratio.
#include "engine/shapes/dtp_bitmap_shape.h"

class TdtpSnapBitmap : public TdtpBitmapShape {
public:
    // The frame and its two built-in children (a rectangle and a memo), 120 x 80 mm.
    TdtpSnapBitmap();

    static QString StaticClassName() { return QStringLiteral("TdtpSnapBitmap"); }
    QString ClassName() const override { return StaticClassName(); }

    // The frame itself whenever the frame or a child is hit: the children are never picked.
    bool HitTestChild(QPoint point, TdtpShape*& shape) override;
    void ImageLoaded() override;
};
