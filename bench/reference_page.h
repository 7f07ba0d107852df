/*
 * Fills a parent shape with figures whose kind, size, place and colours come from one random
 * generator with a fixed seed. AddFigures draws the numbers, lets MakeFigure turn the kind into a
 * shape, sets it up and hands it over to the parent. Since all draws share one sequence, adding,
 * removing or reordering a draw changes every figure after it.
 */
#pragma once
// The reference page of the render benchmarks: 200 overlapping outlined figures on a 127 x 127 mm
// sheet, the same every run.
#include "engine/shape/dtp_shape.h"
#include "engine/shapes/dtp_ellipse_shape.h"
#include "engine/shapes/dtp_pentagon_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_rhombus_shape.h"
#include "engine/shapes/dtp_round_rect_shape.h"
#include "engine/shapes/dtp_sony_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/shapes/dtp_trapezoid_shape.h"
#include "engine/shapes/dtp_triangle_shape.h"

#include <memory>
#include <random>

namespace refpage {

constexpr double kPageMm = 127;
constexpr int kShapes = 200;

// Any kind outside 0 to 7 gives the Sony shape, which is how 8 gets there.
inline std::unique_ptr<TdtpPolygonShape> MakeFigure(int kind)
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

// Figures from 6 to 45 mm, outlines 0.3 to 2 mm, added to parent; with `transformed`, every fourth
// one turned and at 70 % opacity.
inline void AddFigures(TdtpShape& parent, bool transformed)
{
    std::mt19937 random(20240607);
    std::uniform_real_distribution<float> size(6, 45), unit(0, 1), outline(0.3f, 2);
    // Both ends are included, so a new case in MakeFigure also needs a higher upper bound here.
    std::uniform_int_distribution<int> kind(0, 8), color(0, 0xFFFFFF);
    for (int i = 0; i < kShapes; ++i) {
        auto figure = MakeFigure(kind(random));
        const float w = size(random), h = size(random);
        // The range shrinks by the figure's size to keep the box on the page: a width of 45 leaves
        // 0 to 82 for the left edge.
        figure->SetDocBounds(unit(random) * float(kPageMm - w), unit(random) * float(kPageMm - h), w, h);
        figure->SetFillColor(color(random));
        // The mask caps each channel at 63, which keeps outlines dark.
        figure->SetOutlineColor(color(random) & 0x3F3F3F);
        figure->SetOutlineWidth(outline(random));
        figure->SetFillAlpha(i % 5 == 0 ? 160 : 255);
        if (auto* star = dynamic_cast<TdtpStarShape*>(figure.get()))
            star->SetCornerCount(8 + 2 * (i % 5));
        // The angle takes an extra draw, so from figure 1 on the transformed page differs from the
        // plain one.
        if (transformed && i % 4 == 0) {
            figure->SetDocAngleCentered(unit(random) * 360);
            figure->SetMasterAlpha(178);
        }
        parent.AddShape(std::move(figure));
    }
}

} // namespace refpage
