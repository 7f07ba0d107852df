// Polygon text: the font from the document's manager, the glyph layout, fill and outline band,
// properties and XML.
#include "engine/text/dtp_polygon_text.h"

#include "engine/shape/dtp_shape_document.h"
#include "engine/text/dtp_font_manager.h"
#include "platform/raster_fill.h"
#include "platform/raster_stroke.h"
#include "platform/text.h"

#include <QPolygon>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <limits>

TdtpPolygonText::TdtpPolygonText() = default;

TdtpPolygonText::~TdtpPolygonText() = default;

// Asks the document's manager for the font matching the current name and style, handing over the
// one held so far. Without a document or manager FFont becomes null, so code that uses it must
// test it first.
void TdtpPolygonText::EnsureFont()
{
    TdtpFontManager* manager = Document() ? Document()->GetFontManager() : nullptr;
    if (!manager) {
        FFont = nullptr;
        return;
    }
    FFont = manager->GetFont(GetFontName(), std::uint8_t(GetFontStyle()), FFont);
}

void TdtpPolygonText::TextChanged()
{
    // Name or style may have changed too, so the font is fetched again before the base class
    // reacts.
    EnsureFont();
    TdtpTextBaseShape::TextChanged();
}

void TdtpPolygonText::Loaded()
{
    // The order matters: the glyphs need the font, and the shape update should see the new glyph
    // bounds.
    EnsureFont();
    RebuildGlyphs();
    UpdateShape();
}

// Everything derived from the old font is dropped before the base class switches documents. With a
// null document the shape stays without glyphs; otherwise TextChanged fetches a font from the new
// manager.
void TdtpPolygonText::SetDocument(IdtpShapeDocument* document)
{
    if (document == Document())
        return;
    // The font belongs to the old document's manager.
    FFont = nullptr;
    FGlyphs.Clear();
    FPlacements.clear();
    UpdateGlyphBounds();
    TdtpTextBaseShape::SetDocument(document);
    if (document)
        TextChanged();
}

// Renders the text into FGlyphs, measures it, applies the path transform, optionally moves the
// result to the origin, and takes the bounds. If no font can be had it returns early and leaves
// the previous glyphs and sizes alone.
void TdtpPolygonText::RebuildGlyphs()
{
    if (!FFont)
        EnsureFont();
    if (!FFont)
        return;
    FGlyphs.Clear();
    TdtpFontRenderer renderer(FFont);
    renderer.SetSize(GetFontHeight());
    renderer.SetPlacementList(&FPlacements);
    renderer.SetCharacterSpacing(CharacterSpacing());
    renderer.SetSegmentLength(FSubdivide ? 1.0 : 0.0);
    renderer.RenderText(Text(), FGlyphs, 1, renderer.GetAscent(), 0);
    const QSizeF size = renderer.MeasureText(Text());
    FTextWidth = size.width();
    FTextHeight = size.height();
    // The transform takes the text size in 16.16, so a width of 12.5 is passed as 819200.
    ApplyPathTransform(plat::RoundFixed(FTextWidth * 65536), plat::RoundFixed(FTextHeight * 65536));
    if (FNormalize) {
        // 64-bit limits, because the difference of two 32-bit coordinates may not fit in 32 bits.
        // With x from -2.0 to 5.0 the width becomes 7.0 and the points shift right by 2.0.
        std::int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool any = false;
        for (const auto& contour : FGlyphs.Contours())
            for (const TFixedPoint& p : contour) {
                // The first point seeds the box; starting from zero would wrongly include the
                // origin.
                if (!any) {
                    minX = maxX = p.X;
                    minY = maxY = p.Y;
                    any = true;
                }
                minX = std::min<std::int64_t>(minX, p.X);
                maxX = std::max<std::int64_t>(maxX, p.X);
                minY = std::min<std::int64_t>(minY, p.Y);
                maxY = std::max<std::int64_t>(maxY, p.Y);
            }
        FTextWidth = double(maxX - minX) / 65536;
        FTextHeight = double(maxY - minY) / 65536;
        for (auto& contour : FGlyphs.Contours())
            for (TFixedPoint& p : contour)
                p = {plat::SaturateInt32(p.X - minX), plat::SaturateInt32(p.Y - minY)};
    }
    // Must come last, since both the transform and the shift move points.
    UpdateGlyphBounds();
}

// Ink box of the final points, converted from 16.16 to plain units; it is all zero when there are
// no glyphs.
void TdtpPolygonText::UpdateGlyphBounds()
{
    bool any = false;
    std::int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const auto& contour : FGlyphs.Contours())
        for (const TFixedPoint& p : contour) {
            if (!any) {
                minX = maxX = p.X;
                minY = maxY = p.Y;
                any = true;
            }
            minX = std::min(minX, p.X);
            maxX = std::max(maxX, p.X);
            minY = std::min(minY, p.Y);
            maxY = std::max(maxY, p.Y);
        }
    FGlyphBounds = {minX / 65536.0, minY / 65536.0, maxX / 65536.0, maxY / 65536.0};
}

