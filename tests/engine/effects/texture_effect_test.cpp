// The texture fill: tile size and offsets, tiled and stretched pixels, hostile values from files,
// its stored form with the picture, and a loaded picture as a change.
#include "engine/effects/dtp_texture_effect.h"
#include "engine/raster/raster_formats.h"
#include "platform/exception.h"
#include "platform/resample.h"
#include "tests/engine/effects/effect_test_support.h"

#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace effecttest;

namespace {

// Texture values come from files, so the tiling arithmetic has to cope with numbers that are not
// finite.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Red, green / blue, white: picture pixel (x, y) of a 2 x 2 texture.
TBitmap32 Checker()
{
    TBitmap32 picture(2, 2);
    picture.SetPixel(0, 0, 0xFFFF0000u);
    picture.SetPixel(1, 0, 0xFF00FF00u);
    picture.SetPixel(0, 1, 0xFF0000FFu);
    picture.SetPixel(1, 1, 0xFFFFFFFFu);
    return picture;
}

// The raster formats are registered once for the whole suite, the effects before each test.
// FEffect is a plain pointer to the effect added to FShape and is not deleted here. The 10 x 5 mm
// box gives the stretched cases their size.
class TextureEffect : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterRasterFormats(); }
    void SetUp() override
    {
        RegisterTestEffects();
        FShape.SetDocBounds(0, 0, 10, 5);
        FEffect = AddEffect<TdtpTextureEffect>(FShape);
    }

    TdtpEffectShape FShape;
    TdtpTextureEffect* FEffect = nullptr;
};

TEST_F(TextureEffect, TileSizeAndOffsets)
{
    // A tile measures picture pixels x dpm / renderDpm: 4 x 4 / 2 = 8 wide. Zero, negative and NaN
    // resolutions count as kDefaultTextureDpm. The tiny one would give a tile 4e30 pixels wide,
    // but the size is held at 5793 x 2896, just under 2^24 pixels and still 2 to 1. Stretched, the
    // size is box x dpm, 10 x 3 = 30, and the curb of 1.5 pixels rounds to 2, so pixel 0 shows
    // column -2 mod 30 = 28.
    const struct {
        const char* name;
        bool tiled;
        float renderDpm, offsetX, curbLeft;
        double dpm;
        // The trailing underscore sets the expected pixel offset apart from the offset in mm
        // above. -1 stands for any value inside the tile, used where the input is too large for an
        // exact column to matter.
        int width, height, offsetX_; // tile for a 4 x 2 picture, offset of pixel 0
    } cases[] = {
        {"one to one", true, 2, 0, 0, 2, 4, 2, 0},
        {"twice the resolution", true, 2, 0, 0, 4, 8, 4, 0},
        // Curb and offset 1.25 mm at 4 dots per mm: pixel 0 shows tile column (-5) mod 8.
        {"curb", true, 2, 0, 1.25f, 4, 8, 4, 3},
        {"offset", true, 2, 1.25f, 0, 4, 8, 4, 3},
        {"negative offset", true, 2, -2.25f, 0, 4, 8, 4, 1},
        {"huge offset", true, 2, 3e38f, 0, 4, 8, 4, -1},
        {"infinite offset", true, 2, kInf, 0, 4, 8, 4, -1},
        {"no resolution", true, 0, 0, 0, kDefaultTextureDpm, 4, 2, 0},
        {"negative resolution", true, -3, 0, 0, kDefaultTextureDpm, 4, 2, 0},
        {"NaN resolution", true, kNaN, 0, 0, kDefaultTextureDpm, 4, 2, 0},
        {"tiny resolution", true, 1e-30f, 0, 0, 1, 5793, 2896, 0},
        // Stretched over the 10 x 5 mm box; the offset plays no part.
        {"stretched", false, 2, 7, 0.5f, 3, 30, 15, 28},
        {"stretched below a pixel", false, 2, 0, 0, 0.01, 0, 0, 0},
    };
    // One effect and one shape serve all cases, so each round sets all four inputs again and
    // nothing carries over.
    for (const auto& c : cases) {
        FEffect->SetTiled(c.tiled);
        FEffect->SetRenderDpm(c.renderDpm);
        FEffect->SetOffsetX(c.offsetX);
        FShape.SetCurbs(c.curbLeft, 0, 0, 0);
        const TdtpTextureEffect::TTiling t = FEffect->Tiling(4, 2, c.dpm);
        EXPECT_EQ(t.Width, c.width) << c.name;
        EXPECT_EQ(t.Height, c.height) << c.name;
        if (c.offsetX_ >= 0)
            EXPECT_EQ(t.OffsetX, c.offsetX_) << c.name;
        else
            EXPECT_TRUE(t.OffsetX >= 0 && t.OffsetX < t.Width) << c.name;
        // Only the left curb and the X offset vary, so the vertical offset must stay 0 throughout.
        EXPECT_EQ(t.OffsetY, 0) << c.name;
    }
    TdtpTextureEffect alone;
    // Without an owning shape there is no box to work from, and the tile comes back with width 0.
    EXPECT_EQ(alone.Tiling(4, 2, 2).Width, 0);
}

