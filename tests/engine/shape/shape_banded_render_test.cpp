// Banded renders on the task pool: pages of every shape kind, every effect, turned and translucent
// shapes, a picture and text, rendered in 1 to 16 bands on as many threads at two resolutions,
// must equal the one-thread render byte for byte; so must renders of part of the target.
#include "engine/effects/dtp_effect.h"
#include "engine/effects/dtp_effect_shape.h"
#include "engine/effects/dtp_mask_effect.h"
#include "engine/effects/dtp_polygon_mask.h"
#include "engine/effects/dtp_texture_effect.h"
#include "engine/page/dtp_page.h"
#include "engine/raster/emf_format.h"
#include "engine/raster/raster_formats.h"
#include "engine/resource/dtp_resource.h"
#include "engine/shape/dtp_shape.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_ellipse_shape.h"
#include "engine/shapes/dtp_exposed_metafile.h"
#include "engine/shapes/dtp_group_shape.h"
#include "engine/shapes/dtp_line_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/text/dtp_text_base_shape.h"
#include "platform/stream.h"
#include "platform/task_pool.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

// The colour parts vary with the position, so a row or column drawn one pixel off shows up in a
// comparison. The fourth argument runs from 128 to 255, which keeps the picture partly see-through
// and makes blending count. With w = 90 the first one goes from 0 to 252.
TBitmap32 Picture(int w, int h)
{
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y,
                       plat::MakeColor32(x * 255 / w, y * 255 / h, (x ^ y) & 0xFF, 128 + (x + y) % 128));
    return b;
}

// One shape of every registered kind in a grid, every fourth turned and every third translucent,
// and a star carrying every effect.
void AddEveryKind(TdtpPage& page, const QString& folder)
{
    // Counts the shapes placed; position, turn and translucency all follow from it, so registering
    // a further class shifts the shapes after it.
    int slot = 0;
    const auto place = [&](std::unique_ptr<TdtpShape> shape) {
        // Six columns 19 apart and rows 17 apart, for shapes of 17 by 13. Slot 5 lands at x = 98,
        // y = 3. It is the first to be both turned (5 % 4 = 1, by 17 + 55 = 72 degrees) and
        // translucent (5 % 3 = 2).
        shape->SetDocBounds(float(3 + (slot % 6) * 19), float(3 + (slot / 6) * 17), 17, 13);
        if (slot % 4 == 1)
            shape->SetDocAngleCentered(float(17 + slot * 11));
        if (slot % 3 == 2)
            shape->SetMasterAlpha(150);
        ++slot;
        page.AddShape(std::move(shape));
    };
    // Going through the registry means that a newly registered kind is covered without a change
    // here. It also means the classes must be registered before this runs.
    for (const TdtpShapeClass& c : RegisteredShapeClasses()) {
        // The plain base class and the page itself are left out, as is any name without a leading
        // T.
        if (c.Name == QStringLiteral("TdtpShape") || c.Name == QStringLiteral("TdtpPage") ||
            !c.Name.startsWith(QStringLiteral("T")))
            continue;
        std::unique_ptr<TdtpShape> shape = c.Create();
        if (auto* text = dynamic_cast<TdtpTextBaseShape*>(shape.get()))
            text->SetText(QStringLiteral("Ag"));
        if (auto* line = dynamic_cast<TdtpLineShape*>(shape.get())) {
            line->SetLinePoint(0, {0, 0});
            line->SetLinePoint(1, {1, 1});
        }
        if (auto* picture = dynamic_cast<TdtpBitmapShape*>(shape.get())) {
            const TBitmap32 pixels = Picture(90, 60);
            picture->Image().SetBitmap(&pixels);
        }
        if (auto* metafile = dynamic_cast<TdtpExposedMetafile*>(shape.get())) {
            const QString path = folder + QStringLiteral("/m.emf");
            plat::FileStream file(path, plat::FileMode::Create);
            BitmapToMetafile(file, Picture(40, 30));
            // Closed before LoadFromFile opens the same path, so that the metafile is complete on
            // disk when it is read.
            file.Close();
            metafile->Image().LoadFromFile(path);
        }
        place(std::move(shape));
    }
    auto star = std::make_unique<TdtpStarShape>();
    // All effects sit on one star, so each of them also works on what the others produce. The
    // texture effect is given a tile and the mask effect a mask, so that they have something to
    // apply.
    for (const TdtpEffectClass& c : RegisteredEffectClasses()) {
        std::unique_ptr<TdtpEffect> effect = c.Create();
        if (auto* texture = dynamic_cast<TdtpTextureEffect*>(effect.get())) {
            const TBitmap32 tile = Picture(16, 16);
            texture->Texture().SetBitmap(&tile);
        }
        if (auto* mask = dynamic_cast<TdtpMaskEffect*>(effect.get()))
            mask->AddMask(std::make_unique<TdtpPolygonMask>());
        effect->SetEnabled(true);
        star->AddEffect(std::move(effect));
    }
    star->SetDocAngle(20);
    place(std::move(star));
    // Shapes across the page, so that they cross every band.
    auto wide = std::make_unique<TdtpEllipseShape>();
    // Reaches from x = -5 to 120 and from y = 40 to 100 before the turn, across the full page
    // width and beyond its left edge.
    wide->SetDocBounds(-5, 40, 125, 60);
    wide->SetDocAngleCentered(33);
    wide->SetMasterAlpha(120);
    wide->SetFillColor(0x3080F0);
    wide->SetOutlineWidth(1.5f);
    page.AddShape(std::move(wide));
}

