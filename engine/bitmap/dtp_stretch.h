#pragma once
// Reducing and stretching bitmaps: an exact area average for plain reductions, the kernel
// resampler for everything else.
#include "platform/bitmap32.h"

#include <QRect>
#include <vector>

// Sizes of count bins that split a span of length pixels as evenly as possible; the longer bins
// fall where an error accumulator overflows (5 into 2 gives 2, 3). Empty for count <= 0.
std::vector<int> SplitSpan(int length, int count);

// Area average of srcRect into dstRect, per channel and not premultiplied, each byte its bin's sum
// divided (truncating) by the bin's pixel count. Only the part of dstRect inside dst is written.
// Nothing when a rectangle is empty, srcRect does not lie wholly inside src, or srcRect is
// narrower or lower than dstRect (a reduction has no empty bins).
void BoxDownsample(TBitmap32& dst, const QRect& dstRect, const TBitmap32& src, const QRect& srcRect);

// BoxDownsample for an uncombined linear reduction, the kernel resampler with that filter otherwise
// (combining through src's combine mode and master alpha when combine is true).
void StretchBitmap(TBitmap32& dst, const QRect& dstRect, const TBitmap32& src, const QRect& srcRect,
                   int filter, bool combine);
