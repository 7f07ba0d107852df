/*
 * Connects the picture codec to the raster registry: loading and saving pass straight through, and
 * loading also takes over size and page count from the header.
 */
#include "engine/raster/vzq_format.h"

void TVzqImage::LoadFromStream(plat::Stream& stream, TBitmap32& bitmap, int page, const QPoint& maxSize)
{
    // Width and Height follow the header even when the pixels cannot be read.
    struct TakeSize {
        TVzqImage& self;
        // Runs on return and on an exception alike, after Load has read the header.
        ~TakeSize()
        {
            self.FWidth = int(self.Header().Width);
            self.FHeight = self.Header().Height;
            self.FPageCount = self.Header().Pages;
        }
    } takeSize{*this};
    Load(&stream, bitmap, page, maxSize);
}

void TVzqImage::SaveToStream(plat::Stream& stream, const TBitmap32& bitmap)
{
    Save(&stream, bitmap);
}

void RegisterVzqFormat()
{
    RegisterRasterClass(RasterClassOf<TVzqImage>(), QStringLiteral("VZQ Image"), QStringLiteral(".vzq;"),
                        111);
}
