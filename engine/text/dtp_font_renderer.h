#pragma once
// Lays out one line of text of a font as glyph contours at a size, with optional character spacing,
// underline and strike-out bars, and edges cut into short pieces for callers that bend the result.
// No kerning and no word spacing.
#include "engine/text/dtp_font.h"
#include "platform/polygon32.h"

#include <QSizeF>
#include <QString>
#include <cstdint>
#include <vector>

struct TdtpGlyphPlacement {
    std::int32_t StartX = 0; // 16.16 pen position before the character
    std::int32_t EndX = 0;   // 16.16 pen position plus the ink width
    std::int32_t FirstContour = 0;
    std::int32_t ContourCount = 0; // the glyph's contours and its bars
    friend bool operator==(const TdtpGlyphPlacement&, const TdtpGlyphPlacement&) = default;
};

using TdtpGlyphPlacementList = std::vector<TdtpGlyphPlacement>;

class TdtpFontRenderer {
public:
    // Bounds on subdivision, whatever the segment length and however large the cached outlines:
    // pieces per edge, and points added by cutting per call (further edges stay whole).
    static constexpr std::int64_t kMaxEdgePieces = 4096;
    static constexpr std::int64_t kMaxCutPoints = std::int64_t(1) << 22;

    explicit TdtpFontRenderer(TdtpFont* font) : FFont(font) {}

    TdtpFont* Font() const { return FFont; }
    // Extra advance between characters, in em.
    double CharacterSpacing() const { return FCharacterSpacing; }
    void SetCharacterSpacing(double value) { FCharacterSpacing = value; }
    // Output units per em.
    double Size() const { return FSize; }
    void SetSize(double value) { FSize = value; }
    // The longest straight piece of output, in units of the caller's scale; 0 leaves edges whole.
    double SegmentLength() const { return FSegmentLength; }
    void SetSegmentLength(double value) { FSegmentLength = value; }
    // Not owned; filled by RenderText when set.
    TdtpGlyphPlacementList* PlacementList() const { return FPlacementList; }
    void SetPlacementList(TdtpGlyphPlacementList* list) { FPlacementList = list; }

    double GetAscent() const;
    double GetLineHeight() const;
    // The advance width of the text and the line height, in output units.
    QSizeF MeasureText(const QString& text);
    // Appends the text's contours to target in 16.16 output units: the pen starts at startX on the
    // baseline y, and font units map to scale x Size / 1000 output units.
    void RenderText(const QString& text, TPolygon32& target, double scale, double baselineY, double startX);

private:
    TdtpFont* FFont;
    double FCharacterSpacing = 0;
    double FSize = 0;
    double FSegmentLength = 0;
    TdtpGlyphPlacementList* FPlacementList = nullptr;
};
