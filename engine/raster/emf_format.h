#pragma once
// Metafile export: the bitmap wrapped into an enhanced metafile. Saving only; metafiles are read as
// metafile shapes, not through the raster formats.
#include "engine/raster/dtp_raster.h"

class TdtpRasterEMF : public TdtpRaster {
public:
    static constexpr char kClassName[] = "TdtpRasterEMF";

    TdtpRasterEMF() : TdtpRaster(RasterClassOf<TdtpRasterEMF>()) {}

    // ".wmf" names get the same enhanced-metafile content.
    void SaveToStream(plat::Stream& stream, const TBitmap32& bitmap) override;
};

// Writes a header sized to the bitmap's pixels, one stretch-DIB record drawing the bitmap (24 bits,
// alpha dropped) at 0, 0, and the end-of-file record.
void BitmapToMetafile(plat::Stream& stream, const TBitmap32& bitmap);

void RegisterEmfFormat();
