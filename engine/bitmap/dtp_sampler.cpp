#include "engine/bitmap/dtp_sampler.h"

#include "platform/divider.h"
#include "platform/exception.h"
#include "platform/numtext.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Fixed-point (24.8) bounds. A source is at most 2^27 pixels wide, 2^35 in fixed point; a row whose
// ends lie further apart than kStepLimit is sampled point by point, and a start beyond kFar / 2 is
// parked at kFar, where no offset within kStepLimit brings it back into any source.
constexpr std::int64_t kStepLimit = std::int64_t(1) << 50;
constexpr std::int64_t kFar = std::int64_t(1) << 52;

// The fixed-point read position of a mapped pixel centre. Pixel i covers [i, i + 1) in transform
// coordinates while the bilinear grid has its centre at i, hence the half-pixel shift.
std::int64_t ReadCoord(double v)
{
    const double t = v * 256;
    if (!(std::fabs(t) < double(kFar / 2)))
        return t < 0 ? -kFar : kFar;
    return plat::Round(t) - 128;
}

// Bilinear interpolation of the 2 x 2 pixels at p (rows width apart) per channel with the weights
// (256 - fx)(256 - fy), fx(256 - fy), (256 - fx)fy and fx fy, rounded (+32768, >> 16). Both forms
// below compute sum(c * wx) per row first, which is exact, then the rounded vertical step.
// Channels holds B, G, R, A each in room for sums of up to 36 samples.
#if defined(__SSE2__)

using Channels = __m128i; // 4 x 32 bit

inline Channels ChannelsOf(TColor32 c)
{
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(c)), zero), zero);
}

inline Channels AddChannels(Channels a, Channels b)
{
    return _mm_add_epi32(a, b);
}

inline TColor32 ColorOf(Channels c)
{
    const __m128i words = _mm_packs_epi32(c, c);
    return TColor32(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}

// (w0, w0, w0, w0, w1, w1, w1, w1) with w0 = 256 - f and w1 = f, as 16-bit lanes.
inline __m128i WeightPair(unsigned f)
{
    const __m128i lowLanes = _mm_set_epi32(0, 0, -1, -1);
    const __m128i v = _mm_set1_epi16(short(f));
    // ~f + 257 == 256 - f in the low lanes.
    return _mm_add_epi16(_mm_xor_si128(v, lowLanes), _mm_and_si128(_mm_set1_epi16(257), lowLanes));
}

inline Channels Interpolate(const TColor32* p, std::int64_t width, unsigned fx, unsigned fy)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    const __m128i bottom =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + width)), zero);
    const __m128i wx = WeightPair(fx);
    // Products stay below 255 * 256, so 16 bits hold them and their row sums.
    const __m128i mt = _mm_mullo_epi16(top, wx), mb = _mm_mullo_epi16(bottom, wx);
    const __m128i rows = _mm_add_epi16(_mm_unpacklo_epi64(mt, mb), _mm_unpackhi_epi64(mt, mb));
    const __m128i wy = WeightPair(fy);
    const __m128i lo = _mm_mullo_epi16(rows, wy), hi = _mm_mulhi_epu16(rows, wy);
    const __m128i sum = _mm_add_epi32(_mm_unpacklo_epi16(lo, hi), _mm_unpackhi_epi16(lo, hi));
    return _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(32768)), 16);
}

// Per-channel sum div nn. Single-precision division is exact here: a sum is at most 36 * 255, and a
// quotient that is not whole lies at least 1/36 away from the next whole number.
// A power of two (the usual 2 x 2 samples) divides by a shift.
class ChannelMean {
public:
    explicit ChannelMean(int nn)
        : FDivisor(_mm_set1_ps(float(nn))), FShift(_mm_cvtsi32_si128(std::countr_zero(unsigned(nn)))),
          FPowerOfTwo((nn & (nn - 1)) == 0)
    {
    }
    TColor32 operator()(Channels sum) const
    {
        if (FPowerOfTwo)
            return ColorOf(_mm_srl_epi32(sum, FShift));
        return ColorOf(_mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(sum), FDivisor)));
    }

