/*
 * Draws hairlines as strokes of width 1 with square caps, leaving outline and fill to StrokePath.
 */
#include "platform/raster_line.h"

#include "platform/raster_stroke.h"

namespace plat {

void DrawHairline(TBitmap32& dst, const RasterPath& path, bool closed, const RasterPaint& paint)
{
    StrokeStyle style;
    style.width = 1;
    style.closed = closed;
    style.squareCaps = true;
    StrokePath(dst, path, style, paint);
}

} // namespace plat
