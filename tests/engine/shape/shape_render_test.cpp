// The direct and cached render paths, caches and their reuse, rendered bitmaps, pixel hits.
#include "engine/shape/dtp_shape.h"
#include "platform/limits.h"
#include "tests/engine/shape/shape_test_support.h"

#include <gtest/gtest.h>

using namespace shapetest;

namespace {

// 150 dots per inch in pixels per millimetre: 150 / 25.4.
constexpr double kDpm150 = 5.9055;

class ShapeRender : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestClasses(); }

    static TdtpRenderInfo Info(double dpm, bool exact = false)
    {
        TdtpRenderInfo info;
        info.Dpm = dpm;
        info.ExactDpm = exact;
        return info;
    }

    TStubDocument Doc;
};

// An opaque, unturned shape is painted straight into the target. At 1 pixel per mm the box fills
// pixels 2 to 5, so pixel 6 is already outside it.
TEST_F(ShapeRender, PlainShapeTakesTheDirectPathAndKeepsNoCache)
{
    TRectShape s;
    s.SetDocBounds(2, 2, 4, 4);
    TBitmap32 target(10, 10);
    TdtpShape::PaintToBitmap(s, target, {0, 0, 10, 10}, false, Info(1));
    EXPECT_EQ(s.Cache(), nullptr);
    EXPECT_EQ(s.Paints, 1);
    EXPECT_EQ(target.Pixel(3, 3), s.Color);
    EXPECT_EQ(target.Pixel(1, 1), 0u);
    EXPECT_EQ(target.Pixel(6, 6), 0u);
    // Outside the painted rectangle nothing is painted at all.
    TdtpShape::PaintToBitmap(s, target, {20, 20, 30, 30}, false, Info(1));
    EXPECT_EQ(s.Paints, 1);
}

