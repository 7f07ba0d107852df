#pragma once
// Start-up registration of every raster format, in the order that decides which class an
// extension or a content probe picks.

// Registers the formats in the registry of RasterRegistry(). Registering again refills the
// entries in place, so a second call changes nothing. The TIFF and JPEG 2000 formats first bind their
// libraries from the program's folder, unless LoadTiffLibrary or LoadJ2KLibrary already bound them.
void RegisterRasterFormats();