private:
    __m128 FDivisor;
    __m128i FShift;
    bool FPowerOfTwo;
};

#else

// B and R in the 32-bit lanes of lo, G and A in those of hi.
struct Channels {
    std::uint64_t lo, hi;
};

inline Channels ChannelsOf(TColor32 c)
{
    return {(c & 0xFFu) | std::uint64_t(c & 0xFF0000u) << 16, ((c >> 8) & 0xFFu) | std::uint64_t(c >> 24)
                                                                                       << 32};
}

inline Channels AddChannels(Channels a, Channels b)
{
    return {a.lo + b.lo, a.hi + b.hi};
}

inline TColor32 Pack(std::uint64_t b, std::uint64_t g, std::uint64_t r, std::uint64_t a)
{
    return TColor32(b) | TColor32(g) << 8 | TColor32(r) << 16 | TColor32(a) << 24;
}

inline TColor32 ColorOf(Channels c)
{
    return Pack(c.lo & 0xFF, c.hi & 0xFF, c.lo >> 32, c.hi >> 32);
}

inline Channels Interpolate(const TColor32* p, std::int64_t width, unsigned fx, unsigned fy)
{
    // B, R, G, A in 16-bit lanes: a row sum stays below 255 * 256.
    auto spread = [](TColor32 c) {
        return std::uint64_t(c & 0x00FF00FFu) | std::uint64_t(c & 0xFF00FF00u) << 24;
    };
    const std::uint64_t top = spread(p[0]) * (256 - fx) + spread(p[1]) * fx;
    const std::uint64_t bottom = spread(p[width]) * (256 - fx) + spread(p[width + 1]) * fx;
    // Vertical step in 32-bit lanes: B, G in one word, R, A in the other.
    constexpr std::uint64_t kEven = 0x0000FFFF0000FFFFu, kHalf = 0x0000800000008000u,
                            kByte = 0x000000FF000000FFu;
    const std::uint64_t bg = (top & kEven) * (256 - fy) + (bottom & kEven) * fy + kHalf;
    const std::uint64_t ra = ((top >> 16) & kEven) * (256 - fy) + ((bottom >> 16) & kEven) * fy + kHalf;
    const std::uint64_t b = (bg >> 16) & kByte, r = (ra >> 16) & kByte;
    // Lanes: lo = B | R << 32, hi = G | A << 32.
    return {(b & 0xFF) | (r & 0xFF) << 32, (b >> 32) | (r >> 32) << 32};
}

class ChannelMean {
public:
    explicit ChannelMean(int nn) : FDiv(std::uint64_t(nn)) {}
    TColor32 operator()(Channels sum) const
    {
        return Pack(FDiv(sum.lo & 0xFFFFFFFFu), FDiv(sum.hi & 0xFFFFFFFFu), FDiv(sum.lo >> 32),
                    FDiv(sum.hi >> 32));
    }

private:
    plat::Divider FDiv;
};

#endif

struct SourceView {
    const TColor32* bits;
    std::int64_t width;
    std::int64_t maxX, maxY;
    Channels outer;
};

SourceView ViewOf(const TBitmap32& source)
{
    return {source.Bits(), source.Width(), std::int64_t(source.Width() - 1) * 256,
            std::int64_t(source.Height() - 1) * 256, ChannelsOf(source.OuterColor())};
}

// The source read at (X, Y) / 256 for a point inside the pixel-centre grid.
inline Channels ReadInside(const SourceView& s, std::int64_t X, std::int64_t Y)
{
    return Interpolate(s.bits + (Y >> 8) * s.width + (X >> 8), s.width, unsigned(X) & 255, unsigned(Y) & 255);
}

// The source read at (X, Y) / 256: interpolated only inside the pixel-centre grid,
// 0 < X < (w - 1) * 256 and likewise Y; the outer colour elsewhere.
inline Channels ReadBilinear(const SourceView& s, std::int64_t X, std::int64_t Y)
{
    if (X <= 0 || Y <= 0 || X >= s.maxX || Y >= s.maxY)
        return s.outer;
    return ReadInside(s, X, Y);
}

