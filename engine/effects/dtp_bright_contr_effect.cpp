// Brightness and contrast table and the automatic levels.
#include "engine/effects/dtp_bright_contr_effect.h"

#include "engine/effects/dtp_effect_params.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>

namespace {

// Far beyond any useful setting, yet small enough that the table arithmetic stays finite and exact
// enough; NaN counts as 0.
double SaneFactor(double value)
{
    if (std::isnan(value))
        return 0;
    return std::clamp(value, -1e6, 1e6);
}

} // namespace

// Interpolates the two points within the running sum, then solves for the line Prepare draws.
// Points at 50 and 200 give contrast about 1.537 and brightness about 3.2, which sends level 50 to
// about 11.8.
TBrightnessContrast CalcAutoBrightnessContrast(const std::array<std::int64_t, 256>& histogram)
{
    double total = 0;
    for (const std::int64_t count : histogram)
        total += double(std::max<std::int64_t>(count, 0));
    const double low = total * 0.02, high = total * 0.98;
    double a = 0, v = 0, sum = 0;
    double e = 0, f = 255;
    for (int i = 0; i < 256; ++i) {
        sum += double(std::max<std::int64_t>(histogram[std::size_t(i)], 0));
        // Levels that add nothing are skipped; this also keeps the divisions below from dividing
        // by zero.
        if (sum <= v)
            continue;
        if (sum >= low && v <= low)
            e = a + (i - a) * (low - v) / (sum - v);
        if (sum >= high && v <= high)
            f = a + (i - a) * (high - v) / (sum - v);
        a = i;
        v = sum;
    }
    // The points coincide when level 0 alone holds at least 98 % of the counts.
    if (f == e)
        return {};
    const double h = (f / 255 - 0.98) * 0.15 + 0.98;
    const double l = (e / 255 - 0.02) * 0.15 + 0.02;
    TBrightnessContrast result;
    result.Contrast = (h - l) * 255 / (f - e);
    // The pivot 127 must match the one in Prepare, or the computed setting misses its target
    // levels.
    result.Brightness = h * 255 - ((f - 127) * result.Contrast + 127);
    return result;
}

void TdtpBrightContrEffect::SetBrightness(float value)
{
    effectparams::SetParam(*this, FBrightness, value);
}

void TdtpBrightContrEffect::SetContrast(float value)
{
    effectparams::SetParam(*this, FContrast, value);
}

void TdtpBrightContrEffect::Prepare()
{
    const double brightness = SaneFactor(FBrightness), contrast = SaneFactor(FContrast);
    for (int i = 0; i < 256; ++i) {
        // Contrast turns about level 127, which only brightness moves. Contrast 2 with brightness
        // 10 takes level 100 to -54 + 137 = 83.
        const double level = std::clamp((i - 127) * contrast + 127 + brightness, 0.0, 255.0);
        FRed[std::size_t(i)] = std::uint8_t(plat::RoundInt(level));
    }
    // One table for all three channels keeps greys grey.
    FGreen = FRed;
    FBlue = FRed;
}

void TdtpBrightContrEffect::LoadFromXmlNode(TXmlNode node)
{
    TdtpColorLUTEffect::LoadFromXmlNode(node);
    // A missing Contrast reads as 0, not as the 1 a new effect starts with. SaveToXmlNode passes
    // the same defaults, so change both together.
    FBrightness = node.ReadSingle("Brightness", 0);
    FContrast = node.ReadSingle("Contrast", 0);
    // The table follows the values however the effect was loaded (Assign does not prepare).
    Prepare();
}

void TdtpBrightContrEffect::SaveToXmlNode(TXmlNode node)
{
    TdtpColorLUTEffect::SaveToXmlNode(node);
    node.WriteSingle("Brightness", FBrightness, 0);
    node.WriteSingle("Contrast", FContrast, 0);
}
