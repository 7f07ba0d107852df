// Shadow, frame and blur effects: margins, hand-computed pixels, rendered offsets and extents, the
// frame's band and corner radius, the blur's silhouette and file values far beyond any use.
#include "engine/bitmap/dtp_util.h"
#include "engine/effects/dtp_blur_effect.h"
#include "engine/effects/dtp_frame_effect.h"
#include "engine/effects/dtp_shadow_effect.h"
#include "platform/limits.h"
#include "tests/engine/effects/reach_effect_test_support.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace effecttest;
using namespace reachtest;

namespace {

class ReachEffects : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestEffects(); }
};

TdtpRenderInfo InfoAt(double dpm)
{
    TdtpRenderInfo info;
    info.Dpm = dpm;
    return info;
}

TEST_F(ReachEffects, MarginsOfEachEffect)
{
    const struct {
        const char* name;
        std::function<void(TdtpEffectShape&)> setup;
        TdtpMargins expected;
    } cases[] = {
        {"default shadow",
         [](TdtpEffectShape& s) { AddEffect<TdtpShadowEffect>(s); },
         {0.25f, 1.25f, 4.25f, 3.25f}},
        {"disabled shadow still reaches",
         [](TdtpEffectShape& s) { AddEffect<TdtpShadowEffect>(s, false); },
         {0.25f, 1.25f, 4.25f, 3.25f}},
        {"shadow up and left",
         [](TdtpEffectShape& s) {
             auto* e = AddEffect<TdtpShadowEffect>(s);
             e->SetBlur(0);
             e->SetDeltaX(-3);
             e->SetDeltaY(-1);
         },
         {3, 1, 0, 0}},
        {"default frame",
         [](TdtpEffectShape& s) { AddEffect<TdtpFrameEffect>(s); },
         {3.5f, 3.5f, 3.5f, 3.5f}},
        {"frame keeps a wider margin",
         [](TdtpEffectShape& s) {
             AddEffect<TdtpShadowEffect>(s);
             AddEffect<TdtpFrameEffect>(s);
         },
         {3.5f, 3.5f, 4.25f, 3.5f}},
        {"negative frame reaches nothing",
         [](TdtpEffectShape& s) {
             auto* e = AddEffect<TdtpFrameEffect>(s);
             e->SetFrameWidth(-1);
             e->SetFrameSpacing(-5);
         },
         {0, 0, 0, 0}},
        // A disabled blur (every shape carries one) keeps the shadow's rule ...
        {"disabled blur",
         [](TdtpEffectShape& s) { AddEffect<TdtpBlurEffect>(s, false); },
         {0.25f, 1.25f, 4.25f, 3.25f}},
        // ... an enabled one adds twice its own blur size all round.
        {"enabled blur",
         [](TdtpEffectShape& s) { AddEffect<TdtpBlurEffect>(s); },
         {2.25f, 3.25f, 6.25f, 5.25f}},
        {"enabled strong blur",
         [](TdtpEffectShape& s) { AddEffect<TdtpBlurEffect>(s)->SetOBlur(15); },
         {30.25f, 31.25f, 34.25f, 33.25f}},
    };
    for (const auto& c : cases) {
        TdtpEffectShape shape;
        c.setup(shape);
        const TdtpMargins& m = shape.DrawMargins();
        EXPECT_FLOAT_EQ(m.Left, c.expected.Left) << c.name;
        EXPECT_FLOAT_EQ(m.Top, c.expected.Top) << c.name;
        EXPECT_FLOAT_EQ(m.Right, c.expected.Right) << c.name;
        EXPECT_FLOAT_EQ(m.Bottom, c.expected.Bottom) << c.name;
    }
}

TEST_F(ReachEffects, EnablingTheBlurGrowsTheMarginsAndDisablingShrinksThem)
{
    TdtpEffectShape shape;
    auto* blur = AddEffect<TdtpBlurEffect>(shape, false);
    EXPECT_FLOAT_EQ(shape.DrawMargins().Left, 0.25f);
    blur->SetEnabled(true);
    EXPECT_FLOAT_EQ(shape.DrawMargins().Left, 2.25f);
    blur->SetOBlur(3);
    EXPECT_FLOAT_EQ(shape.DrawMargins().Left, 6.25f);
    blur->SetEnabled(false);
    EXPECT_FLOAT_EQ(shape.DrawMargins().Left, 0.25f);
}

// A 4 x 3 bitmap with one opaque blue pixel at (1, 1) and one half-covered white pixel at (3, 0).
TBitmap32 Tiny()
{
    TBitmap32 b(4, 3);
    b.SetPixel(1, 1, 0xFF0000FFu);
    b.SetPixel(3, 0, 0x80FFFFFFu);
    return b;
}

