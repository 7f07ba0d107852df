/*
 * Converts colours between packed TColor values, byte triples, HSL and HSV, and paints the hue
 * disc. HSV has two paths: a floating-point one, where a colour without saturation carries a NaN
 * hue, and an integer one, which CreateHSVCircle uses for the disc's pixels. The disc's hue and
 * saturation table is cached behind a mutex, so a repaint at the same size redoes just the value
 * step, the ring and the radius.
 */
#include "app/services/colour/colour_conversions.h"

#include "platform/exception.h"
#include "platform/limits.h"
#include "platform/numtext.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

namespace svc {

double NaN()
{
    return std::numeric_limits<double>::quiet_NaN();
}

bool IsNaN(double x)
{
    // The bits are tested instead of comparing x with itself, so floating-point options cannot
    // change the answer; infinity has a zero mantissa and gives false.
    const auto bits = std::bit_cast<std::uint64_t>(x);
    return (bits & 0x7FF0000000000000ull) == 0x7FF0000000000000ull && (bits & 0x000FFFFFFFFFFFFFull) != 0;
}

bool IsNaN(float x)
{
    const auto bits = std::bit_cast<std::uint32_t>(x);
    return (bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0;
}

int HueToRGB(double m1, double m2, double h)
{
    if (h < 0)
        h += 1;
    else if (h > 1)
        h -= 1;
    double v;
    // The channel climbs from m1 to m2 over the first sixth, stays at m2 until one half, falls
    // until two thirds, then rests at m1. With m1 0 and m2 1, h 1/12 gives 0.5, hence 128.
    if (6 * h < 1)
        v = m1 + (m2 - m1) * 6 * h;
    else if (2 * h < 1)
        v = m2;
    else if (3 * h < 2)
        v = m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6;
    else
        v = m1;
    return plat::RoundInt(v * 255);
}

namespace {
TColor RGB(int r, int g, int b)
{
    return TColor(std::clamp(r, 0, 255) | std::clamp(g, 0, 255) << 8 | std::clamp(b, 0, 255) << 16);
}
} // namespace

TColor HSLToRGB(double H, double S, double L)
{
    if (S == 0) {
        const int grey = plat::RoundInt(L * 255);
        return RGB(grey, grey, grey);
    }
    // m2 is the largest channel and m1 the smallest, with L their mean. H 0, S 1, L 0.5 gives m2 1
    // and m1 0, hence red 255, green 0, blue 0.
    const double m2 = L <= 0.5 ? L * (1 + S) : L + S - L * S;
    const double m1 = 2 * L - m2;
    return RGB(HueToRGB(m1, m2, H + 1.0 / 3.0), HueToRGB(m1, m2, H), HueToRGB(m1, m2, H - 1.0 / 3.0));
}

void RGBToHSL(TColor color, double& H, double& S, double& L)
{
    const double r = (color & 0xFF) / 255.0;
    const double g = ((color >> 8) & 0xFF) / 255.0;
    const double b = ((color >> 16) & 0xFF) / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    L = (max + min) / 2;
    // Greys leave here, before the divisions by d, and get hue 0 rather than the NaN of RGBToHSV.
    if (max == min) {
        H = 0;
        S = 0;
        return;
    }
    const double d = max - min;
    S = L < 0.5 ? d / (max + min) : d / (2 - max - min);
    // Hue is counted in sixths of the circle from the largest channel: red 0, green 2, blue 4. Red
    // 1, green 0, blue 0.5 gives -0.5, then -1/12, wrapped to 11/12.
    if (max == r)
        H = (g - b) / d;
    else if (max == g)
        H = (b - r) / d + 2;
    else
        H = (r - g) / d + 4;
    H /= 6;
    if (H < 0)
        H += 1;
}

namespace {
template <typename Real> void RGBToHSVT(Real R, Real G, Real B, Real& H, Real& S, Real& V)
{
    const Real max = std::max({R, G, B});
    const Real min = std::min({R, G, B});
    V = max;
    const Real d = max - min;
    S = V != 0 ? d / V : 0;
    if (S == 0) {
        H = std::numeric_limits<Real>::quiet_NaN();
        return;
    }
    if (R == V)
        H = (G - B) * 60 / d;
    else if (G == V)
        H = (B - R) * 60 / d + 120;
    else
        H = (R - G) * 60 / d + 240;
    if (H < 0)
        H += 360;
}
} // namespace

void RGBToHSV(float R, float G, float B, float& H, float& S, float& V)
{
    RGBToHSVT(R, G, B, H, S, V);
}

void RGBToHSV(double R, double G, double B, double& H, double& S, double& V)
{
    RGBToHSVT(R, G, B, H, S, V);
}

namespace {
// Red, green and blue of the hue's sector 0..5.
template <typename T> std::array<T, 3> HueSector(int sector, T v, T p, T q, T t)
{
    // One channel stays at v, one at p, and the third moves between them: t rises in even sectors,
    // q falls in odd ones.
    switch (sector) {
    case 0:
        return {v, t, p};
    case 1:
        return {q, v, p};
    case 2:
        return {p, v, t};
    case 3:
        return {p, q, v};
    case 4:
        return {t, p, v};
    default:
        return {v, p, q};
    }
}
} // namespace

void HSVToRGB(double H, double S, double V, double& R, double& G, double& B)
{
    // Grey demands a NaN hue, so what RGBToHSV gives for a grey converts back, while a plain 0
    // throws.
    if (S == 0) {
        if (!IsNaN(H))
            throw EColorError(QStringLiteral("HSVtoRGB:  S = 0 and H has a value"));
        R = G = B = V;
        return;
    }
    // Every hue lands in one of the six sectors; an undefined one counts as 0.
    double hue = IsNaN(H) || std::isinf(H) ? 0.0 : std::fmod(H, 360.0);
    // fmod keeps the sign, so -30 becomes 330 here. A tiny negative value plus 360 rounds to
    // exactly 360, which the second test turns to 0 before it could select a seventh sector.
    if (hue < 0)
        hue += 360;
    if (hue >= 360)
        hue = 0;
    const double h = hue / 60;
    const int i = int(h);
    const double f = h - i;
    const double p = V * (1 - S);
    const double q = V * (1 - S * f);
    const double t = V * (1 - S * (1 - f));
    const auto rgb = HueSector(i, V, p, q, t);
    R = rgb[0], G = rgb[1], B = rgb[2];
}

TRGBTriple RGBTriple(int R, int G, int B)
{
    return {std::uint8_t(std::clamp(B, 0, 255)), std::uint8_t(std::clamp(G, 0, 255)),
            std::uint8_t(std::clamp(R, 0, 255))};
}

TColor TripleToColor(TRGBTriple pixel)
{
    return TColor(pixel.Red | pixel.Green << 8 | pixel.Blue << 16);
}

TRGBTriple HSVToRGBTriple(int H, int S, int V)
{
    S = std::clamp(S, 0, 255);
    V = std::clamp(V, 0, 255);
    if (S == 0)
        return RGBTriple(V, V, V);
    // F scales S by 255 and the degree within the sector by 60 in one integer division. H 30 with
    // S and V 255 gives t = 255 - 127 = 128, hence (255, 128, 0).
    constexpr int F = 255 * 60;
    const int hue = ((H % 360) + 360) % 360;
    const int p = V - S * V / 255;
    const int q = V - S * V * (hue % 60) / F;
    const int t = V - S * V * (60 - hue % 60) / F;
    const auto rgb = HueSector(hue / 60, V, p, q, t);
    return RGBTriple(rgb[0], rgb[1], rgb[2]);
}

int HueOfOffset(int dx, int dy)
{
    // Both offsets 0 give 0. Angles just under 360 round up to 360, so callers must accept both
    // ends; HSVToRGBTriple folds 360 to 0.
    double degrees = std::atan2(double(dy), double(dx)) * 180 / std::numbers::pi;
    if (degrees < 0)
        degrees += 360;
    return plat::RoundInt(degrees);
}

namespace {

TRGBTriple TripleOf(TColor color)
{
    const TColor rgb = plat::ColorToRGB(color);
    return RGBTriple(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

void PutPixel(QImage& image, int x, int y, TRGBTriple pixel)
{
    // Dropping outside points lets callers draw past the edge: for Size 100 and hue 0 the radius
    // ends at x 100, one beyond the last column.
    if (x >= 0 && y >= 0 && x < image.width() && y < image.height())
        reinterpret_cast<TRGBTriple*>(image.scanLine(y))[x] = pixel;
}

// Midpoint circle outline.
void OutlineCircle(QImage& image, int cx, int cy, int radius, TRGBTriple pixel)
{
    // Walks one eighth of the circle and mirrors it eight ways; the sign of err decides whether x
    // steps inwards. Radius 3 visits (3,0), (3,1) and (2,2).
    int x = radius, y = 0, err = 1 - radius;
    while (x >= y) {
        for (auto [px, py] :
             {std::pair{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}})
            PutPixel(image, cx + px, cy + py, pixel);
        ++y;
        if (err < 0) {
            err += 2 * y + 1;
        } else {
            --x;
            err += 2 * (y - x) + 1;
        }
    }
}

// Bresenham line, both ends included.
void Line(QImage& image, int x0, int y0, int x1, int y1, TRGBTriple pixel)
{
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // dy is kept negative, so one err serves both axes and a step may move both. From (0,0) to
    // (3,1) it plots (0,0), (1,0), (2,1), (3,1).
    int err = dx + dy;
    for (;;) {
        PutPixel(image, x0, y0, pixel);
        if (x0 == x1 && y0 == y1)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

} // namespace

namespace {

// Hue and saturation of one pixel of a disc; hue -1 outside it.
struct TDiscPoint {
    std::int16_t Hue;
    std::uint8_t Saturation;
};

TDiscPoint DiscPoint(int dx, int dy, int r)
{
    const int squared = dx * dx + dy * dy;
    if (squared > r * r)
        return {-1, 0};
    const int saturation = r > 0 ? plat::RoundInt(std::sqrt(double(squared)) * 255 / r) : 0;
    // Rows grow downwards, hence -dy. For r 100, the point 50 rows above the centre gets hue 90
    // and saturation 127.5, rounded to 128.
    return {std::int16_t(HueOfOffset(dx, -dy)), std::uint8_t(saturation)};
}

// The disc's geometry depends on its size alone and the HSV page repaints one size ten times a second:
// the last size up to this edge is kept.
constexpr int kCachedDiscSize = 1024;

std::shared_ptr<const std::vector<TDiscPoint>> DiscGeometry(int size)
{
    // Callers share ownership of the table, so one still painting keeps it when another size
    // replaces the cached one. The lock also covers building, so two threads never fill it at
    // once.
    static std::mutex mutex;
    static std::shared_ptr<const std::vector<TDiscPoint>> cached;
    static int cachedSize = 0;
    const std::lock_guard lock(mutex);
    if (cachedSize != size || !cached) {
        auto points = std::make_shared<std::vector<TDiscPoint>>(std::size_t(size) * size);
        const int r = size / 2;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                (*points)[std::size_t(y) * size + x] = DiscPoint(x - r, y - r, r);
        cached = std::move(points);
        cachedSize = size;
    }
    return cached;
}

} // namespace

QImage CreateHSVCircle(int Size, int Hue, int Saturation, int Value, TColor BackgroundColor,
                       TColor CircleColor, TColor LineColor)
{
    if (Size <= 0)
        return {};
    plat::CheckPixelCount(Size, Size);
    QImage image(Size, Size, QImage::Format_BGR888);
    const TRGBTriple background = TripleOf(BackgroundColor);
    const int r = Size / 2;
    const auto geometry = Size <= kCachedDiscSize ? DiscGeometry(Size) : nullptr;
    for (int y = 0; y < Size; ++y) {
        auto* line = reinterpret_cast<TRGBTriple*>(image.scanLine(y));
        for (int x = 0; x < Size; ++x) {
            const TDiscPoint point =
                geometry ? (*geometry)[std::size_t(y) * Size + x] : DiscPoint(x - r, y - r, r);
            line[x] = point.Hue < 0 ? background : HSVToRGBTriple(point.Hue, point.Saturation, Value);
        }
    }
    if (Saturation >= 1 && Saturation <= 254)
        OutlineCircle(image, r, r, plat::RoundInt(r * Saturation / 255.0), TripleOf(CircleColor));
    if (Saturation != 0 && Hue >= 0 && Hue <= 360) {
        const double angle = Hue * std::numbers::pi / 180;
        Line(image, r, r, r + plat::RoundInt(r * std::cos(angle)), r - plat::RoundInt(r * std::sin(angle)),
             TripleOf(LineColor));
    }
    return image;
}

} // namespace svc
