#pragma once
// Polygon paths in pixel coordinates for the raster facade: several contours of double points.
// Points that are not finite are dropped as they are added, and coordinates are pulled into
// +-kRasterCoordLimit, so that nothing downstream (stroker, clipper, 24.8 cell coordinates)
// meets a NaN or an overflow.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace plat {

// How overlapping contours fill: EvenOdd leaves holes where contours overlap an even number of
// times (the "alternate" rule); NonZero fills wherever the winding number is not zero.
enum class FillRule : std::uint8_t { EvenOdd, NonZero };

// Far beyond any bitmap, near enough to keep the clipper's arithmetic exact to a fraction of a pixel.
constexpr double kRasterCoordLimit = 1e12;

struct PointD {
    double x = 0;
    double y = 0;
    friend bool operator==(const PointD&, const PointD&) = default;
};

// (x, y) -> (a*x + c*y + e, b*x + d*y + f); the default is the identity.
struct RasterMatrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    PointD Map(PointD p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    static RasterMatrix Translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
    static RasterMatrix Scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
};

class RasterPath {
public:
    RasterPath() = default;

    // Later points go into a new contour (an empty last contour is reused).
    void NewContour();
    // Appends to the last contour, starting one when there is none.
    void Add(double x, double y);
    void Add(PointD p) { Add(p.x, p.y); }
    // 16.16 fixed-point pixel coordinates (value / 65536).
    void AddFixed(std::int32_t x, std::int32_t y) { Add(x / 65536.0, y / 65536.0); }
    // NewContour, then every point.
    void AddContour(std::span<const PointD> points);
    void Clear();
    void Reserve(std::size_t points) { FPoints.reserve(points); }

    // Contours may be empty (every point dropped, or a NewContour not yet followed by points).
    std::size_t ContourCount() const { return FStarts.size(); }
    std::span<const PointD> Contour(std::size_t i) const;
    std::size_t PointCount() const { return FPoints.size(); }
    bool Empty() const { return FPoints.empty(); }

    // Maps every point; results that leave the finite range are dropped like added ones.
    void Transform(const RasterMatrix& m);

private:
    std::vector<PointD> FPoints;
    std::vector<std::size_t> FStarts; // index of each contour's first point
};

} // namespace plat
