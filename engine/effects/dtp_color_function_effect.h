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
        // Designs are mostly runs of one colour: a repeated pixel takes the last result. A visible
        // pixel is never 0, so the first one always runs.
        TColor32 lastIn = 0, lastOut = 0;
        for (std::int64_t i = 0; i < count; ++i) {
            const TColor32 p = pixels[i];
            if ((p >> 24) == 0)
                continue;
            if (p != lastIn) {
                lastIn = p;
                lastOut = p;
                effect.T::ProcessPixel(lastOut);
            }
            pixels[i] = lastOut;
        }
    }
};
