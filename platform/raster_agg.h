#pragma once
// Internal to the raster facade (included only from platform/raster_*.cpp, which keeps AGG out of
// every other translation unit): the AGG scanline rasterizer clipped to a bitmap, feeding paths
// into it, and the sweep that hands its coverage runs to a sink.
#include "platform/raster_path.h"

#include <agg_rasterizer_scanline_aa_nogamma.h>
#include <agg_rasterizer_sl_clip.h>
#include <agg_scanline_p.h>
#include <algorithm>
#include <span>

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

// Hands each coverage run, clipped to [0, width) x [0, height), to the sink:
// sink.Covers(y, x, len, const uint8_t* covers) or sink.Solid(y, x, len, unsigned cover).
template <class Sink> void Sweep(Rasterizer& ras, int width, int height, Sink& sink)
{
    if (!ras.rewind_scanlines())
        return;
    agg::scanline32_p8 sl;
    sl.reset(ras.min_x(), ras.max_x());
    while (ras.sweep_scanline(sl)) {
        int y = sl.y();
        if (y < 0 || y >= height)
            continue;
        auto span = sl.begin();
        for (unsigned n = sl.num_spans(); n > 0; --n, ++span) {
            int x = span->x;
            int len = span->len < 0 ? -span->len : span->len;
            int skip = x < 0 ? -x : 0;
            int end = std::min(x + len, width);
            if (x + skip >= end)
                continue;
            if (span->len < 0)
                sink.Solid(y, x + skip, end - x - skip, *span->covers);
            else
                sink.Covers(y, x + skip, end - x - skip, span->covers + skip);
        }
    }
}

// The whole fill: path -> rasterizer -> sweep into the sink.
template <class Sink>
void RasterizePath(const RasterPath& path, FillRule rule, int width, int height, Sink& sink)
{
    Rasterizer ras;
    if (path.Empty() || !Prepare(ras, width, height, rule))
        return;
    AddPath(ras, path);
    Sweep(ras, width, height, sink);
}

} // namespace plat::raster
