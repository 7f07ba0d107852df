#include "platform/raster_stipple.h"

#include "platform/raster_agg.h"
#include "platform/raster_span.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plat {

Stipple::Stipple(std::vector<TColor32> pattern, double step) : FPattern(std::move(pattern))
{
    SetStep(step);
}

void Stipple::SetPattern(std::vector<TColor32> pattern)
{
    FPattern = std::move(pattern);
    FCounter = Wrap(FCounter);
}

void Stipple::SetStep(double step)
{
    FStep = std::isfinite(step) ? step : 0;
}

double Stipple::Wrap(double counter) const
{
    double length = double(FPattern.size());
    if (FPattern.empty() || !std::isfinite(counter))
        return 0;
    double c = std::fmod(counter, length);
    if (c < 0)
        c += length;
    return c < length ? c : 0; // c + length may round up to length
}

TColor32 Stipple::ColorAt(double counter) const
{
    if (FPattern.empty())
        return 0;
    double c = Wrap(counter);
    auto index = std::size_t(c);
    TColor32 p = FPattern[index];
    TColor32 q = FPattern[(index + 1) % FPattern.size()];
    auto w = unsigned((c - double(index)) * 256 + 0.5); // 0..256, the weight of the next entry
    if (w == 0 || p == q)
        return p;
    TColor32 r = 0;
    for (int s = 0; s < 32; s += 8)
        r |= TColor32((((p >> s) & 0xFF) * (256 - w) + ((q >> s) & 0xFF) * w + 128) >> 8) << s;
    return r;
}

TColor32 Stipple::Next()
{
    TColor32 c = Color();
    Advance(1);
    return c;
}

namespace {

// Colours each covered pixel by the stipple at its distance along the segment a -> b.
struct StippleSink {
    TBitmap32& dst;
    const Stipple& stipple;
    unsigned masterAlpha;
    PointD a;
    double ux, uy, length, counter;

    void Pixel(int y, int x, unsigned cover)
    {
        double s = std::clamp((x + 0.5 - a.x) * ux + (y + 0.5 - a.y) * uy, 0.0, length);
        SpanBlender(stipple.ColorAt(counter + s * stipple.Step()), masterAlpha)
            .Pixel(dst.ScanLine(y) + x, cover);
    }
    void Covers(int y, int x, int len, const std::uint8_t* covers)
    {
        for (int i = 0; i < len; ++i)
            Pixel(y, x + i, covers[i]);
    }
    void Solid(int y, int x, int len, unsigned cover)
    {
        for (int i = 0; i < len; ++i)
            Pixel(y, x + i, cover);
    }
};

// One segment as a 1-pixel band with square ends, so that corners of a polyline close.
void DrawStippledSegment(TBitmap32& dst, PointD a, PointD b, Stipple& stipple, unsigned masterAlpha)
{
    double dx = b.x - a.x, dy = b.y - a.y;
    double length = std::hypot(dx, dy);
    if (!(length > 0))
        return;
    double ux = dx / length, uy = dy / length;
    double hx = ux * 0.5, hy = uy * 0.5; // half a pixel along and (turned) across the segment
    const PointD band[4] = {{a.x - hx - hy, a.y - hy + hx},
                            {b.x + hx - hy, b.y + hy + hx},
                            {b.x + hx + hy, b.y + hy - hx},
                            {a.x - hx + hy, a.y - hy - hx}};
    raster::Rasterizer ras;
    if (!stipple.Empty() && raster::Prepare(ras, dst.Width(), dst.Height(), FillRule::NonZero)) {
        raster::AddContour(ras, band);
        StippleSink sink{dst, stipple, masterAlpha, a, ux, uy, length, stipple.Counter()};
        raster::Sweep(ras, raster::ClipOf(dst.ClipRect()), sink);
    }
    stipple.Advance(length);
}

void DrawStippledContour(TBitmap32& dst, std::span<const PointD> points, bool closed, Stipple& stipple,
                         unsigned masterAlpha)
{
    for (std::size_t i = 1; i < points.size(); ++i)
        DrawStippledSegment(dst, points[i - 1], points[i], stipple, masterAlpha);
    if (closed && points.size() > 1)
        DrawStippledSegment(dst, points.back(), points.front(), stipple, masterAlpha);
}

// count pixels from start, pitch apart (in TColor32 units), along an axis of extent pixels whose
// pixel 0 is at base; position k of the run is at start + dir * k. Only positions in [low, high) of
// the axis are written, but the stipple walks the whole extent alike, so that its colours do not
// depend on the clip.
void StippleRun(TColor32* base, std::int64_t pitch, int extent, int low, int high, std::int64_t start,
                int dir, std::int64_t count, Stipple& stipple, unsigned masterAlpha)
{
    std::int64_t first =
        dir > 0 ? std::max<std::int64_t>(0, -start) : std::max<std::int64_t>(0, start - (extent - 1));
    std::int64_t last = dir > 0 ? std::min<std::int64_t>(count - 1, extent - 1 - start)
                                : std::min<std::int64_t>(count - 1, start);
    if (!base || stipple.Empty() || first > last) {
        stipple.Advance(double(count));
        return;
    }
    stipple.Advance(double(first));
    for (std::int64_t k = first; k <= last; ++k) {
        const TColor32 color = stipple.Next();
        const std::int64_t at = start + dir * k;
        if (at >= low && at < high)
            SpanBlender(color, masterAlpha).Pixel(base + at * pitch, 255);
    }
    stipple.Advance(double(count - 1 - last));
}

} // namespace

void DrawStippledPolyline(TBitmap32& dst, std::span<const PointD> points, bool closed, Stipple& stipple,
                          unsigned masterAlpha)
{
    RasterPath path; // drops points that are not finite
    path.AddContour(points);
    DrawStippledPath(dst, path, closed, stipple, masterAlpha);
}

void DrawStippledPath(TBitmap32& dst, const RasterPath& path, bool closed, Stipple& stipple,
                      unsigned masterAlpha)
{
    for (std::size_t i = 0; i < path.ContourCount(); ++i)
        DrawStippledContour(dst, path.Contour(i), closed, stipple, masterAlpha);
}

void HorzLineStipple(TBitmap32& dst, int x1, int y, int x2, Stipple& stipple, unsigned masterAlpha)
{
    const QRect clip = dst.ClipRect();
    const bool rowInside = y >= 0 && y < dst.Height();
    const bool rowClipped = y < clip.top() || y > clip.bottom();
    StippleRun(rowInside ? dst.ScanLine(y) : nullptr, 1, dst.Width(), rowClipped ? 0 : clip.left(),
               rowClipped ? 0 : clip.right() + 1, x1, x2 >= x1 ? 1 : -1, std::abs(std::int64_t(x2) - x1) + 1,
               stipple, masterAlpha);
}

void VertLineStipple(TBitmap32& dst, int x, int y1, int y2, Stipple& stipple, unsigned masterAlpha)
{
    const QRect clip = dst.ClipRect();
    const bool columnInside = x >= 0 && x < dst.Width();
    const bool columnClipped = x < clip.left() || x > clip.right();
    StippleRun(columnInside ? dst.Bits() + x : nullptr, dst.Width(), dst.Height(),
               columnClipped ? 0 : clip.top(), columnClipped ? 0 : clip.bottom() + 1, y1, y2 >= y1 ? 1 : -1,
               std::abs(std::int64_t(y2) - y1) + 1, stipple, masterAlpha);
}

} // namespace plat
