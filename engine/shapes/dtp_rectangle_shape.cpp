/*
 * Puts the box's four corners into one contour, counter-clockwise on screen from the top left.
 */
#include "engine/shapes/dtp_rectangle_shape.h"

TdtpRectangleShape::TdtpRectangleShape()
{
    SetInsertCursor(-35);
    Rebuild();
}

void TdtpRectangleShape::BuildOutline()
{
    float w, h;
    if (!BeginFigure(w, h))
        return;
    AddPoint(0, 0);
    AddPoint(0, h);
    AddPoint(w, h);
    AddPoint(w, 0);
}
