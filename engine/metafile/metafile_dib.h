#pragma once
// Device-independent bitmaps inside metafile records: the info header with its colour table, and the
// pixel rows, read with every size checked against the bytes that are there.
#include <QImage>
#include <cstdint>
#include <span>

// The picture as opaque ARGB32 (top row first); a null image for headers or sizes that do not fit
// the bytes, compressed rows, or more than the pixel cap. Colour-table entries are RGB values
// (palette-index tables give grey levels of the index).
QImage DecodeMetafileDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits,
                         bool paletteIndexes);

// A packed bitmap (info header, colour table, then the bits right after them), as Windows-metafile
// records carry it.
QImage DecodePackedMetafileDib(std::span<const std::uint8_t> packed, bool paletteIndexes);
