#pragma once
// JPEG through libjpeg, with size-limited (scaled) decoding.
#include "engine/raster/dtp_raster.h"

class TdtpJpgFormat : public TdtpRaster {
public:
    static constexpr char kClassName[] = "TdtpJpgFormat";

    // Quality comes from JpegQuality at this moment.
    TdtpJpgFormat();

    // Decodes at 1/1, 1/2, 1/4 or 1/8 of the full size: the smallest that is not below MaxSize.
    // Width and Height report the full size.
    void LoadFromStream(plat::Stream& stream, TBitmap32& bitmap, int page, const QPoint& maxSize) override;
    // Baseline JPEG of the colour values; alpha is dropped.
    void SaveToStream(plat::Stream& stream, const TBitmap32& bitmap) override;

    // Only the low byte counts. Without a quality set (here or in the save settings when the object
    // was made) it saves at 90; a quality that was set goes to the encoder as it is, 0 included.
    int Quality() const { return FQuality; }
    void SetQuality(int value)
    {
        FQuality = value;
        FQualitySet = true;
    }
    bool QualitySet() const { return FQualitySet; }

    // The denominator (1, 2, 4 or 8) for an image of width x height under the limit.
    static int ScaleDenominator(std::int64_t width, std::int64_t height, const QPoint& maxSize);

private:
    int FQuality = 0;
    bool FQualitySet = false;
};

void RegisterJpgFormat();
