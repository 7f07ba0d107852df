/*
 * Turns a line of text into contours by walking its characters with a pen that moves on by each
 * glyph's advance. RenderText maps cached outlines into output space, optionally cuts their edges,
 * adds bars, and notes where each character's contours landed so that a caller can move glyphs
 * singly. MeasureText sums the same advances without drawing. Font units are thousandths of an em,
 * and the size and spacing settings must be in place before either call.
 */
#include "engine/text/dtp_font_renderer.h"

#include "platform/numtext.h"

#include <cmath>
#include <cstdlib>

namespace {

// Maps 16.16 font units into 16.16 output units.
struct Mapping {
    // k is output units per font unit; pen and base are already 16.16 output positions. Since the
    // points are 16.16 too, multiplying by k keeps the scale.
    double k;
    double pen;
    double base;

    TFixedPoint operator()(double x, double y) const
    {
        return {plat::RoundFixed(x * k + pen), plat::RoundFixed(y * k + base)};
    }
    TFixedPoint operator()(TFixedPoint p) const { return (*this)(double(p.X), double(p.Y)); }
};

std::int64_t EdgeLength(TFixedPoint a, TFixedPoint b)
{
    const std::int64_t dx = std::int64_t(b.X) - a.X;
    const std::int64_t dy = std::int64_t(b.Y) - a.Y;
    if (dy == 0)
        return std::llabs(dx);
    if (dx == 0)
        return std::llabs(dy);
    // Doubles are used because the square of a difference of two 32-bit values can overflow 64
    // bits.
    return plat::Round(std::sqrt(double(dx) * double(dx) + double(dy) * double(dy)));
}

// The points strictly between a and b that cut the edge into pieces no longer than step, while the
// budget of cut points lasts.
void AddEdgeCuts(TPolygon32::TContour& out, TFixedPoint a, TFixedPoint b, std::int64_t step,
                 std::int64_t& budget)
{
    // The caller must pass a positive step. A length of 100 with step 30 gives n = 3 and cuts at
    // one and two thirds; an edge of no length is clamped to n = 1 and gets none.
    std::int64_t n = plat::Round(double(EdgeLength(a, b)) / double(step));
    n = std::clamp<std::int64_t>(n, 1, TdtpFontRenderer::kMaxEdgePieces);
    // An edge that needs more points than remain stays whole and costs nothing, so a later,
    // shorter edge may still be cut.
    if (n - 1 > budget)
        return;
    budget -= n - 1;
    const double dx = double(b.X) - a.X;
    const double dy = double(b.Y) - a.Y;
    for (std::int64_t j = 1; j < n; ++j) {
        const double t = double(j) / double(n);
        out.push_back({plat::RoundFixed(a.X + dx * t), plat::RoundFixed(a.Y + dy * t)});
    }
}

// Twice the signed area of the outline (shoelace), summed over its contours.
__int128 OutlineOrientation(const TPolygon32* outline)
{
    __int128 sum = 0;
    if (!outline)
        return 0;
    for (const auto& contour : outline->Contours()) {
        const std::size_t n = contour.size();
        for (std::size_t i = 0; i < n; ++i) {
            const TFixedPoint& p = contour[i];
            const TFixedPoint& q = contour[(i + 1) % n];
            // Each product fits 64 bits, but their difference and the sum over many points may
            // not. The square (0,0), (1,0), (1,1), (0,1) gives +2, and contours running the other
            // way subtract.
            sum += __int128(std::int64_t(p.X) * q.Y) - __int128(std::int64_t(q.X) * p.Y);
        }
    }
    return sum;
}

} // namespace

double TdtpFontRenderer::GetAscent() const
{
    return FFont->Ascent() * FSize / 1000;
}

double TdtpFontRenderer::GetLineHeight() const
{
    // Widening the ascent first keeps the sum from overflowing. Ascent 750 and descent 250 at size
    // 12 give 12.
    return (double(FFont->Ascent()) + FFont->Descent()) * FSize / 1000;
}

QSizeF TdtpFontRenderer::MeasureText(const QString& text)
{
    double width = 0;
    for (const QChar ch : text)
        width += FFont->GetGlyph(ch.unicode())->Advance();
    // Spacing counts only between characters: three advances of 500 with spacing 0.1 at size 10
    // give (1500 + 2 * 100) * 10 / 1000 = 17.
    if (FCharacterSpacing != 0 && text.size() > 1)
        width += double(text.size() - 1) * FCharacterSpacing * 1000;
    return {width * FSize / 1000, GetLineHeight()};
}