TEST_F(ShapeRender, ChildrenPaintInListOrderAndInvisibleOnesNot)
{
    TdtpShape group;
    group.SetDocBounds(0, 0, 10, 10);
    // Each child starts one pixel further right. At pixel 3 all three overlap, so the last visible
    // one, green, shows; with the list order reversed it would be red.
    const TColor32 colors[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    for (int i = 0; i < 3; ++i) {
        auto child = std::make_unique<TRectShape>();
        child->SetDocBounds(float(i), 0, 5, 5);
        child->Color = colors[i];
        group.AddShape(std::move(child));
    }
    group.GetShapes(2)->SetVisible(false);
    TBitmap32 target(10, 10);
    TdtpShape::PaintToBitmap(group, target, {0, 0, 10, 10}, false, Info(1));
    EXPECT_EQ(target.Pixel(0, 0), colors[0]);
    EXPECT_EQ(target.Pixel(3, 0), colors[1]);
    EXPECT_EQ(target.Pixel(5, 0), colors[1]);
}

TEST_F(ShapeRender, CacheReuseRule)
{
    struct Case {
        double first;
        double second;
        bool exact;
        double cacheDpm;
        int paints;
    };
    // A finer cache serves a coarser request unless the exact resolution is demanded. A request
    // finer than the cache forces a repaint, and an exact request at the same resolution does not.
    const Case cases[] = {
        {11.81, kDpm150, false, 11.81, 1},
        {11.81, kDpm150, true, kDpm150, 2},
        {11.81, 23.62, false, 23.62, 2},
        {11.81, 11.81, true, 11.81, 1},
    };
    for (const Case& c : cases) {
        TRectShape s;
        s.SetDocBounds(0, 0, 10, 10);
        // Partial opacity sends the shape through the cached path. An opaque one would have no
        // cache to examine.
        s.SetMasterAlpha(128);
        TBitmap32 target(20, 20);
        TdtpShape::PaintToBitmap(s, target, {0, 0, 10, 10}, false, Info(c.first));
        ASSERT_NE(s.Cache(), nullptr);
        EXPECT_EQ(s.Cache()->Width(), int(std::ceil(10 * c.first)));
        TdtpShape::PaintToBitmap(s, target, {0, 0, 10, 10}, false, Info(c.second, c.exact));
        EXPECT_DOUBLE_EQ(s.CacheDpm(), c.cacheDpm) << c.second;
        EXPECT_EQ(s.Paints, c.paints) << c.second;
    }
}

TEST_F(ShapeRender, CacheKeepsFullAlphaAndMarginsWidenIt)
{
    TRectShape s;
    s.SetDocBounds(0, 0, 10, 5);
    s.SetCurbs(1, 0.5f, 0, 0);
    s.SetMasterAlpha(128);
    TBitmap32 target(20, 20);
    TdtpShape::PaintToBitmap(s, target, {0, 0, 20, 20}, false, Info(2));
    ASSERT_NE(s.Cache(), nullptr);
    // The left margin of 1 mm adds 2 pixels at 2 pixels per mm, and the top margin of 0.5 mm adds
    // 1.
    EXPECT_EQ(s.Cache()->Width(), 2 + 20);
    EXPECT_EQ(s.Cache()->Height(), 1 + 10);
    // The pixels keep the shape's full colour, and the opacity is stored on the bitmap for
    // blending. Drawing it into the pixels too would apply it twice.
    EXPECT_EQ(s.Cache()->Pixel(5, 5), s.Color);
    EXPECT_EQ(s.Cache()->Pixel(0, 0) >> 24, 0u);
    EXPECT_EQ(s.Cache()->MasterAlpha(), 128u);

    // A visual change invalidates the cache of the shape and its ancestors.
    s.InvalidateCache();
    // A resolution of 0 marks the cache as out of date without requiring the bitmap to be
    // released.
    EXPECT_EQ(s.CacheDpm(), 0);
    // A freed-after render leaves no cache.
    TdtpRenderInfo info = Info(2);
    info.FreeCacheAfter = true;
    TdtpShape::PaintToBitmap(s, target, {0, 0, 20, 20}, false, info);
    EXPECT_EQ(s.Cache(), nullptr);
}

TEST_F(ShapeRender, MirrorAndFlipTurnTheCache)
{
    struct Case {
        bool mirror, flip;
        QPoint painted;
    };
    // The shape paints the top-left quarter of its box.
    const Case cases[] = {
        {false, false, {1, 1}}, {true, false, {8, 1}}, {false, true, {1, 8}}, {true, true, {8, 8}}};
    for (const Case& c : cases) {
        struct TQuarter : TRectShape {
            // The same quarter is painted in every case, so a different position in the result
            // comes from mirroring or flipping alone.
            void Paint(TBitmap32& bitmap, const TdtpRenderInfo&) override
            {
                plat::RasterPath path;
                for (QPointF p : {QPointF(0, 0), QPointF(5, 0), QPointF(5, 5), QPointF(0, 5)})
                    path.Add(RenderMapping().Map({p.x(), p.y()}));
                plat::FillPath(bitmap, path, plat::FillRule::NonZero, {Color});
            }
        } s;
        s.SetDocBounds(0, 0, 10, 10);
        s.SetMirrored(c.mirror);
        s.SetFlipped(c.flip);
        TBitmap32 target(10, 10);
        TdtpShape::PaintToBitmap(s, target, {0, 0, 10, 10}, false, Info(1));
        // A cache must exist exactly when the shape is mirrored or flipped. The plain case takes
        // the direct path and is read from the target instead.
        ASSERT_NE(s.Cache() != nullptr, !c.mirror && !c.flip);
        const TBitmap32& out = s.Cache() ? *s.Cache() : target;
        EXPECT_EQ(out.Pixel(c.painted.x(), c.painted.y()), s.Color) << c.mirror << c.flip;
    }
}

TEST_F(ShapeRender, RenderedBitmapSizes)
{
    TRectShape s;
    s.SetDocBounds(5, 5, 20, 10);
    struct Case {
        int w, h, margin;
        bool made;
    };
    // Non-positive sizes and negative margins give no bitmap. The margin is added on both sides,
    // so 40 becomes 44 and the shape's first pixel is (2, 2), whatever its position in the
    // document.
    const Case cases[] = {
        {0, 10, 0, false}, {10, 0, 0, false}, {-4, -4, 0, false}, {10, 10, -1, false}, {40, 20, 2, true}};
    for (const Case& c : cases) {
        auto bmp = s.CreateRenderedBitmap(c.w, c.h, dtTransparent, c.margin);
        EXPECT_EQ(bmp != nullptr, c.made) << c.w << "x" << c.h;
        if (bmp) {
            EXPECT_EQ(bmp->Width(), c.w + 2 * c.margin);
            EXPECT_EQ(bmp->Pixel(2, 2), s.Color);
            EXPECT_EQ(bmp->Pixel(0, 0), 0u);
        }
    }
    TRectShape empty;
    empty.SetDocBounds(0, 0, 0, 10);
    EXPECT_EQ(empty.CreateRenderedBitmap(10, 10, dtScreen, 0), nullptr);
}

TEST_F(ShapeRender, HugeShapesGetACappedCacheThatIsReused)
{
    TRectShape s;
    s.SetDocBounds(0, 0, 100000, 100000);
    s.SetMasterAlpha(200);
    TBitmap32 target(10, 10);
    TdtpShape::PaintToBitmap(s, target, {0, 0, 10, 10}, false, Info(10));
    ASSERT_NE(s.Cache(), nullptr);
    // The full bitmap would need a million pixels per side. The size is cut to the pixel limit,
    // but not by more than necessary, which the lower bound of half the limit checks.
    EXPECT_LE(s.Cache()->PixelCount(), plat::kMaxPixels);
    EXPECT_GT(s.Cache()->PixelCount(), plat::kMaxPixels / 2);
    // CacheDpm keeps the requested value and CacheActualDpm the reduced one. Reuse has to compare
    // requests; compared by the actual value, the cache would look too coarse and be repainted
    // each time.
    EXPECT_DOUBLE_EQ(s.CacheDpm(), 10);
    EXPECT_LT(s.CacheActualDpm(), 10);
    TdtpShape::PaintToBitmap(s, target, {0, 0, 10, 10}, false, Info(10));
    EXPECT_EQ(s.Paints, 1);
}

TEST_F(ShapeRender, DegenerateRectsPaintNothing)
{
    TRectShape s;
    s.SetDocBounds(0, 0, 10, 10);
    TBitmap32 target(10, 10);
    // A rectangle without width has no scale to pixels, and neither has a resolution of 0. Both
    // entry points must return before using them, leaving the target untouched.
    TdtpShape::PaintToBitmap(s, target, {5, 5, 5, 5}, true, Info(1));
    s.SetDocAngle(30);
    TdtpShape::PaintTransformed(s, target, {5, 0, 5, 10}, true, Info(1));
    TdtpShape::PaintTransformed(s, target, {0, 0, 10, 10}, true, Info(0));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(target.Pixel(x, y), 0u);
}

TEST_F(ShapeRender, PixelHitsNeedAlphaAboveOneFifth)
{
    struct Case {
        TColor32 color;
        int masterAlpha;
        bool hit;
    };
    // The pixel's alpha must exceed masterAlpha * 50 div 255. At 255 the threshold is 50, so 50
    // misses and 51 hits.
    const Case cases[] = {{0x33FF0000u, 255, true},  // alpha 51
                          {0x32FF0000u, 255, false}, // alpha 50
                          {0x32FF0000u, 254, true},  // threshold 254 * 50 div 255 = 49
                          {0x00FF0000u, 255, false}};
    for (const Case& c : cases) {
        TRectShape s;
        s.SetDocument(&Doc);
        s.SetDocBounds(0, 0, 10, 10);
        s.Color = c.color;
        // Pixel tests read the cache, which an opaque shape would not have. Forcing the
        // transformed path and painting once creates it.
        s.SetForceTransformedRender(true);
        s.SetMasterAlpha(c.masterAlpha);
        TBitmap32 target(10, 10);
        TdtpShape::PaintToBitmap(s, target, {0, 0, 10, 10}, false, Info(1));
        ASSERT_NE(s.Cache(), nullptr);
        EXPECT_EQ(s.HitTest({5, 5}), c.hit) << std::hex << c.color;
        // Outside the cache bitmap a pixel test counts as a hit.
        EXPECT_TRUE(s.PixelHitTest({50, 50}));
    }
}

TEST_F(ShapeRender, OpaquePixelReplacement)
{
    TBitmap32 b(2, 1);
    b.SetPixel(0, 0, 0x00123456u);
    b.SetPixel(1, 0, 0x01ABCDEFu);
    TdtpShape s;
    s.ReplaceOpaquePixels(b, 0xFF00FF00u);
    // A fully transparent pixel keeps its colour and becomes opaque. Any other alpha, even 1, is
    // replaced by the given colour.
    EXPECT_EQ(b.Pixel(0, 0), 0xFF123456u);
    EXPECT_EQ(b.Pixel(1, 0), 0xFF00FF00u);
}

} // namespace

