// The gradient fill: palette building, the cell maps of the nine directions and the per-pixel run.
#include "engine/effects/dtp_gradient_effect.h"

#include "engine/bitmap/dtp_stretch.h"
#include "engine/effects/dtp_effect_params.h"
#include "platform/color.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

// The position in each of these name tables is the numeric value of the constant, and the text is
// what files hold. Reordering changes the meaning of values in memory, and renaming makes saved
// names unreadable.
const std::array<const char*, 9> kGradientDirectionNames = {
    "Horizontal",   "Vertical",       "DiagonalUp",      "DiagonalDown", "FromLeftTop",
    "FromRightTop", "FromLeftBottom", "FromRightBottom", "FromCenter"};
const std::array<const char*, 4> kGradientFillMethodNames = {"Col1 to Col2", "Col2 to Col1", "Col1-Col2-Col1",
                                                             "Col2-Col1-Col2"};
// Rainbow has to stay at index 15, because BuildPalette recognises it by kRainbowPreset and not by
// its name.
const std::array<const char*, 24> kGradientPresetNames = {
    "EarlySunset", "LateSunset", "Nightfall", "Daybreak", "Horizon", "Desert",    "Ocean",    "CalmWater",
    "Fire",        "Fog",        "Moss",      "Peacock",  "Wheat",   "Parchment", "Mahogany", "Rainbow",
    "RainbowII",   "Gold",       "Gold2",     "Brass",    "Chrome",  "ChromeII",  "Silver",   "Sapphire"};

namespace {

// Most palette entries a file stores.
constexpr int kPaletteSize = 256;

template <std::size_t N> int IndexOfName(const std::array<const char*, N>& names, const QString& name)
{
    // The comparison is exact, including case. The result of -1 lets the loader keep its current
    // value for an unknown or empty name.
    for (std::size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i]))
            return int(i);
    return -1;
}

template <std::size_t N> QString NameOf(const std::array<const char*, N>& names, std::int32_t value)
{
    // Values outside the table give a null string, so an out-of-range setting never reads past the
    // array.
    return value >= 0 && std::size_t(value) < N ? QString::fromLatin1(names[std::size_t(value)]) : QString();
}

// round(a / b) for a >= 0, b > 0, halves to even, without floating point.
std::int64_t RoundRatio(std::int64_t a, std::int64_t b)
{
    // 5 / 2 has q = 2 and an exact half, and stays 2 because q is even; 7 / 2 has q = 3 and goes
    // up to 4.
    const std::int64_t q = a / b, r = a % b;
    if (2 * r > b || (2 * r == b && (q & 1)))
        return q + 1;
    return q;
}

// Start of each of count cells splitting length units.
std::vector<int> CellStarts(int length, int count)
{
    std::vector<int> starts = SplitSpan(length, count);
    int at = 0;
    // Turns the sizes into running starts in place, which is why each size is saved before it is
    // overwritten: 3, 2, 3 become 0, 3, 5.
    for (int& s : starts) {
        const int size = s;
        s = at;
        at += size;
    }
    return starts;
}

TColor32 BlendChannels(TColor32 c1, TColor32 c2, double t)
{
    TColor32 result = 0;
    // All four bytes are mixed, alpha included. From 0 to 255 at t = 0.2 a channel gives 51.
    for (int shift = 0; shift < 32; shift += 8) {
        const double a = double((c1 >> shift) & 0xFF), b = double((c2 >> shift) & 0xFF);
        result |= TColor32(plat::RoundInt((1 - t) * a + t * b) & 0xFF) << shift;
    }
    return result;
}

} // namespace

