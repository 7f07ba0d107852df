#pragma once
// A font of the font manager: a face name and style with the glyphs cached from it. The system face
// (the font handle) is opened only when a character is not cached yet.
#include "engine/text/dtp_glyph.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace plat {
class FontFace;
}
class TdtpFontManager;

class TdtpFont {
public:
    // Style bits.
    static constexpr std::uint8_t kBold = 1;
    static constexpr std::uint8_t kItalic = 2;
    static constexpr std::uint8_t kUnderline = 4;
    static constexpr std::uint8_t kStrikeOut = 8;

    TdtpFont(TdtpFontManager* manager, QString name, std::uint8_t style);
    ~TdtpFont();
    TdtpFont(const TdtpFont&) = delete;
    TdtpFont& operator=(const TdtpFont&) = delete;

    const QString& Name() const { return FName; }
    std::uint8_t Style() const { return FStyle; }
    std::int32_t Ascent() const { return FAscent; }
    std::int32_t Descent() const { return FDescent; }
    void SetAscent(std::int32_t value) { FAscent = value; }
    void SetDescent(std::int32_t value) { FDescent = value; }
    std::int32_t RefCount() const { return FRefCount; }
    void SetRefCount(std::int32_t value) { FRefCount = value; }
    TdtpFontManager* Manager() const { return FManager; }
    TdtpGlyphList& Glyphs() { return FGlyphs; }
    const TdtpGlyphList& Glyphs() const { return FGlyphs; }

    // Opens the system face when there is none yet and takes its ascent and descent; raises
    // "Unable to create font with name "<name>"" when no face can be had.
    void CreateHandle();
    // The face, or null before CreateHandle.
    const plat::FontFace* Handle() const { return FHandle.get(); }

    // The cached glyph, or a new one fetched from the system face and cached in code order.
    TdtpGlyph* GetGlyph(char16_t code);

private:
    void LoadGlyphOutline(TdtpGlyph& glyph) const;

    QString FName;
    std::uint8_t FStyle;
    std::int32_t FAscent = 0;
    std::int32_t FDescent = 0;
    std::int32_t FRefCount = 0;
    std::unique_ptr<plat::FontFace> FHandle;
    TdtpGlyphList FGlyphs;
    TdtpFontManager* FManager;
};