TEST_F(ReachEffects, ShadowPixelsByHand)
{
    // Alpha a becomes the map a x 256 x intensity rounded, alpha min(map, 65280) div 256.
    const struct {
        const char* name;
        float dx, dy, intensity;
        TColor color;
        std::vector<std::pair<QPoint, TColor32>> expected;
    } cases[] = {
        // Straight under the shape: the opaque pixel hides its shadow; the half-covered one is
        // darkened: 128 x 256 x 0.7 = 22937.6 -> 22938, alpha 89 under 128 merges to alpha 173.
        {"in place", 0, 0, 0.7f, 0, {{{1, 1}, 0xFF0000FFu}, {{0, 0}, 0}, {{2, 2}, 0}}},
        // One pixel right and down: the shadow of (1, 1) lands at (2, 2) in full.
        {"offset opaque", 1, 1, 1.0f, 0x0000FF, {{{2, 2}, 0xFFFF0000u}, {{1, 1}, 0xFF0000FFu}, {{2, 1}, 0}}},
        {"offset half", 1, 1, 0.5f, 0x00FF00, {{{2, 2}, 0x7F00FF00u}}},
        // The shift runs over the pixels as one sequence: (3, 0) moved right lands at (0, 1).
        {"rows wrap", 1, 0, 1.0f, 0, {{{0, 1}, 0x80000000u}, {{2, 1}, 0xFF000000u}}},
        // Beyond the pixel count nothing of the shadow is left.
        {"shifted out", 0, 3, 1.0f, 0, {{{2, 2}, 0}, {{0, 1}, 0}}},
    };
    for (const auto& c : cases) {
        TdtpShadowEffect shadow;
        shadow.SetBlur(0);
        shadow.SetDeltaX(c.dx);
        shadow.SetDeltaY(c.dy);
        shadow.SetIntensity(c.intensity);
        shadow.SetColor(c.color);
        TBitmap32 b = Tiny();
        shadow.Apply(b, InfoAt(1));
        for (const auto& [p, color] : c.expected)
            EXPECT_EQ(b.Pixel(p.x(), p.y()), color) << c.name << " at " << p.x() << "," << p.y();
    }
    TdtpShadowEffect shadow;
    shadow.SetBlur(0);
    shadow.SetDeltaX(0);
    shadow.SetDeltaY(0);
    TBitmap32 b = Tiny();
    shadow.Apply(b, InfoAt(1));
    EXPECT_EQ(Alpha(b.Pixel(3, 0)), 173u);
    EXPECT_LT(b.Pixel(3, 0) & 0xFF, 0xFFu);
}

TEST_F(ReachEffects, RenderedShadowOffsetAndBlurExtent)
{
    // 20 x 10 mm at 4 pixels per mm: the shape covers columns 0..79 and rows 0..39 of the cache (no
    // left or top margin); the shadow moves by (8, 4) pixels.
    auto shape = BlueRectangle(20, 10);
    auto* shadow = AddEffect<TdtpShadowEffect>(*shape);
    shadow->SetIntensity(1);
    shadow->SetBlur(0);
    const TBitmap32* sharp = RenderCache(*shape, 4);
    ASSERT_TRUE(sharp);
    EXPECT_EQ(sharp->Width(), 88);
    EXPECT_EQ(sharp->Height(), 44);
    EXPECT_EQ(sharp->Pixel(40, 20), 0xFF0000FFu);
    EXPECT_EQ(sharp->Pixel(85, 42), 0xFF000000u);
    EXPECT_EQ(sharp->Pixel(8, 43), 0xFF000000u);
    EXPECT_EQ(Alpha(sharp->Pixel(7, 43)), 0u);
    EXPECT_EQ(Alpha(sharp->Pixel(84, 3)), 0u);
    EXPECT_EQ(LastCoveredColumn(*sharp, 20), 87);

    // A blur of 1.25 mm is a window of 5 pixels: four passes spread the edge by up to 8 pixels, the
    // last of which keeps less than one unit of alpha; the margin holds all of it.
    shadow->SetBlur(1.25f);
    const TBitmap32* soft = RenderCache(*shape, 4);
    ASSERT_TRUE(soft);
    EXPECT_EQ(soft->Width(), 96);
    EXPECT_EQ(LastCoveredColumn(*soft, 20), 94);
    EXPECT_LT(Alpha(soft->Pixel(87, 20)), 255u);
    EXPECT_GT(Alpha(soft->Pixel(87, 20)), 0u);
    EXPECT_EQ(soft->Pixel(40, 20), 0xFF0000FFu);
    EXPECT_TRUE(BorderIsClear(*soft, false));
}

