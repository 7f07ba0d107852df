// Coverage from a picture placed in the mask's rectangle: edges, grey levels, quarter turns,
// the outside colour and rectangles from huge file values.
#include "engine/effects/dtp_bitmap_mask.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// A 100 x 100 pixel box at (10, 10) of a 120 x 120 map.
const TMaskBox kBox{10, 10, 110, 110};

TBitmap32 Filled(int w, int h, TColor32 color)
{
    TBitmap32 b(w, h);
    b.Clear(color);
    return b;
}

TEST(PictureCoverage, PlacedPictures)
{
    // Two columns: white on the left, black on the right.
    TBitmap32 halves(2, 1);
    halves.SetPixel(0, 0, 0xFFFFFFFFu);
    halves.SetPixel(1, 0, 0xFF000000u);
    const struct {
        const char* name;
        TBitmap32 picture;
        std::function<void(TdtpPositionMask&)> place;
        bool outsideIsTransparent;
        std::vector<std::array<int, 3>> pixels; // x, y, coverage
    } cases[] = {
        // Right and bottom edges at 3/4 of the box: pixels 35 .. 84 in both directions.
        {"edges",
         Filled(10, 10, 0xFFFFFFFFu),
         [](TdtpPositionMask& m) {
             m.SetLeft(0.25f);
             m.SetTop(0.25f);
             m.SetWidth(0.75f);
             m.SetHeight(0.75f);
         },
         false,
         {{34, 60, 0}, {35, 60, 255}, {84, 60, 255}, {85, 60, 0}, {60, 34, 0}, {60, 35, 255}, {60, 85, 0}}},
        {"white outside",
         Filled(10, 10, 0xFF000000u),
         [](TdtpPositionMask& m) { m.SetLeft(0.5f); },
         true,
         {{0, 0, 255}, {59, 60, 255}, {60, 60, 0}, {109, 109, 0}, {110, 60, 255}}},
        // (90 + 120 + 150) div 3; the picture's alpha plays no part.
        {"grey", Filled(3, 3, 0x005A7896u), [](TdtpPositionMask&) {}, false, {{60, 60, 120}, {5, 5, 0}}},
        {"unturned", halves, [](TdtpPositionMask&) {}, false, {{12, 60, 255}, {108, 60, 0}}},
        // A quarter turn counter-clockwise puts the black column on top.
        {"turned once",
         halves,
         [](TdtpPositionMask& m) { m.SetRotation(1); },
         false,
         {{60, 12, 0}, {60, 108, 255}}},
        {"turned twice",
         halves,
         [](TdtpPositionMask& m) { m.SetRotation(2); },
         false,
         {{12, 60, 0}, {108, 60, 255}}},
        {"turned back",
         halves,
         [](TdtpPositionMask& m) { m.SetRotation(3); },
         false,
         {{60, 12, 255}, {60, 108, 0}}},
        {"no turn for other values",
         halves,
         [](TdtpPositionMask& m) { m.SetRotation(4); },
         false,
         {{12, 60, 255}}},
        {"upside down rectangle",
         Filled(4, 4, 0xFFFFFFFFu),
         [](TdtpPositionMask& m) { m.SetHeight(-1); },
         false,
         {{60, 60, 0}}},
        {"empty picture", TBitmap32(), [](TdtpPositionMask&) {}, true, {{60, 60, 255}}},
        // Edges far beyond any bitmap: the visible part still shows the picture's middle.
        {"huge",
         Filled(4, 4, 0xFFFFFFFFu),
         [](TdtpPositionMask& m) {
             m.SetLeft(-1e30f);
             m.SetTop(-3e38f);
             m.SetWidth(1e30f);
             m.SetHeight(3e38f);
         },
         false,
         {{0, 0, 255}, {119, 119, 255}}},
    };
    for (const auto& c : cases) {
        TdtpPositionMask place;
        c.place(place);
        TByteMap coverage(120, 120);
        PictureCoverage(coverage, c.picture, place, c.outsideIsTransparent, kBox);
        for (const auto& [x, y, v] : c.pixels)
            EXPECT_EQ(coverage.Value(x, y), v) << c.name << " at " << x << "," << y;
    }
}

} // namespace