// The indices i in [first, last) with 0 < start + steps[i] < limit, for offsets steps[0 .. count - 1]
// that run monotonically from steps[0] == 0 (as spread steps do); last <= first when there are none.
std::pair<int, int> InsideRun(const std::int64_t* steps, int count, std::int64_t start, std::int64_t limit)
{
    const std::int64_t* end = steps + count;
    const std::int64_t *first, *last;
    if (steps[count - 1] >= 0) {
        first = std::partition_point(steps, end, [&](std::int64_t v) { return start + v <= 0; });
        last = std::partition_point(steps, end, [&](std::int64_t v) { return start + v < limit; });
    } else {
        first = std::partition_point(steps, end, [&](std::int64_t v) { return start + v >= limit; });
        last = std::partition_point(steps, end, [&](std::int64_t v) { return start + v > 0; });
    }
    return {int(first - steps), int(last - steps)};
}

// out[i] := the per-byte mean (truncated) of sample(i, k) for k < nn, for i in [first, last). With
// several samples, uniform(i, colour) may give that mean at once by returning true; a single sample
// costs less than that test.
template <class Sample, class Uniform>
void Oversample(TColor32* out, int first, int last, int nn, Sample sample, Uniform uniform)
{
    if (nn == 1) {
        for (int i = first; i < last; ++i)
            out[i] = ColorOf(sample(i, 0));
        return;
    }
    const ChannelMean mean(nn);
    for (int i = first; i < last; ++i) {
        if (uniform(i, out[i]))
            continue;
        Channels sum = sample(i, 0);
        for (int k = 1; k < nn; ++k)
            sum = AddChannels(sum, sample(i, k));
        out[i] = mean(sum);
    }
}

template <class Sample> void Oversample(TColor32* out, int first, int last, int nn, Sample sample)
{
    Oversample(out, first, last, nn, sample, [](int, TColor32&) { return false; });
}

// True when all pixels that reads between (X0, Y0) and (X1, Y1) touch equal one colour, which is then
// every such read. The reads lie inside the grid and less than a pixel apart, so those pixels form a
// block of 2 or 3 columns and rows; a block of 2 tests its second column or row twice, which keeps
// the test free of branches that depend on where the reads fall.
inline bool FlatBlock(const SourceView& s, std::int64_t X0, std::int64_t X1, std::int64_t Y0, std::int64_t Y1,
                      TColor32& colour)
{
    const std::int64_t ix = X0 >> 8, iy = Y0 >> 8;
    const std::int64_t last = 1 + (X1 >> 8) - ix;
    const TColor32* r0 = s.bits + iy * s.width + ix;
    const TColor32 *r1 = r0 + s.width, *r2 = r0 + (1 + (Y1 >> 8) - iy) * s.width;
    const TColor32 c = r0[0];
    const std::uint64_t pair = c | std::uint64_t(c) << 32;
    std::uint64_t a, b, d;
    std::memcpy(&a, r0, sizeof a);
    std::memcpy(&b, r1, sizeof b);
    std::memcpy(&d, r2, sizeof d);
    const bool flat =
        ((a ^ pair) | (b ^ pair) | (d ^ pair) | (r0[last] ^ c) | (r1[last] ^ c) | (r2[last] ^ c)) == 0;
    colour = c;
    return flat;
}

// x div 255 for the products of two bytes.
constexpr unsigned Div255(unsigned x)
{
    return (x * 0x8081u) >> 23;
}

constexpr bool Div255IsExact()
{
    for (unsigned x = 0; x <= 255 * 255; ++x)
        if (Div255(x) != x / 255)
            return false;
    return true;
}
static_assert(Div255IsExact());

// "Over" of f onto b honouring b's alpha; f's alpha is first scaled by the master alpha (truncating,
// M * A div 255).
inline TColor32 MergeScaled(TColor32 f, TColor32 b, unsigned master)
{
    return plat::MergePixel(plat::SetAlpha(f, Div255(plat::AlphaOf(f) * master)), b);
}