// A 10 x 10 mm shape at 4 pixels per mm placed at pixel (20, 20) of a 120 x 120 bitmap; the default
// frame's contour lies 8 pixels outside the box (pixels 12 and 68), its band 4 pixels wide.
struct FrameFixture {
    TdtpEffectShape shape;
    TdtpFrameEffect* frame;
    FrameFixture()
    {
        shape.SetDocSize(10, 10);
        shape.SetRenderInfo({4, 0, 0, 4, 20, 20});
        frame = AddEffect<TdtpFrameEffect>(shape);
    }
    TBitmap32 Render()
    {
        TBitmap32 b(120, 120);
        frame->Apply(b, InfoAt(4));
        return b;
    }
};

// FillAlpha is set through XML only; the other values as the constructor has them.
void LoadFillAlpha(TdtpFrameEffect& frame, int fillAlpha)
{
    TXmlDocument xml;
    TXmlNode root = xml.CreateRoot("e");
    frame.SaveToXmlNode(root);
    root.WriteInteger("FillAlpha", fillAlpha);
    frame.LoadFromXmlNode(root);
}

TEST_F(ReachEffects, FrameBandFillAndHairline)
{
    const TColor32 white = 0xFFFFFFFFu, black = 0xFF000000u;
    const struct {
        const char* name;
        std::function<void(TdtpFrameEffect&)> setup;
        std::vector<std::pair<int, TColor32>> row60; // pixel x of row 60 -> colour
    } cases[] = {
        {"default",
         [](TdtpFrameEffect&) {},
         {{5, 0}, {11, black}, {12, black}, {13, black}, {16, white}, {40, white}}},
        {"half fill", [](TdtpFrameEffect& f) { LoadFillAlpha(f, 128); }, {{12, black}, {16, 0x80FFFFFFu}}},
        {"no fill", [](TdtpFrameEffect& f) { LoadFillAlpha(f, 0); }, {{12, black}, {16, 0}, {40, 0}}},
        {"wider band",
         [](TdtpFrameEffect& f) { f.SetFrameWidth(2); },
         {{9, black}, {14, black}, {16, white}}},
        {"coloured", [](TdtpFrameEffect& f) { f.SetFrameColor(0x0000FF); }, {{12, 0xFFFF0000u}}},
    };
    for (const auto& c : cases) {
        FrameFixture fx;
        c.setup(*fx.frame);
        const TBitmap32 b = fx.Render();
        for (const auto& [x, color] : c.row60)
            EXPECT_EQ(b.Pixel(x, 60), color) << c.name << " at " << x;
    }

    // A thin line instead of the band, for 0 and for negative widths.
    for (float width : {0.0f, -1.0f}) {
        FrameFixture fx;
        fx.frame->SetFrameWidth(width);
        const TBitmap32 b = fx.Render();
        EXPECT_EQ(Alpha(b.Pixel(10, 60)), 0u) << width;
        EXPECT_EQ(b.Pixel(14, 60), white) << width;
        EXPECT_GT(Alpha(b.Pixel(11, 60)) + Alpha(b.Pixel(12, 60)) - 255, 0u) << width;
        EXPECT_NE(b.Pixel(11, 60) & 0xFFFFFF, 0xFFFFFFu) << width;
    }
}

TEST_F(ReachEffects, FrameLiesBehindTheShape)
{
    FrameFixture fx;
    TBitmap32 b(120, 120);
    b.FillRect(QRect(20, 20, 40, 40), 0xFF00FF00u);
    fx.frame->Apply(b, InfoAt(4));
    EXPECT_EQ(b.Pixel(40, 40), 0xFF00FF00u);
    EXPECT_EQ(b.Pixel(16, 40), 0xFFFFFFFFu);
}

TEST_F(ReachEffects, FrameRadiusNeverExceedsHalfTheShorterSide)
{
    // 40 x 30 mm at 1 pixel per mm; spacing 2: the top edge runs at y = -2 from x = -2 + radius.
    const struct {
        float radius;
        double firstTopX;
    } cases[] = {{0, -2}, {5, 3}, {15, 13}, {1000, 13}, {-5, -2}};
    for (const auto& c : cases) {
        TdtpEffectShape shape;
        shape.SetDocSize(40, 30);
        shape.SetRenderInfo({1, 0, 0, 1, 0, 0});
        auto* frame = AddEffect<TdtpFrameEffect>(shape);
        frame->SetFrameRadius(c.radius);
        const plat::RasterPath path = frame->FramePolygon();
        ASSERT_EQ(path.ContourCount(), 1u);
        double first = 1e9, minX = 1e9, maxX = -1e9;
        for (const plat::PointD& p : path.Contour(0)) {
            if (std::abs(p.y - -2) < 1e-9)
                first = std::min(first, p.x);
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
        }
        EXPECT_NEAR(first, c.firstTopX, 1e-9) << c.radius;
        EXPECT_NEAR(minX, -2, 1e-9) << c.radius;
        EXPECT_NEAR(maxX, 42, 1e-9) << c.radius;
    }
    EXPECT_TRUE(TdtpFrameEffect().FramePolygon().Empty());
}

