#include "engine/raster/raster_formats.h"

#include "engine/raster/bmp_format.h"
#include "engine/raster/emf_format.h"
#include "engine/raster/gif_format.h"
#include "engine/raster/ico_format.h"
#include "engine/raster/j2k_format.h"
#include "engine/raster/jpg_format.h"
#include "engine/raster/png_format.h"
#include "engine/raster/tiff_format.h"
#include "engine/raster/vzq_format.h"

void RegisterRasterFormats()
{
    RegisterBmpFormat(); // first: content probing falls back to it
    RegisterJpgFormat();
    RegisterVzqFormat();
    RegisterEmfFormat();
    RegisterJ2KFormat(); // loads the plug-in from the program's folder first
    RegisterTifFormat(); // loads libtiff from the program's folder first
    RegisterPngFormat();
    RegisterGifFormat();
    RegisterIcoFormat();
}