// Overlapping outlined figures, a quarter of them turned and translucent, some half transparent.
void AddFigures(TdtpPage& page)
{
    // The fixed seed repeats the same figures on each run, so a failure can be reproduced. Other
    // standard libraries may draw different values from the distributions, which does no harm: a
    // page is compared just with itself.
    std::mt19937 random(4711);
    std::uniform_real_distribution<float> size(3, 40), unit(0, 1), outline(0.2f, 2);
    std::uniform_int_distribution<int> color(0, 0xFFFFFF);
    for (int i = 0; i < 60; ++i) {
        std::unique_ptr<TdtpPolygonShape> figure;
        if (i % 3 == 0)
            figure = std::make_unique<TdtpEllipseShape>();
        else
            figure = std::make_unique<TdtpStarShape>();
        const float w = size(random), h = size(random);
        // Scaling by the space left over keeps an unturned figure inside 120 by 110. With w = 30,
        // x runs from 0 to 90.
        figure->SetDocBounds(unit(random) * (120 - w), unit(random) * (110 - h), w, h);
        figure->SetFillColor(color(random));
        figure->SetOutlineColor(color(random));
        figure->SetOutlineWidth(outline(random));
        figure->SetFillAlpha(i % 5 == 0 ? 160 : 255);
        // Every fourth of the 60 figures, 15 in all. Figures 0, 20 and 40 are also half
        // transparent by the line above, so fill alpha and master alpha get combined.
        if (i % 4 == 0) {
            figure->SetDocAngleCentered(unit(random) * 360);
            figure->SetMasterAlpha(178);
        }
        page.AddShape(std::move(figure));
    }
}

// Zero bands selects the plain one-thread painter that gives the reference. Any other number goes
// through the banded painter with as many threads as bands, so even 1 tests the banded path.
TBitmap32 Render(TdtpPage& page, int w, int h, double dpm, const TdtpRenderInfo& base, int bands,
                 const QRect& clip = {})
{
    TBitmap32 bitmap(w, h);
    // Cleared before the clip is set, so the grey covers the whole target. The clip test relies on
    // this exact value to recognise pixels that were never painted.
    bitmap.Clear(0xFF808080u);
    if (!clip.isNull())
        bitmap.SetClipRect(clip);
    TdtpRenderInfo info = base;
    info.Dpm = dpm;
    // Drops what an earlier render cached in the shapes. Otherwise a banded render could reuse the
    // reference's results and agree with it without having done the work.
    page.FreeCacheAll();
    // The view starts 2 left of the page and 3 above it, so the area around the sheet is rendered
    // too. Its size is derived from the pixel size, which keeps the scale at exactly dpm after w
    // and h were cut to integers.
    const TFloatRect rect{-2, -3, -2 + w / dpm, -3 + h / dpm};
    if (bands == 0)
        TdtpShape::PaintToBitmap(page, bitmap, rect, false, info);
    else
        TdtpShape::PaintToBitmapBanded(page, bitmap, rect, false, info, bands, bands);
    return bitmap;
}

