#include "engine/bitmap/dtp_sampler.h"
#include "platform/exception.h"
#include "tests/support/random_bitmap.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

using plat::MakeColor32;

namespace {

constexpr TColor32 kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

TBitmap32 OpaqueRandom(int w, int h, unsigned seed)
{
    TBitmap32 b = testsupport::RandomBitmap(w, h, seed);
    for (std::int64_t i = 0; i < b.PixelCount(); ++i)
        b.Bits()[i] |= 0xFF000000u;
    return b;
}

// Renders the whole source through t onto (a copy of) dst.
TBitmap32 RenderOnto(TBitmap32 dst, const TBitmap32& src, const TdtpTransform& t, int n)
{
    TdtpMapSampler sampler;
    sampler.SetDestination(&dst);
    sampler.SetSource(&src);
    sampler.SetTransform(t);
    sampler.SetOversampling(n);
    sampler.Render(src.BoundsRect());
    return dst;
}

// The same onto a dw x dh bitmap cleared to fill.
TBitmap32 RenderInto(const TBitmap32& src, const TdtpTransform& t, int dw, int dh, int n, TColor32 fill = 0)
{
    TBitmap32 dst(dw, dh);
    dst.Clear(fill);
    return RenderOnto(std::move(dst), src, t, n);
}

TEST(SpreadSteps, OffsetsAccumulateToTheTotal)
{
    struct Case {
        std::int64_t total;
        int steps;
        std::vector<std::int64_t> offsets;
    };
    const Case cases[] = {
        {7, 3, {2, 4, 7}},
        {5, 3, {1, 3, 5}},
        {2, 5, {0, 0, 1, 1, 2}},
        {-7, 3, {-2, -4, -7}},
        {-5, 3, {-1, -3, -5}},
        {-2, 5, {0, 0, -1, -1, -2}},
        {0, 4, {0, 0, 0, 0}},
        {1024, 4, {256, 512, 768, 1024}},
        {3, 1, {3}},
        {-300, 2, {-150, -300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " over " << c.steps);
        std::vector<std::int64_t> offsets(std::size_t(c.steps), -999);
        SpreadSteps(c.total, c.steps, offsets.data());
        EXPECT_EQ(offsets, c.offsets);
    }
    std::int64_t untouched = -999;
    SpreadSteps(5, 0, &untouched);
    EXPECT_EQ(untouched, -999);
}

TEST(SpreadSteps, LastOffsetIsTheTotalForLargeTotals)
{
    const std::int64_t totals[] = {(std::int64_t(1) << 50) - 1, -(std::int64_t(1) << 50) + 3, 123456789};
    for (std::int64_t total : totals) {
        std::vector<std::int64_t> offsets(997);
        SpreadSteps(total, 997, offsets.data());
        EXPECT_EQ(offsets.back(), total);
        for (std::size_t k = 1; k < offsets.size(); ++k)
            EXPECT_LE(std::abs(offsets[k] - offsets[k - 1] - total / 997), 1);
    }
}

TEST(MapSampler, OversamplingOutsideOneToSixRaises)
{
    TdtpMapSampler sampler;
    EXPECT_EQ(sampler.Oversampling(), 2);
    for (int n : {0, 7, -1}) {
        try {
            sampler.SetOversampling(n);
            ADD_FAILURE() << n << " was accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Illegal oversampling value"));
        }
    }
    for (int n = 1; n <= 6; ++n) {
        sampler.SetOversampling(n);
        EXPECT_EQ(sampler.Oversampling(), n);
    }
    auto created = sampler.Create();
    ASSERT_NE(dynamic_cast<TdtpMapSampler*>(created.get()), nullptr);
    EXPECT_EQ(static_cast<TdtpMapSampler&>(*created).Oversampling(), 2);
}

// Identity, one sample: the inner pixels are copied; the rim falls outside the read grid and gets the
// outer colour, and so does the column and row at the rectangle's far edge (its ceiling).
TEST(MapSampler, IdentityCopiesInnerPixelsAndPaintsTheRimWithTheOuterColour)
{
    TBitmap32 src = OpaqueRandom(4, 4, 3);
    src.SetOuterColor(kRed);
    const TBitmap32 dst = RenderInto(src, TdtpAffineTransform(), 6, 6, 1, kWhite);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            TColor32 expected = kWhite;
            if (x <= 4 && y <= 4)
                expected = (x >= 1 && x <= 2 && y >= 1 && y <= 2) ? src.Pixel(x, y) : kRed;
            EXPECT_EQ(dst.Pixel(x, y), expected);
        }
}

