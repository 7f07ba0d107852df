/*
 * Checks how a picture travels between pixels, encoded bytes, XML nodes, archives and files. The
 * tests mostly put a generated picture into one resource, have it encoded, read the result back
 * through another resource or a node reader, and compare pixels. The extension of a resource's
 * file name selects the raster format, so the formats are registered before the first test runs.
 * Decoded pixels are read and changed while a TResourceAccess is alive.
 */
#include "engine/raster/raster_formats.h"
#include "engine/resource/dtp_buffer_node.h"
#include "engine/resource/dtp_resource.h"
#include "engine/storage/dtp_xml.h"
#include "platform/exception.h"
#include "resource_test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace restest;

namespace {

// Pixels depend on their position, so shifted or swapped rows show up: (1, 0) is 0x80070001 and
// (0, 1) is 0x80000501. Alpha is a constant 0x80, which also shows whether transparency survives.
// Keep widths at 37 or below: x = 36 puts 252 into bits 16 to 23, while x = 37 would give 259 and
// spill into alpha.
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
    // std::equal takes its length from the first picture alone, so the sizes must match before it
    // runs or it could read past the end of the second.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    return std::equal(a.Bits(), a.Bits() + a.PixelCount(), b.Bits());
}

class BitmapResource : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterRasterFormats(); }
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QString Path(const QString& name) const { return FDir.filePath(name); }
    // The picture written by the format of the file's extension.
    void SavePicture(const TBitmap32& bitmap, const QString& name, const QString& format)
    {
        TdtpBitmapResource writer;
        // A bare extension is enough to choose the format. The name on disk plays no part, which
        // lets a test store BMP data as pic.xyz.
        writer.SetFileName(format);
        writer.SetBitmap(&bitmap);
        // Asking for the encoded state turns the bitmap into the bytes that are written below.
        writer.SetCacheState(csEncoded);
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(writer.Bytes().ToByteArray());
    }

    QTemporaryDir FDir;
};

// A bitmap set in one document, saved with each storage mode, read back by another resource.
TEST_F(BitmapResource, SetBitmapSavesAndLoadsInEveryKeptStorage)
{
    const TBitmap32 picture = Picture(37, 21);
    for (TdtpStorageMode mode : {smArchive, smEmbedded}) {
        SCOPED_TRACE(int(mode));
        TArchiveDocument doc;
        TdtpBitmapResource resource;
        resource.SetDocument(&doc.Doc);
        resource.SetStorage(mode);
        int notices = 0;
        // Attached after the document and storage mode are set, so only SetBitmap can add to the
        // count.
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

        // No name or storage mode is set here: what this resource needs must come from the node
        // and the shared document.
        TdtpBitmapResource loaded;
        loaded.SetDocument(&doc.Doc);
        loaded.LoadFromXmlNode(xml.Root());
        TResourceAccess access(loaded);
        ASSERT_NE(loaded.Bitmap(), nullptr);
        EXPECT_TRUE(SamePixels(*loaded.Bitmap(), picture));
    }
}

