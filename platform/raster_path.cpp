/*
 * Stores all contours in one point array plus a list of start indices, a contour ending where the
 * next begins. Adding and transforming both pass through Sanitize, which keeps stored coordinates
 * finite and within the limit.
 */
#include "platform/raster_path.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

bool Sanitize(double& v)
{
    // Must precede the clamp: clamping would turn an infinity into a valid-looking limit and let
    // NaN through.
    if (!std::isfinite(v))
        return false;
    v = std::clamp(v, -kRasterCoordLimit, kRasterCoordLimit);
    return true;
}

} // namespace

void RasterPath::NewContour()
{
    if (FStarts.empty() || FStarts.back() != FPoints.size())
        FStarts.push_back(FPoints.size());
}

void RasterPath::Add(double x, double y)
{
    if (!Sanitize(x) || !Sanitize(y))
        return;
    if (FStarts.empty())
        FStarts.push_back(0);
    FPoints.push_back({x, y});
}

void RasterPath::AddContour(std::span<const PointD> points)
{
    NewContour();
    FPoints.reserve(FPoints.size() + points.size());
    for (PointD p : points)
        Add(p);
}

void RasterPath::Clear()
{
    FPoints.clear();
    FStarts.clear();
}

std::span<const PointD> RasterPath::Contour(std::size_t i) const
{
    std::size_t end = i + 1 < FStarts.size() ? FStarts[i + 1] : FPoints.size();
    return std::span<const PointD>(FPoints).subspan(FStarts[i], end - FStarts[i]);
}

void RasterPath::Transform(const RasterMatrix& m)
{
    // Compacts in place: dropped points shift the later ones and the contour starts down.
    std::size_t out = 0, contour = 0;
    for (std::size_t i = 0; i < FPoints.size(); ++i) {
        // A loop, because empty contours share a start index. Starts 0 and 3 become 0 and 2 when
        // point 1 is dropped. Writing in place works since out never passes i.
        while (contour < FStarts.size() && FStarts[contour] == i)
            FStarts[contour++] = out;
        PointD p = m.Map(FPoints[i]);
        if (Sanitize(p.x) && Sanitize(p.y))
            FPoints[out++] = p;
    }
    // Empty contours at the end start at the point count, which the loop above never reaches.
    while (contour < FStarts.size())
        FStarts[contour++] = out;
    FPoints.resize(out);
}

} // namespace plat
