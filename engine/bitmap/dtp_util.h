#pragma once
// Whole-bitmap helpers shared by shapes and effects: turning and mirroring, alpha maps and their
// blurs, pixel shifts, compositing with a master alpha, alpha toggling and point distances.
// A "map" is a bitmap whose 32-bit values are plain numbers (alpha x 256 x intensity), not colours.
#include "platform/bitmap32.h"

#include <QPoint>

// Quarter turn counter-clockwise: the bitmap becomes H x W and pixel (x, y) goes to (y, W - 1 - x).
void Rotate90(TBitmap32& bitmap);
// Quarter turn clockwise: pixel (x, y) goes to (H - 1 - y, x).
void Rotate270(TBitmap32& bitmap);
void Rotate180(TBitmap32& bitmap);
void FlipHorz(TBitmap32& bitmap);
void FlipVert(TBitmap32& bitmap);

// Every pixel becomes round(alpha x 256 x intensity), held to 0..0xFFFFFFFF (NaN gives 0).
void AlphaToMap(TBitmap32* bitmap, double intensity);
// Every value above 255 becomes colour's RGB with alpha min(value, 65280) div 256; smaller values stay.
void MapToColor(TBitmap32* bitmap, TColor32 color);

// dst[t] := (sum of src[j] for t + offset - window < j <= t + offset) div window over the pixels as one
// sequence, positions outside counting 0. Nothing when the pixel counts differ, window < 1 or the
// pixel count is below window.
void BoxBlurPass(const TBitmap32& src, TBitmap32& dst, int offset, int window);
// Four box passes per direction approximating a Gaussian; nothing below radius 2 (rounded).
void BlurBitmap(TBitmap32& map, double radius);
// One box pass per direction with an odd window (radius rounded, plus 1 when even); nothing when the
// window is below 2 or beyond the pixel count.
void BoxBlur(TBitmap32& map, double radius);
// dst[k * height + i] := src[i * width + k]; nothing unless both hold width x height values.
void TransposeBitmap(const TBitmap32& src, TBitmap32& dst, int width, int height);

// Moves the pixel array by dx + dy x W positions (towards the end when positive), rows wrapping
// into one another; vacated positions become 0. Nothing when the shift is 0 or beyond the pixel count.
void ShiftPixels(TBitmap32& bitmap, int dx, int dy);

// fg over bg with fg's alpha scaled by masterAlpha (above 255 counts as 255). Integer arithmetic that
// approximates "over": callers' stored pictures depend on its exact results.
TColor32 MergeColor32(TColor32 fg, TColor32 bg, unsigned masterAlpha);
// Each pixel of dst := MergeColor32(it, bg's pixel at the same position); nothing when the counts differ.
void MergeBitmap(TBitmap32& dst, const TBitmap32& bg, unsigned masterAlpha);

// XORs every alpha byte with 255 (around drawing that writes alpha 0).
void ToggleAlpha(TBitmap32* bitmap);

// The row AllPixelsEqual looks at index-th: 0, H - 1, 1, H - 2, 2, ...
int AlternateRow(int index, int height);
// True when every pixel is color; true for nil and zero width. Rows go in AlternateRow order, so a
// differing border is found early.
bool AllPixelsEqual(const TBitmap32* bitmap, TColor32 color);

// Squared distances, saturating at the int range.
int SquaredDistance(QPoint a, QPoint b);
// Squared distance from p to the segment a b, the nearest point rounded to whole pixels.
int SegmentDistance2(QPoint p, QPoint a, QPoint b);