namespace {

TEST_F(ShapeRender, CachedPathBlendsAtMasterAlphaThroughPositionAndAngle)
{
    TRectShape half;
    half.SetDocBounds(0, 0, 10, 10);
    half.SetMasterAlpha(128);
    TBitmap32 target(10, 10);
    TdtpShape::PaintToBitmap(half, target, {0, 0, 10, 10}, false, Info(4));
    // The 40-pixel cache is scaled down to 10 pixels and blended, so the alpha may differ slightly
    // from 128 by rounding. The colour itself must stay exact.
    EXPECT_NEAR(int(target.Pixel(5, 5) >> 24), 128, 2);
    EXPECT_EQ(target.Pixel(5, 5) & 0xFFFFFF, half.Color & 0xFFFFFF);

    // Turned by 90 degrees about its top-left corner at (0, 10): the box covers x 0..5, y 0..10.
    TRectShape turned;
    turned.SetDocBoundsAngle(0, 10, 10, 5, 90);
    TBitmap32 page(20, 20);
    TdtpShape::PaintToBitmap(turned, page, {0, 0, 20, 20}, false, Info(2));
    // The first sample is inside the turned box, the second to its right, and the third below the
    // corner it turns about.
    EXPECT_EQ(page.Pixel(2, 5) >> 24, 255u);
    EXPECT_EQ(page.Pixel(8, 5) >> 24, 0u);
    EXPECT_EQ(page.Pixel(2, 15) >> 24, 0u);
}

TEST_F(ShapeRender, DragOutlineTransformMovesTheHandles)
{
    // Declared before the shape so that it is destroyed after it.
    TStubDocument doc;
    TRectShape s;
    s.SetDocument(&doc);
    s.SetDocBounds(0, 0, 20, 10);
    s.SetSelected(true);
    s.UpdateHandlePainter();
    // The outline transform maps the old box to the dragged one: width 20 to 30 gives a factor of
    // 1.5, and the height factor stays 1. The bottom right handle therefore goes from (20, 10) to
    // (30, 10) without the shape's own box being changed.
    const plat::RasterMatrix t = TdtpShape::ComputeDragGeometry(s, {10, 0}, false, hkRight);
    EXPECT_DOUBLE_EQ(t.a, 1.5);
    EXPECT_DOUBLE_EQ(t.d, 1);
    const TdtpHandle& corner = s.HandlePainter()->Handle(2);
    EXPECT_DOUBLE_EQ(corner.DragX, 30);
    EXPECT_DOUBLE_EQ(corner.DragY, 10);
}

} // namespace