// Pixels that differ inside r.
int Differing(const TBitmap32& a, const TBitmap32& b, const QRect& r)
{
    int n = 0;
    // QRect's bottom() and right() are the last row and column inside, hence <=. An empty
    // rectangle gives 0.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += a.Pixel(x, y) != b.Pixel(x, y);
    return n;
}

class ShapeBandedRender : public ::testing::Test {
protected:
    // Runs before each test, so the registrations have to bear repetition. They come first because
    // AddEveryKind walks the shape and effect registries.
    void SetUp() override
    {
        RegisterShapeClasses();
        RegisterEffectClasses();
        RegisterResourceClasses();
        RegisterRasterFormats();
    }
};

TEST_F(ShapeBandedRender, EveryBandAndThreadCountEqualsTheOneThreadRender)
{
    // Declared before the page builders, which capture it by reference, and kept to the end of the
    // test, as the metafile is written there.
    QTemporaryDir dir;
    struct Page {
        const char* Name;
        std::function<void(TdtpPage&)> Build;
    } pages[] = {
        {"every kind and effect", [&](TdtpPage& p) { AddEveryKind(p, dir.path()); }},
        {"figures", AddFigures},
    };
    // The second device frees the caches after use, so bands cannot count on finding a shape's
    // cache still there.
    struct Device {
        const char* Name;
        TDeviceType Type;
        bool FreeAfter;
    } devices[] = {{"screen", dtScreen, false}, {"printer, caches freed after use", dtPrinter, true}};
    for (const Page& p : pages) {
        TdtpPage page;
        page.SetDocSize(120, 110);
        page.SetPageColor(0xF0E8E0);
        p.Build(page);
        for (const Device& d : devices) {
            TdtpRenderInfo info;
            info.Device = d.Type;
            info.FreeCacheAfter = d.FreeAfter;
            info.BackColor = 0x00FFFFFFu;
            for (double dpi : {96.0, 300.0}) {
                const double dpm = dpi / 25.4;
                // The lowest bit forces an odd height, so 2 or 16 bands can never be equally high.
                // At 96 dpi h is 427; at 300 dpi 1334 becomes 1335.
                const int w = int(124 * dpm), h = int(113 * dpm) | 1;
                // One reference serves all band counts of this device and resolution; the page
                // itself is not changed between renders.
                const TBitmap32 reference = Render(page, w, h, dpm, info, 0);
                for (int bands : {1, 2, 3, 7, 16}) {
                    SCOPED_TRACE(testing::Message()
                                 << p.Name << ", " << d.Name << ", " << dpi << " dpi, " << bands << " bands");
                    const TBitmap32 banded = Render(page, w, h, dpm, info, bands);
                    EXPECT_EQ(Differing(reference, banded, reference.BoundsRect()), 0);
                }
            }
        }
    }
}

// A render clipped to part of the target (a view re-rendering an invalid rectangle) gives there
// the pixels of the whole render and leaves the rest alone.
TEST_F(ShapeBandedRender, ClippedRendersEqualTheWholeRenderInsideTheClip)
{
    QTemporaryDir dir;
    TdtpPage page;
    page.SetDocSize(120, 110);
    AddEveryKind(page, dir.path());
    AddFigures(page);
    TdtpRenderInfo info;
    const double dpm = 150 / 25.4;
    const int w = int(124 * dpm), h = int(113 * dpm);
    const TBitmap32 reference = Render(page, w, h, dpm, info, 0);
    // At 150 dpi the target is 732 by 667 pixels. The clips are a single row, a block in the
    // middle, the bottom right corner, a single column and a square hanging over the top left
    // corner, of which 80 by 80 pixels remain.
    const QRect clips[] = {QRect(0, 0, w, 1), QRect(37, 91, 211, 133), QRect(w - 50, h - 7, 50, 7),
                           QRect(301, 0, 1, h), QRect(-20, -20, 100, 100)};
    for (const QRect& clip : clips) {
        // Zero is included because the plain painter has to respect the clip as well.
        for (int bands : {0, 1, 4}) {
            SCOPED_TRACE(testing::Message() << clip.x() << "," << clip.y() << " " << clip.width() << "x"
                                            << clip.height() << ", " << bands << " bands");
            const TBitmap32 part = Render(page, w, h, dpm, info, bands, clip);
            const QRect inside = clip & reference.BoundsRect();
            EXPECT_EQ(Differing(reference, part, inside), 0);
            // Counts painted pixels outside the clip. They must still have the clear colour, or a
            // repaint would damage parts of a view that were not asked for.
            int outside = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    outside += !inside.contains(x, y) && part.Pixel(x, y) != 0xFF808080u;
            EXPECT_EQ(outside, 0);
        }
    }
}

