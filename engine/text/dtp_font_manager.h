#pragma once
// The document's fonts: reference-counted by name and style, each with its cache of glyph outlines,
// stored in project files as "Fonts.dat". Usable on its own; the system font library is started on
// the first character that is not cached.
//
// "Fonts.dat" (little-endian): "FNT", uint16 256, int32 font count, then per font: int32 name length,
// the Windows-1252 name, uint8 style, int32 ascent, int32 descent, int32 reference count, int32 glyph
// count and the glyphs in code order: uint16 code, int32 advance, advance copy, origin x, origin y,
// black box x, black box y, uint8 has-outline, and when 1: int32 contour count, then per contour
// int32 point count and int32 x, y pairs (16.16, Y down).
#include "engine/text/dtp_font.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {
class FontLibrary;
class Stream;
} // namespace plat

// Fonts in creation order, owned.
class TdtpFontList {
public:
    int Count() const { return int(FItems.size()); }
    TdtpFont* Items(int index) const { return FItems[std::size_t(index)].get(); }
    TdtpFont* Add(std::unique_ptr<TdtpFont> font);
    void Delete(int index);
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TdtpFont>> FItems;
};

class TdtpFontManager {
public:
    static constexpr std::uint16_t kFileVersion = 256;

    TdtpFontManager();
    ~TdtpFontManager();
    TdtpFontManager(const TdtpFontManager&) = delete;
    TdtpFontManager& operator=(const TdtpFontManager&) = delete;

    // The font for a name and style, counted as one more user. current is the caller's font so
    // far: returned as it is when it already matches, otherwise given up (and freed when no one
    // else uses it) once the new font is at hand. A font of another manager is not touched. An empty
    // name gives null. Raises "Unable to create font with name ..." when the face cannot be had.
    TdtpFont* GetFont(const QString& name, std::uint8_t style, TdtpFont* current);
    // Frees every font whose reference count is 0 or less.
    void ReleaseUnusedFonts();
    // Frees every font (the document's reset).
    void Clear();

    void SaveToStream(plat::Stream& stream) const;
    // Appends the fonts of the stream to the list. Raises "Font file is corrupt or incorrect" or "Font
    // file has unknown version"; the fonts read completely before a failure stay.
    void LoadFromStream(plat::Stream& stream);

    TdtpFontList& Fonts() { return FFontList; }
    const TdtpFontList& Fonts() const { return FFontList; }
    // The system font library, started on first use; raises when it cannot start.
    plat::FontLibrary& Library();

private:
    std::unique_ptr<plat::FontLibrary> FLibrary;
    TdtpFontList FFontList;
};