TEST_F(TextureEffect, TilesRepeatFromTheOffset)
{
    TBitmap32 picture = Checker();
    FEffect->Texture().SetBitmap(&picture);
    FEffect->SetRenderDpm(1);
    FEffect->SetOffsetX(1);
    TBitmap32 bitmap(5, 3);
    // The blue value of a pixel is the weight of the texture: 255 replaces the colour completely,
    // 128 about half of it. The pixel's own alpha is kept.
    bitmap.Clear(0xFF0000FFu);
    bitmap.SetPixel(4, 2, 0x80000080u);
    TdtpRenderInfo info;
    info.Dpm = 1;
    // Nearest sampling keeps the four picture colours unmixed, so exact comparison is possible.
    info.StretchFilter = plat::kFilterNearest;
    FEffect->Apply(bitmap, info);
    // Column x shows picture column (x + 1) mod 2.
    EXPECT_EQ(bitmap.Pixel(0, 0), 0xFF00FF00u);
    EXPECT_EQ(bitmap.Pixel(1, 0), 0xFFFF0000u);
    // Column 4 shows picture column 5 mod 2 = 1 in row 1, which is white. In the next check both 4
    // mod 2 and row 2 mod 2 are 0, giving red.
    EXPECT_EQ(bitmap.Pixel(4, 1), 0xFFFFFFFFu);
    EXPECT_EQ(bitmap.Pixel(3, 2), 0xFFFF0000u);
    // Blue 128 merges half, alpha 128 stays.
    const TColor32 half = bitmap.Pixel(4, 2);
    EXPECT_EQ(half >> 24, 0x80u);
    EXPECT_EQ(half & 0x00FFFFFFu, MergeColor32(0xFF00FF00u, 0x80000080u, 128) & 0x00FFFFFFu);
}