// Shifting by half a pixel reads halfway between two source pixels: each channel, alpha included,
// is the mean of the two rounded up.
TEST(MapSampler, HalfPixelTranslationAveragesNeighbours)
{
    const TColor32 c[4] = {MakeColor32(10, 20, 30, 40), MakeColor32(11, 100, 200, 255),
                           MakeColor32(250, 0, 3, 100), MakeColor32(0, 0, 0, 255)};
    // Row 1 and column 1 both hold c[0..3].
    TBitmap32 src(4, 4);
    for (int i = 0; i < 4; ++i) {
        src.SetPixel(i, 1, c[i]);
        src.SetPixel(1, i, c[i]);
    }
    const TColor32 means[3] = {MakeColor32(11, 60, 115, 148), MakeColor32(131, 50, 102, 178),
                               MakeColor32(125, 0, 2, 178)};
    for (bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        TdtpAffineTransform t;
        t.Translate(horizontal ? 0.5 : 0, horizontal ? 0 : 0.5);
        const TBitmap32 dst = RenderInto(src, t, 5, 5, 1);
        auto at = [&](int along) { return horizontal ? dst.Pixel(along, 1) : dst.Pixel(1, along); };
        EXPECT_EQ(at(0), 0u);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(at(i), means[i - 1]) << i;
        EXPECT_EQ(at(4), 0u);
    }
}

// Scale 2 of a source whose red and green rise by 40 a pixel: the reads are exact on the gradient,
// with one sample or four, and no sample of the inner pixels strays outside the read grid.
TEST(MapSampler, ScaleTwoInterpolatesWithOneAndFourSamples)
{
    TBitmap32 src(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.SetPixel(x, y, MakeColor32(40 * x, 40 * y, 7, 255));
    TdtpAffineTransform t;
    t.Scale(2, 2);
    for (int n : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "n = " << n);
        const TBitmap32 dst = RenderInto(src, t, 8, 8, n);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inner = x >= 1 && x <= 6 && y >= 1 && y <= 6;
                EXPECT_EQ(dst.Pixel(x, y), inner ? MakeColor32(20 * x - 10, 20 * y - 10, 7, 255) : 0u)
                    << x << "," << y;
            }
    }
}

// Identity with 2 x 2 samples at a quarter pixel from the centre: a tent of 3/4 and 1/4 weights, means
// truncated; samples beyond the rim count as the (transparent) outer colour.
TEST(MapSampler, OversamplingAveragesSubSamples)
{
    TBitmap32 src(4, 4);
    src.Clear(MakeColor32(0, 0, 0, 255));
    src.SetPixel(1, 1, MakeColor32(128, 0, 0, 255));
    const TBitmap32 dst = RenderInto(src, TdtpAffineTransform(), 4, 4, 2);
    const int red[4][4] = {{2, 12, 2, 0}, {12, 72, 12, 0}, {2, 12, 2, 0}, {0, 0, 0, 0}};
    const int alpha[4][4] = {
        {63, 127, 127, 63}, {127, 255, 255, 127}, {127, 255, 255, 127}, {63, 127, 127, 63}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(dst.Pixel(x, y), MakeColor32(red[y][x], 0, 0, alpha[y][x])) << x << "," << y;
}

// A quarter turn maps source pixel (i, j) of a W x H source to (H - 1 - j, i) of an H x W target.
TEST(MapSampler, QuarterTurnMovesPixels)
{
    TBitmap32 src = OpaqueRandom(5, 4, 11);
    src.SetOuterColor(kGreen);
    TdtpAffineTransform t;
    t.Rotate(0, 0, 90);
    t.Translate(4, 0);
    const TBitmap32 dst = RenderInto(src, t, 4, 5, 1, kWhite);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 4; ++x) {
            const int i = y, j = 3 - x;
            const bool inner = i >= 1 && i <= 3 && j >= 1 && j <= 2;
            EXPECT_EQ(dst.Pixel(x, y), inner ? src.Pixel(i, j) : kGreen) << x << "," << y;
        }
}

