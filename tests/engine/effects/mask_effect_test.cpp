// The mask effect and its masks: combining operations, feather blur and contrast stretch, built-in
// polygon outlines and their coverage, masks on a shape's render and the margins they need.
#include "engine/effects/dtp_feather_mask.h"
#include "engine/effects/dtp_mask_effect.h"
#include "engine/effects/dtp_polygon_mask.h"
#include "platform/exception.h"
#include "tests/engine/effects/reach_effect_test_support.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace effecttest;
using namespace reachtest;

namespace {

// Checks masks from the bottom up: byte maps combined value by value, then single masks rendering
// coverage from an alpha map and a pixel box, then the whole effect applied to a bitmap through
// MaskedShape. The one-row maps have expected values worked out by hand, while outlines drawn over
// an area are probed at chosen pixels or measured by counts and sums. Row and Values convert
// between number lists and maps, and Coverage renders one mask into a map larger than its box, so
// pixels outside the box can be probed too. The fixture registers the test effects before each
// test.
class Masks : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestEffects(); }
};

// Builds a map one pixel high with one column per value. The cast keeps only the low eight bits,
// so values must lie in 0 .. 255.
TByteMap Row(std::initializer_list<int> values)
{
    TByteMap map(int(values.size()), 1);
    int i = 0;
    for (int v : values)
        map.Bits()[i++] = std::uint8_t(v);
    return map;
}

// Widens the bytes to int so that they compare directly with the int lists in the tables. It reads
// PixelCount() bytes in one run, without any gap between rows.
std::vector<int> Values(const TByteMap& map)
{
    return std::vector<int>(map.Bits(), map.Bits() + map.PixelCount());
}

TEST_F(Masks, EveryCombineOperation)
{
    // Products are divided by 255: 100 x 200 / 255 = 78.4 gives 78. Screen is a + m less that
    // product: 100 + 200 - 78 = 222. Operations 8 and 255 are outside the known set and must leave
    // the alpha as it was.
    const struct {
        int operation;
        std::vector<std::array<int, 3>> cases; // alpha a, coverage m, result
    } table[] = {
        {moMultiply,
         {{0, 200, 0}, {200, 0, 0}, {255, 77, 77}, {77, 255, 77}, {100, 200, 78}, {128, 128, 64}}},
        {moAdd, {{100, 200, 255}, {100, 50, 150}, {0, 0, 0}}},
        {moSubtract, {{100, 200, 0}, {200, 50, 150}, {255, 255, 0}}},
        {moReplace, {{100, 200, 200}, {255, 0, 0}}},
        {moMaximum, {{100, 200, 200}, {200, 100, 200}}},
        {moMinimum, {{100, 200, 100}, {200, 100, 100}}},
        {moDifference, {{100, 200, 100}, {200, 50, 150}, {7, 7, 0}}},
        {moScreen,
         {{255, 3, 255}, {3, 255, 255}, {0, 90, 90}, {90, 0, 90}, {100, 200, 222}, {128, 128, 192}}},
        {8, {{100, 200, 100}, {0, 255, 0}}},
        {255, {{100, 200, 100}}},
    };
    for (const auto& t : table) {
        // All cases of an operation go through one call as a single row, so column i holds case i.
        TByteMap alpha(int(t.cases.size()), 1), coverage(int(t.cases.size()), 1);
        for (std::size_t i = 0; i < t.cases.size(); ++i) {
            alpha.Bits()[i] = std::uint8_t(t.cases[i][0]);
            coverage.Bits()[i] = std::uint8_t(t.cases[i][1]);
        }
        // The alpha map is input and result at once, so the failure text takes its operands from
        // the table.
        CombineMaps(&alpha, &coverage, t.operation);
        for (std::size_t i = 0; i < t.cases.size(); ++i)
            EXPECT_EQ(alpha.Bits()[i], t.cases[i][2])
                << "operation " << t.operation << ": " << t.cases[i][0] << " with " << t.cases[i][1];
    }
}

TEST_F(Masks, CombiningRefusesMissingAndUnequalMaps)
{
    // Both maps hold 8 pixels, so a check of the pixel count alone would let them pass; width and
    // height have to match.
    TByteMap a(4, 2), b(2, 4);
    // Returns the exception's text, or an empty string when nothing was thrown, so a call that
    // wrongly succeeds fails the comparison.
    const auto message = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(message([&] { CombineMaps(nullptr, &a, 0); }), "Maps must be assigned");
    EXPECT_EQ(message([&] { CombineMaps(&a, nullptr, 0); }), "Maps must be assigned");
    EXPECT_EQ(message([&] { CombineMaps(&a, &b, 0); }), "Maps must be equal size");
}

