#pragma once
// Portable Network Graphics through libpng, carrying the alpha channel both ways.
#include "engine/raster/dtp_raster.h"

class TdtpPngFormat : public TdtpRaster {
public:
    static constexpr char kClassName[] = "TdtpPngFormat";

    TdtpPngFormat() : TdtpRaster(RasterClassOf<TdtpPngFormat>()) {}

    // Alpha comes only from grey-with-alpha and RGBA files; a transparency chunk (tRNS) is ignored.
    void LoadFromStream(plat::Stream& stream, TBitmap32& bitmap, int page, const QPoint& maxSize) override;
    // 8-bit RGBA, zlib level 9, not interlaced.
    void SaveToStream(plat::Stream& stream, const TBitmap32& bitmap) override;

    // Thumbnails and object images: the picture as drawn over white. Pixels that a transparency chunk
    // hides end transparent white; partly transparent pixels are mixed with white, and files with an
    // alpha channel keep that alpha on top.
    static void LoadPngFile(const QString& fileName, TBitmap32& bitmap);
};

void RegisterPngFormat();
