/*
 * Computes four slanted corners from the box size and repeats the first to end the contour there.
 */
#include "engine/shapes/dtp_rhombus_shape.h"

TdtpRhombusShape::TdtpRhombusShape()
{
    SetInsertCursor(-3);
    Rebuild();
}

void TdtpRhombusShape::BuildOutline()
{
    float w, h;
    if (!BeginFigure(w, h))
        return;
    AddPoint(w / 4, 0);
    AddPoint(w, 0);
    AddPoint(3 * w / 4, h);
    AddPoint(0, h);
    AddPoint(w / 4, 0);
}
