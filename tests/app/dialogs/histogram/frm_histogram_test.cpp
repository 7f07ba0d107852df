// The histogram dialog: the counts of a bitmap, a shape's chart, Auto-Levels on and off, the series
// boxes, and shapes that give nothing to count.
#include "app/dialogs/histogram/frm_histogram.h"
#include "app/dialogs/histogram/histogram_chart.h"
#include "engine/effects/dtp_bright_contr_effect.h"
#include "engine/page/dtp_page.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "platform/bitmap32.h"
#include "tests/app/support/app_test_support.h"

#include <QCheckBox>
#include <cmath>
#include <numeric>

namespace {

// Makes a shape that covers its whole bounds with one opaque colour. The outline is off so that no
// second colour enters the counts: each of the width x height pixels of the render falls on the
// same level.
std::unique_ptr<TdtpRectangleShape> Rectangle(float width, float height, TColor color)
{
    auto shape = std::make_unique<TdtpRectangleShape>();
    shape->SetDocBounds(0, 0, width, height);
    shape->SetFillColor(color);
    shape->SetFillAlpha(255);
    shape->SetUseFill(true);
    shape->SetUseOutline(false);
    return shape;
}

class HistogramTest : public apptest::ServicesTest {};

} // namespace

TEST_F(HistogramTest, CountsAndTheWeightedGreySeries)
{
    // The grey series adds up weighted channel counts level by level. For 256 pixels of 0A141E the
    // weights give 61 at level 10, 174 at 20 and 21 at 30, together 256 again. Turning each pixel
    // grey first would give (10 * 61 + 20 * 174 + 30 * 21) / 256 = 18, and level 18 must stay
    // empty. The sum is cut down to a whole number after the three shares are added: one white
    // pixel still gives 1 at level 255, while a lone channel's share of one pixel gives 0.
    const struct {
        const char* name;
        TColor32 pixel;
        int count;
        // level -> expected red, green, blue, grey counts at it
        std::vector<std::array<std::int64_t, 5>> levels;
    } cases[] = {
        {"one white pixel", 0xFFFFFFFFu, 1, {{255, 1, 1, 1, 1}}},
        {"transparent pixels count, alpha ignored", 0x00FFFFFFu, 4, {{255, 4, 4, 4, 4}}},
        // Each channel's level gets its weight: not the pixels' own grey level (which would be 18).
        {"a colour",
         0xFF0A141Eu,
         256,
         {{10, 256, 0, 0, 61}, {20, 0, 256, 0, 174}, {30, 0, 0, 256, 21}, {18, 0, 0, 0, 0}}},
        {"weights below a whole pixel vanish",
         0xFF000102u,
         1,
         {{2, 0, 0, 1, 0}, {1, 0, 1, 0, 0}, {0, 1, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap32 bitmap(c.count, 1);
        bitmap.Clear(c.pixel);
        const THistogram h = ComputeHistogram(bitmap);
        for (const auto& [level, red, green, blue, grey] : c.levels) {
            SCOPED_TRACE(level);
            EXPECT_EQ(h.Red[std::size_t(level)], red);
            EXPECT_EQ(h.Green[std::size_t(level)], green);
            EXPECT_EQ(h.Blue[std::size_t(level)], blue);
            EXPECT_EQ(h.Grey[std::size_t(level)], grey);
        }
    }
    // A bitmap without pixels must give zero counts and not fail.
    EXPECT_EQ(ComputeHistogram(TBitmap32()).Grey[0], 0);
}

TEST_F(HistogramTest, ShapeRenderedAtOnePixelPerMillimetre)
{
    auto shape = Rectangle(10, 5, 0xFFFFFF);
    TfmHistogram dialog;
    dialog.LoadShape(shape.get());
    const THistogramChart* chart = dialog.Chart1();
    ASSERT_FALSE(chart->IsEmpty());
    // 10 x 5 mm gives 50 pixels, white in each channel. The sum over all levels shows that no
    // blended edge or background pixel was counted beside them.
    for (THistogramSeries series : {srGray, srRed, srGreen, srBlue}) {
        SCOPED_TRACE(series);
        const auto& counts = *chart->Series(series);
        EXPECT_EQ(counts[255], 50);
        EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), std::int64_t(0)), 50);
    }
    EXPECT_TRUE(dialog.chbAutoLevels()->isEnabled());
    EXPECT_FALSE(dialog.chbAutoLevels()->isChecked());

    // Each box shows or hides its series.
    const struct {
        QCheckBox* box;
        THistogramSeries series;
    } boxes[] = {{dialog.chbGrayScale(), srGray},
                 {dialog.chbRed(), srRed},
                 {dialog.chbGreen(), srGreen},
                 {dialog.chbBlue(), srBlue}};
    // The boxes stay off as the loop goes on, so after it no series is visible.
    for (const auto& b : boxes) {
        EXPECT_TRUE(b.box->isChecked());
        b.box->setChecked(false);
        EXPECT_FALSE(chart->SeriesVisible(b.series));
    }
    // The maximum looks at visible series alone: 0 with all four hidden, and 50 again once red is
    // back.
    EXPECT_EQ(chart->MaxVisibleCount(), 0);
    dialog.chbRed()->setChecked(true);
    EXPECT_TRUE(chart->SeriesVisible(srRed));
    EXPECT_EQ(chart->MaxVisibleCount(), 50);
}

