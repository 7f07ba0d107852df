// The per-pixel run of the colour function effects.
#include "engine/effects/dtp_color_function_effect.h"

void TdtpColorFunctionEffect::Apply(TBitmap32& bitmap, const TdtpRenderInfo& info)
{
    (void)info;
    ProcessPixels(bitmap.Bits(), bitmap.PixelCount());
}

void TdtpColorFunctionEffect::ProcessPixels(TColor32* pixels, std::int64_t count)
{
    ProcessVisible(*this, pixels, count);
}
