/*
 * Serves glyphs from a per-font cache and fills gaps from the system face. GetGlyph searches the
 * cache first and, on a miss, opens the face, loads metrics and outline, and stores the finished
 * glyph. A font whose characters are all cached therefore works without its face being opened.
 */
#include "engine/text/dtp_font.h"

#include "engine/text/dtp_font_manager.h"
#include "engine/text/dtp_glyph_outline.h"
#include "platform/exception.h"
#include "platform/font_face.h"

#include <cmath>

TdtpFont::TdtpFont(TdtpFontManager* manager, QString name, std::uint8_t style)
    : FName(std::move(name)), FStyle(style), FManager(manager)
{
}

// Defined here because the unique_ptr to the face needs the complete FontFace type, which the
// header only declares.
TdtpFont::~TdtpFont() = default;

void TdtpFont::CreateHandle()
{
    if (FHandle)
        return;
    FHandle = FManager->Library().MatchFace(FName, (FStyle & kBold) != 0, (FStyle & kItalic) != 0);
    if (!FHandle)
        throw Exception(QStringLiteral("Unable to create font with name \"%1\"").arg(FName));
    // These replace values set earlier, such as those read from a project file, so line metrics
    // can change when the face is first opened.
    FAscent = plat::RoundFixed(FHandle->Ascent());
    FDescent = plat::RoundFixed(FHandle->Descent());
}

TdtpGlyph* TdtpFont::GetGlyph(char16_t code)
{
    const TdtpGlyph probe(code);
    int index = 0;
    if (FGlyphs.Find(&probe, index))
        return FGlyphs.Items(index);
    CreateHandle();
    auto glyph = std::make_unique<TdtpGlyph>(code, this);
    LoadGlyphOutline(*glyph);
    // The glyph is added after loading has finished, so an exception leaves no half-filled entry
    // in the cache.
    return FGlyphs.Items(FGlyphs.Add(std::move(glyph)));
}

namespace {

std::int32_t Floor(double v)
{
    return plat::RoundFixed(std::floor(v));
}

std::int32_t Ceil(double v)
{
    return plat::RoundFixed(std::ceil(v));
}

} // namespace

void TdtpFont::LoadGlyphOutline(TdtpGlyph& glyph) const
{
    const plat::GlyphShape shape = FHandle->LoadGlyph(glyph.Code());
    TdtpGlyphMetrics m;
    m.Advance = plat::RoundFixed(shape.advance);
    m.AdvanceCopy = m.Advance;
    if (shape.hasInk) {
        // The box is rounded outwards to whole units: xMin 10.4 and xMax 20.2 give origin 10 and
        // width 21 - 10 = 11.
        m.OriginX = Floor(shape.xMin);
        m.OriginY = Ceil(shape.yMax);
        m.BlackBoxX = plat::SaturateInt32(std::int64_t(Ceil(shape.xMax)) - m.OriginX);
        m.BlackBoxY = plat::SaturateInt32(std::int64_t(m.OriginY) - Floor(shape.yMin));
    } else {
        // Blank glyphs report a one-unit box at the pen.
        m.BlackBoxX = 1;
        m.BlackBoxY = 1;
    }
    glyph.SetMetrics(m);
    // A character the face lacks keeps the metrics of the face's missing glyph but draws nothing.
    if (!shape.found || !shape.hasInk)
        return;
    const TTOutline records = BuildNativeOutline(shape);
    if (records.empty())
        return;
    auto outline = std::make_unique<TPolygon32>();
    ConvertNativeOutline(records, *outline);
    glyph.SetOutline(std::move(outline));
}