// The master alpha scales the source alpha (M * A div 255) while blending; the source keeps its pixels.
TEST(MapSampler, MasterAlphaScalesTheSourceWhileBlending)
{
    struct Case {
        unsigned master;
        TColor32 source, target, expected;
    };
    const Case cases[] = {
        {128, kRed, kBlue, 0xFF80007Fu},              // half opacity onto an opaque target
        {200, 0xC8FF0000u, 0x00000000u, 0x9CFF0000u}, // 200 * 200 div 255 = 156
        {255, 0x80FF0000u, 0x00000000u, 0x80FF0000u},
        {0, kRed, kBlue, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "master " << c.master);
        TBitmap32 src(3, 3);
        src.Clear(c.source);
        src.SetMasterAlpha(c.master);
        const TBitmap32 dst = RenderInto(src, TdtpAffineTransform(), 3, 3, 1, c.target);
        EXPECT_EQ(dst.Pixel(1, 1), c.expected);
        EXPECT_EQ(dst.Pixel(0, 0), c.target); // transparent outer colour
        EXPECT_EQ(src.Pixel(1, 1), c.source);
    }
}

// Reports itself as not linear, so every sub-sample goes through the inverse on its own.
class TPointwiseTransform : public TdtpTransform {
public:
    TdtpAffineTransform Inner;
    void Assign(const TdtpTransform& source) override
    {
        if (auto p = dynamic_cast<const TPointwiseTransform*>(&source))
            Inner = p->Inner;
    }
    std::unique_ptr<TdtpTransform> Create() const override { return std::make_unique<TPointwiseTransform>(); }
    bool IsLinear() const override { return false; }
    void Invert() override { Inner.Invert(); }
    QPointF TransformPoint(const QPointF& p) const override { return Inner.TransformPoint(p); }
};

// Where the row steps are exact, stepping along the row and mapping every point agree to the bit.
TEST(MapSampler, SteppedRowsMatchPointwiseSampling)
{
    const TBitmap32 src = testsupport::RandomBitmap(13, 9, 5);
    TPointwiseTransform pointwise;
    pointwise.Inner.Rotate(0, 0, 90);
    pointwise.Inner.Scale(2, 2);
    pointwise.Inner.Translate(18.25, 1.5);
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "n = " << n);
        const TBitmap32 stepped = RenderInto(src, pointwise.Inner, 20, 28, n);
        const TBitmap32 each = RenderInto(src, pointwise, 20, 28, n);
        EXPECT_EQ(testsupport::Pixels(stepped), testsupport::Pixels(each));
        EXPECT_NE(stepped.Pixel(10, 10), 0u);
    }
}

// The read written out per channel: the four weights applied at once, rounded.
TColor32 ReferenceRead(const TBitmap32& s, std::int64_t X, std::int64_t Y)
{
    if (X <= 0 || Y <= 0 || X >= (s.Width() - 1) * 256 || Y >= (s.Height() - 1) * 256)
        return s.OuterColor();
    const int ix = int(X >> 8), iy = int(Y >> 8);
    const unsigned fx = unsigned(X & 255), fy = unsigned(Y & 255);
    TColor32 r = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        auto ch = [&](int x, int y) { return (s.Pixel(x, y) >> sh) & 255u; };
        const unsigned v = ch(ix, iy) * (256 - fx) * (256 - fy) + ch(ix + 1, iy) * fx * (256 - fy) +
                           ch(ix, iy + 1) * (256 - fx) * fy + ch(ix + 1, iy + 1) * fx * fy + 32768;
        r |= (v >> 16) << sh;
    }
    return r;
}

// The destination area Render covers: the transformed source corners' box, clamped to the target.
QRect DestinationArea(const TBitmap32& src, const TdtpAffineTransform& t, const TBitmap32& dst)
{
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (QPointF p : {QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(0, 1)}) {
        p = t.TransformPoint({p.x() * src.Width(), p.y() * src.Height()});
        x0 = std::min(x0, p.x()), x1 = std::max(x1, p.x()), y0 = std::min(y0, p.y()),
        y1 = std::max(y1, p.y());
    }
    return QRect(QPoint(std::max(0, int(std::floor(x0))), std::max(0, int(std::floor(y0)))),
                 QPoint(std::min(dst.Width() - 1, int(std::ceil(x1))),
                        std::min(dst.Height() - 1, int(std::ceil(y1)))));
}

// The byte-wise mean (truncated) of the samples.
TColor32 MeanOf(const std::vector<TColor32>& samples)
{
    TColor32 v = 0;
    for (int k = 0; k < 4; ++k) {
        unsigned sum = 0;
        for (TColor32 s : samples)
            sum += (s >> (8 * k)) & 255;
        v |= (sum / unsigned(samples.size())) << (8 * k);
    }
    return v;
}

