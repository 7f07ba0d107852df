/*
 * Finds installed fonts through fontconfig and reads their outlines and metrics through FreeType.
 * MatchFace builds a request, lets ChooseFace pick a font pattern, opens its file and stores
 * scale, synthetic style and metrics in a FontFace; LoadGlyph later applies these to each outline.
 * Both classes share one FontCore by shared_ptr, so the FreeType library outlives the faces opened
 * from it. Fontconfig objects are held by small deleters, and strings read from a pattern belong
 * to that pattern, so they are copied before it goes.
 */
#include "platform/font_face.h"

#include "platform/exception.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>

namespace plat {

// Owns both library handles as one unit; copying is disabled because a second destructor would
// free them again.
struct FontCore {
    FT_Library library = nullptr;
    FcConfig* config = nullptr;

    FontCore()
    {
        if (FT_Init_FreeType(&library) != 0)
            throw Exception(QStringLiteral("Unable to start the font engine"));
        config = FcInitLoadConfigAndFonts();
        if (!config) {
            // The destructor does not run when a constructor throws, so the FreeType library is
            // released by hand.
            FT_Done_FreeType(library);
            throw Exception(QStringLiteral("Unable to read the font configuration"));
        }
    }
    ~FontCore()
    {
        FcConfigDestroy(config);
        FT_Done_FreeType(library);
    }
    FontCore(const FontCore&) = delete;
    FontCore& operator=(const FontCore&) = delete;
};

// Closes the face when it goes. FontFace declares FCore before FHandle, so the handle is destroyed
// first and the face is closed while its library still exists; keep that member order.
struct FontFace::Handle {
    FT_Face face = nullptr;
    ~Handle()
    {
        if (face)
            FT_Done_Face(face);
    }
};

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

bool IsTrueType(const FcPattern* p)
{
    FcChar8* format = nullptr;
    return FcPatternGetString(p, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
           std::strcmp(reinterpret_cast<const char*>(format), "TrueType") == 0;
}

// Compares the first family name and the weight, slant and width. A property that cannot be read
// as an integer counts as 0, so two patterns that both lack it still agree.
bool SameFace(const FcPattern* a, const FcPattern* b)
{
    FcChar8* fa = nullptr;
    FcChar8* fb = nullptr;
    if (FcPatternGetString(a, FC_FAMILY, 0, &fa) != FcResultMatch ||
        FcPatternGetString(b, FC_FAMILY, 0, &fb) != FcResultMatch || FcStrCmp(fa, fb) != 0)
        return false;
    for (const char* object : {FC_WEIGHT, FC_SLANT, FC_WIDTH}) {
        int va = 0;
        int vb = 0;
        FcPatternGetInteger(a, object, 0, &va);
        FcPatternGetInteger(b, object, 0, &vb);
        if (va != vb)
            return false;
    }
    return true;
}

// The best match, or a TrueType face of the same family and style when the best match has other
// outlines (CFF): TrueType keeps the glyphs' own quadratic curves.
PatternPtr ChooseFace(FcConfig* config, FcPattern* request)
{
    FcResult result = FcResultNoMatch;
    PatternPtr best(FcFontMatch(config, request, &result));
    if (!best || IsTrueType(best.get()))
        return best;
    // FcFalse turns trimming off. A trimmed list drops fonts that add no new characters, which
    // could remove the very TrueType twin searched for here.
    FontSetPtr sorted(FcFontSort(config, request, FcFalse, nullptr, &result));
    if (!sorted)
        return best;
    for (int i = 0; i < sorted->nfont; ++i) {
        FcPattern* candidate = sorted->fonts[i];
        FcBool scalable = FcFalse;
        if (FcPatternGetBool(candidate, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable)
            continue;
        // The sorted set holds plain font patterns. FcFontRenderPrepare merges the request into
        // the candidate and applies the font rules, as FcFontMatch does itself, so synthetic bold
        // and slant settings reach MatchFace on this path too.
        if (IsTrueType(candidate) && SameFace(candidate, best.get()))
            return PatternPtr(FcFontRenderPrepare(config, request, candidate));
    }
    return best;
}

// The family name given for English, else the first one.
QString EnglishFamily(const FcPattern* p)
{
    FcChar8* family = nullptr;
    FcChar8* lang = nullptr;
    // Family names and their languages are parallel lists, so the same index i reads a name and
    // its language.
    for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        if (FcPatternGetString(p, FC_FAMILYLANG, i, &lang) == FcResultMatch &&
            FcStrCmpIgnoreCase(lang, reinterpret_cast<const FcChar8*>("en")) == 0)
            return QString::fromUtf8(reinterpret_cast<const char*>(family));
    if (FcPatternGetString(p, FC_FAMILY, 0, &family) == FcResultMatch)
        return QString::fromUtf8(reinterpret_cast<const char*>(family));
    return {};
}

} // namespace

FontFace::FontFace(std::shared_ptr<FontCore> core, std::unique_ptr<Handle> handle, QString fileName)
    : FCore(std::move(core)), FHandle(std::move(handle)), FFileName(std::move(fileName))
{
}

// Defined here because Handle is an incomplete type in the header and unique_ptr needs its full
// definition to delete it.
FontFace::~FontFace() = default;

QString FontFace::FamilyName() const
{
    return QString::fromUtf8(FHandle->face->family_name ? FHandle->face->family_name : "");
}

QString FontFace::StyleName() const
{
    return QString::fromUtf8(FHandle->face->style_name ? FHandle->face->style_name : "");
}

// Works in place on the face's glyph slot, which the next load overwrites, so the result is copied
// out before returning. Although const, the method changes that shared slot, and two calls on one
// face must not overlap.
GlyphShape FontFace::LoadGlyph(char16_t code) const
{
    FT_Face face = FHandle->face;
    GlyphShape shape;
    FT_UInt index = FT_Get_Char_Index(face, code);
    // Symbol fonts keep their characters in a private range: code 0x41 is tried again as 0xF041.
    // If that fails too, index 0 selects the missing glyph.
    if (index == 0 && FSymbol)
        index = FT_Get_Char_Index(face, FT_ULong(code) | 0xF000u);
    shape.found = index != 0;

    // Unscaled loading returns plain font units without hinting. If the glyph cannot be loaded,
    // its advance is still asked for, so text keeps its spacing.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
        FT_Fixed advance = 0;
        if (FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) == 0)
            shape.advance = double(advance) * 64 * FUnitScale;
        return shape;
    }
    FT_GlyphSlot slot = face->glyph;
    // Outline work happens in 1/64 font units so that slanting and emboldening keep fractions.
    const FT_Pos bolden = FEmbolden ? FT_Pos(face->units_per_EM) * 64 / 24 : 0;
    shape.advance = (double(slot->metrics.horiAdvance) * 64 + double(bolden)) * FUnitScale;
    // A glyph such as a space has an advance but no points, and returns with hasInk false.
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points <= 0)
        return shape;

    FT_Outline& outline = slot->outline;
    for (int i = 0; i < outline.n_points; ++i) {
        outline.points[i].x *= 64;
        outline.points[i].y *= 64;
    }
    if (FSlanted) {
        FT_Matrix m;
        // FreeType matrices are 16.16 fixed point: a slant of 0.2 becomes 13107.
        m.xx = FT_Fixed(std::lround(FMatrix[0] * 65536));
        m.xy = FT_Fixed(std::lround(FMatrix[1] * 65536));
        m.yx = FT_Fixed(std::lround(FMatrix[2] * 65536));
        m.yy = FT_Fixed(std::lround(FMatrix[3] * 65536));
        FT_Outline_Transform(&outline, &m);
    }
    if (bolden)
        FT_Outline_EmboldenXY(&outline, bolden, bolden);

    // Taken after slanting and emboldening, so the bounds fit the final points. This call finds
    // the curves' true extremes, not the box around their control points; on failure the bounds
    // stay 0.
    FT_BBox box;
    if (FT_Outline_Get_BBox(&outline, &box) == 0) {
        shape.xMin = double(box.xMin) * FUnitScale;
        shape.yMin = double(box.yMin) * FUnitScale;
        shape.xMax = double(box.xMax) * FUnitScale;
        shape.yMax = double(box.yMax) * FUnitScale;
    }
    shape.hasInk = true;
    shape.points.reserve(std::size_t(outline.n_points));
    for (int i = 0; i < outline.n_points; ++i) {
        OutlinePoint p;
        p.x = double(outline.points[i].x) * FUnitScale;
        p.y = double(outline.points[i].y) * FUnitScale;
        switch (FT_CURVE_TAG(outline.tags[i])) {
        case FT_CURVE_TAG_ON:
            p.kind = OutlinePointKind::On;
            break;
        case FT_CURVE_TAG_CUBIC:
            p.kind = OutlinePointKind::Cubic;
            break;
        default:
            p.kind = OutlinePointKind::Conic;
            break;
        }
        shape.points.push_back(p);
    }
    // FreeType has checked that the ends rise and stay within the points.
    shape.contourEnds.assign(outline.contours, outline.contours + outline.n_contours);
    return shape;
}

