#pragma once
// Antialiased 1-pixel hairlines in one colour.
#include "platform/raster_fill.h"
#include "platform/raster_path.h"

namespace plat {

// Draws each contour as a polyline through its points, back to the first one when closed.
// Open ends are square, so a line's end pixels are covered like its middle.
void DrawHairline(TBitmap32& dst, const RasterPath& path, bool closed, const RasterPaint& paint);

} // namespace plat