// v "over" dst, its alpha first scaled by the master alpha (truncating).
TColor32 MergeWithMaster(TColor32 v, unsigned master, TColor32 dst)
{
    return plat::MergePixel(plat::SetAlpha(v, plat::AlphaOf(v) * master / 255), dst);
}

std::int64_t ReferenceCoord(double v)
{
    return std::int64_t(std::nearbyint(v * 256)) - 128;
}

// Point by point against a plain rendering: every sub-sample mapped, read, averaged, merged.
TEST(MapSampler, MatchesAPlainRenderingOfRandomPictures)
{
    for (int seed = 0; seed < 24; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        TBitmap32 src = testsupport::RandomBitmap(17 + seed, 13 + seed % 5, unsigned(seed));
        src.SetOuterColor(TColor32(seed) * 0x0B070503u);
        src.SetMasterAlpha(seed % 3 == 0 ? 255 : 90 + 5 * seed);
        const int n = 1 + seed % 6;
        TPointwiseTransform t;
        t.Inner.Rotate(5, 7, seed * 13.7);
        t.Inner.Scale(0.6 + seed * 0.05, 0.9 + seed * 0.03);
        t.Inner.Translate(seed - 5, 3);
        const TBitmap32 start = testsupport::RandomBitmap(40, 36, unsigned(seed + 100));
        const TBitmap32 actual = RenderOnto(start, src, t, n);

        TdtpAffineTransform inverse = t.Inner;
        inverse.Invert();
        TBitmap32 expected = start;
        const QRect area = DestinationArea(src, t.Inner, start);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                std::vector<TColor32> samples;
                for (int i = 0; i < n; ++i)
                    for (int j = 0; j < n; ++j) {
                        const QPointF q = inverse.TransformPoint({x + (i + 0.5) / n, y + (j + 0.5) / n});
                        samples.push_back(ReferenceRead(src, ReferenceCoord(q.x()), ReferenceCoord(q.y())));
                    }
                expected.SetPixel(x, y,
                                  MergeWithMaster(MeanOf(samples), src.MasterAlpha(), expected.Pixel(x, y)));
            }
        EXPECT_EQ(testsupport::Pixels(actual), testsupport::Pixels(expected));
    }
}

// The stepped walk written out: only the run's end centres are mapped; pixel i lies
// trunc(i * total / (count - 1)) from the first in both coordinates, total being the ends' distance
// times 256, rounded.
std::vector<TColor32> ReferenceSteppedRow(const TBitmap32& src, const TdtpAffineTransform& inverse, int x,
                                          int y, int count, int n)
{
    const QPointF p0 = inverse.TransformPoint({x + 0.5, y + 0.5});
    const QPointF p1 = inverse.TransformPoint({x + 0.5 + (count - 1), y + 0.5});
    const auto totalX = std::int64_t(std::nearbyint((p1.x() - p0.x()) * 256)),
               totalY = std::int64_t(std::nearbyint((p1.y() - p0.y()) * 256));
    auto offset = [&](std::int64_t total, int i) {
        return count > 1 ? std::int64_t(__int128(total) * i / (count - 1)) : 0;
    };
    std::vector<TColor32> row;
    for (int i = 0; i < count; ++i) {
        std::vector<TColor32> samples;
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) {
                const QPointF s = inverse.TransformPoint({x + (a + 0.5) / n, y + (b + 0.5) / n});
                samples.push_back(ReferenceRead(src, ReferenceCoord(s.x()) + offset(totalX, i),
                                                ReferenceCoord(s.y()) + offset(totalY, i)));
            }
        row.push_back(MeanOf(samples));
    }
    return row;
}

// A shape cache in small: a transparent background of one colour, flat patches and noisy edges, so
// that reads meet equal neighbours, transparent ones and mixed ones.
TBitmap32 CacheLikePicture(int w, int h, std::mt19937& rng)
{
    const TColor32 back = rng() & 0x00FFFFFFu, flat = rng() | 0xFF000000u, soft = rng();
    TBitmap32 b(w, h);
    const int cx = int(rng() % unsigned(w)), cy = int(rng() % unsigned(h)), r = 1 + int(rng() % 9u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int d = std::abs(x - cx) + std::abs(y - cy);
            TColor32 c = d < r ? flat : back;
            if (d == r || rng() % 16 == 0)
                c = rng() % 3 == 0 ? soft : TColor32(rng());
            b.SetPixel(x, y, c);
        }
    return b;
}

