#pragma once
// Text drawn as filled glyph outlines from the document's font manager, so that a subclass can bend,
// wave or map the laid-out outlines (ApplyPathTransform) before they are filled and, optionally,
// stroked. The whole text is laid out as one line in shape millimetres (16.16).
#include "engine/text/dtp_font_renderer.h"
#include "engine/text/dtp_text_base_shape.h"
#include "platform/polygon32.h"

class TdtpFont;

class TdtpPolygonText : public TdtpTextBaseShape {
public:
    TdtpPolygonText();
    ~TdtpPolygonText() override;

    static QString StaticClassName() { return QStringLiteral("TdtpPolygonText"); }
    QString ClassName() const override { return StaticClassName(); }

    // ---- Operations introduced ----
    // Moves the laid-out glyph polygon; w and h are the text's size in 16.16 mm. Base: nothing.
    virtual void ApplyPathTransform(std::int32_t w, std::int32_t h) { (void)w, (void)h; }
    // Lays the text out anew as the glyph polygon (needs a font, that is a document).
    virtual void RebuildGlyphs();

    // ---- Overrides ----
    void Loaded() override;
    void ExtendMargins(TdtpMargins& margins) override;
    void Paint(TBitmap32& bitmap, const TdtpRenderInfo& info) override;
    // Where the letters are; the box while there are none.
    QRegion CreateShapeRegion() override;
    void SetDocument(IdtpShapeDocument* document) override;
    void SetPropertyByName(const QString& name, const QString& value) override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;
    void PrepareMeasure() override { RebuildGlyphs(); }
    QSizeF MeasureText(int charPos, int charCount) override;
    void TextChanged() override;
    std::vector<double> MeasureSpanChars(const TdtpTextSpan& span, double scale) override;

    // ---- Properties ----
    // Tenths of a millimetre, as the outline width dialogue shows it.
    double GetOutlineWidth() const { return FOutlineWidth * 10; }
    void SetOutlineWidth(double tenths);
    // Millimetres.
    double OutlineWidthMm() const { return FOutlineWidth; }
    TColor OutlineColor() const { return FOutlineColor; }
    void SetOutlineColor(TColor value);
    bool UseOutline() const { return FUseOutline; }
    void SetUseOutline(bool value);
    std::uint8_t TransformMethod() const { return FTransformMethod; }
    void SetTransformMethod(int value);
    bool Subdivide() const { return FSubdivide; }
    bool Normalize() const { return FNormalize; }

    TdtpFont* Font() const { return FFont; }
    TPolygon32& GlyphPolygon() { return FGlyphs; }
    const TPolygon32& GlyphPolygon() const { return FGlyphs; }
    const TdtpGlyphPlacementList& Placements() const { return FPlacements; }
    double TextWidth() const { return FTextWidth; }
    double TextHeight() const { return FTextHeight; }

protected:
    void SetSubdivide(bool value) { FSubdivide = value; }
    void SetNormalize(bool value) { FNormalize = value; }
    void StoreTransformMethod(int value);
    // Asks the document's font manager for the font of the current name and style.
    void EnsureFont();
    // Bounds of the glyph polygon for the drawing margins.
    void UpdateGlyphBounds();
    double SpanWidth(int start, int end) override;

private:
    TPolygon32 FGlyphs;
    TdtpGlyphPlacementList FPlacements;
    TdtpFont* FFont = nullptr;
    double FOutlineWidth = 0;
    TColor FOutlineColor = 0;
    bool FUseOutline = false;
    std::uint8_t FTransformMethod = 0;
    bool FSubdivide = false;
    bool FNormalize = false;
    double FTextWidth = 0;
    double FTextHeight = 0;
    // Bounds of the glyph polygon in mm; all zero without points.
    TFloatRect FGlyphBounds;
};

// Polygon text without a transform, for outlined lettering.
class TdtpOutLineText : public TdtpPolygonText {
public:
    static QString StaticClassName() { return QStringLiteral("TdtpOutLineText"); }
    QString ClassName() const override { return StaticClassName(); }
};