TColor32 SpectrumColor(double wavelength)
{
    const double l = wavelength;
    // The bands are chosen by the whole nanometre while the ramps use the exact value. So 644.5
    // still falls into the band ending at 644, and no gap opens before 645.
    const double w = std::floor(l);
    double r = 0, g = 0, b = 0;
    if (w >= 380 && w < 440) {
        r = -(l - 440) / 60;
        b = 1;
    } else if (w >= 440 && w < 490) {
        g = (l - 440) / 50;
        b = 1;
    } else if (w >= 490 && w < 510) {
        g = 1;
        b = -(l - 510) / 20;
    } else if (w >= 510 && w < 580) {
        r = (l - 510) / 70;
        g = 1;
    } else if (w >= 580 && w <= 644) {
        r = 1;
        g = -(l - 645) / 65;
    } else if (w >= 645 && w <= 780) {
        r = 1;
    }
    // Brightness fades towards both ends of the spectrum: 0.3 at 380, 0.65 at 400 and full from
    // 420 to 700. Outside 380..780 all colour factors are 0 as well, which gives opaque black.
    double f = 0;
    if (w >= 380 && w < 420)
        f = 0.3 + 0.7 * (l - 380) / 40;
    else if (w >= 420 && w <= 700)
        f = 1;
    else if (w > 700 && w <= 780)
        f = 0.3 + 0.7 * (780 - l) / 80;
    // The exponent 0.8 lifts middle values: a factor of 0.5 at full brightness gives 146 instead
    // of 128.
    auto channel = [f](double factor) {
        return factor == 0 ? 0u
                           : unsigned(std::clamp(plat::RoundInt(255 * std::pow(factor * f, 0.8)), 0, 255));
    };
    return 0xFF000000u | channel(r) << 16 | channel(g) << 8 | channel(b);
}

TdtpGradientEffect::TdtpGradientEffect()
{
    // Builds from the member initialisers, so the stored palette starts as a white to black ramp
    // and a switch to pmStored has something to show.
    EnsurePalette();
    FStoredPalette = FPalette;
}

void TdtpGradientEffect::SetColor1(TColor32 value)
{
    effectparams::SetParam(*this, FColor1, value);
}

void TdtpGradientEffect::SetColor2(TColor32 value)
{
    effectparams::SetParam(*this, FColor2, value);
}

void TdtpGradientEffect::SetDirection(std::int32_t value)
{
    effectparams::SetParam(*this, FDirection, value);
}

void TdtpGradientEffect::SetFillMethod(std::int32_t value)
{
    effectparams::SetParam(*this, FFillMethod, value);
}

void TdtpGradientEffect::SetPaletteMethod(std::uint8_t value)
{
    effectparams::SetParam(*this, FPaletteMethod, value);
}

void TdtpGradientEffect::SetPreset(std::int32_t value)
{
    effectparams::SetParam(*this, FPreset, value);
}

const TGradientPalette& TdtpGradientEffect::Palette()
{
    EnsurePalette();
    return FPalette;
}

void TdtpGradientEffect::SetStoredPalette(const TGradientPalette& value)
{
    effectparams::SetParam(*this, FStoredPalette, value);
}

void TdtpGradientEffect::Prepare()
{
    // Only marks the palette as stale. The next EnsurePalette, called from Apply or Palette, does
    // the building.
    FPaletteReady = false;
}

void TdtpGradientEffect::EnsurePalette()
{
    if (FPaletteReady)
        return;
    BuildPalette();
    FPaletteReady = true;
}

void TdtpGradientEffect::BuildPalette()
{
    if (FPaletteMethod == pmStored) {
        FPalette = FStoredPalette;
        return;
    }
    TGradientPalette base;
    if (FPaletteMethod == pmPreset && FPreset == kRainbowPreset) {
        // The 256 entries span 380 to 780 nm in steps of about 1.57 nm, both ends included.
        for (int i = 0; i < kPaletteSize; ++i)
            base[std::size_t(i)] = SpectrumColor(380 + i * 400.0 / 255);
    } else {
        for (int i = 0; i < kPaletteSize; ++i)
            base[std::size_t(i)] = BlendChannels(FColor1, FColor2, i / 255.0);
    }
    // The reordering reads from base and writes to FPalette, as working in place would overwrite
    // entries that the mirrored methods still need.
    for (int i = 0; i < kPaletteSize; ++i) {
        int from = i;
        switch (FFillMethod) {
        case gfCol2ToCol1:
            from = 255 - i;
            break;
        case gfCol1Col2Col1:
            // Runs up and back: i = 0 reads entry 0, 127 and 128 both read 254, and 255 reads 0
            // again. The exact end colour at 255 is therefore not reached.
            from = 255 - std::abs(255 - 2 * i);
            break;
        case gfCol2Col1Col2:
            // The reverse course: 255 at both ends and entry 1 at the two middle positions.
            from = std::abs(255 - 2 * i);
            break;
        default:
            break;
        }
        FPalette[std::size_t(i)] = base[std::size_t(from)];
    }
}