// Random turns, scales and offsets on the affine (stepped) path against the written-out walk: whole
// renders with outer colours that do or do not show under the master alpha, and rows asked for
// directly with changing starts and lengths.
TEST(MapSampler, SteppedRenderingMatchesAWrittenOutWalk)
{
    std::mt19937 rng(77);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    const TColor32 outers[] = {0, 0x00123456u, 0x01FFFFFFu, 0xFF00FF00u, 0x80402010u};
    const unsigned masters[] = {255, 178, 1, 100};
    for (int seed = 0; seed < 120; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const int w = 1 + int(rng() % 24u), h = 1 + int(rng() % 24u);
        TBitmap32 src = CacheLikePicture(w, h, rng);
        src.SetOuterColor(outers[seed % 5]);
        src.SetMasterAlpha(masters[(seed / 5) % 4]);
        const int n = 1 + seed % 6;
        TdtpAffineTransform t;
        const double angles[] = {0, 90, 180, 270, 45, uniform(0, 360), 33.3};
        if (seed % 7 < 4) {
            // On the pixel grid: reads land exactly on the rim of the source.
            const double scales[] = {0.5, 1, 2};
            t.Rotate(double(rng() % unsigned(w)), double(rng() % unsigned(h)), angles[seed % 7]);
            t.Scale(scales[rng() % 3], scales[rng() % 3]);
            t.Translate(int(rng() % 40u) - 10, (int(rng() % 60u) - 20) / 2.0);
        } else {
            t.Rotate(uniform(0, w), uniform(0, h), angles[seed % 7]);
            t.Scale(uniform(0.2, 3), uniform(0.2, 3));
            t.Translate(uniform(-15, 40), uniform(-15, 36));
        }
        TdtpAffineTransform inverse = t;
        inverse.Invert();

        // Mostly opaque targets (a page) on every other seed, with a few pixels of any alpha among them.
        TBitmap32 start = testsupport::RandomBitmap(40, 36, unsigned(seed + 500));
        if (seed % 2 == 0)
            for (std::int64_t i = 0; i < start.PixelCount(); ++i)
                if (rng() % 16 != 0)
                    start.Bits()[i] |= 0xFF000000u;
        const TBitmap32 actual = RenderOnto(start, src, t, n);
        TBitmap32 expected = start;
        const QRect area = DestinationArea(src, t, start);
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const std::vector<TColor32> row =
                ReferenceSteppedRow(src, inverse, area.left(), y, area.width(), n);
            for (int i = 0; i < area.width(); ++i) {
                TColor32& p = expected.Bits()[std::int64_t(y) * expected.Width() + area.left() + i];
                p = MergeWithMaster(row[std::size_t(i)], src.MasterAlpha(), p);
            }
        }
        EXPECT_EQ(testsupport::Pixels(actual), testsupport::Pixels(expected));

        TdtpMapSampler sampler;
        sampler.SetSource(&src);
        sampler.SetTransform(t);
        sampler.SetOversampling(n);
        for (int call = 0; call < 6; ++call) {
            const int x = int(rng() % 50u) - 10, y = int(rng() % 46u) - 5,
                      count = call % 3 == 0 ? 1 + int(rng() % 60u) : 40;
            SCOPED_TRACE(testing::Message() << "row " << x << "," << y << " x " << count);
            const TColor32* row = sampler.GetRow(x, y, count);
            EXPECT_EQ(std::vector<TColor32>(row, row + count),
                      ReferenceSteppedRow(src, inverse, x, y, count, n));
        }
    }
}

// Two-pixel rows whose ends map just over half a fixed-point step apart: the mapped distance, rounded
// to the floating-point grid of the far-off offset, lands on the half or above it depending on where
// the row starts, so the rounded step alternates and each row must keep its own.
TEST(MapSampler, RowsOfOneLengthKeepTheirOwnRoundedSteps)
{
    const TBitmap32 src = testsupport::RandomBitmap(24, 8, 9);
    TdtpAffineTransform inverse;
    inverse.a = 1.0 / 512 + std::ldexp(1.0, -47), inverse.c = 0.1, inverse.d = 1.0 / 64, inverse.e = -95.3,
    inverse.f = -14;
    TdtpAffineTransform t = inverse;
    t.Invert();
    inverse = t;
    inverse.Invert();
    TdtpMapSampler sampler;
    sampler.SetSource(&src);
    sampler.SetTransform(t);
    sampler.SetOversampling(1);
    for (int x = 0; x < 100; ++x) {
        const TColor32* row = sampler.GetRow(x, 1000, 2);
        EXPECT_EQ(std::vector<TColor32>(row, row + 2), ReferenceSteppedRow(src, inverse, x, 1000, 2, 1)) << x;
    }
}