// MergeScaled along a row.
void BlendRow(const TColor32* src, TColor32* dst, int count, unsigned master)
{
    int i = 0;
#if defined(__SSE2__)
    // Four at a time. Onto opaque pixels "over" is the rounded mix by the scaled alpha, which also
    // gives the destination for alpha 0 and the source for alpha 255.
    const __m128i zero = _mm_setzero_si128(), alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i m = _mm_set1_epi32(int(master)), div255 = _mm_set1_epi16(short(0x8081));
    const __m128i c255 = _mm_set1_epi16(255), c128 = _mm_set1_epi16(128);
    auto mix = [&](__m128i f, __m128i b, __m128i w) {
        const __m128i t = _mm_add_epi16(
            _mm_add_epi16(_mm_mullo_epi16(f, w), _mm_mullo_epi16(b, _mm_sub_epi16(c255, w))), c128);
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // Scaled alphas in the low 16 bits of the 32-bit lanes: (A * M * 0x8081) >> 23.
        const __m128i fa =
            _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(_mm_srli_epi32(s, 24), m), div255), 7);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(fa, zero)) == 0xFFFF)
            continue;
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, alphaMask), alphaMask)) != 0xFFFF) {
            for (int j = i; j < i + 4; ++j)
                dst[j] = MergeScaled(src[j], dst[j], master);
            continue;
        }
        // Each pixel's weight in its four 16-bit channel lanes.
        const __m128i w = _mm_unpacklo_epi16(_mm_packs_epi32(fa, fa), _mm_packs_epi32(fa, fa));
        const __m128i lo =
            mix(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(w, w));
        const __m128i hi =
            mix(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(w, w));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_packus_epi16(lo, hi), alphaMask));
    }
#endif
    for (; i < count; ++i)
        dst[i] = MergeScaled(src[i], dst[i], master);
}

} // namespace

void SpreadSteps(std::int64_t total, int steps, std::int64_t* offsets)
{
    if (steps < 1)
        return;
    const std::int64_t step = total / steps, rem = total % steps;
    const std::int64_t part = rem < 0 ? -rem : rem, carry = rem < 0 ? -1 : 1;
    std::int64_t acc = 0, err = 0;
    for (int k = 0; k < steps; ++k) {
        acc += step;
        err += part;
        if (err >= steps) {
            err -= steps;
            acc += carry;
        }
        offsets[k] = acc;
    }
}

TdtpSampler::TdtpSampler()
    : FTransform(std::make_unique<TdtpAffineTransform>()), FInverse(std::make_unique<TdtpAffineTransform>())
{
}

TdtpSampler::~TdtpSampler() = default;

void TdtpSampler::SetTransform(const TdtpTransform& transform)
{
    auto copy = transform.Create();
    copy->Assign(transform);
    auto inverse = transform.Create();
    inverse->Assign(transform);
    inverse->Invert();
    FTransform = std::move(copy);
    FInverse = std::move(inverse);
}

TdtpMapSampler::TdtpMapSampler()
{
    SetOversampling(2);
}

std::unique_ptr<TdtpSampler> TdtpMapSampler::Create() const
{
    return std::make_unique<TdtpMapSampler>();
}

void TdtpMapSampler::SetOversampling(int n)
{
    if (n < 1 || n > 6)
        throw Exception(QStringLiteral("Illegal oversampling value"));
    if (n == FOversampling)
        return;
    FOversampling = n;
    FSubOffsets.clear();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            FSubOffsets.emplace_back((i + 0.5) / n - 0.5, (j + 0.5) / n - 0.5);
    FStartX.resize(FSubOffsets.size());
    FStartY.resize(FSubOffsets.size());
}

const TColor32* TdtpMapSampler::GetRow(int x, int y, int count)
{
    if (count <= 0)
        return FRow.data();
    const Run run = SampleRun(x, y, count);
    const TColor32 outer = FSource ? FSource->OuterColor() : 0;
    std::fill(FRow.data(), FRow.data() + run.first, outer);
    std::fill(FRow.data() + run.last, FRow.data() + count, outer);
    return FRow.data();
}

