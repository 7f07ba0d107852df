/*
 * Turns a path into the outline of its stroke and fills that. PathSource feeds the contours to
 * AGG's stroke generator as vertex commands, and the vertices it produces are collected into a new
 * RasterPath.
 */
#include "platform/raster_stroke.h"

#include <agg_conv_stroke.h>
#include <cmath>

namespace plat {

namespace {

// AGG vertex source over a path's contours, each closed or open.
class PathSource {
public:
    PathSource(const RasterPath& path, bool closed) : FPath(path), FClosed(closed) {}

    void rewind(unsigned)
    {
        FContour = 0;
        FIndex = 0;
    }

    unsigned vertex(double* x, double* y)
    {
        while (FContour < FPath.ContourCount()) {
            auto points = FPath.Contour(FContour);
            if (FIndex < points.size()) {
                *x = points[FIndex].x;
                *y = points[FIndex].y;
                return FIndex++ == 0 ? agg::path_cmd_move_to : agg::path_cmd_line_to;
            }
            // A closed triangle yields move_to, two line_to and then this closing command; an open
            // one goes straight on to the next contour. Empty contours yield nothing.
            bool closeIt = FClosed && FIndex == points.size() && !points.empty();
            ++FContour;
            FIndex = 0;
            if (closeIt)
                return unsigned(agg::path_cmd_end_poly) | unsigned(agg::path_flags_close);
        }
        return agg::path_cmd_stop;
    }

private:
    // Held by reference, so the path must outlive the source.
    const RasterPath& FPath;
    bool FClosed;
    std::size_t FContour = 0;
    std::size_t FIndex = 0;
};

} // namespace

RasterPath StrokeOutline(const RasterPath& path, const StrokeStyle& style)
{
    RasterPath outline;
    // The negated comparison also rejects a NaN width.
    if (!(style.width > 0) || !std::isfinite(style.width) || path.Empty())
        return outline;
    PathSource source(path, style.closed);
    agg::conv_stroke<PathSource> stroke(source);
    stroke.width(style.width);
    stroke.line_join(agg::miter_join_revert); // past the limit: a plain bevel
    // Limits below 1 are raised to 1, and one that is not finite becomes 2.
    stroke.miter_limit(std::isfinite(style.miterLimit) ? std::max(style.miterLimit, 1.0) : 2.0);
    stroke.line_cap(style.squareCaps ? agg::square_cap : agg::butt_cap);
    outline.Reserve(path.PointCount() * 2 + 8);
    // Restarts the source as well, so it has to come before the first vertex call.
    stroke.rewind(0);
    double x, y;
    for (unsigned cmd; !agg::is_stop(cmd = stroke.vertex(&x, &y));) {
        if (agg::is_move_to(cmd)) {
            outline.NewContour();
            outline.Add(x, y);
        } else if (agg::is_vertex(cmd)) {
            // End-of-polygon commands carry no point and are skipped; the fill closes each contour
            // itself.
            outline.Add(x, y);
        }
    }
    return outline;
}

void StrokePath(TBitmap32& dst, const RasterPath& path, const StrokeStyle& style, const RasterPaint& paint)
{
    if (dst.Empty())
        return;
    // NonZero keeps a stroke solid where it crosses itself; EvenOdd would leave holes there.
    FillPath(dst, StrokeOutline(path, style), FillRule::NonZero, paint);
}

} // namespace plat
