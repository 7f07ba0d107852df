#pragma once
// Figure outlines the effects and masks build from quarter arcs.
#include <QPointF>
#include <cstddef>
#include <vector>

// The rectangle (l, t)-(r, b) with corners bent along the quarter arc's unit points (QuarterArc) with
// radii rx, ry: add(x, y) for every point, from the top-left corner's left end clockwise on screen.
// An arc of one step ((1, 0), (0, 1)) cuts the corners straight.
template <class TAdd>
void RoundRectPoints(double l, double t, double r, double b, double rx, double ry,
                     const std::vector<QPointF>& arc, TAdd add)
{
    const int n = int(arc.size()) - 1;
    if (n < 1)
        return;
    auto cx = [&](int i) { return rx * (1 - arc[std::size_t(i)].x()); };
    auto cy = [&](int i) { return ry * (1 - arc[std::size_t(i)].y()); };
    for (int i = 0; i <= n; ++i)
        add(l + cx(i), t + cy(i));
    for (int i = n; i >= 0; --i)
        add(r - cx(i), t + cy(i));
    for (int i = 0; i <= n; ++i)
        add(r - cx(i), b - cy(i));
    for (int i = n; i >= 0; --i)
        add(l + cx(i), b - cy(i));
}
