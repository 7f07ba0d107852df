#include "engine/dtp_resource.h"
#include "engine/storage/dtp_xml.h"
#include "platform/exception.h"
#include "resource_test_support.h"

#include <gtest/gtest.h>

using namespace restest;

namespace {

TBitmap32 Picture(int width, int height)
{
    TBitmap32 bitmap(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y,
                            TColor32(0x80000000u | std::uint32_t(x * 7) << 16 | std::uint32_t(y * 5) << 8 |
                                     std::uint32_t(x ^ y)));
    return bitmap;
}

bool SamePixels(const TBitmap32& a, const TBitmap32& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    return std::equal(a.Bits(), a.Bits() + a.PixelCount(), b.Bits());
}

// A bitmap set in one document, saved with each storage mode, read back by another resource.
TEST(BitmapResource, SetBitmapSavesAndLoadsInEveryKeptStorage)
{
    const TBitmap32 picture = Picture(37, 21);
    for (TdtpStorageMode mode : {smArchive, smEmbedded}) {
        SCOPED_TRACE(int(mode));
        TArchiveDocument doc;
        TdtpBitmapResource resource;
        resource.SetDocument(&doc.Doc);
        resource.SetStorage(mode);
        int notices = 0;
        resource.OnDataChange = [&](TdtpResource*) { ++notices; };
        resource.SetBitmap(&picture);
        EXPECT_EQ(notices, 1);
        EXPECT_EQ(resource.FileName(), QStringLiteral(".vzq"));
        EXPECT_EQ(resource.MemorySize(), 37 * 21 * 4);
        TXmlDocument xml;
        resource.SaveToXmlNode(xml.CreateRoot("Image"));
        if (mode == smArchive) {
            EXPECT_TRUE(resource.ArchiveName().endsWith(QLatin1String(".vzq")));
        }

        TdtpBitmapResource loaded;
        loaded.SetDocument(&doc.Doc);
        loaded.LoadFromXmlNode(xml.Root());
        TResourceAccess access(loaded);
        ASSERT_NE(loaded.Bitmap(), nullptr);
        EXPECT_TRUE(SamePixels(*loaded.Bitmap(), picture));
    }
}

TEST(BitmapResource, ChangedPixelsAreEncodedAgainAndSurviveAnUnload)
{
    TdtpBitmapResource resource;
    const TBitmap32 picture = Picture(8, 8);
    resource.SetBitmap(&picture);
    {
        TResourceAccess access(resource);
        resource.Bitmap()->SetPixel(3, 3, 0xFF123456u);
        resource.BitmapChanged();
    }
    resource.Unload();
    EXPECT_EQ(resource.GetCacheState(), csEncoded);
    TResourceAccess access(resource);
    EXPECT_EQ(resource.Bitmap()->Pixel(3, 3), 0xFF123456u);
    resource.SetBitmap(nullptr);
    EXPECT_EQ(resource.Bitmap(), nullptr);
    EXPECT_EQ(resource.GetCacheState(), csEmpty);
}

TEST(BitmapResource, UndecodableBytesLeaveNoBitmap)
{
    struct Case {
        const char* FileName;
        QByteArray Bytes;
    };
    const Case cases[] = {{"pic.vzq", QByteArray("VZQ\0garbage", 11)},
                          {"pic.vzq", QByteArray("not a picture")},
                          {"pic.unknown", QByteArray("anything")}};
    for (const Case& c : cases) {
        TdtpBitmapResource resource;
        resource.SetFileName(QString::fromLatin1(c.FileName));
        resource.Bytes().Write(c.Bytes);
        EXPECT_THROW(resource.Bitmap(), ERasterError) << c.FileName;
        TResourceAccess access(resource);
        EXPECT_EQ(resource.GetCacheState(), csEncoded);
    }
}

} // namespace
