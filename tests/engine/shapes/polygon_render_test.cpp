// Rendered polygon shapes: fill, outline band, hairline and stipple pixels, and a page of figures
// for a person to look at.
#include "engine/shapes/dtp_ellipse_shape.h"
#include "engine/shapes/dtp_pentagon_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_rhombus_shape.h"
#include "engine/shapes/dtp_round_rect_shape.h"
#include "engine/shapes/dtp_sony_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/shapes/dtp_trapezoid_shape.h"
#include "engine/shapes/dtp_triangle_shape.h"
#include "tests/engine/shape/shape_test_support.h"
#include "tests/support/test_support.h"

#include <QImage>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr TColor32 kBlue = 0xFF0000FFu;
constexpr TColor32 kBlack = 0xFF000000u;
constexpr double kDpm = 10;

unsigned Alpha(TColor32 c)
{
    return c >> 24;
}

class PolygonRender : public ::testing::Test {
protected:
    void SetUp() override { shapetest::RegisterTestClasses(); }

    // The shape's box plus 1 mm on every side at 10 pixels per mm: millimetre (x, y) is pixel
    // (10 x + 10, 10 y + 10).
    static TBitmap32 Render(TdtpPolygonShape& shape)
    {
        TBitmap32 bitmap(int((shape.DocWidth() + 2) * kDpm), int((shape.DocHeight() + 2) * kDpm));
        TdtpRenderInfo info;
        info.Dpm = kDpm;
        TdtpShape::PaintToBitmap(shape, bitmap, {-1, -1, shape.DocWidth() + 1.0, shape.DocHeight() + 1.0},
                                 true, info);
        return bitmap;
    }

    static TColor32 At(const TBitmap32& bitmap, double xmm, double ymm)
    {
        return bitmap.Pixel(int((xmm + 1) * kDpm), int((ymm + 1) * kDpm));
    }

    // Walks from pixel (x, y) by (dx, dy) until the alpha falls to 0; true when a pixel on the way
    // was partly covered.
    static bool SoftEdge(const TBitmap32& bitmap, int x, int y, int dx, int dy)
    {
        for (; x >= 0 && y >= 0 && x < bitmap.Width() && y < bitmap.Height(); x += dx, y += dy) {
            const unsigned a = Alpha(bitmap.Pixel(x, y));
            if (a == 0)
                return false;
            if (a < 255)
                return true;
        }
        return false;
    }