void TdtpGradientEffect::Apply(TBitmap32& bitmap, const TdtpRenderInfo& info)
{
    (void)info;
    EnsurePalette();
    const TBitmap32* source = GetSourceBitmap(bitmap);
    if (!source || bitmap.Empty())
        return;
    const int w = bitmap.Width(), h = bitmap.Height();
    const int c = std::max(w, h);
    // Columns and rows are placed on a square of side max(w, h), so diagonals and corner runs span
    // the bitmap whatever its proportions. With w = 4 and h = 2, xm is 0, 1, 2, 3 and ym has two
    // starts within the same 0..3.
    const std::vector<int> xm = CellStarts(c, w), ym = CellStarts(c, h);

    // Each pixel's array index is X[x] + Y[y] (sum) or max(X[x], Y[y]).
    std::vector<int> xs(std::size_t(w), 0), ys(std::size_t(h), 0);
    bool sum = true;
    std::int64_t n = 1;
    // Reverses the order of the starts, so the last column or row gets index 0 and the run begins
    // at the opposite side.
    auto mirrored = [](const std::vector<int>& m, std::vector<int>& out) {
        std::reverse_copy(m.begin(), m.end(), out.begin());
    };
    switch (FDirection) {
    case gdHorizontal:
        n = w;
        for (int x = 0; x < w; ++x)
            xs[std::size_t(x)] = x;
        break;
    case gdVertical:
        n = h;
        for (int y = 0; y < h; ++y)
            ys[std::size_t(y)] = y;
        break;
    case gdDiagonalUp:
    case gdDiagonalDown:
        // Each start is at most c - 1, so a sum is at most 2c - 2 and stays inside the 2c colours.
        n = 2 * std::int64_t(c);
        ys = ym;
        if (FDirection == gdDiagonalUp)
            xs = xm;
        else
            mirrored(xm, xs);
        break;
    case gdFromLeftTop:
    case gdFromRightTop:
    case gdFromLeftBottom:
    case gdFromRightBottom: {
        // Taking the larger of the two indices gives square bands around the corner where both are
        // 0; mirroring moves that corner to the right or the bottom.
        n = c;
        sum = false;
        const bool right = FDirection == gdFromRightTop || FDirection == gdFromRightBottom;
        const bool bottom = FDirection == gdFromLeftBottom || FDirection == gdFromRightBottom;
        if (right)
            mirrored(xm, xs);
        else
            xs = xm;
        if (bottom)
            mirrored(ym, ys);
        else
            ys = ym;
        break;
    }
    case gdFromCenter: {
        // Indices grow with the distance from the middle. For w = h = 4 the distances are 2, 1, 0,
        // 1 and n is 2, so the 2 is capped to last = 1. The minimum of 1 keeps a one-pixel bitmap
        // from having no colours.
        n = std::max(c / 2, 1);
        sum = false;
        const int last = int(n - 1);
        for (int x = 0; x < w; ++x)
            xs[std::size_t(x)] = std::min(xm[std::size_t(std::abs(x - w / 2))], last);
        for (int y = 0; y < h; ++y)
            ys[std::size_t(y)] = std::min(ym[std::size_t(std::abs(y - h / 2))], last);
        break;
    }
    // An unknown direction leaves all indices at 0 and n at 1, so every pixel takes colors[0],
    // which is set to Color1 below.
    default:
        break;
    }

    // One colour per index, with the palette spread evenly: n = 4 reads entries 0, 85, 170 and
    // 255. A single colour is handled apart because n - 1 would be a zero divisor.
    std::vector<TColor32> colors(static_cast<std::size_t>(n));
    if (FDirection < gdHorizontal || FDirection > gdFromCenter)
        colors[0] = FColor1;
    else if (n == 1)
        colors[0] = FPalette[0];
    else
        for (std::int64_t j = 0; j < n; ++j)
            colors[std::size_t(j)] = FPalette[std::size_t(RoundRatio(j * 255, n - 1))];

    const TColor32* g = colors.data();
    const int* xp = xs.data();
    // The row function fetches the row's index once and returns a function for its pixels. They
    // hold pointers and a reference to local vectors, so they must not be kept beyond this call.
    auto run = [&](auto combine) {
        ReplacePixels(bitmap, *source, [=, &ys](int y) {
            const int yv = ys[std::size_t(y)];
            return [=](int x) { return g[combine(xp[x], yv)]; };
        });
    };
    if (sum)
        run([](int a, int b) { return a + b; });
    else
        run([](int a, int b) { return std::max(a, b); });
}

