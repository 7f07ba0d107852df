#pragma once
// Glyph outlines in their native record form (per contour: a start point, then runs of lines and of
// quadratic splines whose implied on-curve points are the midpoints of neighbouring controls) and
// their conversion into 16.16 polygons, flattening curves adaptively to 2 % of the em.
#include "platform/font_face.h"
#include "platform/polygon32.h"

#include <cstdint>
#include <vector>

enum class TTCurveType : std::uint16_t { Line = 1, QSpline = 2 };

struct TTCurve {
    TTCurveType Type = TTCurveType::Line;
    std::vector<TFixedPoint> Points;
    friend bool operator==(const TTCurve&, const TTCurve&) = default;
};

struct TTPolygon {
    TFixedPoint Start;
    std::vector<TTCurve> Curves;
    friend bool operator==(const TTPolygon&, const TTPolygon&) = default;
};

using TTOutline = std::vector<TTPolygon>;

// 20.0 font units in 16.16: curve pieces whose control legs are no longer than this are flat.
constexpr std::int64_t kFlatnessLimit = 0x140000;

// The records of an outline given in em-1000 units, Y up (16.16 values, Y still up). Each contour
// starts at its first on-curve point (the midpoint of its last and first points when it has none);
// its closing line is left implicit. Cubic pieces are flattened into line points.
TTOutline BuildNativeOutline(const plat::GlyphShape& shape);

// The polygon of the records: one contour each, closed explicitly, Y negated.
void ConvertNativeOutline(const TTOutline& records, TPolygon32& polygon);

// Appends the flattened quadratic from p0 (not appended) through control p1 to p2.
void FlattenQuadratic(TPolygon32& polygon, TFixedPoint p0, TFixedPoint p1, TFixedPoint p2);
