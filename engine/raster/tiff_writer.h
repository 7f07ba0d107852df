#pragma once
// Our own TIFF writer: little-endian, uncompressed RGB in one strip, the alpha channel dropped.
#include "platform/bitmap32.h"
#include "platform/stream.h"

// Writes the file at the stream's position; an empty bitmap writes nothing. Raises ERasterError for a
// picture the format's 16-bit sizes or 32-bit offsets cannot describe.
void EncodeBmp2Tiff(plat::Stream& stream, const TBitmap32& bitmap);
