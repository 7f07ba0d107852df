#pragma once
// Pixel compositing on non-premultiplied 32-bit colours (0xAARRGGBB).
#include <cstdint>

using TColor32 = std::uint32_t;

enum class TCombineMode : std::uint8_t { cmBlend, cmMerge };
enum class TDrawMode : std::uint8_t { dmOpaque, dmBlend };

namespace plat {

constexpr unsigned AlphaOf(TColor32 c)
{
    return c >> 24;
}
constexpr TColor32 MakeColor32(unsigned r, unsigned g, unsigned b, unsigned a = 255)
{
    return (TColor32(a) << 24) | (TColor32(r) << 16) | (TColor32(g) << 8) | TColor32(b);
}
constexpr TColor32 SetAlpha(TColor32 c, unsigned a)
{
    return (c & 0x00FFFFFFu) | (TColor32(a) << 24);
}

// x * y / 255, rounded; exact for 0..255 inputs.
constexpr unsigned MulDiv255(unsigned x, unsigned y)
{
    unsigned t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// round((x * a + y * (255 - a)) / 255) per colour channel; the result is opaque.
inline TColor32 MixOpaque(TColor32 f, TColor32 b, unsigned a)
{
    // The three channels in 16-bit lanes of one 64-bit word: one multiply each for f and b.
    const auto spread = [](TColor32 c) {
        return std::uint64_t(c & 0xFF) | (std::uint64_t(c & 0xFF00) << 8) |
               (std::uint64_t(c & 0xFF0000) << 16);
    };
    std::uint64_t t = spread(f) * a + spread(b) * (255 - a) + 0x0000008000800080ull;
    t = ((t + ((t >> 8) & 0x000000FF00FF00FFull)) >> 8) & 0x000000FF00FF00FFull;
    return 0xFF000000u | TColor32(t & 0xFF) | TColor32((t >> 8) & 0xFF00) | TColor32((t >> 16) & 0xFF0000);
}

// Correct "over" of f onto b honouring b's alpha; f's alpha is first scaled by master.
inline TColor32 MergePixel(TColor32 f, TColor32 b, unsigned master = 255)
{
    unsigned fa = master == 255 ? AlphaOf(f) : MulDiv255(AlphaOf(f), master);
    if (fa == 0)
        return b;
    if (fa == 255)
        return f | 0xFF000000u;
    unsigned ba = AlphaOf(b);
    if (ba == 0)
        return SetAlpha(f, fa);
    if (ba == 255)
        return MixOpaque(f, b, fa);
    unsigned wf = fa * 255, wb = ba * (255 - fa), sum = wf + wb;
    TColor32 r = TColor32((sum + 127) / 255) << 24;
    for (int s = 0; s < 24; s += 8) {
        unsigned c = (((f >> s) & 0xFF) * wf + ((b >> s) & 0xFF) * wb + sum / 2) / sum;
        r |= TColor32(c) << s;
    }
    return r;
}

// "Blend" treats the background as opaque: colours mix by f's alpha, the result is opaque.
inline TColor32 BlendPixel(TColor32 f, TColor32 b, unsigned master = 255)
{
    unsigned fa = master == 255 ? AlphaOf(f) : MulDiv255(AlphaOf(f), master);
    return MixOpaque(f, b, fa);
}

inline TColor32 CombinePixel(TColor32 f, TColor32 b, unsigned master, TCombineMode mode)
{
    return mode == TCombineMode::cmMerge ? MergePixel(f, b, master) : BlendPixel(f, b, master);
}

// Composites count source pixels onto the destination row.
inline void CombineLine(const TColor32* src, TColor32* dst, int count, unsigned master, TCombineMode mode)
{
    if (mode == TCombineMode::cmMerge)
        for (int i = 0; i < count; ++i)
            dst[i] = MergePixel(src[i], dst[i], master);
    else
        for (int i = 0; i < count; ++i)
            dst[i] = BlendPixel(src[i], dst[i], master);
}

} // namespace plat