void TdtpGradientEffect::LoadFromXmlNode(TXmlNode node)
{
    TdtpReplacementEffect::LoadFromXmlNode(node);
    // Missing colours load as 0, transparent black, and not as the white and black of a new
    // effect.
    FColor1 = TColor32(node.ReadInteger("Color1", 0));
    FColor2 = TColor32(node.ReadInteger("Color2", 0));
    // A missing or unknown name leaves the direction as it was; the fill method and preset behave
    // likewise.
    if (const int i = IndexOfName(kGradientDirectionNames, node.ReadString("Direction")); i >= 0)
        FDirection = i;
    if (const int i = IndexOfName(kGradientFillMethodNames, node.ReadString("FillMethod")); i >= 0)
        FFillMethod = i;
    FPaletteMethod = std::uint8_t(node.ReadInteger("PaletteMethod", 0));
    if (FPaletteMethod == pmPreset) {
        if (const int i = IndexOfName(kGradientPresetNames, node.ReadString("Preset")); i >= 0)
            FPreset = i;
    }
    if (FPaletteMethod == pmStored) {
        // Entries beyond the stored ones are transparent black; more than a palette holds are ignored.
        FStoredPalette.fill(0);
        const std::vector<TXmlNode> entries = node.NodeByName("Palette").Nodes("C");
        const std::size_t count = std::min<std::size_t>(entries.size(), kPaletteSize);
        for (std::size_t i = 0; i < count; ++i)
            FStoredPalette[i] = TColor32(plat::TextToIntDef(entries[i].Value(), 0));
    }
    // The fields were written directly, so a palette built from the earlier values has to be
    // dropped here.
    FPaletteReady = false;
}

void TdtpGradientEffect::SaveToXmlNode(TXmlNode node)
{
    TdtpReplacementEffect::SaveToXmlNode(node);
    node.WriteHex("Color1", FColor1, 8, 0);
    node.WriteHex("Color2", FColor2, 8, 0);
    node.WriteString("Direction", NameOf(kGradientDirectionNames, FDirection));
    node.WriteString("FillMethod", NameOf(kGradientFillMethodNames, FFillMethod));
    node.WriteInteger("PaletteMethod", FPaletteMethod, 0);
    // The preset name is passed on only when it is in effect; otherwise the string is empty.
    node.WriteString("Preset",
                     FPaletteMethod == pmPreset ? NameOf(kGradientPresetNames, FPreset) : QString());
    // Removing the old entries first keeps a repeated save from adding a second list, and clears
    // one left from an earlier pmStored state.
    node.Delete("Palette");
    if (FPaletteMethod == pmStored) {
        TXmlNode palette = node.NodeNew("Palette");
        for (const TColor32 entry : FStoredPalette)
            palette.NodeNew("C").SetValue(plat::HexText(entry, 8));
    }
}