TEST_F(BitmapResource, ChangedPixelsAreEncodedAgainAndSurviveAnUnload)
{
    TdtpBitmapResource resource;
    const TBitmap32 picture = Picture(8, 8);
    resource.SetBitmap(&picture);
    {
        TResourceAccess access(resource);
        // The edit goes straight into the bitmap, so BitmapChanged has to tell the resource about
        // it.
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

TEST_F(BitmapResource, UndecodableBytesLeaveNoBitmap)
{
    struct Case {
        const char* FileName;
        QByteArray Bytes;
    };
    // The first case has the VZQ signature but a bad body, the second has no signature, and the
    // third has an extension without a format. The length 11 is explicit because the text would
    // otherwise end at its embedded zero.
    const Case cases[] = {{"pic.vzq", QByteArray("VZQ\0garbage", 11)},
                          {"pic.vzq", QByteArray("not a picture")},
                          {"pic.unknown", QByteArray("anything")}};
    for (const Case& c : cases) {
        TdtpBitmapResource resource;
        resource.SetFileName(QString::fromLatin1(c.FileName));
        resource.Bytes().Write(c.Bytes);
        EXPECT_THROW(resource.Bitmap(), ERasterError) << c.FileName;
        TResourceAccess access(resource);
        // A failed decode keeps the resource in its encoded state.
        EXPECT_EQ(resource.GetCacheState(), csEncoded);
    }
}

TEST_F(BitmapResource, PictureFilesKeepTheirBytesWhenTheirFormatReadsStreams)
{
    const TBitmap32 picture = Picture(19, 11);
    SavePicture(picture, QStringLiteral("pic.png"), QStringLiteral(".png"));
    TdtpBitmapResource resource;
    resource.LoadFromFile(Path("pic.png"));
    EXPECT_TRUE(resource.Bytes().ToByteArray().startsWith("\x89PNG"));
    EXPECT_TRUE(resource.FileName().endsWith(QLatin1String("pic.png")));
    {
        TResourceAccess access(resource);
        ASSERT_NE(resource.Bitmap(), nullptr);
        EXPECT_TRUE(SamePixels(*resource.Bitmap(), picture));
        resource.Bitmap()->SetPixel(0, 0, 0xFF00FF00u);
        resource.BitmapChanged();
    }
    // Changed pixels are encoded in the file's format again, and read back through XML.
    TXmlDocument xml;
    resource.SaveToXmlNode(xml.CreateRoot("Image"));
    EXPECT_TRUE(resource.Bytes().ToByteArray().startsWith("\x89PNG"));
    TdtpBitmapResource loaded;
    loaded.LoadFromXmlNode(xml.Root());
    TResourceAccess access(loaded);
    EXPECT_EQ(loaded.Bitmap()->Pixel(0, 0), 0xFF00FF00u);
    // An untouched neighbour must keep its value, so the new encoding covers the whole picture and
    // not just the edited pixel.
    EXPECT_EQ(loaded.Bitmap()->Pixel(1, 0), picture.Pixel(1, 0));
}

TEST_F(BitmapResource, OtherPictureFilesAreReadByTheFilerAndKeptAsVzq)
{
    // An extension no format claims: the filer probes the content (BMP).
    const TBitmap32 picture = Picture(5, 7);
    SavePicture(picture, QStringLiteral("pic.xyz"), QStringLiteral(".bmp"));
    TdtpBitmapResource resource;
    resource.LoadFromFile(Path("pic.xyz"));
    EXPECT_TRUE(resource.FileName().endsWith(QLatin1String("pic.vzq")));
    EXPECT_TRUE(resource.Bytes().ToByteArray().startsWith(QByteArray("VZQ\0", 4)));
    TResourceAccess access(resource);
    // The comparison includes alpha, so 0x80 has to survive both the BMP file and the conversion
    // to VZQ.
    EXPECT_TRUE(SamePixels(*resource.Bitmap(), picture));

    // The filer opens such files itself: they are checked first.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.xyz")).constData(), 0600), 0);
    TdtpBitmapResource fifo;
    EXPECT_THROW(fifo.LoadFromFile(Path("pipe.xyz")), Exception);
}

TEST_F(BitmapResource, BitmapNodesReadBackThroughBytePlanes)
{
    const TBitmap32 picture = Picture(13, 9);
    // Writer and reader get the same stride, and the full 32-bit pixels must match with 3 as well
    // as with 4.
    for (int stride : {3, 4}) {
        TXmlDocument xml;
        WriteBitmapNode(xml.CreateRoot("Page"), QStringLiteral("BackgroundImage"), picture, stride);
        TBitmap32 read;
        ASSERT_TRUE(ReadBitmapNode(xml.Root(), QStringLiteral("BackgroundImage"), read, stride));
        EXPECT_TRUE(SamePixels(read, picture)) << stride;
        EXPECT_FALSE(ReadBitmapNode(xml.Root(), QStringLiteral("Missing"), read, stride));
    }
}

TEST_F(BitmapResource, PicturesOfAnUnknownFormatAreNotEncoded)
{
    TdtpBitmapResource resource;
    resource.SetFileName(QStringLiteral("pic.unknown"));
    const TBitmap32 picture = Picture(3, 3);
    resource.SetBitmap(&picture);
    // Encoding without a known format leaves the bytes empty and does not throw, unlike decoding,
    // which raises ERasterError.
    resource.SetCacheState(csEncoded);
    EXPECT_TRUE(resource.Bytes().Empty());
}

} // namespace
