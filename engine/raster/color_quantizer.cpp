/*
 * Maps a 32-bit image to palette indices in one of two ways. A first pass collects distinct
 * colours and returns at once if they fit the limit. Otherwise a histogram of coarse colour cells
 * is cut into boxes, the mean of each box becomes a palette entry, and a second walk over the rows
 * picks entries while spreading the rounding error. Pixels below the alpha threshold are skipped
 * in all passes and keep the index 0 they were given up front, so the index array must be zeroed
 * before dithering starts.
 */
#include "engine/raster/color_quantizer.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace raster {

namespace {

// An 8-bit channel value shifted right by 3 gives a cell coordinate of 0 to 31.
constexpr int kLevels = 32; // histogram cells per channel (5 bits)

// The sums hold the full 8-bit channel values, so a palette entry is the true mean of its pixels
// and not the centre of a coarse cell.
struct Cell {
    std::uint64_t Count = 0;
    std::array<std::uint64_t, 3> Sum{}; // red, green, blue
};

// Lo and Hi are inclusive cell coordinates. A box without pixels comes out of Shrink with Lo above
// Hi, so loops over it do nothing.
struct Box {
    std::array<int, 3> Lo{};
    std::array<int, 3> Hi{};
    std::uint64_t Count = 0;

    // The strict comparison lets the earlier channel win a tie, red before green before blue.
    int LongestAxis() const
    {
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (Hi[a] - Lo[a] > Hi[axis] - Lo[axis])
                axis = a;
        return axis;
    }
    // Weighs pixel count by extent. A box of a single cell scores 0 however many pixels it holds,
    // which marks it as impossible to split.
    std::uint64_t Score() const { return Count * std::uint64_t(Hi[LongestAxis()] - Lo[LongestAxis()]); }
};

// Red is the most significant coordinate: cell {1, 2, 3} is (1 * 32 + 2) * 32 + 3 = 1091.
int CellIndex(const std::array<int, 3>& c)
{
    return (c[0] * kLevels + c[1]) * kLevels + c[2];
}

template <class F> void ForEachCell(const Box& box, F f)
{
    std::array<int, 3> c;
    for (c[0] = box.Lo[0]; c[0] <= box.Hi[0]; ++c[0])
        for (c[1] = box.Lo[1]; c[1] <= box.Hi[1]; ++c[1])
            for (c[2] = box.Lo[2]; c[2] <= box.Hi[2]; ++c[2])
                f(c);
}

// Narrows the box to its occupied cells and counts its pixels.
void Shrink(Box& box, const std::vector<Cell>& cells)
{
    // Built apart from the box because ForEachCell is still reading the old limits while the new
    // ones grow.
    Box result;
    result.Lo = {kLevels, kLevels, kLevels};
    result.Hi = {-1, -1, -1};
    ForEachCell(box, [&](const std::array<int, 3>& c) {
        const Cell& cell = cells[CellIndex(c)];
        if (!cell.Count)
            return;
        result.Count += cell.Count;
        for (int a = 0; a < 3; ++a) {
            result.Lo[a] = std::min(result.Lo[a], c[a]);
            result.Hi[a] = std::max(result.Hi[a], c[a]);
        }
    });
    box = result;
}

// Splits the box at the pixel median of its longest side; both halves keep pixels.
std::pair<Box, Box> Split(const Box& box, const std::vector<Cell>& cells)
{
    // Needs a shrunk box with a score above 0: its first and last slices on this axis are then
    // different and both occupied, which is why neither half can come out empty.
    const int axis = box.LongestAxis();
    std::array<std::uint64_t, kLevels> slice{};
    ForEachCell(box, [&](const std::array<int, 3>& c) { slice[c[axis]] += cells[CellIndex(c)].Count; });
    int cut = box.Lo[axis];
    std::uint64_t below = slice[cut];
    // Stopping before Hi reserves the last slice for the right half. Slices of 1, 1 and 8 pixels
    // cut after the second one (2 against 8), although the median lies in the third.
    while (cut + 1 < box.Hi[axis] && below * 2 < box.Count)
        below += slice[++cut];
    Box left = box, right = box;
    left.Hi[axis] = cut;
    right.Lo[axis] = cut + 1;
    Shrink(left, cells);
    Shrink(right, cells);
    return {left, right};
}

std::vector<TColor32> MedianCutPalette(const TBitmap32& bitmap, int maxColors, unsigned alphaThreshold)
{
    std::vector<Cell> cells(kLevels * kLevels * kLevels);
    const TColor32* p = bitmap.Bits();
    for (std::int64_t i = 0, n = bitmap.PixelCount(); i < n; ++i) {
        if (plat::AlphaOf(p[i]) < alphaThreshold)
            continue;
        const std::array<int, 3> rgb{int(p[i] >> 16 & 0xFF), int(p[i] >> 8 & 0xFF), int(p[i] & 0xFF)};
        Cell& cell = cells[CellIndex({rgb[0] >> 3, rgb[1] >> 3, rgb[2] >> 3})];
        ++cell.Count;
        for (int a = 0; a < 3; ++a)
            cell.Sum[a] += std::uint64_t(rgb[a]);
    }
    // Starts from the whole colour cube and lets Shrink find the occupied part and the pixel
    // total.
    Box all;
    all.Hi = {kLevels - 1, kLevels - 1, kLevels - 1};
    Shrink(all, cells);
    std::vector<Box> boxes;
    if (all.Count)
        boxes.push_back(all);
    while (int(boxes.size()) < maxColors) {
        auto best = std::max_element(boxes.begin(), boxes.end(),
                                     [](const Box& a, const Box& b) { return a.Score() < b.Score(); });
        // A best score of 0 means that each box is down to one cell, so the palette may end up
        // smaller than maxColors.
        if (best == boxes.end() || best->Score() == 0)
            break;
        auto [left, right] = Split(*best, cells);
        *best = left;
        // The left half has already replaced the split box, because push_back may reallocate and
        // leave best dangling.
        boxes.push_back(right);
    }
    std::vector<TColor32> palette;
    for (const Box& box : boxes) {
        std::array<std::uint64_t, 3> sum{};
        ForEachCell(box, [&](const std::array<int, 3>& c) {
            for (int a = 0; a < 3; ++a)
                sum[a] += cells[CellIndex(c)].Sum[a];
        });
        // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives (10 + 2) / 4 =
        // 3. The count is not 0, since empty boxes don't get into the list.
        const auto mean = [&](int a) { return unsigned((sum[a] + box.Count / 2) / box.Count); };
        palette.push_back(plat::MakeColor32(mean(0), mean(1), mean(2)));
    }
    return palette;
}

// Compares squared RGB distances, at most 3 * 255 * 255 = 195075, so the starting value is beyond
// reach. Equal distances keep the lowest index.
int Nearest(const std::vector<TColor32>& palette, int r, int g, int b)
{
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < int(palette.size()); ++i) {
        const int dr = int(palette[i] >> 16 & 0xFF) - r, dg = int(palette[i] >> 8 & 0xFF) - g,
                  db = int(palette[i] & 0xFF) - b;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Error diffusion: 7/16 right, 3/16 below left, 5/16 below, 1/16 below right.
void DitherToPalette(const TBitmap32& bitmap, unsigned alphaThreshold, QuantizedImage& out)
{
    const int width = bitmap.Width(), height = bitmap.Height();
    // Nearest entry for each cell of a 6-bit grid, filled on demand.
    std::vector<std::int16_t> nearest(1 << 18, -1);
    auto lookup = [&](int r, int g, int b) {
        // Six bits per channel form an 18-bit key. The search uses the middle of the 4-wide cell,
        // so 12 to 15 all look up 14, and the result does not depend on which colour came first.
        const int key = (r >> 2) << 12 | (g >> 2) << 6 | (b >> 2);
        if (nearest[key] < 0)
            nearest[key] = std::int16_t(Nearest(out.Palette, (r & ~3) + 2, (g & ~3) + 2, (b & ~3) + 2));
        return nearest[key];
    };
    // Sixteenths of error per channel, with a guard cell on both sides.
    std::vector<std::array<int, 3>> current(std::size_t(width) + 2), next(std::size_t(width) + 2);
    for (int y = 0; y < height; ++y) {
        // After the swap this buffer still holds the errors of the row just finished.
        std::fill(next.begin(), next.end(), std::array<int, 3>{});
        const TColor32* row = bitmap.ScanLine(y);
        std::uint8_t* indices = out.Indices.data() + std::int64_t(y) * width;
        for (int x = 0; x < width; ++x) {
            const TColor32 c = row[x];
            if (plat::AlphaOf(c) < alphaThreshold)
                continue;
            std::array<int, 3> v{int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)};
            for (int a = 0; a < 3; ++a) {
                const int e = current[x + 1][a];
                // Rounds sixteenths to nearest with halves away from zero, alike for both signs: 8
                // gives 1, -8 gives -1, -7 gives 0. Clamping keeps the lookup key in range and
                // stops error from building up beyond what a channel can show.
                v[a] = std::clamp(v[a] + (e >= 0 ? (e + 8) / 16 : -((8 - e) / 16)), 0, 255);
            }
            const int index = lookup(v[0], v[1], v[2]);
            indices[x] = std::uint8_t(index);
            const TColor32 chosen = out.Palette[index];
            const std::array<int, 3> error{v[0] - int(chosen >> 16 & 0xFF), v[1] - int(chosen >> 8 & 0xFF),
                                           v[2] - int(chosen & 0xFF)};
            // A share meant for a transparent or missing neighbour is dropped, not handed to the
            // others.
            const bool right = x + 1 < width && plat::AlphaOf(row[x + 1]) >= alphaThreshold;
            const TColor32* below = y + 1 < height ? bitmap.ScanLine(y + 1) : nullptr;
            auto takes = [&](int bx) {
                return below && bx >= 0 && bx < width && plat::AlphaOf(below[bx]) >= alphaThreshold;
            };
            for (int a = 0; a < 3; ++a) {
                if (right)
                    current[x + 2][a] += error[a] * 7;
                if (takes(x - 1))
                    next[x][a] += error[a] * 3;
                // Column x lives at x + 1 because of the guard cell, so below left is next[x] and
                // below right is next[x + 2].
                if (takes(x))
                    next[x + 1][a] += error[a] * 5;
                if (takes(x + 1))
                    next[x + 2][a] += error[a];
            }
        }
        std::swap(current, next);
    }
}

} // namespace

