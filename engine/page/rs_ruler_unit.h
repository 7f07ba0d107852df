#pragma once
// The units a ruler counts in. Apart from the ruler widgets so that the document's settings, which
// pages read without widgets, can name them.
#include <cstdint>

enum TRulerUnit : std::uint8_t { ruCenti, ruMilli, ruInch, ruPixel, ruNone };
