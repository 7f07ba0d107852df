#pragma once
// The engine's own planar format behind the raster registry.
#include "engine/raster/dtp_raster.h"
#include "engine/raster/vzq_codec.h"

class TVzqImage : public TdtpRaster, public TVzqCodec {
public:
    static constexpr char kClassName[] = "TVzqImage";

    TVzqImage() : TdtpRaster(RasterClassOf<TVzqImage>()) {}

    // Class-level content test: without a stream false, so that the extension alone never decides.
    static bool CanLoad(plat::Stream* stream) { return IsVzqStream(stream); }
    void LoadFromStream(plat::Stream& stream, TBitmap32& bitmap, int page, const QPoint& maxSize) override;
    void SaveToStream(plat::Stream& stream, const TBitmap32& bitmap) override;
};

// Registers TVzqImage as "VZQ Image" for ".vzq;" with flags 111.
void RegisterVzqFormat();
