/*
 * Fills a path by sweeping its coverage runs into a blender that composites one colour onto the
 * bitmap's rows.
 */
#include "platform/raster_fill.h"

#include "platform/raster_agg.h"
#include "platform/raster_span.h"

namespace plat {

namespace {

struct BitmapSink {
    TBitmap32& dst;
    const SpanBlender& blender;

    void Covers(int y, int x, int len, const std::uint8_t* covers)
    {
        blender.Covers(dst.ScanLine(y) + x, len, covers);
    }
    void Solid(int y, int x, int len, unsigned cover) { blender.Solid(dst.ScanLine(y) + x, len, cover); }
};

} // namespace

void FillPath(TBitmap32& dst, const RasterPath& path, FillRule rule, const RasterPaint& paint)
{
    SpanBlender blender(paint.color, paint.masterAlpha, paint.combine);
    // A zero colour alpha or master alpha ends the call before any rasterizing.
    if (blender.Invisible())
        return;
    BitmapSink sink{dst, blender};
    // The full size bounds the rasterizer; the clip rectangle only limits which runs reach the
    // sink.
    raster::RasterizePath(path, rule, dst.Width(), dst.Height(), raster::ClipOf(dst.ClipRect()), sink);
}

} // namespace plat