// A sheet with shapes across each of its edges and one wholly beside it, in a view that shows the
// grey around the sheet: every shape is drawn wherever it reaches, whatever the bands or the
// rectangle repainted.
TEST_F(ShapeBandedRender, ShapesBeyondTheSheetAreDrawnInEveryBandAndRepaintedPart)
{
    TdtpPage page;
    page.SetDocSize(100, 80);
    page.SetPageColor(0xFFFFFF);
    struct Figure {
        TFloatRect Box;
        TColor Color;
    } figures[] = {
        {{-15, 30, 10, 45}, 0x0000FF},    // across the left edge
        {{40, -12, 60, 6}, 0x00C000},     // across the top edge
        {{90, 20, 118, 35}, 0xC00000},    // across the right edge
        {{30, 70, 70, 101}, 0x00C0C0},    // across the bottom edge
        {{112, 60, 135, 95}, 0xC000C0},   // wholly beside the sheet
        {{-30, -25, -12, -10}, 0x808000}, // wholly above and left of it, turned and translucent
    };
    // The page takes over the shapes; these plain pointers stay usable as long as it lives and
    // serve to turn the last one after it was added.
    std::vector<TdtpShape*> shapes;
    for (const Figure& f : figures) {
        auto shape = std::make_unique<TdtpRectangleShape>();
        shape->SetDocBounds(float(f.Box.Left), float(f.Box.Top), float(f.Box.Right - f.Box.Left),
                            float(f.Box.Bottom - f.Box.Top));
        shape->SetFillColor(f.Color);
        shape->SetOutlineColor(0);
        shape->SetOutlineWidth(1);
        shapes.push_back(shape.get());
        page.AddShape(std::move(shape));
    }
    shapes.back()->SetDocAngleCentered(25);
    shapes.back()->SetMasterAlpha(170);
    TdtpRenderInfo info;
    info.Device = dtScreen;
    info.BackColor = 0x00FFFFFFu;
    const double dpm = 96 / 25.4;
    // Leaves 40 to the left of the 100 by 80 sheet, 30 above, 50 to the right and 35 below, enough
    // to show every figure in full.
    const TFloatRect view{-40, -30, 150, 115};
    const int w = int((view.Right - view.Left) * dpm), h = int((view.Bottom - view.Top) * dpm);
    constexpr TColor32 grey = 0xFF808080u;
    // Without a start picture the target begins grey; with one, just the given parts are painted
    // anew over it, as in a partial repaint.
    const auto render = [&](int bands, const std::vector<QRect>& parts, const TBitmap32* start) {
        TBitmap32 bitmap(w, h);
        if (start)
            bitmap = *start;
        else
            bitmap.Clear(grey);
        for (const QRect& part : parts) {
            // The clip of the previous part has to go first, or the fill below would be cut to it.
            bitmap.ResetClipRect();
            // Wiping the part to grey matters twice. A translucent shape would otherwise be
            // blended over its own old pixels, and a shape that fails to be redrawn would go
            // unnoticed.
            bitmap.FillRect(part, grey);
            bitmap.SetClipRect(part);
            if (bands == 0)
                TdtpShape::PaintToBitmap(page, bitmap, view, false, info);
            else
                TdtpShape::PaintToBitmapBanded(page, bitmap, view, false, info, bands, bands);
        }
        bitmap.ResetClipRect();
        return bitmap;
    };
    const QRect whole(0, 0, w, h);
    const TBitmap32 reference = render(0, {whole}, nullptr);
    // Turns a document position into a pixel and drops the alpha byte. For example (-12, 38) lies
    // 28 and 68 from the view's corner, which at 96 dpi is pixel (105, 257).
    const auto pixel = [&](const TBitmap32& b, double x, double y) {
        return b.Pixel(int((x - view.Left) * dpm), int((y - view.Top) * dpm)) & 0xFFFFFFu;
    };
    // Each shape shows its fill beyond the sheet, and the bottom outline below it.
    EXPECT_EQ(pixel(reference, -12, 38), plat::Color32(0x0000FF) & 0xFFFFFFu);
    EXPECT_EQ(pixel(reference, 50, -9), plat::Color32(0x00C000) & 0xFFFFFFu);
    EXPECT_EQ(pixel(reference, 115, 28), plat::Color32(0xC00000) & 0xFFFFFFu);
    EXPECT_EQ(pixel(reference, 50, 98), plat::Color32(0x00C0C0) & 0xFFFFFFu);
    EXPECT_EQ(pixel(reference, 50, 101), 0u);
    EXPECT_EQ(pixel(reference, 123, 78), plat::Color32(0xC000C0) & 0xFFFFFFu);
    // This shape is turned and translucent, so its exact colour depends on blending; it is enough
    // that the grey has changed there.
    EXPECT_NE(pixel(reference, -21, -17), grey & 0xFFFFFFu);
    for (int bands : {1, 2, 3, 16}) {
        SCOPED_TRACE(testing::Message() << bands << " bands");
        EXPECT_EQ(Differing(reference, render(bands, {whole}, nullptr), whole), 0);
    }
    // Repainted piecewise by rectangles off the sheet and its 1 mm curb, as a view repaints what a
    // deselected or moved shape leaves behind.
    const auto px = [&](double x, double y) {
        return QPoint(int((x - view.Left) * dpm), int((y - view.Top) * dpm));
    };
    // The rectangles start 2 beyond the sheet, so they touch neither it nor its curb, and a
    // painter that skipped everything off the sheet would leave them grey.
    const QRect below(px(-40, 82), px(150, 115)), beside(px(102, -30), px(150, 115)),
        left(px(-40, -30), px(-2, 115)), above(px(-40, -30), px(150, -2));
    // "below" and "beside" overlap in the bottom right corner, so that area is repainted twice and
    // must still come out the same. The last rectangle encloses the shape beside the sheet with a
    // margin of 2.
    const std::vector<QRect> offSheet[] = {
        {below}, {beside}, {left, above}, {below, beside, left, above}, {QRect(px(110, 58), px(137, 97))}};
    for (const std::vector<QRect>& parts : offSheet)
        for (int bands : {0, 1, 2, 3, 16}) {
            SCOPED_TRACE(testing::Message() << parts.size() << " parts from " << parts.front().x() << ","
                                            << parts.front().y() << ", " << bands << " bands");
            // Compared over the whole target: the repainted parts must match the reference and
            // everything else must be untouched.
            EXPECT_EQ(Differing(reference, render(bands, parts, &reference), whole), 0);
        }
}

