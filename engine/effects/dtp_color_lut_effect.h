#pragma once
// Colour corrections through one lookup table per colour channel, applied to the visible pixels.
#include "engine/effects/dtp_effect.h"

#include <array>
#include <cstdint>

using TColorLUT = std::array<std::uint8_t, 256>;

class TdtpColorLUTEffect : public TdtpEffect {
public:
    TdtpColorLUTEffect();

    void Apply(TBitmap32& bitmap, const TdtpRenderInfo& info) override;

    const TColorLUT& RedTable() const { return FRed; }
    const TColorLUT& GreenTable() const { return FGreen; }
    const TColorLUT& BlueTable() const { return FBlue; }

protected:
    TColorLUT FRed, FGreen, FBlue;
};