TEST_F(ReachEffects, BlurSilhouette)
{
    // Below 2 pixels no blur: every covered pixel takes OColor (Windows blue) with alpha
    // round(a x 256 x 0.7) div 256; uncovered pixels stay 0.
    TdtpBlurEffect blur;
    TBitmap32 b(6, 4);
    b.SetPixel(1, 1, 0xFF123456u);
    b.SetPixel(2, 1, 0x64FFFFFFu);
    b.SetPixel(3, 1, 0x01FFFFFFu);
    blur.Apply(b, InfoAt(1));
    EXPECT_EQ(b.Pixel(1, 1), 0xB20000FFu); // 255 x 179.2 = 45696 -> 178
    EXPECT_EQ(b.Pixel(2, 1), 0x460000FFu); // 100 x 179.2 = 17920 -> 70
    EXPECT_EQ(b.Pixel(3, 1), 0x000000B3u); // 179 stays a value below 256
    EXPECT_EQ(b.Pixel(0, 0), 0u);

    // A strong blur on a rendered shape: the shape's colours are gone, the silhouette spreads
    // beyond the box and the margins hold all of it.
    auto shape = BlueRectangle(10, 10);
    auto* effect = AddEffect<TdtpBlurEffect>(*shape);
    effect->SetOColor(0x00FF00);
    effect->SetOBlur(2);
    const TBitmap32* cache = RenderCache(*shape, 4);
    ASSERT_TRUE(cache);
    EXPECT_TRUE(BorderIsClear(*cache));
    const int cx = cache->Width() / 2, cy = cache->Height() / 2;
    EXPECT_EQ(cache->Pixel(cx, cy) & 0xFFFFFF, 0x00FF00u);
    // The box's left edge lies ceil(margin x 4) pixels in; the blur reaches well outside it.
    const int boxLeft = int(std::ceil(shape->DrawMargins().Left * 4));
    EXPECT_GT(Alpha(cache->Pixel(boxLeft - 4, cy)), 0u);
    EXPECT_LT(Alpha(cache->Pixel(boxLeft, cy)), Alpha(cache->Pixel(cx, cy)));
}

TEST_F(ReachEffects, HugeFileValuesStayUnderThePixelCap)
{
    const char* xml =
        "<shape><ClassName>TdtpRectangleShape</ClassName><DocWidth>20</DocWidth>"
        "<DocHeight>10</DocHeight><UseFill>True</UseFill><FillAlpha>255</FillAlpha>"
        "<Effect Index=\"1\"><ClassName>TdtpShadowEffect</ClassName><Enabled>True</Enabled>"
        "<DeltaX>1e30</DeltaX><DeltaY>-3e38</DeltaY><Blur>1e30</Blur><Intensity>1</Intensity>"
        "</Effect><Effect Index=\"2\"><ClassName>TdtpFrameEffect</ClassName><Enabled>True</Enabled>"
        "<FillAlpha>99999</FillAlpha><FrameWidth>1e30</FrameWidth><FrameSpacing>3e38</FrameSpacing>"
        "<FrameRadius>1e30</FrameRadius></Effect><Effect Index=\"3\"><ClassName>TdtpBlurEffect"
        "</ClassName><Enabled>True</Enabled><OBlur>1e30</OBlur><OIntensity>1e30</OIntensity>"
        "<Blur>-1e30</Blur></Effect></shape>";
    TXmlDocument doc;
    doc.LoadFromBytes(xml);
    auto shape = CreateShapeFromXml(FindShapeClass("TdtpRectangleShape"), doc.Root());
    ASSERT_EQ(static_cast<TdtpEffectShape&>(*shape).GetEffectCount(), 3);
    const TdtpMargins& m = shape->DrawMargins();
    for (float v : {m.Left, m.Top, m.Right, m.Bottom}) {
        EXPECT_TRUE(std::isfinite(v));
        EXPECT_LE(v, kMaxDrawMargin);
    }
    const TBitmap32* cache = RenderCache(*shape, 0.01);
    ASSERT_TRUE(cache);
    EXPECT_LE(cache->PixelCount(), plat::kMaxPixels);
    EXPECT_GT(cache->PixelCount(), 0);
}

} // namespace