    // Rows along the left edge (pixels 9 and 10) where either pixel shows the colour, give or take 16.
    static int EdgePixels(const TBitmap32& bitmap, TColor32 rgb)
    {
        auto near = [&](TColor32 p) {
            if (Alpha(p) == 0)
                return false;
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(int((p >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 16)
                    return false;
            return true;
        };
        int rows = 0;
        for (int y = 20; y < 300; ++y)
            rows += near(bitmap.Pixel(9, y)) || near(bitmap.Pixel(10, y));
        return rows;
    }
};

TEST_F(PolygonRender, FilledAndOutlinedEllipseAndStar)
{
    const struct {
        std::function<std::unique_ptr<TdtpPolygonShape>()> make;
        QPointF inside;   // mm, in the fill
        QPointF onEdge;   // mm, on a contour
        QPointF outside;  // mm, clear of the shape
        QPoint direction; // from the edge outward
    } cases[] = {
        {[] { return std::make_unique<TdtpEllipseShape>(); }, {20, 15}, {40, 15}, {1, 1}, {1, 0}},
        {[] { return std::make_unique<TdtpEllipseShape>(); }, {20, 15}, {20, 0}, {39, 29}, {0, -1}},
        // The star's edge from the top tip (20, 1) to the inner corner (23, 11).
        {[] { return std::make_unique<TdtpStarShape>(); }, {20, 16}, {21.5, 6}, {5, 3}, {1, 0}},
        {[] { return std::make_unique<TdtpStarShape>(); }, {20, 16}, {20, 22}, {20, 28}, {0, 1}},
    };
    for (const auto& c : cases) {
        auto shape = c.make();
        SCOPED_TRACE(shape->ClassName().toStdString());
        const TBitmap32 bitmap = Render(*shape);
        EXPECT_EQ(At(bitmap, c.inside.x(), c.inside.y()), kBlue);
        EXPECT_EQ(At(bitmap, c.onEdge.x(), c.onEdge.y()), kBlack);
        EXPECT_EQ(At(bitmap, c.outside.x(), c.outside.y()), 0u);
        EXPECT_EQ(bitmap.Pixel(0, 0), 0u);
        const int x = int((c.onEdge.x() + 1) * kDpm), y = int((c.onEdge.y() + 1) * kDpm);
        EXPECT_TRUE(SoftEdge(bitmap, x, y, c.direction.x(), c.direction.y()));
    }
}

TEST_F(PolygonRender, OutlineVariants)
{
    // Rectangle edges at x = 0 (pixel 10): what lies on and just outside the left edge.
    const struct {
        const char* what;
        float width;
        bool useOutline;
        bool useStipple;
        float stippleSize;
        std::function<void(const TBitmap32&)> check;
    } cases[] = {
        {"band", 1, true, false, 2,
         [](const TBitmap32& b) {
             EXPECT_EQ(b.Pixel(10, 150), kBlack);
             EXPECT_EQ(b.Pixel(6, 150), kBlack);
             EXPECT_EQ(b.Pixel(4, 150), 0u);
         }},
        {"negative width: no band", -1, true, false, 2,
         [](const TBitmap32& b) {
             EXPECT_EQ(b.Pixel(10, 150), kBlue);
             EXPECT_EQ(b.Pixel(8, 150), 0u);
         }},
        {"hairline", 0, true, false, 2,
         [](const TBitmap32& b) {
             EXPECT_EQ(b.Pixel(11, 150), kBlue);
             EXPECT_EQ(b.Pixel(8, 150), 0u);
             const TColor32 p = b.Pixel(10, 150);
             EXPECT_NE(p, kBlue);
             EXPECT_LE(p & 0xFF, 0x80u);
         }},
        {"stipple without outline", 1, false, true, 2,
         [](const TBitmap32& b) {
             // A period of 2 mm is 20 pixels: white and black runs along the edge.
             EXPECT_GT(EdgePixels(b, 0xFFFFFF), 50);
             EXPECT_GT(EdgePixels(b, 0), 50);
         }},
        {"hairline and stipple: only the stipple", 0, true, true, 2,
         [](const TBitmap32& b) { EXPECT_GT(EdgePixels(b, 0xFFFFFF), 50); }},
        {"no stipple of size 0", 0, false, true, 0,
         [](const TBitmap32& b) {
             EXPECT_EQ(b.Pixel(10, 150), kBlue);
             EXPECT_EQ(b.Pixel(9, 150), 0u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TdtpRectangleShape shape;
        // A band of an earlier width must not stay behind.
        shape.SetOutlineWidth(3);
        (void)Render(shape);
        shape.SetOutlineWidth(c.width);
        shape.SetUseOutline(c.useOutline);
        shape.SetUseStipple(c.useStipple);
        shape.SetStippleSize(c.stippleSize);
        c.check(Render(shape));
        if (c.width <= 0 || !c.useOutline) {
            EXPECT_TRUE(shape.OutlinePolygon().Empty());
        }
    }
}

TEST_F(PolygonRender, FillAlphaAndBowTieHoles)
{
    TdtpSonyShape bowTie;
    bowTie.SetFillAlpha(128);
    bowTie.SetUseOutline(false);
    const TBitmap32 bitmap = Render(bowTie);
    EXPECT_EQ(At(bitmap, 20, 5), 0x800000FFu);
    EXPECT_EQ(At(bitmap, 2, 15), 0u);
    EXPECT_EQ(At(bitmap, 38, 15), 0u);
}

TEST_F(PolygonRender, PageOfFigures)
{
    TdtpShape page;
    page.SetDocBounds(0, 0, 210, 130);
    std::vector<std::unique_ptr<TdtpPolygonShape>> figures;
    figures.push_back(std::make_unique<TdtpRectangleShape>());
    figures.push_back(std::make_unique<TdtpEllipseShape>());
    figures.push_back(std::make_unique<TdtpRoundRectShape>());
    figures.push_back(std::make_unique<TdtpTriangleShape>());
    figures.push_back(std::make_unique<TdtpPentagonShape>());
    figures.push_back(std::make_unique<TdtpStarShape>());
    figures.push_back(std::make_unique<TdtpTrapezoidShape>());
    figures.push_back(std::make_unique<TdtpRhombusShape>());
    figures.push_back(std::make_unique<TdtpSonyShape>());
    for (std::size_t i = 0; i < figures.size(); ++i)
        figures[i]->SetDocBounds(5 + float(i % 3) * 50 + 5, 5 + float(i / 3) * 40, 40, 30);
    // Second row: colours, a thick outline, a stipple; third row: turned and translucent.
    figures[3]->SetFillColor(0x00A5FF);
    figures[4]->SetOutlineWidth(2);
    figures[4]->SetFillColor(0x228B22);
    figures[5]->SetFillColor(0x00D7FF);
    figures[5]->SetOutlineColor(0x000080);
    figures[5]->SetOutlineWidth(1);
    figures[6]->SetOutlineWidth(0);
    figures[6]->SetUseStipple(true);
    figures[7]->SetDocAngleCentered(20);
    figures[7]->SetFillColor(0x8000FF);
    figures[8]->SetMasterAlpha(128);
    figures[8]->SetDocAngleCentered(-15);
    auto hairline = std::make_unique<TdtpStarShape>();
    hairline->SetDocBounds(160, 10, 40, 40);
    hairline->SetCornerCount(16);
    hairline->SetOutlineWidth(0);
    hairline->SetUseFill(false);
    figures.push_back(std::move(hairline));
    auto open = std::make_unique<TdtpPolygonShape>();
    open->SetStorePoints(true);
    open->SetIsClosed(false);
    open->SetUseFill(false);
    open->SetOutlineWidth(1.5f);
    for (int i = 0; i <= 8; ++i)
        open->AddPoint(float(i * 5), (i % 2) ? 0.0f : 30.0f);
    open->SetDocBounds(160, 90, 40, 30);
    figures.push_back(std::move(open));
    for (auto& f : figures)
        page.AddShape(std::move(f));

    TBitmap32 bitmap(int(210 * 5), int(130 * 5));
    bitmap.Clear(0xFFFFFFFFu);
    TdtpRenderInfo info;
    info.Dpm = 5;
    TdtpShape::PaintToBitmap(page, bitmap, {0, 0, 210, 130}, false, info);
    const QString path = testsupport::OutputDir() + "/polygon_figures.png";
    ASSERT_TRUE(bitmap.ConstImageView().save(path));
    // The rectangle's middle is blue, the page white.
    EXPECT_EQ(bitmap.Pixel(150, 100), kBlue);
    EXPECT_EQ(bitmap.Pixel(2, 2), 0xFFFFFFFFu);
}

} // namespace
