#pragma once
// Installed fonts through fontconfig (matching a family and style) and FreeType (outlines and
// metrics). Everything is reported unhinted in units of an em of 1000, Y up, as the font designs it.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace plat {

struct FontCore;

enum class OutlinePointKind : std::uint8_t { On, Conic, Cubic };

struct OutlinePoint {
    double x = 0;
    double y = 0;
    OutlinePointKind kind = OutlinePointKind::On;
};

// One glyph of a face, synthetic bold and slant applied.
struct GlyphShape {
    bool found = false; // false: the face has no glyph for the code (metrics are its missing glyph's)
    double advance = 0;
    bool hasInk = false;                           // there is an outline with at least one point
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0; // exact ink bounds
    std::vector<OutlinePoint> points;
    std::vector<int> contourEnds; // index of each contour's last point
};

class FontFace {
public:
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // The OS/2 table's Windows ascent and descent (the horizontal header's when there is no OS/2
    // table), both positive.
    double Ascent() const { return FAscent; }
    double Descent() const { return FDescent; }
    QString FamilyName() const;
    QString StyleName() const;
    const QString& FileName() const { return FFileName; }
    bool SyntheticBold() const { return FEmbolden; }
    bool SyntheticSlant() const { return FSlanted; }

    // The glyph of a UTF-16 code unit; symbol-encoded faces are also asked for code | 0xF000.
    GlyphShape LoadGlyph(char16_t code) const;

private:
    friend class FontLibrary;
    struct Handle;
    FontFace(std::shared_ptr<FontCore> core, std::unique_ptr<Handle> handle, QString fileName);

    std::shared_ptr<FontCore> FCore; // keeps the library alive while the face exists
    std::unique_ptr<Handle> FHandle;
    QString FFileName;
    double FAscent = 0;
    double FDescent = 0;
    bool FEmbolden = false;
    bool FSlanted = false;
    double FMatrix[4] = {1, 0, 0, 1}; // xx, xy, yx, yy
    bool FSymbol = false;
    double FUnitScale = 1; // em-1000 units per 1/64 font unit
};

// A FreeType library and a fontconfig configuration, owned together. Faces made by it keep the
// two alive, so they may outlive this object.
class FontLibrary {
public:
    // Raises when either library cannot start.
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The scalable face fontconfig chooses for the family, weight (700 or 400) and slant, preferring
    // TrueType outlines among faces of the chosen family and style, with the synthetic bold and slant
    // fontconfig asks for. Null when nothing matches or the face cannot be opened.
    std::unique_ptr<FontFace> MatchFace(const QString& family, bool bold, bool italic) const;
    // The families of the installed scalable faces, each once under its English name (a family
    // that several foundries make is one family), sorted without regard to case.
    QStringList Families() const;

private:
    std::shared_ptr<FontCore> FCore;
};

} // namespace plat
