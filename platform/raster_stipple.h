#pragma once
// Stippled lines: the colour walks through a pattern of colours, interpolated linearly between
// neighbouring entries, advancing by a step per pixel of length and wrapping around the pattern.
#include "platform/bitmap32.h"
#include "platform/raster_path.h"

#include <span>
#include <vector>

namespace plat {

class Stipple {
public:
    Stipple() = default;
    Stipple(std::vector<TColor32> pattern, double step);

    const std::vector<TColor32>& Pattern() const { return FPattern; }
    // Also wraps the counter into the new pattern's length.
    void SetPattern(std::vector<TColor32> pattern);
    double Step() const { return FStep; }
    // Steps that are not finite count as 0.
    void SetStep(double step);
    bool Empty() const { return FPattern.empty(); }

    // The position in the pattern, in [0, pattern length).
    double Counter() const { return FCounter; }
    void SetCounter(double counter) { FCounter = Wrap(counter); }
    void Reset() { FCounter = 0; }

    // The colour at a position (wrapped); transparent black for an empty pattern.
    TColor32 ColorAt(double counter) const;
    TColor32 Color() const { return ColorAt(FCounter); }
    // Moves the counter along by pixels * Step.
    void Advance(double pixels) { FCounter = Wrap(FCounter + pixels * FStep); }
    // The current colour, then Advance(1).
    TColor32 Next();

private:
    std::vector<TColor32> FPattern;
    double FStep = 1;
    double FCounter = 0;

    double Wrap(double counter) const;
};

// Antialiased 1-pixel stippled polyline through the points, back to the first one when closed.
// Each pixel's colour is the stipple's at the pixel's distance along its segment, merged with its
// coverage and the master alpha; the counter carries over from segment to segment and is left at
// the end of the line, so consecutive calls continue the pattern.
void DrawStippledPolyline(TBitmap32& dst, std::span<const PointD> points, bool closed, Stipple& stipple,
                          unsigned masterAlpha = 255);
// DrawStippledPolyline for each contour in turn, one counter running through them all.
void DrawStippledPath(TBitmap32& dst, const RasterPath& path, bool closed, Stipple& stipple,
                      unsigned masterAlpha = 255);

// Pixel lines without antialiasing: pixels x1..x2 of row y (both included, walking from x1 towards
// x2), each taking the stipple's Next colour merged onto the bitmap. Pixels outside the bitmap are
// skipped but still advance the counter.
void HorzLineStipple(TBitmap32& dst, int x1, int y, int x2, Stipple& stipple, unsigned masterAlpha = 255);
void VertLineStipple(TBitmap32& dst, int x, int y1, int y2, Stipple& stipple, unsigned masterAlpha = 255);

} // namespace plat
