#pragma once
// Internal to the raster facade (included only from platform/raster_*.cpp, which keeps AGG out of
// every other translation unit): the AGG scanline rasterizer clipped to a bitmap, feeding paths
// into it, and the sweep that hands its coverage runs to a sink.
#include "platform/raster_path.h"

#include <QRect>
#include <agg_rasterizer_scanline_aa_nogamma.h>
#include <agg_rasterizer_sl_clip.h>
#include <agg_scanline_p.h>
#include <algorithm>
#include <span>
#include <vector>

namespace plat::raster {

// Double-precision clipping happens before coordinates become 24.8 integer cells, so huge
// coordinates are cut to the clip box instead of overflowing.
using Rasterizer = agg::rasterizer_scanline_aa_nogamma<agg::rasterizer_sl_clip_dbl>;

// Cells are 24.8 ints: a clip box wider than this would overflow them.
constexpr int kMaxClipExtent = 1 << 22;

// Resets the rasterizer for a width x height target; false when nothing can be drawn there.
inline bool Prepare(Rasterizer& ras, int width, int height, FillRule rule)
{
    if (width <= 0 || height <= 0)
        return false;
    ras.reset();
    ras.clip_box(0, 0, std::min(width, kMaxClipExtent), std::min(height, kMaxClipExtent));
    ras.filling_rule(rule == FillRule::EvenOdd ? agg::fill_even_odd : agg::fill_non_zero);
    return true;
}

// One closed contour; fewer than three points enclose nothing.
inline void AddContour(Rasterizer& ras, std::span<const PointD> points)
{
    if (points.size() < 3)
        return;
    ras.move_to_d(points[0].x, points[0].y);
    for (std::size_t i = 1; i < points.size(); ++i)
        ras.line_to_d(points[i].x, points[i].y);
    ras.close_polygon();
}

inline void AddPath(Rasterizer& ras, const RasterPath& path)
{
    for (std::size_t i = 0; i < path.ContourCount(); ++i)
        AddContour(ras, path.Contour(i));
}

// The pixels a sweep hands on: [left, right) x [top, bottom).
struct SweepClip {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Hands each coverage run, clipped to the clip rectangle, to the sink:
// sink.Covers(y, x, len, const uint8_t* covers) or sink.Solid(y, x, len, unsigned cover).
// The rasterizer's own clip box stays the whole target, so a pixel's coverage does not depend on
// which part of the target the sweep hands on: targets drawn in parts equal one drawn whole.
template <class Sink> void Sweep(Rasterizer& ras, const SweepClip& clip, Sink& sink)
{
    if (clip.left >= clip.right || clip.top >= clip.bottom || !ras.rewind_scanlines())
        return;
    if (clip.top > ras.min_y() && !ras.navigate_scanline(clip.top))
        return;
    agg::scanline32_p8 sl;
    sl.reset(ras.min_x(), ras.max_x());
    while (ras.sweep_scanline(sl)) {
        int y = sl.y();
        if (y >= clip.bottom)
            break;
        if (y < clip.top)
            continue;
        auto span = sl.begin();
        for (unsigned n = sl.num_spans(); n > 0; --n, ++span) {
            int x = span->x;
            int len = span->len < 0 ? -span->len : span->len;
            int skip = x < clip.left ? clip.left - x : 0;
            int end = std::min(x + len, clip.right);
            if (x + skip >= end)
                continue;
            if (span->len < 0)
                sink.Solid(y, x + skip, end - x - skip, *span->covers);
            else
                sink.Covers(y, x + skip, end - x - skip, span->covers + skip);
        }
    }
}

template <class Sink> void Sweep(Rasterizer& ras, int width, int height, Sink& sink)
{
    Sweep(ras, SweepClip{0, 0, width, height}, sink);
}

// One contour for a sweep of rows [top, bottom) only. A row's cells come from the parts of edges
// inside that row alone, so each run of points lying wholly above the rows (or wholly below) is
// cut to its first and last point: the edge between them stays on that side and adds no cell to
// the rows swept, while every edge that reaches them is kept exactly.
inline void AddContourRows(Rasterizer& ras, std::span<const PointD> points, int top, int bottom,
                           std::vector<PointD>& kept)
{
    // Two pixels to spare for the rounding to 24.8 cells.
    const double above = top - 2.0, below = bottom + 2.0;
    auto side = [&](const PointD& p) { return p.y < above ? -1 : p.y > below ? 1 : 0; };
    kept.clear();
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int s = side(points[i]);
        // Inner points of a run on one side: both neighbours lie on the same side.
        if (s != 0 && i > 0 && i + 1 < n && side(points[i - 1]) == s && side(points[i + 1]) == s)
            continue;
        kept.push_back(points[i]);
    }
    AddContour(ras, kept);
}

// The whole fill: path -> rasterizer (clipped to width x height) -> sweep of the clip into the sink.
template <class Sink>
void RasterizePath(const RasterPath& path, FillRule rule, int width, int height, const SweepClip& clip,
                   Sink& sink)
{
    Rasterizer ras;
    if (path.Empty() || !Prepare(ras, width, height, rule))
        return;
    if (clip.top > 0 || clip.bottom < height) {
        std::vector<PointD> kept;
        for (std::size_t i = 0; i < path.ContourCount(); ++i)
            AddContourRows(ras, path.Contour(i), clip.top, clip.bottom, kept);
    } else {
        AddPath(ras, path);
    }
    Sweep(ras, clip, sink);
}

template <class Sink>
void RasterizePath(const RasterPath& path, FillRule rule, int width, int height, Sink& sink)
{
    RasterizePath(path, rule, width, height, SweepClip{0, 0, width, height}, sink);
}

// A bitmap's clip rectangle as a sweep clip.
inline SweepClip ClipOf(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace plat::raster
