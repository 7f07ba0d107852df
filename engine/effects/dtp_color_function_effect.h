#pragma once
// Colour corrections computed per visible pixel.
#include "engine/effects/dtp_effect.h"

#include <cstdint>

class TdtpColorFunctionEffect : public TdtpEffect {
public:
    // ProcessPixels over the whole bitmap.
    void Apply(TBitmap32& bitmap, const TdtpRenderInfo& info) override;
    // Changes one pixel in place (alpha kept); base: nothing.
    virtual void ProcessPixel(TColor32& pixel) { (void)pixel; }

protected:
    // ProcessPixel for every pixel whose alpha is not 0. Classes override it with
    // ProcessVisible(*this, ...) so that the loop calls their own ProcessPixel directly.
    virtual void ProcessPixels(TColor32* pixels, std::int64_t count);

    template <class T> static void ProcessVisible(T& effect, TColor32* pixels, std::int64_t count)
    {
        for (std::int64_t i = 0; i < count; ++i)
            if (pixels[i] >> 24)
                effect.T::ProcessPixel(pixels[i]);
    }
};
