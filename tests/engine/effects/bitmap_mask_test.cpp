// The bitmap mask: a grey picture held as a resource cuts the shape's alpha; the picture travels
// in the mask's XML.
#include "engine/effects/dtp_bitmap_mask.h"
#include "engine/raster/raster_formats.h"
#include "engine/resource/dtp_resource.h"
#include "platform/exception.h"
#include "tests/engine/effects/reach_effect_test_support.h"

#include <gtest/gtest.h>

using namespace reachtest;

namespace {

class BitmapMask : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterRasterFormats(); }
    void SetUp() override { effecttest::RegisterTestEffects(); }
};

// Left column white, right column black.
TBitmap32 Halves()
{
    TBitmap32 b(2, 1);
    b.SetPixel(0, 0, 0xFFFFFFFFu);
    b.SetPixel(1, 0, 0xFF000000u);
    return b;
}

TEST_F(BitmapMask, PictureCutsTheAlpha)
{
    MaskedShape s;
    auto* mask = s.Add<TdtpBitmapMask>();
    int changes = 0;
    s.shape.OnChange = [&](TdtpShape*) { ++changes; };
    // Nothing to cover with: the shape disappears under multiply, stays when flipped.
    EXPECT_EQ(s.Render().Pixel(60, 60), 0x00336699u);
    mask->SetFlipAlphaChannel(true);
    EXPECT_EQ(s.Render().Pixel(60, 60), 0xFF336699u);
    mask->SetFlipAlphaChannel(false);
    changes = 0;
    const TBitmap32 halves = Halves();
    mask->Image().SetBitmap(&halves);
    EXPECT_GT(changes, 0);
    TBitmap32 b = s.Render();
    EXPECT_EQ(b.Pixel(12, 60), 0xFF336699u);
    EXPECT_EQ(b.Pixel(108, 60), 0x00336699u);
    // Outside the box: black, or white when the outside is transparent.
    EXPECT_EQ(b.Pixel(5, 60), 0x00336699u);
    mask->SetOutsideIsTransparent(true);
    EXPECT_EQ(s.Render().Pixel(5, 60), 0xFF336699u);
}

TEST_F(BitmapMask, PictureTravelsInTheXml)
{
    TdtpMaskEffect effect;
    auto mask = std::make_unique<TdtpBitmapMask>();
    const TBitmap32 halves = Halves();
    mask->Image().SetBitmap(&halves);
    mask->SetOutsideIsTransparent(true);
    mask->SetRotation(2);
    mask->SetTop(0.5f);
    effect.AddMask(std::move(mask));
    effect.AddMask(std::make_unique<TdtpBitmapMask>());
    TXmlDocument xml;
    TXmlNode root = xml.CreateRoot("e");
    effect.SaveToXmlNode(root);
    const std::vector<TXmlNode> masks = root.Nodes("Mask");
    ASSERT_EQ(masks.size(), 2u);
    EXPECT_FALSE(masks[0].NodeByName("Image").IsNull());
    // An empty picture is not written.
    EXPECT_TRUE(masks[1].NodeByName("Image").IsNull());

    TdtpMaskEffect copy;
    copy.Assign(effect);
    ASSERT_EQ(copy.GetMaskCount(), 2);
    auto* m = dynamic_cast<TdtpBitmapMask*>(copy.GetMasks(0));
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->OutsideIsTransparent());
    EXPECT_EQ(m->Rotation(), 2);
    EXPECT_EQ(m->Top(), 0.5f);
    TResourceAccess access(m->Image());
    const TBitmap32* picture = m->Image().Bitmap();
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 2);
    EXPECT_EQ(picture->Pixel(1, 0), 0xFF000000u);
    auto* second = dynamic_cast<TdtpBitmapMask*>(copy.GetMasks(1));
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->Image().IsEmpty());
    EXPECT_EQ(MaskClassByName("TdtpBitmapMask").Create()->ClassName(), "TdtpBitmapMask");
}

TEST_F(BitmapMask, UnreadablePictureCoversNothing)
{
    TXmlDocument xml;
    xml.LoadFromBytes("<e><Mask><ClassName>TdtpBitmapMask</ClassName><Enabled>True</Enabled>"
                      "<FlipAlphaChannel>True</FlipAlphaChannel><Image><ClassName>TdtpBitmapResource"
                      "</ClassName><FileName>x.png</FileName><Data>AAAA</Data></Image></Mask></e>");
    MaskedShape s;
    try {
        s.effect->LoadFromXmlNode(xml.Root());
    } catch (const Exception&) {
        // Refusing the node is fine too; rendering must not fail either way.
    }
    EXPECT_EQ(s.effect->GetMaskCount(), 1);
    s.effect->SetEnabled(true);
    const TBitmap32 b = s.Render();
    EXPECT_EQ(b.Pixel(60, 60) & 0xFFFFFF, 0x336699u);
}

} // namespace
