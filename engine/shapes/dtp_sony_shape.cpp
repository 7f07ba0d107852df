/*
 * Builds one six-point outline that visits the centre twice, so both triangles fit in a single
 * figure.
 */
#include "engine/shapes/dtp_sony_shape.h"

TdtpSonyShape::TdtpSonyShape()
{
    SetInsertCursor(-3);
    Rebuild();
}

void TdtpSonyShape::BuildOutline()
{
    float w, h;
    if (!BeginFigure(w, h))
        return;
    AddPoint(0, 0);
    AddPoint(w, 0);
    AddPoint(w / 2, h / 2);
    AddPoint(0, h);
    AddPoint(w, h);
    AddPoint(w / 2, h / 2);
}
