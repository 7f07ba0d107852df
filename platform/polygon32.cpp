/*
 * Polygon contours are built point by point in 16.16 fixed point and handed to the raster path as
 * doubles. Sums and differences of coordinates are taken in 64 bits, since two int32 values can
 * leave the 32-bit range.
 */
#include "platform/polygon32.h"

#include "platform/numtext.h"

#include <cstdlib>
#include <limits>

namespace plat {

std::int32_t SaturateInt32(std::int64_t v)
{
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(v);
}

std::int32_t RoundFixed(double value)
{
    return SaturateInt32(Round(value));
}

TFixedPoint FixedMidpoint(TFixedPoint a, TFixedPoint b)
{
    // The average of two int32 values fits int32 again, so the cast loses nothing; -3 and 0 give
    // -1.
    return {std::int32_t((std::int64_t(a.X) + b.X) / 2), std::int32_t((std::int64_t(a.Y) + b.Y) / 2)};
}

std::int64_t ManhattanLength(TFixedPoint a, TFixedPoint b)
{
    return std::llabs(std::int64_t(a.X) - b.X) + std::llabs(std::int64_t(a.Y) - b.Y);
}

} // namespace plat

void TPolygon32::Add(TFixedPoint p)
{
    if (FContours.empty())
        FContours.emplace_back();
    FContours.back().push_back(p);
}

std::size_t TPolygon32::PointCount() const
{
    std::size_t n = 0;
    for (const auto& c : FContours)
        n += c.size();
    return n;
}

void TPolygon32::AppendTo(plat::RasterPath& path, const plat::RasterMatrix& m) const
{
    // Reserve takes a total, so points already in the path are counted too.
    path.Reserve(path.PointCount() + PointCount());
    for (const auto& contour : FContours) {
        // NewContour reuses an empty last contour, so contours of 3, 0 and 4 points arrive as two.
        path.NewContour();
        for (const TFixedPoint& p : contour)
            path.Add(m.Map({p.X / 65536.0, p.Y / 65536.0}));
    }
}
