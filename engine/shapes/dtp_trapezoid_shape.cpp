/*
 * Builds a five-point outline whose last point repeats the first, the top edge inset by w / 4 on
 * both sides.
 */
#include "engine/shapes/dtp_trapezoid_shape.h"

TdtpTrapezoidShape::TdtpTrapezoidShape()
{
    SetInsertCursor(-35);
    Rebuild();
}

void TdtpTrapezoidShape::BuildOutline()
{
    float w, h;
    if (!BeginFigure(w, h))
        return;
    AddPoint(w / 4, 0);
    AddPoint(3 * w / 4, 0);
    AddPoint(w, h);
    AddPoint(0, h);
    AddPoint(w / 4, 0);
}
