#include "engine/raster/raster_formats.h"

#include "engine/raster/bmp_format.h"
#include "engine/raster/gif_format.h"
#include "engine/raster/jpg_format.h"
#include "engine/raster/png_format.h"
#include "engine/raster/vzq_format.h"

void RegisterRasterFormats()
{
    RegisterBmpFormat(); // first: content probing falls back to it
    RegisterJpgFormat();
    RegisterVzqFormat();
    // Still to come, each in its place:
    //   the metafile writer, ".emf;.wmf;"
    //   the JPEG 2000 format, ".jp2;"
    //   the TIFF format, ".tiff;.tif;"
    RegisterPngFormat();
    RegisterGifFormat();
    //   the icon writer, ".ico;"
}
