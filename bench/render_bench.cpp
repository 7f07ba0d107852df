// The reference page: a busy logo page of 200 outlined polygon shapes on a 127 x 127 mm page
// rendered at 300 dpi (1500 x 1500 pixels) through the shape render pipeline. This is the yardstick
// the program's rendering speed is compared with.
//
// Variants: every shape on the direct path; a quarter of them turned and translucent (cached path)
// with caches made anew on every render, as after an edit; and the same with caches kept, as when
// the view is repainted without a change.
#include "engine/dtp_shape.h"
#include "engine/shapes/dtp_ellipse_shape.h"
#include "engine/shapes/dtp_pentagon_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_rhombus_shape.h"
#include "engine/shapes/dtp_round_rect_shape.h"
#include "engine/shapes/dtp_sony_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/shapes/dtp_trapezoid_shape.h"
#include "engine/shapes/dtp_triangle_shape.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

constexpr double kPageMm = 127;
constexpr double kDpm = 300 / 25.4; // 11.811 dots per mm
constexpr int kPixels = 1500;
constexpr int kShapes = 200;

std::unique_ptr<TdtpPolygonShape> MakeFigure(int kind)
{
    switch (kind) {
    case 0:
        return std::make_unique<TdtpRectangleShape>();
    case 1:
        return std::make_unique<TdtpEllipseShape>();
    case 2:
        return std::make_unique<TdtpRoundRectShape>();
    case 3:
        return std::make_unique<TdtpTriangleShape>();
    case 4:
        return std::make_unique<TdtpPentagonShape>();
    case 5:
        return std::make_unique<TdtpStarShape>();
    case 6:
        return std::make_unique<TdtpTrapezoidShape>();
    case 7:
        return std::make_unique<TdtpRhombusShape>();
    default:
        return std::make_unique<TdtpSonyShape>();
    }
}

// A page of overlapping figures from 6 to 45 mm, outlines 0.3 to 2 mm; with `transformed`, every
// fourth one turned and at 70 % opacity.
std::unique_ptr<TdtpShape> MakePage(bool transformed)
{
    auto page = std::make_unique<TdtpShape>();
    page->SetDocBounds(0, 0, float(kPageMm), float(kPageMm));
    std::mt19937 random(20240607);
    std::uniform_real_distribution<float> size(6, 45), unit(0, 1), outline(0.3f, 2);
    std::uniform_int_distribution<int> kind(0, 8), color(0, 0xFFFFFF);
    for (int i = 0; i < kShapes; ++i) {
        auto figure = MakeFigure(kind(random));
        const float w = size(random), h = size(random);
        figure->SetDocBounds(unit(random) * float(kPageMm - w), unit(random) * float(kPageMm - h), w, h);
        figure->SetFillColor(color(random));
        figure->SetOutlineColor(color(random) & 0x3F3F3F);
        figure->SetOutlineWidth(outline(random));
        figure->SetFillAlpha(i % 5 == 0 ? 160 : 255);
        if (auto* star = dynamic_cast<TdtpStarShape*>(figure.get()))
            star->SetCornerCount(8 + 2 * (i % 5));
        if (transformed && i % 4 == 0) {
            figure->SetDocAngleCentered(unit(random) * 360);
            figure->SetMasterAlpha(178);
        }
        page->AddShape(std::move(figure));
    }
    return page;
}

void RenderPage(benchmark::State& state, bool transformed, bool keepCaches)
{
    auto page = MakePage(transformed);
    TBitmap32 bitmap(kPixels, kPixels);
    TdtpRenderInfo info;
    info.Dpm = kDpm;
    for (auto _ : state) {
        if (!keepCaches)
            page->FreeCacheAll();
        bitmap.Clear(0xFFFFFFFFu);
        TdtpShape::PaintToBitmap(*page, bitmap, {0, 0, kPageMm, kPageMm}, false, info);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
    state.SetItemsProcessed(state.iterations() * kShapes);
}

void BM_ReferencePageDirect(benchmark::State& state)
{
    RenderPage(state, false, false);
}

void BM_ReferencePageQuarterTransformed(benchmark::State& state)
{
    RenderPage(state, true, false);
}

void BM_ReferencePageQuarterTransformedCachesKept(benchmark::State& state)
{
    RenderPage(state, true, true);
}

} // namespace

BENCHMARK(BM_ReferencePageDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferencePageQuarterTransformed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferencePageQuarterTransformedCachesKept)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