TEST_F(HistogramTest, AutoLevelsAddsAndRemovesItsEffect)
{
    auto shape = Rectangle(10, 5, 0x808080);
    TfmHistogram dialog;
    dialog.LoadShape(shape.get());
    // A copy, not a reference: the chart's own series changes when the effect is added, and this
    // one is compared with it twice below.
    const std::array<std::int64_t, 256> before = *dialog.Chart1()->Series(srGray);
    ASSERT_EQ(before[128], 50);
    // The new effect goes to the end of the list, so the old count is also its index.
    const int effects = shape->GetEffectCount();

    dialog.chbAutoLevels()->setChecked(true);
    ASSERT_EQ(shape->GetEffectCount(), effects + 1);
    auto* effect = dynamic_cast<TdtpBrightContrEffect*>(shape->GetEffects(effects));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect, dialog.AutoLevelsEffect());
    // The expected values come from the counts without the effect. Taking them from the chart
    // after the box was checked would measure the already corrected shape.
    const TBrightnessContrast expected = CalcAutoBrightnessContrast(before);
    EXPECT_FLOAT_EQ(effect->Brightness(), float(expected.Brightness));
    EXPECT_FLOAT_EQ(effect->Contrast(), float(expected.Contrast));
    EXPECT_NE(expected.Contrast, 1) << "a test that shows nothing";
    // The chart shows the shape with the effect.
    EXPECT_NE(*dialog.Chart1()->Series(srGray), before);

    dialog.SetAutoLevels(true); // no change, nothing added
    EXPECT_EQ(shape->GetEffectCount(), effects + 1);

    // The shape gives up the effect here, so the pointer held in effect must not be used from this
    // line on.
    dialog.chbAutoLevels()->setChecked(false);
    EXPECT_EQ(shape->GetEffectCount(), effects);
    EXPECT_EQ(dialog.AutoLevelsEffect(), nullptr);
    EXPECT_EQ(*dialog.Chart1()->Series(srGray), before);

    // Left on when the dialog closes, the effect stays with the shape.
    {
        // The inner scope destroys the dialog before the count is read, which shows that closing
        // does not take the effect away.
        TfmHistogram again;
        again.LoadShape(shape.get());
        again.SetAutoLevels(true);
    }
    EXPECT_EQ(shape->GetEffectCount(), effects + 1);
}

TEST_F(HistogramTest, ShapesThatGiveLittleOrNothing)
{
    // A page is a shape but not an effect shape: a histogram, no Auto-Levels.
    TdtpPage page;
    page.SetDocWidth(10);
    page.SetDocHeight(5);
    TfmHistogram dialog;
    dialog.LoadShape(&page);
    EXPECT_FALSE(dialog.chbAutoLevels()->isEnabled());
    ASSERT_FALSE(dialog.Chart1()->IsEmpty());
    EXPECT_EQ((*dialog.Chart1()->Series(srBlue))[0], 50);
    // The call bypasses the disabled box, so the dialog itself has to refuse a shape that cannot
    // hold effects.
    dialog.SetAutoLevels(true);
    EXPECT_FALSE(dialog.AutoLevels());

    // No shape, and a render beyond the pixel cap: an empty chart.
    dialog.LoadShape(nullptr);
    // The dialog showed the page's 50 pixels a moment ago, so an empty chart means that the old
    // counts were dropped.
    EXPECT_TRUE(dialog.Chart1()->IsEmpty());
    // At one pixel per millimetre this would need 20000 x 20000 = 400 million pixels.
    auto huge = Rectangle(20000, 20000, 0xFFFFFF);
    dialog.LoadShape(huge.get());
    EXPECT_TRUE(dialog.Chart1()->IsEmpty());
    // The box depends on the kind of shape and not on the chart: a rectangle can take the effect
    // even when nothing was counted.
    EXPECT_TRUE(dialog.chbAutoLevels()->isEnabled());
}

TEST_F(HistogramTest, Screenshot)
{
    // A picture with smooth tones in every channel.
    TBitmap32 picture(256, 128);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            // Each channel stays within a byte, or the shifts below would spill into the next one:
            // red runs from 40 to 219, green from about 30 to 150, blue from 200 down to 73.
            const int r = 40 + x * 180 / 256, g = 60 + int(120 * std::sin(x / 40.0 + y / 30.0) + 60) / 2,
                      b = 200 - y;
            picture.SetPixel(x, y, 0xFF000000u | TColor32(r << 16 | g << 8 | b));
        }
    TdtpBitmapShape shape;
    // The picture is declared before the shape, so it outlives it.
    shape.Image().SetBitmap(&picture);
    shape.SetDocBounds(0, 0, 400, 200);
    TfmHistogram dialog;
    dialog.LoadShape(&shape);
    dialog.show();
    apptest::SaveScreenshot(dialog, "histogram_dialog");
}