TEST(MapSampler, SingularOrNonFiniteTransformsRenderNothing)
{
    const double inf = std::numeric_limits<double>::infinity(),
                 nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::array<double, 6> m;
    };
    const Case cases[] = {
        {"zero width", {0, 0, 0, 1, 2, 0}},
        {"zero height", {1, 0, 0, 0, 0, 2}},
        {"collinear", {1, 2, 2, 4, 1, 1}},
        {"all zero", {0, 0, 0, 0, 3, 3}},
        {"NaN entry", {1, 0, 0, 1, nan, 0}},
        {"infinite entry", {inf, 0, 0, 1, 0, 0}},
        {"overflowing det", {1e200, 0, 0, 1e200, 0, 0}},
    };
    TBitmap32 src = OpaqueRandom(4, 4, 1);
    src.SetOuterColor(kRed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TdtpAffineTransform t;
        t.a = c.m[0], t.b = c.m[1], t.c = c.m[2], t.d = c.m[3], t.e = c.m[4], t.f = c.m[5];
        for (int n : {1, 2}) {
            const TBitmap32 dst = RenderInto(src, t, 6, 6, n, kWhite);
            EXPECT_TRUE(std::all_of(dst.Bits(), dst.Bits() + dst.PixelCount(),
                                    [](TColor32 p) { return p == kWhite; }));
        }
    }
}

// Far-off or extreme mappings stay within the target and paint at most the outer colour.
TEST(MapSampler, ExtremeMappingsStayBounded)
{
    struct Case {
        const char* name;
        double scale, dx, dy;
    };
    const Case cases[] = {
        {"huge", 1e300, 0, 0},           {"tiny", 1e-300, 0, 0},       {"far right", 1, 1e18, 0},
        {"far left", 1, -1e18, 0},       {"just beyond", 1, 100.5, 3}, {"huge and far", 1e15, -1e300, -1e300},
        {"tiny and far", 1e-12, 5e8, 2},
    };
    TBitmap32 src = OpaqueRandom(4, 4, 2);
    src.SetOuterColor(kRed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TdtpAffineTransform t;
        t.Scale(c.scale, c.scale);
        t.Translate(c.dx, c.dy);
        const TBitmap32 dst = RenderInto(src, t, 7, 5, 2, kWhite);
        EXPECT_TRUE(std::all_of(dst.Bits(), dst.Bits() + dst.PixelCount(),
                                [](TColor32 p) { return p == kWhite || p == kRed; }));
    }
}

TEST(MapSampler, EmptySourceOrRectangleRendersNothing)
{
    TBitmap32 empty;
    empty.SetOuterColor(kRed);
    EXPECT_TRUE(testsupport::Pixels(RenderInto(empty, TdtpAffineTransform(), 3, 3, 1, kWhite)) ==
                std::vector<TColor32>(9, kWhite));

    TBitmap32 src(3, 3);
    src.Clear(kRed);
    src.SetOuterColor(kRed);
    TBitmap32 dst(3, 3);
    dst.Clear(kWhite);
    TdtpMapSampler sampler;
    sampler.SetSource(&src);
    sampler.Render(src.BoundsRect()); // no destination yet
    sampler.SetDestination(&dst);
    sampler.Render(QRect());
    sampler.Render(QRect(1, 1, 0, 2));
    EXPECT_EQ(testsupport::Pixels(dst), std::vector<TColor32>(9, kWhite));
}

// A row longer than any before grows the buffers; a shorter one reuses them.
TEST(MapSampler, GetRowSamplesRunsOfAnyLength)
{
    TBitmap32 src(8, 3);
    for (int x = 0; x < 8; ++x)
        src.SetPixel(x, 1, MakeColor32(10 * x, 0, 0, 255));
    TdtpMapSampler sampler;
    sampler.SetSource(&src);
    sampler.SetOversampling(1);
    for (int count : {3, 6, 1, 6}) {
        const TColor32* row = sampler.GetRow(1, 1, count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(row[i], MakeColor32(10 * (1 + i), 0, 0, 255)) << count << ":" << i;
    }
}

} // namespace