TdtpMapSampler::Run TdtpMapSampler::SampleRun(int x, int y, int count)
{
    if (FRow.size() < std::size_t(count)) {
        FRow.resize(std::size_t(count));
        FStepX.resize(std::size_t(count));
        FStepY.resize(std::size_t(count));
    }
    if (!FSource || FSource->Empty())
        return {};
    if (FInverse->IsLinear() && PrepareSteps(x, y, count))
        return SampleStepped(count);
    SamplePointwise(x, y, count);
    return {0, count};
}

// For an affine inverse: the read position of every sub-sample's first pixel, and the offsets of the
// row's pixels from the first, spread from the mapped first and last pixel centres. False when the
// row's ends lie too far apart for fixed-point steps.
bool TdtpMapSampler::PrepareSteps(int x, int y, int count)
{
    const double cx = x + 0.5, cy = y + 0.5;
    FStepX[0] = FStepY[0] = 0;
    if (count > 1) {
        const QPointF p0 = FInverse->TransformPoint({cx, cy});
        const QPointF p1 = FInverse->TransformPoint({cx + (count - 1), cy});
        const double dx = (p1.x() - p0.x()) * 256, dy = (p1.y() - p0.y()) * 256;
        if (!(std::fabs(dx) <= double(kStepLimit)) || !(std::fabs(dy) <= double(kStepLimit)))
            return false;
        const std::int64_t totalX = plat::Round(dx), totalY = plat::Round(dy);
        if (count != FStepCount || totalX != FStepTotalX || totalY != FStepTotalY) {
            SpreadSteps(totalX, count - 1, FStepX.data() + 1);
            SpreadSteps(totalY, count - 1, FStepY.data() + 1);
            FStepCount = count, FStepTotalX = totalX, FStepTotalY = totalY;
        }
    }
    for (std::size_t k = 0; k < FSubOffsets.size(); ++k) {
        const QPointF s = FInverse->TransformPoint({cx + FSubOffsets[k].x(), cy + FSubOffsets[k].y()});
        FStartX[k] = ReadCoord(s.x());
        FStartY[k] = ReadCoord(s.y());
    }
    return true;
}

// The steps are monotonic, so each sub-sample reads inside the grid along one run of the row, and
// that run's ends move monotonically with the sub-sample's start: the runs of the lowest and the
// highest start bound all others. Pixels outside every run are the outer colour, those inside all
// runs need no bounds tests.
TdtpMapSampler::Run TdtpMapSampler::SampleStepped(int count)
{
    const SourceView view = ViewOf(*FSource);
    const std::int64_t *stepX = FStepX.data(), *stepY = FStepY.data();
    const std::int64_t *startX = FStartX.data(), *startY = FStartY.data();
    const int nn = int(FSubOffsets.size());
    // Plain variables rather than structured bindings: the lambdas below capture them.
    const auto xs = std::minmax_element(startX, startX + nn);
    const auto ys = std::minmax_element(startY, startY + nn);
    const std::int64_t* lowX = xs.first;
    const std::int64_t* highX = xs.second;
    const std::int64_t* lowY = ys.first;
    const std::int64_t* highY = ys.second;
    const auto [lowXFirst, lowXLast] = InsideRun(stepX, count, *lowX, view.maxX);
    const auto [highXFirst, highXLast] = InsideRun(stepX, count, *highX, view.maxX);
    const auto [lowYFirst, lowYLast] = InsideRun(stepY, count, *lowY, view.maxY);
    const auto [highYFirst, highYLast] = InsideRun(stepY, count, *highY, view.maxY);
    // Where some sample may read inside (a hull of the union), and where all do.
    const int anyFirst = std::max(std::min(lowXFirst, highXFirst), std::min(lowYFirst, highYFirst));
    const int anyLast = std::min(std::max(lowXLast, highXLast), std::max(lowYLast, highYLast));
    int allFirst = std::max({lowXFirst, highXFirst, lowYFirst, highYFirst});
    int allLast = std::min({lowXLast, highXLast, lowYLast, highYLast});
    if (anyFirst >= anyLast)
        return {};
    if (allFirst >= allLast)
        allFirst = allLast = anyLast;
    auto checked = [&](int i, int k) {
        return ReadBilinear(view, startX[k] + stepX[i], startY[k] + stepY[i]);
    };
    auto inside = [&](int i, int k) { return ReadInside(view, startX[k] + stepX[i], startY[k] + stepY[i]); };
    Oversample(FRow.data(), anyFirst, allFirst, nn, checked);
    // A pixel's samples lie within a fixed box around its centre's steps: when that box is narrower
    // than a source pixel, one flat block of source pixels gives the whole pixel at once.
    const bool small = *highX - *lowX < 256 && *highY - *lowY < 256;
    Oversample(FRow.data(), allFirst, allLast, nn, inside, [&](int i, TColor32& colour) {
        return small && FlatBlock(view, *lowX + stepX[i], *highX + stepX[i], *lowY + stepY[i],
                                  *highY + stepY[i], colour);
    });
    Oversample(FRow.data(), allLast, anyLast, nn, checked);
    return {anyFirst, anyLast};
}

