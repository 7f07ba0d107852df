#pragma once
// Compuserve GIF through giflib: the first image of a file, and a single-image writer that marks
// low-alpha pixels with a transparent palette index.
#include "engine/raster/dtp_raster.h"
#include "platform/color.h"

#include <cstdint>

class TdtpGifFormat : public TdtpRaster {
public:
    static constexpr char kClassName[] = "TdtpGifFormat";

    TdtpGifFormat() : TdtpRaster(RasterClassOf<TdtpGifFormat>()) {}

    // The bitmap takes the logical screen's size; the first image's pixels are opaque, everything
    // else (its transparent index, the screen around it) is transparent black.
    void LoadFromStream(plat::Stream& stream, TBitmap32& bitmap, int page, const QPoint& maxSize) override;
    // Quantised to at most 256 colours with Floyd-Steinberg dithering. When any pixel's alpha is below
    // AlphaThreshold, at most 255 colours are used and those pixels take a free index marked transparent
    // by a graphic control extension; an opaque design gets no extension.
    void SaveToStream(plat::Stream& stream, const TBitmap32& bitmap) override;

    std::uint32_t AlphaThreshold() const { return FAlphaThreshold; }
    void SetAlphaThreshold(std::uint32_t value) { FAlphaThreshold = value; }
    TColor TransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(TColor value) { FTransparentColor = value; }

private:
    std::uint32_t FAlphaThreshold = 32;
    TColor FTransparentColor = 0;
};

void RegisterGifFormat();
