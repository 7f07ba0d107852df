#pragma once
// The fill rasterization without painting: coverage runs for masks and other 8-bit maps.
#include "platform/raster_path.h"

#include <cstddef>
#include <cstdint>

namespace plat {

// Receives the covered pixels of a render row by row, left to right within a row; every run lies
// inside the width x height area. Coverage 255 is full.
class CoverageSink {
public:
    virtual ~CoverageSink() = default;
    // len pixels from (x, y) with one coverage each.
    virtual void Covers(int y, int x, int len, const std::uint8_t* covers) = 0;
    // len pixels from (x, y) that share one coverage.
    virtual void Solid(int y, int x, int len, std::uint8_t cover) = 0;
};

// Rasterizes the path as FillPath would into a width x height bitmap, handing the runs to the sink.
void RenderCoverage(const RasterPath& path, FillRule rule, int width, int height, CoverageSink& sink);

// Stores the coverage of each covered pixel into an 8-bit map of width x height bytes whose rows
// are stride (>= width) bytes apart; uncovered pixels keep their values.
void WriteCoverage(const RasterPath& path, FillRule rule, std::uint8_t* map, int width, int height,
                   std::ptrdiff_t stride);

} // namespace plat
