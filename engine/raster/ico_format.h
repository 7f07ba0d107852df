#pragma once
// Icon export: the bitmap stretched to the icon size of the save settings. Saving only.
#include "engine/raster/dtp_raster.h"

class TdtpRasterIco : public TdtpRaster {
public:
    static constexpr char kClassName[] = "TdtpRasterIco";

    TdtpRasterIco() : TdtpRaster(RasterClassOf<TdtpRasterIco>()) {}

    void SaveToStream(plat::Stream& stream, const TBitmap32& bitmap) override;
};

// The icon's picture: source stretched (nearest pixel) to IconWidth x IconHeight, each clamped to
// 1..256. Pixels of the colour of source's bottom-left pixel become transparent (0, alpha 0), all
// others opaque; source's own alpha plays no part.
TBitmap32 BitmapToIcon(const TBitmap32& source);
// An icon file of one 32-bit image: colours with alpha, then the mask (set where transparent).
void SaveIconToStream(plat::Stream& stream, const TBitmap32& source);

void RegisterIcoFormat();