// Any transform: every sub-sample point goes through the inverse on its own.
void TdtpMapSampler::SamplePointwise(int x, int y, int count)
{
    const SourceView view = ViewOf(*FSource);
    const double cx = x + 0.5, cy = y + 0.5;
    Oversample(FRow.data(), 0, count, int(FSubOffsets.size()), [&](int i, int k) {
        const QPointF s = FInverse->TransformPoint({cx + i + FSubOffsets[k].x(), cy + FSubOffsets[k].y()});
        return ReadBilinear(view, ReadCoord(s.x()), ReadCoord(s.y()));
    });
}

void TdtpMapSampler::Render(const QRect& sourceRect)
{
    if (!FDestination || FDestination->Empty() || !FSource || FSource->Empty() || sourceRect.isEmpty())
        return;
    const unsigned master = FSource->MasterAlpha();
    if (master == 0)
        return;
    const double l = sourceRect.x(), t = sourceRect.y();
    const double r = l + sourceRect.width(), b = t + sourceRect.height();
    QPointF corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    FTransform->TransformPoints(corners, 4);
    double minX = corners[0].x(), maxX = minX, minY = corners[0].y(), maxY = minY;
    for (const QPointF& p : corners) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return;
        minX = std::min(minX, p.x()), maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y()), maxY = std::max(maxY, p.y());
    }
    // Clamped while still floating point, so far-off corners cannot overflow the conversion.
    const double left = std::max(std::floor(minX), 0.0),
                 right = std::min(std::ceil(maxX), FDestination->Width() - 1.0);
    const double top = std::max(std::floor(minY), 0.0),
                 bottom = std::min(std::ceil(maxY), FDestination->Height() - 1.0);
    if (left > right || top > bottom)
        return;
    const int x0 = int(left), x1 = int(right), y0 = int(top), y1 = int(bottom);
    const int count = x1 - x0 + 1;
    // A singular transform inverts to non-finite values: nothing maps back into the source.
    const QPointF probe = FInverse->TransformPoint({x0 + 0.5, y0 + 0.5});
    if (!std::isfinite(probe.x()) || !std::isfinite(probe.y()))
        return;
    // Rows are sampled whole from x0 whatever the clip, so that every pixel reads the same source
    // positions however the destination is split; only the clip's pixels are blended.
    const QRect clip = FDestination->ClipRect();
    const int first = std::max(clip.left() - x0, 0), last = std::min(clip.right() + 1 - x0, count);
    const int firstRow = std::max(y0, clip.top()), lastRow = std::min(y1, clip.bottom());
    if (first >= last)
        return;
    // An outer colour whose alpha the master alpha scales to 0 leaves the destination as it is.
    if (plat::AlphaOf(FSource->OuterColor()) * master / 255 != 0) {
        for (int y = firstRow; y <= lastRow; ++y)
            BlendRow(GetRow(x0, y, count) + first, FDestination->ScanLine(y) + x0 + first, last - first,
                     master);
        return;
    }
    for (int y = firstRow; y <= lastRow; ++y) {
        const Run run = SampleRun(x0, y, count);
        const int a = std::max(run.first, first), b = std::min(run.last, last);
        if (a < b)
            BlendRow(FRow.data() + a, FDestination->ScanLine(y) + x0 + a, b - a, master);
    }
}
