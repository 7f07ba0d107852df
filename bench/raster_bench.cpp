// Polygon fills and strokes through the raster facade, at the sizes a page render meets:
// ~200 figures on a 1500 x 1500 bitmap with a 0.5 mm outline at 300 dpi (5.9 px).
#include "engine/bitmap/dtp_util.h"
#include "platform/bitmap32.h"
#include "platform/raster_fill.h"
#include "platform/raster_stroke.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr int kSize = 1500;
constexpr double kOutline = 0.5 / 25.4 * 300; // 0.5 mm at 300 dpi

using plat::RasterPath;

// A star of 5 to 12 tips whose edges are split evenly to give the point count, as a drawn or
// imported star has (thin many-tipped urchins would measure edge cells, not fills).
RasterPath Star(double cx, double cy, double r, int tips, int points)
{
    RasterPath p;
    const int corners = 2 * tips, perEdge = std::max(points / corners, 1);
    auto corner = [&](int k) {
        double t = std::numbers::pi * k / tips, f = k % 2 ? 0.45 : 1.0;
        return plat::PointD{cx + f * r * std::sin(t), cy - f * r * std::cos(t)};
    };
    for (int k = 0; k < corners; ++k) {
        plat::PointD a = corner(k), b = corner(k + 1);
        for (int i = 0; i < perEdge; ++i) {
            double u = double(i) / perEdge;
            p.Add(a.x + u * (b.x - a.x), a.y + u * (b.y - a.y));
        }
    }
    return p;
}

RasterPath Ellipse(double cx, double cy, double rx, double ry, int points)
{
    RasterPath p;
    for (int i = 0; i < points; ++i) {
        double t = 2 * std::numbers::pi * i / points;
        p.Add(cx + rx * std::cos(t), cy + ry * std::sin(t));
    }
    return p;
}

RasterPath RoundRect(double x, double y, double w, double h, double corner, int points)
{
    RasterPath p;
    const int perCorner = std::max(points / 4, 2);
    const double cx[] = {x + w - corner, x + corner, x + corner, x + w - corner};
    const double cy[] = {y + h - corner, y + h - corner, y + corner, y + corner};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < perCorner; ++i) {
            double t = (c + double(i) / (perCorner - 1)) * std::numbers::pi / 2;
            p.Add(cx[c] + corner * std::cos(t), cy[c] + corner * std::sin(t));
        }
    return p;
}

struct Figure {
    RasterPath path;
    TColor32 fill;
};

std::vector<Figure> Figures()
{
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> pos(50, kSize - 50), size(30, 250), unit(0, 1);
    std::uniform_int_distribution<int> points(64, 200);
    std::vector<Figure> figures;
    for (int i = 0; i < 200; ++i) {
        double x = pos(rng), y = pos(rng), s = size(rng);
        int n = points(rng) & ~1;
        auto fill = TColor32(0xC0000000u | (rng() & 0xFFFFFFu));
        switch (i % 3) {
        case 0:
            figures.push_back({Star(x, y, s, 5 + i % 8, n), fill});
            break;
        case 1:
            figures.push_back({Ellipse(x, y, s, s * (0.4 + unit(rng)), n), fill});
            break;
        default:
            figures.push_back({RoundRect(x - s, y - s / 2, 2 * s, s, s / 4, n), fill});
            break;
        }
    }
    return figures;
}

// Pixels a figure set covers (the sum of their areas), to read the fill timings per pixel.
double CoveredPixels(const std::vector<Figure>& figures)
{
    double sum = 0;
    for (const auto& f : figures) {
        auto c = f.path.Contour(0);
        double area = 0;
        for (std::size_t i = 0; i < c.size(); ++i) {
            const auto& a = c[i];
            const auto& b = c[(i + 1) % c.size()];
            area += a.x * b.y - b.x * a.y;
        }
        sum += std::abs(area) / 2;
    }
    return sum;
}

plat::StrokeStyle Outline()
{
    plat::StrokeStyle style;
    style.width = kOutline;
    return style;
}

void BM_FillPolygons(benchmark::State& state)
{
    const auto figures = Figures();
    TBitmap32 b(kSize, kSize);
    for (auto _ : state) {
        for (const auto& f : figures)
            plat::FillPath(b, f.path, plat::FillRule::EvenOdd, {f.fill});
        benchmark::DoNotOptimize(b.Bits());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(figures.size()));
    state.counters["Mpx"] = CoveredPixels(figures) / 1e6;
}
BENCHMARK(BM_FillPolygons)->Unit(benchmark::kMillisecond);

void BM_StrokePolygons(benchmark::State& state)
{
    const auto figures = Figures();
    TBitmap32 b(kSize, kSize);
    for (auto _ : state) {
        for (const auto& f : figures)
            plat::StrokePath(b, f.path, Outline(), {0xFF000000u});
        benchmark::DoNotOptimize(b.Bits());
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(figures.size()));
}
BENCHMARK(BM_StrokePolygons)->Unit(benchmark::kMillisecond);

// What a page render does per figure: fill, then the outline over it, onto a cleared page.
void BM_FillAndStrokePage(benchmark::State& state)
{
    const auto figures = Figures();
    TBitmap32 b(kSize, kSize);
    for (auto _ : state) {
        b.Clear(0);
        for (const auto& f : figures) {
            plat::FillPath(b, f.path, plat::FillRule::EvenOdd, {f.fill});
            plat::StrokePath(b, f.path, Outline(), {0xFF000000u});
        }
        benchmark::DoNotOptimize(b.Bits());
    }
}
BENCHMARK(BM_FillAndStrokePage)->Unit(benchmark::kMillisecond);

void BM_FillHugePolygon(benchmark::State& state)
{
    // 50,000 points wobbling around a circle nearly as large as the bitmap.
    RasterPath p;
    const int n = 50'000;
    for (int i = 0; i < n; ++i) {
        double t = 2 * std::numbers::pi * i / n, r = 700 + 40 * std::sin(t * 251);
        p.Add(kSize / 2.0 + r * std::cos(t), kSize / 2.0 + r * std::sin(t));
    }
    TBitmap32 b(kSize, kSize);
    for (auto _ : state) {
        plat::FillPath(b, p, plat::FillRule::NonZero, {0xC02080F0u});
        benchmark::DoNotOptimize(b.Bits());
    }
}
BENCHMARK(BM_FillHugePolygon)->Unit(benchmark::kMillisecond);

// The blur of an effect: the page's alpha as a map, box-blurred along rows and columns.
void BM_BoxBlur(benchmark::State& state)
{
    const auto figures = Figures();
    TBitmap32 b(kSize, kSize);
    for (const auto& f : figures)
        plat::FillPath(b, f.path, plat::FillRule::EvenOdd, {f.fill});
    AlphaToMap(&b, 1.0);
    for (auto _ : state) {
        BoxBlur(b, double(state.range(0)));
        benchmark::DoNotOptimize(b.Bits());
    }
}
BENCHMARK(BM_BoxBlur)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
