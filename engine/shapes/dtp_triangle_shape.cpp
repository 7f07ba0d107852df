/*
 * Builds a three-point outline whose base runs from 0 to w - 1, with the tip at w / 2.
 */
#include "engine/shapes/dtp_triangle_shape.h"

TdtpTriangleShape::TdtpTriangleShape()
{
    SetInsertCursor(-35);
    Rebuild();
}

void TdtpTriangleShape::BuildOutline()
{
    float w, h;
    if (!BeginFigure(w, h))
        return;
    AddPoint(0, h - 1);
    AddPoint(w - 1, h - 1);
    AddPoint(w / 2, 0);
}