FontLibrary::FontLibrary() : FCore(std::make_shared<FontCore>()) {}

FontLibrary::~FontLibrary() = default;

// Any early return releases what was opened so far, because the patterns and the face handle are
// owned by smart pointers.
std::unique_ptr<FontFace> FontLibrary::MatchFace(const QString& family, bool bold, bool italic) const
{
    PatternPtr request(FcPatternCreate());
    if (!request)
        return nullptr;
    const QByteArray name = family.toUtf8();
    FcPatternAddString(request.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcPatternAddInteger(request.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(request.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(request.get(), FC_SCALABLE, FcTrue);
    // Matching expects both substitutions first: the configuration's rules, such as family
    // aliases, and then defaults for properties still unset.
    FcConfigSubstitute(FCore->config, request.get(), FcMatchPattern);
    FcDefaultSubstitute(request.get());
    PatternPtr chosen = ChooseFace(FCore->config, request.get());
    if (!chosen)
        return nullptr;

    FcChar8* file = nullptr;
    if (FcPatternGetString(chosen.get(), FC_FILE, 0, &file) != FcResultMatch)
        return nullptr;
    int faceIndex = 0;
    FcPatternGetInteger(chosen.get(), FC_INDEX, 0, &faceIndex);

    auto handle = std::make_unique<FontFace::Handle>();
    if (FT_New_Face(FCore->library, reinterpret_cast<const char*>(file), faceIndex, &handle->face) != 0) {
        // No face was opened, so the pointer is cleared to keep the handle's destructor from
        // closing one.
        handle->face = nullptr;
        return nullptr;
    }
    FT_Face face = handle->face;
    // The em size is a divisor below, so a face without one is refused together with bitmap-only
    // faces.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return nullptr;
    bool symbol = false;
    // The symbol map is tried only when there is no Unicode map, and FSymbol is set only if it
    // could be selected.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        symbol = FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;

    // The constructor is private, which make_unique cannot reach, while this class is a friend.
    std::unique_ptr<FontFace> result(
        new FontFace(FCore, std::move(handle), QString::fromUtf8(reinterpret_cast<const char*>(file))));
    result->FSymbol = symbol;
    // With 2048 units per em, an advance of 1024 units is 1024 * 64 in 1/64 units and comes out as
    // 500.
    result->FUnitScale = 1000.0 / double(face->units_per_EM) / 64.0;

    FcBool embolden = FcFalse;
    if (FcPatternGetBool(chosen.get(), FC_EMBOLDEN, 0, &embolden) == FcResultMatch)
        result->FEmbolden = embolden != FcFalse;
    FcMatrix* matrix = nullptr;
    if (FcPatternGetMatrix(chosen.get(), FC_MATRIX, 0, &matrix) == FcResultMatch && matrix) {
        const double m[4] = {matrix->xx, matrix->xy, matrix->yx, matrix->yy};
        // An identity matrix changes nothing, so FSlanted stays false and LoadGlyph skips the
        // transform.
        if (m[0] != 1 || m[1] != 0 || m[2] != 0 || m[3] != 1) {
            std::memcpy(result->FMatrix, m, sizeof m);
            result->FSlanted = true;
        }
    }

    const double perUnit = 1000.0 / double(face->units_per_EM);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    // FreeType marks a missing OS/2 table with version 0xFFFF. The Windows values are unsigned,
    // but the descenders used in the fallbacks are normally negative, hence the absolute values
    // there.
    if (os2 && os2->version != 0xFFFFu) {
        result->FAscent = os2->usWinAscent * perUnit;
        result->FDescent = os2->usWinDescent * perUnit;
    } else if (hhea) {
        result->FAscent = std::abs(double(hhea->Ascender)) * perUnit;
        result->FDescent = std::abs(double(hhea->Descender)) * perUnit;
    } else {
        result->FAscent = std::abs(double(face->ascender)) * perUnit;
        result->FDescent = std::abs(double(face->descender)) * perUnit;
    }
    return result;
}

QStringList FontLibrary::Families() const
{
    PatternPtr request(FcPatternCreate());
    if (!request)
        return {};
    FcPatternAddBool(request.get(), FC_SCALABLE, FcTrue);
    struct ObjectSetDeleter {
        void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
    };
    // The null pointer ends the variable argument list and must have pointer type. The language
    // has to be requested too, or EnglishFamily could not find the English names.
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, static_cast<char*>(nullptr)));
    if (!objects)
        return {};
    FontSetPtr fonts(FcFontList(FCore->config, request.get(), objects.get()));
    if (!fonts)
        return {};
    QStringList families;
    for (int i = 0; i < fonts->nfont; ++i) {
        const QString family = EnglishFamily(fonts->fonts[i]);
        if (!family.isEmpty())
            families << family;
    }
    families.sort(Qt::CaseInsensitive);
    // Fonts are listed per distinct set of names, so a family can appear several times; duplicates
    // are compared with case.
    families.removeDuplicates();
    return families;
}

} // namespace plat
