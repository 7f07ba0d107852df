// Alpha as grey.
#include "engine/effects/dtp_alpha_to_color_effect.h"

namespace {

// B + (A - B) x alpha / 255 per channel.
TColor32 AlphaBlend(TColor32 a, TColor32 b, int alpha)
{
    // Alpha 255 gives exactly a and alpha 0 exactly b, despite the truncating division.
    TColor32 result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF);
        result |= TColor32(cb + (ca - cb) * alpha / 255) << shift;
    }
    return result;
}

} // namespace

void TdtpAlphaToColorEffect::Apply(TBitmap32& bitmap, const TdtpRenderInfo& info)
{
    (void)info;
    // Only the alpha byte picks the entry; the pixel's colour is dropped. Alpha 64 gives 255 - 64
    // = 191 in each colour channel, and the result's alpha stays 255 as both end colours are
    // opaque.
    TColor32 table[256];
    for (int alpha = 0; alpha < 256; ++alpha)
        table[alpha] = AlphaBlend(kColorA, kColorB, alpha);
    TColor32* p = bitmap.Bits();
    for (std::int64_t i = 0, n = bitmap.PixelCount(); i < n; ++i)
        p[i] = table[p[i] >> 24];
}
