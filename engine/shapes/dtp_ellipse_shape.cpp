/*
 * Builds an elliptical outline by scaling one quarter arc to half the box's width and height and
 * mirroring it about the centre.
 */
#include "engine/shapes/dtp_ellipse_shape.h"

#include <algorithm>
#include <numbers>

TdtpEllipseShape::TdtpEllipseShape()
{
    SetInsertCursor(-36);
    Rebuild();
}

void TdtpEllipseShape::BuildOutline()
{
    float w, h;
    if (!BeginFigure(w, h))
        return;
    std::vector<QPointF> arc;
    const int n = QuarterArc(std::max(h, w) * 2 * std::numbers::pi * RenderScale(), arc);
    if (n == 0)
        return;
    // The runs alternate 0 to n-1 and n down to 1, so points on the axes are not repeated: n = 8
    // gives 32 points. The arc must therefore hold n + 1 entries.
    const double cx = w / 2.0, cy = h / 2.0;
    auto rx = [&](int i) { return cx * arc[std::size_t(i)].x(); };
    auto ry = [&](int i) { return cy * arc[std::size_t(i)].y(); };
    auto add = [&](double x, double y) { AddPoint(float(x), float(y)); };
    // Clockwise on screen from the right end of the horizontal axis.
    for (int i = 0; i < n; ++i)
        add(cx + rx(i), cy + ry(i));
    for (int i = n; i >= 1; --i)
        add(cx - rx(i), cy + ry(i));
    for (int i = 0; i < n; ++i)
        add(cx - rx(i), cy - ry(i));
    for (int i = n; i >= 1; --i)
        add(cx + rx(i), cy - ry(i));
}
