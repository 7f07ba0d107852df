// A design holding one shape of every registered kind and one star carrying every effect, saved,
// loaded into a fresh document and rendered again: the two renders must match pixel for pixel.
#include "document_test_support.h"
#include "engine/effects/dtp_effect_shape.h"
#include "engine/effects/dtp_mask_effect.h"
#include "engine/effects/dtp_polygon_mask.h"
#include "engine/effects/dtp_texture_effect.h"
#include "engine/raster/emf_format.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_exposed_metafile.h"
#include "engine/shapes/dtp_line_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/text/dtp_text_base_shape.h"
#include "platform/raster_fill.h"
#include "tests/support/test_support.h"

#include <QTemporaryDir>

using doctest::DocumentTest;

namespace {

// Fills a page with the registered shape kinds plus one star holding the registered effects, then
// compares a render of it with a render of its saved and reloaded copy. Picture supplies the image
// content: a pattern whose colour changes with position and whose alpha runs from 128 to 255, so
// shifted, swapped or flattened pixels show up. RenderPage gives both pages the same scale and
// rectangle, which leaves saving and loading as the only difference between them.
TBitmap32 Picture(int w, int h)
{
    TBitmap32 b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y,
                       plat::MakeColor32(x * 255 / w, y * 255 / h, (x ^ y) & 0xFF, 128 + (x + y) % 128));
    return b;
}

TBitmap32 RenderPage(TdtpPage& page)
{
    // 150 dots per inch in pixels per millimetre, about 5.9, so a page of 180 gives 1063 pixels.
    // The painted rectangle is derived back from the rounded size and covers the bitmap exactly.
    const double dpm = 150 / 25.4;
    const int w = int(std::lround(page.DocWidth() * dpm)), h = int(std::lround(page.DocHeight() * dpm));
    TBitmap32 bitmap(w, h);
    TdtpRenderInfo info;
    info.Dpm = dpm;
    TdtpShape::PaintToBitmap(page, bitmap, {0, 0, w / dpm, h / dpm}, true, info);
    return bitmap;
}

} // namespace

TEST_F(DocumentTest, EveryShapeKindAndEffectRendersTheSameAfterSaveAndLoad)
{
    RegisterShapeClasses();
    QTemporaryDir dir;
    TdtpPage& page = Page();
    page.SetDocSize(180, 180);

    int slot = 0;
    const auto place = [&](std::unique_ptr<TdtpShape> shape) {
        // Six columns, 29 apart: slot 7 lands at (33, 33). Slots from 36 on start at y = 178 and
        // mostly fall off the 180 high page, so a larger registry needs a larger page.
        shape->SetDocBounds(float(4 + (slot % 6) * 29), float(4 + (slot / 6) * 29), 24, 20);
        ++slot;
        page.AddShape(std::move(shape));
    };
    // The base shape, the page class and names that don't begin with T are left out. The casts
    // below then give a kind its content, since an empty shape would hardly test the round trip.
    for (const TdtpShapeClass& c : RegisteredShapeClasses()) {
        if (c.Name == QStringLiteral("TdtpShape") || c.Name == QStringLiteral("TdtpPage") ||
            c.Name.startsWith(QStringLiteral("T")) == false)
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
            picture->SetImageStorage(smArchive);
        }
        if (auto* metafile = dynamic_cast<TdtpExposedMetafile*>(shape.get())) {
            const QString path = dir.filePath(QStringLiteral("m.emf"));
            plat::FileStream file(path, plat::FileMode::Create);
            BitmapToMetafile(file, Picture(40, 30));
            // The stream is closed before the same path is opened for reading.
            file.Close();
            metafile->Image().LoadFromFile(path);
        }
        place(std::move(shape));
    }

    // One star with every effect class enabled, in registration order.
    auto star = std::make_unique<TdtpStarShape>();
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
    // The star takes a slot too, so this demands at least 25 registered kinds and stops a nearly
    // empty registry from passing.
    ASSERT_GT(slot, 25) << "every kind of shape takes part";

    const TBitmap32 before = RenderPage(page);
    const QString path = dir.filePath(QStringLiteral("design.ywq"));
    Doc->SaveToFile(path);

    TdtpDocument loaded;
    loaded.SetMessageService(Messages);
    loaded.LoadFromFile(path);
    ASSERT_EQ(loaded.PageCount(), 1);
    ASSERT_EQ(loaded.GetPages(0)->GetShapeCount(), page.GetShapeCount());
    const TBitmap32 after = RenderPage(*loaded.GetPages(0));
    EXPECT_TRUE(Messages->Messages.empty());

    // Written before the comparisons, so the picture is there to look at when they fail.
    after.ConstImageView().save(testsupport::OutputDir() + QStringLiteral("/whole_design.png"));
    ASSERT_EQ(after.Width(), before.Width());
    ASSERT_EQ(after.Height(), before.Height());
    // Counting gives one failure with a total instead of one for each pixel. The size asserts come
    // first because the loop reads both bitmaps at the same coordinates.
    int differing = 0;
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x)
            differing += before.Pixel(x, y) != after.Pixel(x, y);
    EXPECT_EQ(differing, 0);
}
