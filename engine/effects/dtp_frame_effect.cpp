/*
 * Draws a filled and stroked rectangle around the shape's box and merges it into the rendered
 * bitmap. FramePolygon builds the contour in mm and maps each point to pixels, and Apply uses that
 * one contour for both the fill and the line. Lengths that do not pass through the mapping, such
 * as the line width, are scaled by MappingScale instead. ExtendMargins reserves the space that
 * width and spacing need.
 */
#include "engine/effects/dtp_frame_effect.h"

#include "engine/bitmap/dtp_util.h"
#include "engine/effects/dtp_effect_params.h"
#include "engine/effects/dtp_effect_shape.h"
#include "engine/effects/dtp_outline_points.h"
#include "engine/shapes/dtp_polygon_shape.h"
#include "platform/raster_fill.h"
#include "platform/raster_line.h"
#include "platform/raster_stroke.h"

#include <algorithm>
#include <cmath>

namespace {

// The mapping's x-scale in pixels per mm; 1 when it has none.
double MappingScale(const plat::RasterMatrix& m)
{
    // The length of the mapped x unit vector, so rotation does not change it: a = 3 and b = 4 give
    // 5 pixels per mm. The fallback of 1 keeps a zero or non-finite scale out of the widths and
    // radii.
    const double s = std::hypot(m.a, m.b);
    return s > 0 && std::isfinite(s) ? s : 1.0;
}

} // namespace

plat::RasterPath TdtpFrameEffect::FramePolygon() const
{
    plat::RasterPath path;
    const TdtpEffectShape* shape = Shape();
    if (!shape)
        return path;
    const plat::RasterMatrix& m = shape->RenderMapping();
    const double w = shape->DocWidth(), h = shape->DocHeight(), sp = FFrameSpacing;
    const double l = -sp, t = -sp, r = w + sp, b = h + sp;
    // The limit comes from the box without the spacing: a 40 x 20 mm box cuts a radius of 15 down
    // to 10.
    const double radius = std::min(double(FFrameRadius), std::min(w, h) / 2);
    path.NewContour();
    const auto add = [&](double x, double y) { path.Add(m.Map({x, y})); };
    std::vector<QPointF> arc;
    // Negative radii are not made by the application; they give square corners as 0 does.
    if (radius > 0 && QuarterArc(radius * MappingScale(m), arc) > 0) {
        // QuarterArc got the radius in pixels, while the corners here are still in mm and reach
        // pixels through add.
        RoundRectPoints(l, t, r, b, radius, radius, arc, add);
    } else {
        add(l, t);
        add(r, t);
        add(r, b);
        add(l, b);
    }
    return path;
}

void TdtpFrameEffect::Apply(TBitmap32& bitmap, const TdtpRenderInfo& info)
{
    (void)info;
    // The mapping and the box size come from the owner, and Shape() is dereferenced below for the
    // line width.
    if (!Shape() || bitmap.Empty())
        return;
    // Fill and line are combined with each other on a bitmap of their own before the shape's
    // pixels come into play.
    TBitmap32 frame(bitmap.Width(), bitmap.Height());
    frame.SetCombineMode(TCombineMode::cmMerge);
    const plat::RasterPath fill = FramePolygon();
    // The loaded value may be any integer. Clamping comes before the unsigned conversion: 300
    // gives 255, and -5 gives 0, which skips the fill.
    const int fillAlpha = std::clamp(FFillAlpha, 0, 255);
    if (fillAlpha != 0)
        plat::FillPath(frame, fill, plat::FillRule::EvenOdd,
                       {plat::Color32(FFillColor, unsigned(fillAlpha)), 255, TCombineMode::cmMerge});
    const plat::RasterPaint line{plat::Color32(FFrameColor), 255, TCombineMode::cmMerge};
    if (FFrameWidth > 0) {
        plat::StrokeStyle style;
        style.width = double(FFrameWidth) * MappingScale(Shape()->RenderMapping());
        style.closed = true;
        style.miterLimit = 2;
        plat::FillPath(frame, plat::StrokeOutline(fill, style), plat::FillRule::NonZero, line);
    } else {
        plat::DrawHairline(frame, fill, true, line);
    }
    // The frame lies behind the shape.
    MergeBitmap(bitmap, frame, 255);
}

void TdtpFrameEffect::ExtendMargins(TdtpMargins& margins)
{
    // The starting values give 1 + 2 + 0.5 = 3.5 as the argument. Margins already larger are kept,
    // since the frame can share space others asked for.
    const float reach = effectparams::Reach(double(FFrameWidth) + FFrameSpacing + 0.5);
    margins.Left = std::max(margins.Left, reach);
    margins.Top = std::max(margins.Top, reach);
    margins.Right = std::max(margins.Right, reach);
    margins.Bottom = std::max(margins.Bottom, reach);
}

void TdtpFrameEffect::SetFrameWidth(float value)
{
    // Width and spacing pass true and are the two values ExtendMargins reads; radius and colour
    // pass false.
    effectparams::SetParam(*this, FFrameWidth, value, true);
}

void TdtpFrameEffect::SetFrameSpacing(float value)
{
    effectparams::SetParam(*this, FFrameSpacing, value, true);
}

void TdtpFrameEffect::SetFrameRadius(float value)
{
    effectparams::SetParam(*this, FFrameRadius, value, false);
}

void TdtpFrameEffect::SetFrameColor(TColor value)
{
    effectparams::SetParam(*this, FFrameColor, value, false);
}

void TdtpFrameEffect::LoadFromXmlNode(TXmlNode node)
{
    TdtpEffect::LoadFromXmlNode(node);
    // Missing values load as 0 and not as the member initialisers, so a node without FillAlpha
    // gives a frame without fill.
    FFillAlpha = node.ReadInteger("FillAlpha", 0);
    FFillColor = node.ReadColor("FillColor", 0);
    FFrameWidth = node.ReadSingle("FrameWidth", 0);
    FFrameSpacing = node.ReadSingle("FrameSpacing", 0);
    FFrameRadius = node.ReadSingle("FrameRadius", 0);
    FFrameColor = node.ReadColor("FrameColor", 0);
}

void TdtpFrameEffect::SaveToXmlNode(TXmlNode node)
{
    TdtpEffect::SaveToXmlNode(node);
    node.WriteInteger("FillAlpha", FFillAlpha, 0);
    node.WriteColor("FillColor", FFillColor, 0);
    node.WriteSingle("FrameWidth", FFrameWidth, 0);
    node.WriteSingle("FrameSpacing", FFrameSpacing, 0);
    node.WriteSingle("FrameRadius", FFrameRadius, 0);
    node.WriteColor("FrameColor", FFrameColor, 0);
}
