#pragma once
// One cached character of a font: its metrics and outline at an em of 1000 font units.
#include "engine/text/sorted_list.h"
#include "platform/polygon32.h"

#include <cstdint>
#include <memory>

class TdtpFont;

struct TdtpGlyphMetrics {
    std::int32_t Advance = 0;
    std::int32_t AdvanceCopy = 0;
    std::int32_t OriginX = 0; // top-left corner of the ink box relative to the pen, Y up
    std::int32_t OriginY = 0;
    std::int32_t BlackBoxX = 0; // size of the ink box
    std::int32_t BlackBoxY = 0;
    friend bool operator==(const TdtpGlyphMetrics&, const TdtpGlyphMetrics&) = default;
};

class TdtpGlyph {
public:
    explicit TdtpGlyph(char16_t code, TdtpFont* font = nullptr) : FCode(code), FFont(font) {}

    char16_t Code() const { return FCode; }
    TdtpFont* Font() const { return FFont; }
    const TdtpGlyphMetrics& Metrics() const { return FMetrics; }
    void SetMetrics(const TdtpGlyphMetrics& metrics) { FMetrics = metrics; }
    std::int32_t Advance() const { return FMetrics.Advance; }
    std::int32_t BlackBoxX() const { return FMetrics.BlackBoxX; }

    // Contours in 16.16 font units, Y down (ink above the baseline has negative y); null when blank.
    const TPolygon32* Outline() const { return FOutline.get(); }
    void SetOutline(std::unique_ptr<TPolygon32> outline) { FOutline = std::move(outline); }
    int ContourCount() const { return FOutline ? int(FOutline->ContourCount()) : 0; }

private:
    char16_t FCode;
    TdtpGlyphMetrics FMetrics;
    std::unique_ptr<TPolygon32> FOutline;
    TdtpFont* FFont;
};

// Glyphs in ascending order of code.
class TdtpGlyphList : public TSortedList<TdtpGlyph> {
public:
    TdtpGlyphList();
};
