#pragma once
// Effects that recolour the pixels a shape painted while keeping its silhouette: one channel of the
// source pixel decides how strongly a pixel takes the new colour, the source alpha how opaque it stays.
#include "engine/bitmap/dtp_util.h"
#include "engine/effects/dtp_effect.h"

#include <cstdint>

// What drives the replacement: the source pixel's red, green or blue byte, any alpha (keeping the
// alpha), or any alpha (making the pixel opaque).
enum : std::uint8_t { rpRed = 0, rpGreen = 1, rpBlue = 2, rpAlpha = 3, rpAny = 4 };

class TdtpReplacementEffect : public TdtpEffect {
public:
    std::uint8_t Replace() const { return FReplace; }
    void SetReplace(std::uint8_t value);

    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    // The bitmap the effect reads, by its Source; null when there is none.
    const TBitmap32* GetSourceBitmap(const TBitmap32& bitmap) const { return SourceBitmap(bitmap); }

protected:
    // Replaces each pixel (x, y) of bitmap by rowColors(y)(x), driven by source's pixel at the same
    // index. Nothing for a Replace outside 0..4 or a source of another pixel count.
    template <class RowColors>
    void ReplacePixels(TBitmap32& bitmap, const TBitmap32& source, RowColors rowColors) const;

private:
    std::uint8_t FReplace = rpBlue;
};

namespace replacement {

// Blend amount m and alpha factor s of a source pixel.
struct TAmount {
    unsigned M, S;
};

template <int Mode> inline TAmount AmountOf(TColor32 p)
{
    const unsigned a = p >> 24;
    if constexpr (Mode <= rpBlue)
        return {(p >> (16 - 8 * Mode)) & 0xFFu, a};
    else if constexpr (Mode == rpAlpha)
        return {a ? 255u : 0u, a};
    else
        return {a ? 255u : 0u, a ? 255u : 0u};
}

// p replaced by c with the amount v (m and s both above 0).
inline TColor32 ReplacePixel(TColor32 p, TColor32 c, TAmount v)
{
    const TColor32 alpha = TColor32((c >> 24) * v.S / 255) << 24;
    if (v.M == 255)
        return (c & 0x00FFFFFFu) | alpha;
    return (MergeColor32(c, p, v.M) & 0x00FFFFFFu) | alpha;
}

template <int Mode, class RowColors>
void ReplaceRun(TBitmap32& bitmap, const TBitmap32& source, RowColors& rowColors)
{
    const int w = bitmap.Width(), h = bitmap.Height();
    for (int y = 0; y < h; ++y) {
        TColor32* d = bitmap.ScanLine(y);
        const TColor32* s = source.ScanLine(y);
        auto colorAt = rowColors(y);
        for (int x = 0; x < w; ++x) {
            const TAmount v = AmountOf<Mode>(s[x]);
            if (v.M != 0 && v.S != 0)
                d[x] = ReplacePixel(d[x], colorAt(x), v);
        }
    }
}

} // namespace replacement

template <class RowColors>
void TdtpReplacementEffect::ReplacePixels(TBitmap32& bitmap, const TBitmap32& source,
                                          RowColors rowColors) const
{
    if (source.Width() != bitmap.Width() || source.Height() != bitmap.Height())
        return;
    switch (FReplace) {
    case rpRed:
        replacement::ReplaceRun<rpRed>(bitmap, source, rowColors);
        break;
    case rpGreen:
        replacement::ReplaceRun<rpGreen>(bitmap, source, rowColors);
        break;
    case rpBlue:
        replacement::ReplaceRun<rpBlue>(bitmap, source, rowColors);
        break;
    case rpAlpha:
        replacement::ReplaceRun<rpAlpha>(bitmap, source, rowColors);
        break;
    case rpAny:
        replacement::ReplaceRun<rpAny>(bitmap, source, rowColors);
        break;
    default:
        break;
    }
}
