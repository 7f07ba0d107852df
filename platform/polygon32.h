#pragma once
// Multi-contour polygons of 16.16 fixed-point points, the form glyph outlines and laid-out text take
// before they are filled. Arithmetic on the values widens to 64 bits and saturates back to 32.
#include "platform/raster_path.h"

#include <cstdint>
#include <span>
#include <vector>

struct TFixedPoint {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    friend bool operator==(const TFixedPoint&, const TFixedPoint&) = default;
};

namespace plat {

constexpr std::int32_t kFixedOne = 65536;

std::int32_t SaturateInt32(std::int64_t v);
// round(value) held to the int32 range, halves to even; NaN gives 0.
std::int32_t RoundFixed(double value);
// The integer average of each coordinate, truncated towards zero.
TFixedPoint FixedMidpoint(TFixedPoint a, TFixedPoint b);
// |a.X - b.X| + |a.Y - b.Y| without overflow.
std::int64_t ManhattanLength(TFixedPoint a, TFixedPoint b);

} // namespace plat

class TPolygon32 {
public:
    using TContour = std::vector<TFixedPoint>;

    // Later points go into a new contour.
    void NewLine() { FContours.emplace_back(); }
    // Appends to the last contour, starting one when there is none.
    void Add(TFixedPoint p);
    void Clear() { FContours.clear(); }

    std::size_t ContourCount() const { return FContours.size(); }
    const TContour& Contour(std::size_t i) const { return FContours[i]; }
    TContour& Contour(std::size_t i) { return FContours[i]; }
    std::vector<TContour>& Contours() { return FContours; }
    const std::vector<TContour>& Contours() const { return FContours; }
    std::size_t PointCount() const;

    // Every contour as pixel coordinates (value / 65536), each point mapped by m.
    void AppendTo(plat::RasterPath& path, const plat::RasterMatrix& m = {}) const;

    friend bool operator==(const TPolygon32&, const TPolygon32&) = default;

private:
    std::vector<TContour> FContours;
};
