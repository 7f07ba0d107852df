/*
 * Blurs a copy of the shape's alpha and remaps it through a table so that the coverage drops to
 * zero towards the outline. RenderCoverage does this first and then hands the result to TdtpMask,
 * which may flip it. FFeather drives both the blur size and the room that ExtendMargins asks for,
 * so the two must stay in step.
 */
#include "engine/effects/dtp_feather_mask.h"

#include "engine/bitmap/dtp_util.h"
#include "engine/effects/dtp_effect_params.h"
#include "engine/effects/dtp_effect_shape.h"
#include "engine/effects/dtp_mask_effect.h"

#include <algorithm>
#include <array>

namespace {

// Contrast stretch of the blurred coverage: max(0, round((v / 255 - 0.5) x 2 x 255)) = max(0, 2v - 255).
constexpr std::array<std::uint8_t, 256> StretchTable()
{
    std::array<std::uint8_t, 256> t{};
    // A value of 127 or less becomes 0, 128 becomes 1, 200 becomes 145 and 255 stays 255. Only the
    // inner half of the blurred ramp survives.
    for (int v = 0; v < 256; ++v)
        t[std::size_t(v)] = std::uint8_t(std::max(0, 2 * v - 255));
    return t;
}

constexpr std::array<std::uint8_t, 256> kStretch = StretchTable();

} // namespace

TdtpFeatherMask::TdtpFeatherMask()
{
    SetOperation(moReplace);
}

void TdtpFeatherMask::RenderCoverage(TByteMap& coverage, const TByteMap& alpha, const TMaskBox& box)
{
    // With unequal sizes or an empty alpha the blur is skipped and the coverage keeps the values
    // it came with.
    if (coverage.Width() == alpha.Width() && coverage.Height() == alpha.Height() && !alpha.Empty()) {
        // The alpha as a map: alpha x 256.
        TBitmap32 map(alpha.Width(), alpha.Height());
        TColor32* p = map.Bits();
        const std::uint8_t* a = alpha.Bits();
        const std::int64_t n = map.PixelCount();
        for (std::int64_t i = 0; i < n; ++i)
            p[i] = TColor32(a[i]) << 8;
        BoxBlur(map, double(FFeather) * double(std::max(box.Width(), box.Height())));
        // The alpha MapToColor would give, min(value, 65280) div 256, stretched.
        std::uint8_t* c = coverage.Bits();
        // The cap of 65280 is 255 x 256, so the index cannot pass the table's last entry.
        for (std::int64_t i = 0; i < n; ++i)
            c[i] = kStretch[std::min<TColor32>(p[i], 65280) >> 8];
    }
    // The base flip works on finished coverage, so it has to follow the stretch.
    TdtpMask::RenderCoverage(coverage, alpha, box);
}

void TdtpFeatherMask::ExtendMargins(TdtpMargins& margins)
{
    const TdtpEffectShape* shape = Effect() ? Effect()->Shape() : nullptr;
    // A mask without an effect or shape has no document size to scale by and leaves the margins
    // alone.
    if (!shape)
        return;
    const double side = std::max(shape->DocHeight(), shape->DocWidth());
    effectparams::GrowMargins(margins, effectparams::Reach(side * FFeather * 1.5));
}

void TdtpFeatherMask::LoadFromXmlNode(TXmlNode node)
{
    TdtpMask::LoadFromXmlNode(node);
    // A missing value loads as 0, not as the 0.01 of a new mask.
    FFeather = node.ReadSingle("Feather", 0);
}

void TdtpFeatherMask::SaveToXmlNode(TXmlNode node)
{
    TdtpMask::SaveToXmlNode(node);
    node.WriteSingle("Feather", FFeather, 0);
}
