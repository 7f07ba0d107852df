/*
 * Builds one contour from four copies of a quarter arc, mirrored into the corners of the box.
 * Corner sizes are kept as given and limited to half the box only while the outline is computed,
 * so they recover when the box grows again. Setters and loading lead back to that computation.
 */
#include "engine/shapes/dtp_round_rect_shape.h"

#include "platform/text.h"

#include <algorithm>
#include <cmath>

TdtpRoundRectShape::TdtpRoundRectShape()
{
    SetInsertCursor(-35);
    // Starts at 10 x 7.5 mm for the 40 x 30 box.
    FCornerWidth = DocWidth() * 0.25f;
    FCornerHeight = DocHeight() * 0.25f;
    Rebuild();
}

void TdtpRoundRectShape::BuildOutline()
{
    float w, h;
    if (!BeginFigure(w, h))
        return;
    double cw, ch;
    if (FCornerPropertiesArePercentage) {
        // At w = 40, 25 percent gives 10 mm; anything above 50 percent stops at 20.
        cw = std::min(w / 2.0, double(w) * FCornerWidth / 100);
        ch = std::min(h / 2.0, double(h) * FCornerHeight / 100);
    } else {
        cw = std::min(w / 2.0, double(FCornerWidth));
        ch = std::min(h / 2.0, double(FCornerHeight));
    }
    std::vector<QPointF> arc;
    // The larger radius in pixels sets the step count for all corners, giving 4 * (n + 1) points.
    const int n = QuarterArc(std::max(ch, cw) * RenderScale(), arc);
    if (n == 0)
        return;
    // Measured from the box edges: the arc's start (1, 0) becomes (0, ch) and its end (0, 1)
    // becomes (cw, 0).
    auto cx = [&](int i) { return cw * (1 - arc[std::size_t(i)].x()); };
    auto cy = [&](int i) { return ch * (1 - arc[std::size_t(i)].y()); };
    auto add = [&](double x, double y) { AddPoint(float(x), float(y)); };
    // Top-left corner from (0, ch) to (cw, 0), then clockwise on screen.
    for (int i = 0; i <= n; ++i)
        add(cx(i), cy(i));
    // Mirroring reverses the direction of travel, so alternate corners run backwards.
    for (int i = n; i >= 0; --i)
        add(w - cx(i), cy(i));
    for (int i = 0; i <= n; ++i)
        add(w - cx(i), h - cy(i));
    for (int i = n; i >= 0; --i)
        add(cx(i), h - cy(i));
}

void TdtpRoundRectShape::SetCornerWidth(float value)
{
    if (std::isfinite(value))
        SetLook(FCornerWidth, value, QStringLiteral("CornerWidth"));
}

void TdtpRoundRectShape::SetCornerHeight(float value)
{
    if (std::isfinite(value))
        SetLook(FCornerHeight, value, QStringLiteral("CornerHeight"));
}

void TdtpRoundRectShape::SetCornerPropertiesArePercentage(bool value)
{
    SetLook(FCornerPropertiesArePercentage, value);
}

void TdtpRoundRectShape::SetPropertyByName(const QString& name, const QString& value)
{
    TdtpPolygonShape::SetPropertyByName(name, value);
    if (plat::SameText(name, u"CornerWidth"))
        SetCornerWidth(float(TextToFloat(value)));
    if (plat::SameText(name, u"CornerHeight"))
        SetCornerHeight(float(TextToFloat(value)));
}

void TdtpRoundRectShape::SaveToXmlNode(TXmlNode node)
{
    if (!node)
        return;
    TdtpPolygonShape::SaveToXmlNode(node);
    node.WriteSingle("CornerWidth", FCornerWidth, 0);
    node.WriteSingle("CornerHeight", FCornerHeight, 0);
    node.WriteBool("CornerPropertiesArePercentage", FCornerPropertiesArePercentage, false);
}

void TdtpRoundRectShape::LoadFromXmlNode(TXmlNode node)
{
    TdtpPolygonShape::LoadFromXmlNode(node);
    FCornerWidth = ReadFiniteSingle(node, "CornerWidth", 0);
    FCornerHeight = ReadFiniteSingle(node, "CornerHeight", 0);
    FCornerPropertiesArePercentage = node.ReadBool("CornerPropertiesArePercentage", false);
    // The base load has already rebuilt with the previous corner values.
    Rebuild();
}
