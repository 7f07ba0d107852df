#pragma once
// Antialiased filling of multi-contour polygons into a 32-bit bitmap.
#include "platform/bitmap32.h"
#include "platform/raster_path.h"

namespace plat {

// The colour (not premultiplied) and how it lands on the bitmap: its alpha is scaled by each
// pixel's coverage and by masterAlpha, then merged (correct "over" honouring the bitmap's alpha)
// or blended (the bitmap taken as opaque).
struct RasterPaint {
    TColor32 color = 0xFF000000u;
    unsigned masterAlpha = 255;
    TCombineMode combine = TCombineMode::cmMerge;
};

// Fills every contour of the path (each implicitly closed), clipped to the bitmap.
void FillPath(TBitmap32& dst, const RasterPath& path, FillRule rule, const RasterPaint& paint);

} // namespace plat