TEST_F(Masks, FeatherBlurAndContrastStretch)
{
    const struct {
        const char* name;
        float feather;
        // Applied after the stretch: 200 becomes 2 x 200 - 255 = 145, then 255 - 145 = 110.
        // Flipping first would give 55, which the stretch would cut to 0.
        bool flip;
        TByteMap alpha;
        std::vector<int> coverage;
    } cases[] = {
        // No blur below a window of 2: only the stretch max(0, 2v - 255).
        {"stretch", 0, false, Row({0, 100, 127, 128, 200, 255}), {0, 0, 0, 1, 145, 255}},
        {"stretch flipped", 0, true, Row({0, 100, 127, 128, 200, 255}), {255, 255, 255, 254, 110, 0}},
        // Window 0.5 x 6 = 3, one pass per direction, which for a single row is the same sequence
        // twice: 65280 x (2/3, 1, 2/3, 1/3, 0, 0), then (108800, 152320, 130560, 65280, 21760, 0) div 3,
        // div 256 (141, 198, 170, 85, 28, 0), stretched.
        {"blurred edge", 0.5f, false, Row({255, 255, 255, 0, 0, 0}), {27, 141, 85, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        TdtpFeatherMask mask;
        mask.SetFeather(c.feather);
        mask.SetFlipAlphaChannel(c.flip);
        TByteMap coverage(c.alpha.Width(), c.alpha.Height());
        mask.RenderCoverage(coverage, c.alpha, {0, 0, c.alpha.Width(), c.alpha.Height()});
        EXPECT_EQ(Values(coverage), c.coverage) << c.name;
    }
    // The coverage is computed from the alpha itself, so multiplying it back in would count the
    // alpha twice; replacing is the default.
    EXPECT_EQ(TdtpFeatherMask().Operation(), moReplace);
}

TEST_F(Masks, FeatherGrowsTheMargins)
{
    TdtpEffectShape shape;
    shape.SetDocSize(40, 30);
    auto effect = std::make_unique<TdtpMaskEffect>();
    // The shape takes over the effect, and the effect its masks, so plain pointers are kept for
    // later changes. They hold only while the shape lives.
    TdtpMaskEffect* raw = effect.get();
    shape.AddEffect(std::move(effect));
    raw->AddMask(std::make_unique<TdtpPolygonMask>());
    EXPECT_FLOAT_EQ(shape.DrawMargins().Left, 0);
    auto feather = std::make_unique<TdtpFeatherMask>();
    TdtpFeatherMask* f = feather.get();
    raw->AddMask(std::move(feather));
    // The shape is 40 x 30, yet all four margins are equal: the feather's reach does not follow
    // each axis separately.
    for (float v : {shape.DrawMargins().Left, shape.DrawMargins().Top, shape.DrawMargins().Right,
                    shape.DrawMargins().Bottom})
        EXPECT_FLOAT_EQ(v, 0.6f);
    // A change made after the mask was added must still show in the next DrawMargins call.
    f->SetFeather(0.1f);
    EXPECT_FLOAT_EQ(shape.DrawMargins().Bottom, 6);
}

TEST_F(Masks, BuiltInOutlinesFillTheUnitBox)
{
    // The star's 10 points are five tips and five inner corners, starting at the top tip. The
    // ellipse starts at its rightmost point.
    const struct {
        std::uint8_t shape;
        std::size_t points;
        TFloatPoint first;
    } cases[] = {{mshEllipse, 64, {1, 0.5f}}, {mshRoundRect, 68, {0, 0.2f}}, {mshStar, 10, {0.5f, 0}}};
    for (const auto& c : cases) {
        TdtpPolygonMask mask;
        mask.SetShape(c.shape);
        mask.BuildOutline();
        ASSERT_EQ(mask.Outline().size(), 1u);
        const ArrayOfFPoint& points = mask.Outline().front();
        EXPECT_EQ(points.size(), c.points) << int(c.shape);
        EXPECT_NEAR(points.front().X, c.first.X, 1e-6) << int(c.shape);
        EXPECT_NEAR(points.front().Y, c.first.Y, 1e-6) << int(c.shape);
        // The limits start at the opposite ends of the unit box, so they reach 0 and 1 only if the
        // points do.
        float minX = 1, minY = 1, maxX = 0, maxY = 0;
        for (const TFloatPoint& p : points) {
            minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
            minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
            // In unit coordinates the ellipse is a circle of radius 0.5; it takes on other
            // proportions only from the rectangle it is placed in.
            if (c.shape == mshEllipse) {
                EXPECT_NEAR(std::hypot(p.X - 0.5, p.Y - 0.5), 0.5, 1e-6);
            }
        }
        // A regular five-pointed star inside a circle would not touch all four sides, so this also
        // demands that the star is stretched to the box.
        EXPECT_NEAR(minX, 0, 1e-6);
        EXPECT_NEAR(minY, 0, 1e-6);
        EXPECT_NEAR(maxX, 1, 1e-6);
        EXPECT_NEAR(maxY, 1, 1e-6);
    }
}

TEST_F(Masks, OutlineStyles)
{
    TdtpPolygonMask mask;
    mask.SetStyle(kMaskStylePoints);
    mask.AddPoint(0, 0);
    mask.AddPoint(1, 0);
    // The first contour opens by itself with the first point; this call starts the second.
    // Contours of two points and one point are kept although they enclose no area.
    mask.NewContour();
    mask.AddPoint(0.5f, 1);
    mask.BuildOutline();
    ASSERT_EQ(mask.Outline().size(), 2u);
    EXPECT_EQ(mask.Outline()[0].size(), 2u);
    // Glyph styles keep their text but have no outline.
    mask.SetGlyphText(QStringLiteral("Ab"));
    mask.SetStyle(1);
    // Rebuilding must drop the two contours built before, although the mask still had points added
    // to it.
    mask.BuildOutline();
    EXPECT_TRUE(mask.Outline().empty());
}

// A 100 x 100 pixel box at (10, 10) of a 120 x 120 map.
struct Coverage {
    TByteMap map;
    explicit Coverage(TdtpMask& mask, TMaskBox box = {10, 10, 110, 110}) : map(120, 120)
    {
        const TByteMap alpha(120, 120);
        mask.RenderCoverage(map, alpha, box);
    }
    int At(int x, int y) const { return map.Value(x, y); }
    // Counts the pixels that are neither empty nor full, which are those an antialiased edge
    // crosses.
    std::int64_t Partial() const
    {
        return std::count_if(map.Bits(), map.Bits() + map.PixelCount(),
                             [](std::uint8_t v) { return v > 0 && v < 255; });
    }
    // Divided by 255, this is the covered area in pixels.
    std::int64_t Sum() const
    {
        std::int64_t s = 0;
        for (std::int64_t i = 0; i < map.PixelCount(); ++i)
            s += map.Bits()[i];
        return s;
    }
};

TEST_F(Masks, PolygonCoverage)
{
    const struct {
        const char* name;
        std::function<void(TdtpPolygonMask&)> setup;
        // Positions are map pixels: a fraction f of the box lies at 10 + 100 x f.
        std::vector<std::array<int, 3>> pixels; // x, y, coverage (-1: partly covered)
    } cases[] = {
        {"ellipse",
         [](TdtpPolygonMask&) {},
         {{60, 60, 255}, {12, 12, 0}, {108, 108, 0}, {5, 60, 0}, {60, 10, -1}}},
        {"ellipse flipped",
         [](TdtpPolygonMask& m) { m.SetFlipAlphaChannel(true); },
         {{60, 60, 0}, {12, 12, 255}, {5, 60, 255}}},
        {"round rectangle",
         [](TdtpPolygonMask& m) { m.SetShape(mshRoundRect); },
         {{11, 11, 0}, {60, 10, 255}, {60, 60, 255}, {10, 60, 255}, {9, 60, 0}, {16, 16, 255}}},
        {"star",
         [](TdtpPolygonMask& m) { m.SetShape(mshStar); },
         {{60, 50, 255}, {60, 20, 255}, {60, 105, 0}, {12, 12, 0}, {20, 49, 255}, {108, 108, 0}}},
        {"placed in the right half",
         [](TdtpPolygonMask& m) {
             // The left edge lands at 10 + 50 = 60 and the centre at 85. Pixel (35, 60) would be
             // covered by an unplaced ellipse.
             m.SetLeft(0.5f);
             m.SetWidth(0.5f);
         },
         {{35, 60, 0}, {58, 60, 0}, {85, 60, 255}, {85, 12, 255}}},
        {"beyond the map",
         [](TdtpPolygonMask& m) {
             // The box then runs from -90 to 210, a circle of radius 150 around (60, 60). The
             // map's corners are about 85 away, so they are fully covered.
             m.SetLeft(-1);
             m.SetTop(-1);
             m.SetWidth(3);
             m.SetHeight(3);
         },
         {{0, 0, 255}, {119, 119, 255}}},
        {"huge values",
         [](TdtpPolygonMask& m) {
             // Scaling 3e38 by the 100 pixel box exceeds the float range. No pixel is listed,
             // because the case only requires that rendering returns.
             m.SetLeft(-1e30f);
             m.SetWidth(3e38f);
             m.SetHeight(-3e38f);
         },
         {}},
        {"glyph text",
         [](TdtpPolygonMask& m) {
             m.SetStyle(2);
             m.SetGlyphText(QStringLiteral("A"));
         },
         {{60, 60, 0}}},
    };
    for (const auto& c : cases) {
        TdtpPolygonMask mask;
        c.setup(mask);
        const Coverage cov(mask);
        for (const auto& [x, y, v] : c.pixels) {
            // The exact level of a rim pixel is left open; it only has to lie strictly between 0
            // and 255.
            if (v < 0) {
                EXPECT_GT(cov.At(x, y), 0) << c.name << " at " << x << "," << y;
                EXPECT_LT(cov.At(x, y), 255) << c.name << " at " << x << "," << y;
            } else {
                EXPECT_EQ(cov.At(x, y), v) << c.name << " at " << x << "," << y;
            }
        }
    }
    // The ellipse's rim is antialiased: about its circumference in partial pixels.
    TdtpPolygonMask ellipse;
    const Coverage cov(ellipse);
    EXPECT_GT(cov.Partial(), 250);
    EXPECT_LT(cov.Partial(), 700);
    // The outline has 64 corners, so its area is 32 x 2500 x sin(360° / 64), about 7841, against
    // 7854 for the true circle. The tolerance of 30 takes in that gap.
    EXPECT_NEAR(double(cov.Sum()) / 255, 3.14159 * 50 * 50, 30);
}

TEST_F(Masks, MaskEffectChangesOnlyTheAlpha)
{
    MaskedShape s;
    const TMaskBox box = s.effect->PixelBox();
    EXPECT_EQ(box.Left, 10);
    EXPECT_EQ(box.Top, 10);
    EXPECT_EQ(box.Right, 110);
    EXPECT_EQ(box.Bottom, 110);
    // No mask, no change.
    EXPECT_EQ(s.Render().Pixel(0, 0), 0xFF336699u);
    auto* ellipse = s.Add<TdtpPolygonMask>();
    TBitmap32 b = s.Render();
    EXPECT_EQ(b.Pixel(60, 60), 0xFF336699u);
    // Only the alpha falls to 0; the colour bits stay.
    EXPECT_EQ(b.Pixel(12, 12), 0x00336699u);
    // This pixel lies outside the box and is cleared as well, so coverage there counts as 0.
    EXPECT_EQ(b.Pixel(5, 5), 0x00336699u);
    // Multiplied into an alpha that was already partial.
    b = s.Render(0x80336699u);
    EXPECT_EQ(b.Pixel(60, 60), 0x80336699u);
    ellipse->SetEnabled(false);
    EXPECT_EQ(s.Render().Pixel(12, 12), 0xFF336699u);
    ellipse->SetEnabled(true);
    ellipse->SetOperation(8);
    EXPECT_EQ(s.Render().Pixel(12, 12), 0xFF336699u);
    // Without an owner shape the effect draws nothing.
    TdtpMaskEffect alone;
    // With a mask present, an untouched corner can only come from the missing owner, not from an
    // empty mask list.
    alone.AddMask(std::make_unique<TdtpPolygonMask>());
    TBitmap32 c(20, 20);
    c.Clear(0xFF000000u);
    alone.Apply(c, {});
    EXPECT_EQ(c.Pixel(0, 0), 0xFF000000u);
}

TEST_F(Masks, StarReplacedThenFeathered)
{
    MaskedShape star;
    star.Add<TdtpPolygonMask>()->SetShape(mshStar);
    star.effect->GetMasks(0)->SetOperation(moReplace);
    const TBitmap32 sharp = star.Render();
    MaskedShape feathered;
    feathered.Add<TdtpPolygonMask>()->SetShape(mshStar);
    feathered.effect->GetMasks(0)->SetOperation(moReplace);
    // The feather must come second: it blurs the alpha the star has left. Placed first, it would
    // work on an evenly opaque bitmap and the star would then replace its result.
    feathered.Add<TdtpFeatherMask>()->SetFeather(0.05f);
    const TBitmap32 soft = feathered.Render();
    const auto partial = [](const TBitmap32& b) {
        return std::count_if(b.Bits(), b.Bits() + b.PixelCount(),
                             [](TColor32 c) { return Alpha(c) > 0 && Alpha(c) < 255; });
    };
    EXPECT_GT(partial(soft), 2 * partial(sharp));
    // The feather fades the edges: the middle stays, the star as a whole loses coverage.
    EXPECT_EQ(Alpha(soft.Pixel(60, 55)), 255u);
    const auto sum = [](const TBitmap32& b) {
        std::int64_t total = 0;
        for (std::int64_t i = 0; i < b.PixelCount(); ++i)
            total += Alpha(b.Bits()[i]);
        return total;
    };
    // The stretch sends half coverage to 0 (2 x 127 - 255 is below 0), so edges move inwards and
    // the total drops.
    EXPECT_LT(sum(soft), sum(sharp));
}

} // namespace
