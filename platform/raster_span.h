#pragma once
// Compositing one colour onto runs of pixels, its alpha scaled by a master alpha and by each
// pixel's coverage. The merge mode is plat::MergePixel exactly, the blend mode plat::BlendPixel.
#include "platform/blend.h"

#include <algorithm>
#include <cstdint>

namespace plat {

class SpanBlender {
public:
    SpanBlender(TColor32 color, unsigned masterAlpha = 255, TCombineMode mode = TCombineMode::cmMerge)
        : FRgb(color & 0x00FFFFFFu), FAlpha(MulDiv255(AlphaOf(color), std::min(masterAlpha, 255u))),
          FMode(mode)
    {
    }

    // True when nothing this blender paints can change a pixel.
    bool Invisible() const { return FAlpha == 0; }

    void Pixel(TColor32* dst, unsigned cover) const
    {
        unsigned a = MulDiv255(FAlpha, cover);
        if (a == 255)
            *dst = FRgb | 0xFF000000u;
        else if (a != 0)
            *dst = Combine(a, *dst);
    }

    // len pixels that share one coverage.
    void Solid(TColor32* dst, int len, unsigned cover) const
    {
        unsigned a = MulDiv255(FAlpha, cover);
        if (a == 0)
            return;
        if (a == 255) {
            std::fill(dst, dst + len, FRgb | 0xFF000000u);
            return;
        }
        // Runs over a uniform background are common: reuse the last result.
        TColor32 lastIn = ~dst[0], lastOut = 0;
        for (int i = 0; i < len; ++i) {
            if (dst[i] != lastIn) {
                lastIn = dst[i];
                lastOut = Combine(a, lastIn);
            }
            dst[i] = lastOut;
        }
    }

    void Covers(TColor32* dst, int len, const std::uint8_t* covers) const
    {
        for (int i = 0; i < len; ++i)
            Pixel(dst + i, covers[i]);
    }

private:
    TColor32 FRgb;
    unsigned FAlpha;
    TCombineMode FMode;

    // MixOpaque with red and blue in one multiply: each 16-bit lane stays below 65536.
    TColor32 Mix(unsigned a, TColor32 b) const
    {
        unsigned na = 255 - a;
        TColor32 rb = (FRgb & 0xFF00FFu) * a + (b & 0xFF00FFu) * na + 0x800080u;
        rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
        TColor32 g = ((FRgb >> 8) & 0xFF) * a + ((b >> 8) & 0xFF) * na + 0x80u;
        g = (g + (g >> 8)) >> 8;
        return 0xFF000000u | rb | (g << 8);
    }

    TColor32 Combine(unsigned a, TColor32 b) const
    {
        if (FMode == TCombineMode::cmBlend || AlphaOf(b) == 255)
            return Mix(a, b);
        return AlphaOf(b) == 0 ? FRgb | (TColor32(a) << 24) : MergePixel(FRgb | (TColor32(a) << 24), b);
    }
};

} // namespace plat
