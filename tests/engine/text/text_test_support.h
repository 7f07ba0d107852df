#pragma once
// Shared by the text shape tests: a stand-in document that keeps a font manager, as the document
// control does, so that polygon text finds its glyphs.
#include "engine/text/dtp_font_manager.h"
#include "tests/engine/shape/shape_test_support.h"

namespace texttest {

class TFontDocument : public shapetest::TStubDocument {
public:
    TdtpFontManager* GetFontManager() override { return &Fonts; }
    TdtpFontManager Fonts;
};

// Pixels whose alpha is at least threshold, and their bounding box.
struct TInk {
    int Count = 0;
    int Left = 1 << 30, Top = 1 << 30, Right = -1, Bottom = -1;
};

inline TInk FindInk(const TBitmap32& bitmap, unsigned threshold = 128)
{
    TInk ink;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if ((bitmap.Pixel(x, y) >> 24) >= threshold) {
                ++ink.Count;
                ink.Left = std::min(ink.Left, x);
                ink.Top = std::min(ink.Top, y);
                ink.Right = std::max(ink.Right, x);
                ink.Bottom = std::max(ink.Bottom, y);
            }
    return ink;
}

} // namespace texttest