void TdtpPolygonText::ExtendMargins(TdtpMargins& margins)
{
    // Ink that leaves the box (overhangs, transforms) is drawn, not cut.
    const TFloatRect& b = FGlyphBounds;
    // Half the outline width lies outside the ink. With a width of 2 and ink starting at -3, the
    // left margin becomes at least 3 + 1 = 4.
    const double grow = FUseOutline ? std::max(FOutlineWidth / 2, 0.0) : 0.0;
    // Margins only grow here, and the ink's share is capped at 1e5 so that extreme outlines cannot
    // blow up the box.
    margins.Left = std::max(margins.Left, float(std::min(-b.Left + grow, 1e5)));
    margins.Top = std::max(margins.Top, float(std::min(-b.Top + grow, 1e5)));
    margins.Right = std::max(margins.Right, float(std::min(b.Right - DocWidth() + grow, 1e5)));
    margins.Bottom = std::max(margins.Bottom, float(std::min(b.Bottom - DocHeight() + grow, 1e5)));
    TdtpTextBaseShape::ExtendMargins(margins);
}

// The range is ignored: the answer is the size of the whole text as RebuildGlyphs last stored it,
// after any normalizing.
QSizeF TdtpPolygonText::MeasureText(int charPos, int charCount)
{
    (void)charPos, (void)charCount;
    return {FTextWidth, FTextHeight};
}

double TdtpPolygonText::SpanWidth(int start, int end)
{
    (void)start, (void)end;
    return FTextWidth;
}

// Returns CharCount + 1 positions relative to the span's offset: the start of each character, then
// the end of the last. CharPos counts from 1, so position 3 with 2 characters reads the starts of
// placements 2 and 3 and the end of placement 3. A character without a placement counts as x = 0,
// and a negative count gives an empty list.
std::vector<double> TdtpPolygonText::MeasureSpanChars(const TdtpTextSpan& span, double scale)
{
    (void)scale;
    if (span.CharCount < 0)
        return {};
    std::vector<double> xs;
    xs.reserve(std::size_t(span.CharCount) + 1);
    for (std::int64_t k = 0; k <= span.CharCount; ++k) {
        const std::int64_t index = std::int64_t(span.CharPos) - 1 + k;
        double x = 0;
        if (k < span.CharCount && index >= 0 && index < std::int64_t(FPlacements.size()))
            x = FPlacements[std::size_t(index)].StartX / 65536.0;
        else if (k == span.CharCount && index - 1 >= 0 && index - 1 < std::int64_t(FPlacements.size()))
            x = FPlacements[std::size_t(index - 1)].EndX / 65536.0;
        xs.push_back(x - span.XOffset);
    }
    return xs;
}

void TdtpPolygonText::Paint(TBitmap32& bitmap, const TdtpRenderInfo& info)
{
    (void)info;
    if (bitmap.Empty() || FGlyphs.ContourCount() == 0)
        return;
    const plat::RasterMatrix& m = RenderMapping();
    // One mapped path serves both the fill and the outline, so the two cannot drift apart.
    plat::RasterPath path;
    path.Reserve(FGlyphs.PointCount());
    FGlyphs.AppendTo(path, m);
    const TCombineMode combine = bitmap.CombineMode();
    plat::FillPath(bitmap, path, plat::FillRule::NonZero, {plat::Color32(GetFontColor()), 255, combine});
    if (FUseOutline && FOutlineWidth > 0) {
        // Stroked after the fill, so the band is drawn over the ink. The absolute value keeps the
        // width positive even where the mapping's coefficient is negative.
        plat::StrokeStyle style;
        style.width = FOutlineWidth * std::abs(m.a);
        style.closed = true;
        plat::StrokePath(bitmap, path, style, {plat::Color32(FOutlineColor), 255, combine});
    }
}

QRegion TdtpPolygonText::CreateShapeRegion()
{
    // A shape with no glyphs falls back to the region of the base class.
    if (FGlyphs.ContourCount() == 0)
        return TdtpTextBaseShape::CreateShapeRegion();
    // A glyph's contours combine odd-even (holes cut out); glyphs and bars that overlap add up.
    const auto contoursRegion = [this](std::size_t first, std::size_t end) {
        QRegion region;
        for (std::size_t c = first; c < end && c < FGlyphs.ContourCount(); ++c) {
            const TPolygon32::TContour& contour = FGlyphs.Contour(c);
            QPolygon polygon;
            polygon.reserve(qsizetype(contour.size()));
            for (const TFixedPoint& p : contour)
                polygon << ScreenRegionPoint({p.X / 65536.0, p.Y / 65536.0});
            // Fewer than three points enclose no area. Combining by exclusive-or turns the inner
            // contour of an O into a hole.
            if (polygon.size() >= 3)
                region = region.xored(QRegion(polygon, Qt::OddEvenFill));
        }
        return region;
    };
    // Without placements the contours cannot be told apart by glyph, so they all combine odd-even.
    if (FPlacements.empty())
        return contoursRegion(0, FGlyphs.ContourCount());
    QRegion region;
    for (const TdtpGlyphPlacement& placement : FPlacements) {
        // A negative index or count would become huge as an unsigned value, so both are raised to
        // zero first.
        const std::size_t first = std::size_t(std::max(placement.FirstContour, 0));
        region += contoursRegion(first, first + std::size_t(std::max(placement.ContourCount, 0)));
    }
    return region;
}

