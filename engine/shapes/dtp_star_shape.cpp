/*
 * Computes a star outline by stepping round a circle and switching radius at each step. The
 * setters, the named properties and XML loading fill the same three fields, which BuildOutline
 * reads. Construction and loading call Rebuild themselves, while the setters hand the change to
 * SetLook.
 */
#include "engine/shapes/dtp_star_shape.h"

#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TdtpStarShape::TdtpStarShape()
{
    SetInsertCursor(-35);
    Rebuild();
}

void TdtpStarShape::BuildOutline()
{
    float w, h;
    if (!BeginFigure(w, h))
        return;
    // No corners, no star; a count from a file beyond any use is held to what can be seen.
    if (FCornerCount <= 0)
        return;
    const int n = std::min(FCornerCount, kMaxStarCorners);
    // The tighter side decides: a 100 x 100 box gives min(48, 50) = 48, with the centre at y =
    // 54.5.
    const double r = std::min(0.48 * w, 0.5 * h);
    const double cx = w / 2.0, cy = 1.2 * h / 2.2;
    // Corners on whole millimetres; point 0 lies straight below the centre.
    for (int k = 0; k <= n; ++k) {
        // With the default 10 corners, k = 5 is odd and takes CornerX at angle pi; in that box its
        // y is trunc(54.5 - 48) = 6, the upward tip.
        const double f = (k % 2) ? FCornerX : FCornerY;
        const double t = 2 * std::numbers::pi * k / n;
        AddPoint(float(std::trunc(cx + f * r * std::sin(t))), float(std::trunc(cy + f * r * std::cos(t))));
    }
}

void TdtpStarShape::SetCornerCount(std::int32_t value)
{
    SetLook(FCornerCount, value, QStringLiteral("CornerCount"));
}

void TdtpStarShape::SetCornerX(float value)
{
    // A NaN or infinite value is dropped and the old one kept, as it would spread into the
    // coordinates.
    if (std::isfinite(value))
        SetLook(FCornerX, value, QStringLiteral("CornerX"));
}

void TdtpStarShape::SetCornerY(float value)
{
    if (std::isfinite(value))
        SetLook(FCornerY, value, QStringLiteral("CornerY"));
}

void TdtpStarShape::SetPropertyByName(const QString& name, const QString& value)
{
    TdtpPolygonShape::SetPropertyByName(name, value);
    if (plat::SameText(name, u"CornerCount"))
        SetCornerCount(TextToInteger(value));
    if (plat::SameText(name, u"CornerX"))
        SetCornerX(float(TextToFloat(value)));
    if (plat::SameText(name, u"CornerY"))
        SetCornerY(float(TextToFloat(value)));
}

void TdtpStarShape::SaveToXmlNode(TXmlNode node)
{
    if (!node)
        return;
    TdtpPolygonShape::SaveToXmlNode(node);
    node.WriteInteger("CornerCount", FCornerCount, 0);
    node.WriteSingle("CornerX", FCornerX, 0);
    node.WriteSingle("CornerY", FCornerY, 0);
}

void TdtpStarShape::LoadFromXmlNode(TXmlNode node)
{
    TdtpPolygonShape::LoadFromXmlNode(node);
    FCornerCount = node.ReadInteger("CornerCount", 10);
    FCornerX = ReadFiniteSingle(node, "CornerX", 1.0f);
    FCornerY = ReadFiniteSingle(node, "CornerY", 0.384f);
    // The fields were set directly, so the outline is rebuilt once they are in place.
    Rebuild();
}
