/*
 * Places five corners by fractions of the current box size each time the outline is computed.
 */
#include "engine/shapes/dtp_pentagon_shape.h"

#include "platform/numtext.h"

TdtpPentagonShape::TdtpPentagonShape()
{
    SetInsertCursor(-35);
    Rebuild();
}

void TdtpPentagonShape::BuildOutline()
{
    float w, h;
    if (!BeginFigure(w, h))
        return;
    // Some corners sit on whole millimetres.
    AddPoint(float(plat::Round(0.22 * w)), h - 1);
    // With w = 40 the base runs from x = 9 to x = 31.
    AddPoint(float(plat::Round(0.78 * w)), h - 1);
    AddPoint(w - 1, float(0.45 * h));
    AddPoint(w / 2, 0);
    AddPoint(0, float(plat::Round(0.45 * h)));
}