// ---------------------------------------------------------------------------------------------
// Properties

void TdtpPolygonText::StoreTransformMethod(int value)
{
    // The value is stored in one byte, hence the clamp; the subdivide flag is derived from it and
    // is on for method 0 only.
    FTransformMethod = std::uint8_t(std::clamp(value, 0, 255));
    FSubdivide = FTransformMethod == 0;
}

void TdtpPolygonText::SetTransformMethod(int value)
{
    // Clamped before the comparison, so 300 counts as no change when 255 is already stored.
    value = std::clamp(value, 0, 255);
    if (value == FTransformMethod)
        return;
    // Passes on the old value, so it has to run before the new one is stored.
    RecordIntegerChange(ukProperty, QStringLiteral("TransformMethod"), FTransformMethod);
    StoreTransformMethod(value);
    // The method affects the glyphs themselves, so this goes the way of a text change, unlike the
    // outline setters.
    TextChanged();
}

void TdtpPolygonText::SetOutlineColor(TColor value)
{
    if (value == FOutlineColor)
        return;
    RecordIntegerChange(ukProperty, QStringLiteral("OutlineColor"), FOutlineColor);
    FOutlineColor = value;
    UpdateShape();
    Changed();
}

void TdtpPolygonText::SetUseOutline(bool value)
{
    if (value == FUseOutline)
        return;
    RecordEnumChange(ukProperty, QStringLiteral("UseOutline"), FUseOutline);
    // Invalidated while the old flag still holds, because the margins, and so the area covered,
    // depend on it.
    Invalidate();
    FUseOutline = value;
    UpdateShape();
    Changed();
}

// Takes tenths of the stored unit: 25 gives a width of 2.5 and a curb of 1.25.
void TdtpPolygonText::SetOutlineWidth(double tenths)
{
    const double w = tenths / 10;
    // A NaN would never equal the stored width and would spread into margins and curb, so such
    // values are refused.
    if (!std::isfinite(w))
        return;
    // The curb is half the width but at least 0.1, and it is set even when the width itself does
    // not change.
    SetCurb(float(std::max(w / 2, 0.1)));
    if (w == FOutlineWidth)
        return;
    RecordFloatChange(ukProperty, QStringLiteral("OutlineWidth"), FOutlineWidth);
    Invalidate();
    FOutlineWidth = w;
    UpdateShape();
    Changed();
}

void TdtpPolygonText::SetPropertyByName(const QString& name, const QString& value)
{
    // The base class sees every name first; the names below are then matched on top of that.
    TdtpTextBaseShape::SetPropertyByName(name, value);
    if (plat::SameText(name, u"TransformMethod"))
        SetTransformMethod(TextToInteger(value));
    if (plat::SameText(name, u"OutlineColor"))
        SetOutlineColor(TextToInteger(value));
    if (plat::SameText(name, u"UseOutline"))
        SetUseOutline(TextToBool(value));
    // The undo text holds millimetres.
    if (plat::SameText(name, u"OutlineWidth"))
        SetOutlineWidth(TextToFloat(value) * 10);
}

void TdtpPolygonText::SaveToXmlNode(TXmlNode node)
{
    if (!node)
        return;
    TdtpTextBaseShape::SaveToXmlNode(node);
    // The defaults given here match those in LoadFromXmlNode; change both together.
    node.WriteInteger("TransformMethod", FTransformMethod, 0);
    node.WriteBool("UseOutline", FUseOutline, false);
    node.WriteSingle("OutlineWidth", float(FOutlineWidth), 0);
    node.WriteColor("OutlineColor", FOutlineColor, 0);
}

void TdtpPolygonText::LoadFromXmlNode(TXmlNode node)
{
    // Read before the text keys: the layout that follows them depends on these.
    if (node) {
        // As the setter: the subdivide flag changes only with the method.
        const int method = std::clamp(node.ReadInteger("TransformMethod", 0), 0, 255);
        if (method != FTransformMethod)
            StoreTransformMethod(method);
        FUseOutline = node.ReadBool("UseOutline", false);
        const float width = node.ReadSingle("OutlineWidth", 0);
        // The field is written directly, past the setter's check, so non-finite values become 0
        // here and the rest are clamped.
        FOutlineWidth = std::isfinite(width) ? std::clamp(double(width), -1e6, 1e6) : 0;
        FOutlineColor = node.ReadColor("OutlineColor", 0);
    }
    TdtpTextBaseShape::LoadFromXmlNode(node);
    // Repeats the curb rule of SetOutlineWidth, since loading bypasses that setter.
    SetCurb(float(std::max(FOutlineWidth / 2, 0.1)));
    // Runs after the base class has read its keys, so the glyphs are built from the loaded values.
    EnsureFont();
    RebuildGlyphs();
}
