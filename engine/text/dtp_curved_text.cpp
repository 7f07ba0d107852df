/*
 * Moves glyph contours laid out along a straight line onto a circle centred at the origin, sized
 * so that the text's width becomes the arc length. ApplyPathTransform takes the circle from Radius
 * and, depending on the transform method, either bends each point or turns each glyph whole. The
 * sign of the angle picks the side of the centre, and zero leaves the glyphs untouched. The setter
 * records the old angle and then reports the change, while loading writes the field directly and
 * records nothing here.
 */
#include "engine/text/dtp_curved_text.h"

#include "engine/text/dtp_fixed_transform.h"
#include "platform/numtext.h"
#include "platform/text.h"

#include <cmath>
#include <numbers>

TdtpCurvedText::TdtpCurvedText()
{
    StoreTransformMethod(1);
    SetSubdivide(true);
    SetNormalize(true);
}

double TdtpCurvedText::Radius(double width) const
{
    if (FCurveAngle == 0)
        return 0;
    // A width of 100 at 90 degrees gives 100 * 180 / (90 * 2 * pi) = 31.83, on which 100 covers
    // half the circle. A negative angle gives a negative radius, and the whole-glyph branch needs
    // that sign to place text below the centre.
    return width * 180 / (FCurveAngle * 2 * std::numbers::pi);
}

void TdtpCurvedText::ApplyPathTransform(std::int32_t w, std::int32_t h)
{
    if (FCurveAngle == 0 || w == 0 || h == 0)
        return;
    const double radius = Radius(w / 65536.0);
    if (!std::isfinite(radius) || radius == 0)
        return;
    TPolygon32& glyphs = GlyphPolygon();
    if (TransformMethod() == 0) {
        const bool arch = FCurveAngle > 0;
        const std::int64_t dx = -(std::int64_t(w) / 2), dy = arch ? -std::int64_t(h) : 0;
        const double r0 = arch ? radius : -radius;
        for (auto& contour : glyphs.Contours())
            for (TFixedPoint& p : contour) {
                const double x = double(p.X + dx) / 65536, y = double(p.Y + dy) / 65536;
                // When arching, y is 0 at the height h and negative above it, so that bottom edge
                // lies on r0 and the top at r0 + h. Otherwise the edge at y = 0 lies on r0 and
                // lower points lie further out.
                const double r = arch ? r0 - y : r0 + y;
                const double theta = -x / r0;
                const std::int32_t nx = -plat::RoundFixed(std::sin(theta) * r * 65536);
                const std::int32_t ny = plat::RoundFixed(std::cos(theta) * r * 65536);
                p = {nx, arch ? plat::SaturateInt32(-std::int64_t(ny)) : ny};
            }
        return;
    }
    // Each glyph turns as a whole about a pivot that lands on the circle.
    const std::int32_t pivot = plat::RoundFixed(h * (FCurveAngle > 0 ? 0.7 : 0.3));
    for (const TdtpGlyphPlacement& placement : Placements()) {
        const std::int64_t f64 = (std::int64_t(placement.StartX) + placement.EndX) / 2;
        const std::int32_t f = plat::SaturateInt32(f64);
        const double theta = -(double(f64) - double(w) / 2) / 65536 / radius;
        TFixedTransform t;
        t.Rotate(f, pivot, theta);
        // The turn leaves the pivot at (f, pivot), so subtracting both here puts it exactly on the
        // circle.
        t.Translate(
            plat::SaturateInt32(-std::int64_t(plat::RoundFixed(radius * std::sin(theta) * 65536)) - f),
            plat::SaturateInt32(-std::int64_t(plat::RoundFixed(radius * std::cos(theta) * 65536)) - pivot));
        const std::int64_t first = placement.FirstContour;
        const std::int64_t last = first + std::int64_t(placement.ContourCount);
        // Contour ranges come from the placement list, so they are held within the contours that
        // exist.
        for (std::int64_t c = std::max<std::int64_t>(first, 0);
             c < last && c < std::int64_t(glyphs.ContourCount()); ++c)
            for (TFixedPoint& p : glyphs.Contour(std::size_t(c)))
                p = t.Transform(p);
    }
}

void TdtpCurvedText::SetCurveAngle(double degrees)
{
    if (!std::isfinite(degrees) || degrees == FCurveAngle)
        return;
    // This must run before the assignment, while the field still holds the old angle.
    RecordFloatChange(ukProperty, QStringLiteral("CurveAngle"), FCurveAngle);
    FCurveAngle = degrees;
    TextChanged();
}

void TdtpCurvedText::SetPropertyByName(const QString& name, const QString& value)
{
    TdtpPolygonText::SetPropertyByName(name, value);
    if (plat::SameText(name, u"CurveAngle"))
        SetCurveAngle(TextToFloat(value));
}

void TdtpCurvedText::SaveToXmlNode(TXmlNode node)
{
    if (!node)
        return;
    TdtpPolygonText::SaveToXmlNode(node);
    node.WriteSingle("CurveAngle", float(FCurveAngle), 0);
}

void TdtpCurvedText::LoadFromXmlNode(TXmlNode node)
{
    if (node) {
        const float angle = node.ReadSingle("CurveAngle", 0);
        FCurveAngle = std::isfinite(angle) ? angle : 0;
    }
    TdtpPolygonText::LoadFromXmlNode(node);
}
