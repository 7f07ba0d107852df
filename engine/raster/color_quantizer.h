#pragma once
// Colour reduction for palette formats: a median-cut palette and Floyd-Steinberg mapping.
#include "platform/bitmap32.h"

#include <cstdint>
#include <vector>

namespace raster {

struct QuantizedImage {
    std::vector<TColor32> Palette;     // opaque colours, at most the requested count
    std::vector<std::uint8_t> Indices; // one a pixel, rows from the top
};

// Reduces the pixels whose alpha is at least alphaThreshold to at most maxColors (1..256) colours.
// An image with few enough colours keeps them exactly; otherwise a median-cut palette is chosen
// and the pixels are mapped with Floyd-Steinberg dithering. The other pixels take index 0; they
// neither receive nor pass on dithering error.
QuantizedImage QuantizeImage(const TBitmap32& bitmap, int maxColors, unsigned alphaThreshold);

} // namespace raster
