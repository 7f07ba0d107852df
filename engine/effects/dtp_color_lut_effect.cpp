// Per-channel lookup over the visible pixels.
#include "engine/effects/dtp_color_lut_effect.h"

#include <numeric>

TdtpColorLUTEffect::TdtpColorLUTEffect()
{
    // Identity tables, entry i holding i: colours stay unchanged until a derived class fills the
    // tables.
    std::iota(FRed.begin(), FRed.end(), 0);
    FGreen = FRed;
    FBlue = FRed;
}

void TdtpColorLUTEffect::Apply(TBitmap32& bitmap, const TdtpRenderInfo& info)
{
    (void)info;
    TColor32* p = bitmap.Bits();
    for (std::int64_t i = 0, n = bitmap.PixelCount(); i < n; ++i) {
        const TColor32 c = p[i];
        if ((c >> 24) == 0)
            continue;
        // With FRed[0x80] = 0x90 and the other tables at identity, 0xFF800000 becomes 0xFF900000.
        p[i] = (c & 0xFF000000u) | TColor32(FRed[(c >> 16) & 0xFF]) << 16 |
               TColor32(FGreen[(c >> 8) & 0xFF]) << 8 | FBlue[c & 0xFF];
    }
}
