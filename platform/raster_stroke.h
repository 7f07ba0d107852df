#pragma once
// Strokes: a band of a given total width centred on each contour, as a polygon to fill non-zero.
#include "platform/raster_fill.h"
#include "platform/raster_path.h"

namespace plat {

struct StrokeStyle {
    double width = 1;        // total width of the band, pixels
    bool closed = true;      // contours join back to their first point; otherwise open, butt caps
    double miterLimit = 2;   // joins beyond this ratio of miter length to half width are bevelled
    bool squareCaps = false; // open ends extend by half the width (hairline ends cover their pixel)
};

// The band's outline: fill it with FillRule::NonZero. Contours with fewer than two distinct points,
// and widths that are not positive, give an empty path.
RasterPath StrokeOutline(const RasterPath& path, const StrokeStyle& style);

// StrokeOutline filled non-zero with the paint.
void StrokePath(TBitmap32& dst, const RasterPath& path, const StrokeStyle& style, const RasterPaint& paint);

} // namespace plat
