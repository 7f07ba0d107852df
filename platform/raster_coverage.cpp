/*
 * Runs the shared path rasterizer with sinks that deliver coverage instead of colour.
 * RenderCoverage passes each run to a caller's virtual sink, while WriteCoverage copies runs
 * straight into a byte map.
 */
#include "platform/raster_coverage.h"

#include "platform/raster_agg.h"

#include <algorithm>
#include <cstring>

namespace plat {

namespace {

// Narrows the sweep's unsigned coverage to the sink's byte.
struct ForwardSink {
    CoverageSink& sink;

    void Covers(int y, int x, int len, const std::uint8_t* covers) { sink.Covers(y, x, len, covers); }
    void Solid(int y, int x, int len, unsigned cover) { sink.Solid(y, x, len, std::uint8_t(cover)); }
};

struct MapSink {
    std::uint8_t* map;
    std::ptrdiff_t stride;

    // The product is computed in ptrdiff_t because of stride, so a large map does not overflow
    // int.
    std::uint8_t* At(int y, int x) const { return map + y * stride + x; }
    void Covers(int y, int x, int len, const std::uint8_t* covers) { std::memcpy(At(y, x), covers, len); }
    void Solid(int y, int x, int len, unsigned cover) { std::memset(At(y, x), int(cover), len); }
};

} // namespace

void RenderCoverage(const RasterPath& path, FillRule rule, int width, int height, CoverageSink& sink)
{
    ForwardSink forward{sink};
    raster::RasterizePath(path, rule, width, height, forward);
}

void WriteCoverage(const RasterPath& path, FillRule rule, std::uint8_t* map, int width, int height,
                   std::ptrdiff_t stride)
{
    // Rows must not overlap, and a negative stride is refused here for any drawable width.
    if (!map || stride < width)
        return;
    MapSink sink{map, stride};
    raster::RasterizePath(path, rule, width, height, sink);
}

} // namespace plat