TEST(TaskPool, RunsEveryPartOnceAndRaisesTheFirstError)
{
    for (int threads : {1, 2, 5, 16}) {
        // Each part writes its own element, so the counters need no lock. Looking for exactly 1
        // catches both a skipped part and one that ran twice.
        std::vector<int> hits(100, 0);
        plat::RunTasks(
            int(hits.size()), [&](int i) { ++hits[std::size_t(i)]; }, threads);
        EXPECT_EQ(std::count(hits.begin(), hits.end(), 1), 100) << threads;
    }
    // The exception thrown inside part 3 has to reach the caller of RunTasks with its type intact,
    // even if a pool thread ran that part.
    EXPECT_THROW(plat::RunTasks(
                     8,
                     [](int i) {
                         if (i == 3)
                             throw std::runtime_error("part failed");
                     },
                     4),
                 std::runtime_error);
    // A job inside a part runs on that part's thread.
    std::atomic<int> inner{0};
    // Four outer parts with three inner ones each make 12. The counter is atomic because outer
    // parts may run at the same time. If an inner job waited for pool threads that are all busy
    // with outer parts, this test would hang.
    plat::RunTasks(
        4,
        [&](int) {
            plat::RunTasks(
                3, [&](int) { ++inner; }, 3);
        },
        4);
    EXPECT_EQ(inner.load(), 12);
}

} // namespace