QuantizedImage QuantizeImage(const TBitmap32& bitmap, int maxColors, unsigned alphaThreshold)
{
    maxColors = std::clamp(maxColors, 1, 256);
    QuantizedImage out;
    out.Indices.assign(std::size_t(bitmap.PixelCount()), 0);
    const TColor32* p = bitmap.Bits();
    const std::int64_t n = bitmap.PixelCount();

    // Few colours: keep them exactly, in order of first use.
    std::unordered_map<TColor32, std::uint8_t> exact;
    bool fits = true;
    for (std::int64_t i = 0; i < n && fits; ++i) {
        if (plat::AlphaOf(p[i]) < alphaThreshold)
            continue;
        // Alpha is forced to 255 so that pixels differing in alpha alone share one entry.
        const TColor32 rgb = p[i] | 0xFF000000u;
        // With 256 entries taken, the cast wraps to 0. That index does not survive, because the
        // same step clears fits and the dithering path resets all indices.
        auto [it, added] = exact.try_emplace(rgb, std::uint8_t(out.Palette.size()));
        if (added) {
            if (int(out.Palette.size()) == maxColors)
                fits = false;
            else
                out.Palette.push_back(rgb);
        }
        out.Indices[std::size_t(i)] = it->second;
    }
    // An image with no pixel above the threshold also leaves here, with an empty palette and all
    // indices 0.
    if (fits)
        return out;

    out.Palette = MedianCutPalette(bitmap, maxColors, alphaThreshold);
    // Clears what the abandoned exact pass wrote, since DitherToPalette leaves the indices of
    // transparent pixels untouched.
    std::fill(out.Indices.begin(), out.Indices.end(), 0);
    DitherToPalette(bitmap, alphaThreshold, out);
    return out;
}

} // namespace raster
