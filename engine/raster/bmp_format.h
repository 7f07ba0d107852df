#pragma once
// Windows bitmaps. Our own reader and writer, so that 32-bit files keep their alpha both ways.
#include "engine/raster/dtp_raster.h"

class TdtpBmpFormat : public TdtpRaster {
public:
    static constexpr char kClassName[] = "TdtpBmpFormat";

    TdtpBmpFormat() : TdtpRaster(RasterClassOf<TdtpBmpFormat>()) {}

    // Reads uncompressed 1, 4, 8, 16, 24 and 32 bits per pixel, bit fields and RLE4/RLE8 (pixels the
    // runs skip are transparent). A 32-bit file whose alpha bytes are all 0 (the byte unused) loads opaque.
    void LoadFromStream(plat::Stream& stream, TBitmap32& bitmap, int page, const QPoint& maxSize) override;
    // Writes 32 bits per pixel, bottom-up, alpha in the fourth byte.
    void SaveToStream(plat::Stream& stream, const TBitmap32& bitmap) override;
};

void RegisterBmpFormat();

// A 24-bit Windows bitmap (alpha dropped), bottom-up, rows padded to 4 bytes: page thumbnails.
void SaveBmp24ToStream(plat::Stream& stream, const TBitmap32& bitmap);