TEST_F(TextureEffect, StretchedOnceOverTheBox)
{
    TBitmap32 picture = Checker();
    FEffect->Texture().SetBitmap(&picture);
    FEffect->SetTiled(false);
    // The offset must have no effect here. Each picture pixel covers two columns and one row; a
    // shift would change the colours below.
    FEffect->SetOffsetX(3);
    TBitmap32 bitmap(4, 2);
    bitmap.Clear(0xFF0000FFu);
    TdtpRenderInfo info;
    info.Dpm = 0.4; // the 10 x 5 mm box is 4 x 2 pixels
    info.StretchFilter = plat::kFilterNearest;
    FEffect->Apply(bitmap, info);
    EXPECT_EQ(bitmap.Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(bitmap.Pixel(1, 0), 0xFFFF0000u);
    EXPECT_EQ(bitmap.Pixel(2, 0), 0xFF00FF00u);
    EXPECT_EQ(bitmap.Pixel(3, 1), 0xFFFFFFFFu);
}

TEST_F(TextureEffect, NothingWithoutPictureOrOwner)
{
    TBitmap32 bitmap(3, 3);
    bitmap.Clear(0xFF0000FFu);
    FEffect->Apply(bitmap, {});
    EXPECT_EQ(bitmap.Pixel(1, 1), 0xFF0000FFu);
    // This effect has a picture but no shape, the reverse of the case above; either lack leaves
    // the bitmap as it was.
    TdtpTextureEffect alone;
    TBitmap32 picture = Checker();
    alone.Texture().SetBitmap(&picture);
    alone.Apply(bitmap, {});
    EXPECT_EQ(bitmap.Pixel(1, 1), 0xFF0000FFu);
}

TEST_F(TextureEffect, StoredFormWithThePicture)
{
    TXmlDocument xml;
    TXmlNode fresh = xml.CreateRoot("Effect");
    TdtpTextureEffect plain;
    plain.SaveToXmlNode(fresh);
    // The fallback of -1 differs from the expected 2, so a key that was not written cannot pass
    // unnoticed.
    EXPECT_EQ(fresh.ReadInteger("Replace", -1), 2);
    EXPECT_EQ(fresh.ReadSingle("RenderDpm"), kDefaultTextureDpm);
    EXPECT_EQ(fresh.ReadString("Tiled"), "True");
    EXPECT_FALSE(fresh.NodeByName("Texture").IsNull());

    TBitmap32 picture = Checker();
    FEffect->Texture().SetBitmap(&picture);
    FEffect->SetOffsetX(-1.5f);
    FEffect->SetOffsetY(2.5f);
    FEffect->SetTiled(false);
    // Each root is finished with before CreateRoot is called on the document again: fresh before
    // this line, saved before the empty one.
    TXmlNode saved = xml.CreateRoot("Effect");
    FEffect->SaveToXmlNode(saved);
    EXPECT_TRUE(saved.NodeByName("Tiled").IsNull());

    TdtpEffectShape other;
    auto* loaded = AddEffect<TdtpTextureEffect>(other);
    loaded->LoadFromXmlNode(saved);
    EXPECT_EQ(loaded->OffsetX(), -1.5f);
    EXPECT_EQ(loaded->OffsetY(), 2.5f);
    EXPECT_FALSE(loaded->Tiled());
    EXPECT_EQ(loaded->RenderDpm(), kDefaultTextureDpm);
    // The access object is created before Bitmap() is asked for and lives until the end of the
    // test, so it spans both reads of the picture.
    TResourceAccess access(loaded->Texture());
    ASSERT_NE(loaded->Texture().Bitmap(), nullptr);
    EXPECT_EQ(loaded->Texture().Bitmap()->Pixel(1, 1), 0xFFFFFFFFu);

    // A node without values: file defaults, and no picture.
    TXmlNode empty = xml.CreateRoot("Effect");
    loaded->LoadFromXmlNode(empty);
    // A stored 0 is legal: Tiling treats it as kDefaultTextureDpm, as the table in
    // TileSizeAndOffsets shows. The picture loaded before must be dropped too.
    EXPECT_EQ(loaded->RenderDpm(), 0);
    EXPECT_FALSE(loaded->Tiled());
    EXPECT_EQ(loaded->Replace(), 0);
    EXPECT_TRUE(loaded->Texture().IsEmpty());
}

TEST_F(TextureEffect, LoadedPictureFileCountsAsAChange)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("tex.png");
    QImage image(3, 3, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path));
    int changes = 0;
    FShape.OnChange = [&](TdtpShape*) { ++changes; };
    FEffect->Texture().LoadFromFile(path);
    // The load is made on the texture, yet the shape's handler hears of it, and exactly once.
    EXPECT_EQ(changes, 1);
    EXPECT_THROW(FEffect->Texture().LoadFromFile(dir.filePath("missing.png")), Exception);
    QStringList names;
    FEffect->CollectArchiveNames(names);
    // A picture loaded from an ordinary file adds no archive name.
    EXPECT_TRUE(names.isEmpty());
}

} // namespace