void TdtpFontRenderer::RenderText(const QString& text, TPolygon32& target, double scale, double baselineY,
                                  double startX)
{
    const double k = scale * FSize / 1000;
    Mapping map{k, startX * 65536, baselineY * 65536};
    const double spacing = FCharacterSpacing * 1000;
    const std::int64_t step = plat::Round(scale * FSegmentLength * 65536);
    const bool subdivide = step > 0;
    std::int64_t budget = kMaxCutPoints;
    if (FPlacementList)
        FPlacementList->clear();

    const std::uint8_t style = FFont->Style();
    const bool underline = (style & TdtpFont::kUnderline) != 0;
    const bool strikeOut = (style & TdtpFont::kStrikeOut) != 0;
    int barOrder = 0; // +1 or -1 once a glyph has decided the bars' direction

    // Each UTF-16 unit is looked up by itself, so a surrogate pair counts as two characters.
    for (const QChar ch : text) {
        const TdtpGlyph* glyph = FFont->GetGlyph(ch.unicode());
        // Taken before anything is appended, as the index in target of this character's first
        // contour.
        const std::int32_t firstContour = plat::SaturateInt32(std::int64_t(target.ContourCount()));
        std::int32_t contours = glyph->ContourCount();

        if (const TPolygon32* outline = glyph->Outline()) {
            for (const auto& source : outline->Contours()) {
                // A contour is added even when the source has too few points to cut, so the count
                // in the placement matches what is in target.
                target.NewLine();
                auto& out = target.Contours().back();
                if (!subdivide) {
                    out.reserve(source.size());
                    for (const TFixedPoint& p : source)
                        out.push_back(map(p));
                    continue;
                }
                if (source.size() < 2)
                    continue;
                TFixedPoint first = map(source[0]);
                TFixedPoint previous = first;
                out.push_back(first);
                for (std::size_t i = 1; i < source.size(); ++i) {
                    const TFixedPoint p = map(source[i]);
                    AddEdgeCuts(out, previous, p, step, budget);
                    out.push_back(p);
                    previous = p;
                }
                // Cuts the closing edge from the last point back to the first, which is not
                // repeated.
                AddEdgeCuts(out, previous, first, step, budget);
            }
        }

        const double right = (double(glyph->Advance()) + spacing) * 65536;
        const auto addBar = [&](double top, double bottom) {
            // The first glyph with a non-zero area decides the direction for the rest of the line.
            // The bars then wind the same way as the ink, so under a non-zero fill they would not
            // cancel where they cross it. Until then, as under leading spaces, the bars take the
            // second order below.
            if (barOrder == 0) {
                const __int128 sum = OutlineOrientation(glyph->Outline());
                barOrder = sum > 0 ? 1 : (sum < 0 ? -1 : 0);
            }
            const TFixedPoint tl = map(0, top * 65536), tr = map(right, top * 65536);
            const TFixedPoint br = map(right, bottom * 65536), bl = map(0, bottom * 65536);
            target.NewLine();
            if (barOrder > 0)
                target.Contours().back() = {tl, tr, br, bl};
            else
                target.Contours().back() = {bl, br, tr, tl};
            ++contours;
        };
        // Y grows downwards from the baseline, so with a descent of 212 the bar runs from 107 to
        // 182 units below it.
        if (underline)
            addBar(double(FFont->Descent()) - 105, double(FFont->Descent()) - 30);
        if (strikeOut) {
            const std::int32_t half = FFont->Ascent() / 2;
            addBar(200.0 - half, 255.0 - half);
        }

        if (FPlacementList) {
            // The end is the pen plus the black box width, not the advance, so spacing does not
            // shift the middle that curved text computes from the two.
            FPlacementList->push_back({plat::RoundFixed(map.pen),
                                       plat::RoundFixed(double(glyph->BlackBoxX()) * k * 65536 + map.pen),
                                       firstContour, contours});
        }
        // The pen stays a double and is rounded only when points are mapped, so rounding errors do
        // not add up along the line. Spacing is added after the last character too, which makes
        // bars reach one spacing past the measured width.
        map.pen += right * k;
    }
}
