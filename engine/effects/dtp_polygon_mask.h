#pragma once
// Coverage of an outline in unit-box fractions placed in the mask's rectangle: a built-in ellipse,
// rounded rectangle or star, or points added one by one.
#include "engine/effects/dtp_mask.h"
#include "engine/shapes/dtp_polygon_shape.h"

// Built-in outlines.
enum TMaskShape : std::uint8_t { mshEllipse = 0, mshRoundRect = 1, mshStar = 2 };
// Outline styles: 0 keeps the points added, 3 the built-in Shape; the others (glyph text) give none.
enum : std::uint8_t { kMaskStylePoints = 0, kMaskStyleBuiltIn = 3 };

// Most contours and points a mask outline takes.
constexpr std::int64_t kMaxMaskOutlinePoints = kMaxPolygonPoints;

class TdtpPolygonMask : public TdtpPositionMask {
public:
    static QString StaticClassName() { return QStringLiteral("TdtpPolygonMask"); }
    QString ClassName() const override { return StaticClassName(); }

    void RenderCoverage(TByteMap& coverage, const TByteMap& alpha, const TMaskBox& box) override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    // ---- Outline operations, in the order later classes override them ----
    virtual void ClearOutline();
    // Later points go into a new contour.
    virtual void NewContour();
    // Appends to the last contour, starting one when there is none.
    virtual void AddPoint(float x, float y);
    // Style 0 keeps the outline; any other style clears it, and style 3 adds the built-in Shape.
    virtual void BuildOutline();

    const ArrayOfArrayOfFPoint& Outline() const { return FOutline; }
    bool OutlineDirty() const { return FOutlineDirty; }

    std::uint8_t Shape() const { return FShape; }
    void SetShape(std::uint8_t value);
    std::uint8_t Style() const { return FStyle; }
    void SetStyle(std::uint8_t value);
    QString GlyphFontName() const { return FGlyphFontName; }
    void SetGlyphFontName(const QString& value) { SetValue(FGlyphFontName, value); }
    // Bits fsBold, fsItalic, fsUnderline, fsStrikeOut.
    int GlyphFontStyle() const { return FGlyphFontStyle; }
    void SetGlyphFontStyle(int value) { SetValue(FGlyphFontStyle, value); }
    QString GlyphText() const { return FGlyphText; }
    void SetGlyphText(const QString& value) { SetValue(FGlyphText, value); }

private:
    void AddBuiltInShape();

    ArrayOfArrayOfFPoint FOutline;
    std::int64_t FPointCount = 0;
    bool FOutlineDirty = true;
    std::uint8_t FShape = mshEllipse;
    std::uint8_t FStyle = kMaskStyleBuiltIn;
    QString FGlyphFontName;
    int FGlyphFontStyle = 0;
    QString FGlyphText;
};
