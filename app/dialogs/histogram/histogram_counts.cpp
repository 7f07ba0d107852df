#include "app/dialogs/histogram/histogram_counts.h"

#include "platform/bitmap32.h"

THistogram ComputeHistogram(const TBitmap32& bitmap)
{
    THistogram h;
    for (int y = 0; y < bitmap.Height(); ++y) {
        const TColor32* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor32 c = row[x];
            ++h.Blue[c & 0xFF];
            ++h.Green[(c >> 8) & 0xFF];
            ++h.Red[(c >> 16) & 0xFF];
        }
    }
    // Adding 21, 174 and 61 per pixel to the levels of its channels is the same as weighting the
    // channel counts; the division is whole-number.
    for (int v = 0; v < 256; ++v)
        h.Grey[v] = (21 * h.Blue[v] + 174 * h.Green[v] + 61 * h.Red[v]) / 256;
    return h;
}
