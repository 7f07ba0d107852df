/*
 * Checks how picture classes are registered, found by file extension or content, and driven by
 * TdtpImageFiler when it loads and saves. Some tests use a private registry from FullRegistry,
 * where small fakes sit beside real codecs; others use the process-wide one, which
 * RegisterRasterFormats must fill first. A filer is given a file name, or a format and a stream,
 * then picks a class and passes the work to an object of it. The tests then look at the chosen
 * class, the byte count, the page count, the bitmap and the error text. The process-wide registry
 * outlives a single test, so its checks must tolerate classes added elsewhere.
 */
#include "engine/raster/bmp_format.h"
#include "engine/raster/dtp_image_filer.h"
#include "engine/raster/emf_format.h"
#include "engine/raster/gif_format.h"
#include "engine/raster/ico_format.h"
#include "engine/raster/j2k_format.h"
#include "engine/raster/jpg_format.h"
#include "engine/raster/png_format.h"
#include "engine/raster/raster_formats.h"
#include "engine/raster/tiff_format.h"
#include "engine/raster/vzq_format.h"
#include "platform/exception.h"
#include "raster_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rastertest;

namespace {

// Stand-ins for formats that live elsewhere: a format with a content test of its own, one that
// only saves, one that works on files only, and one that probes like the base.
class FakeVzq : public TdtpRaster {
public:
    static constexpr char kClassName[] = "FakeVzq";
    // The class passes its own identity to the base, which lets the tests compare
    // Raster()->Class() with RasterClassOf<FakeVzq>().
    FakeVzq() : TdtpRaster(RasterClassOf<FakeVzq>()) {}
    // Looks at four bytes and puts the position back, so whoever reads next, a loader or another
    // probe, starts at the same place. A null stream and one shorter than four bytes both answer
    // false.
    static bool CanLoad(plat::Stream* stream)
    {
        if (!stream)
            return false;
        const std::int64_t at = stream->Position();
        char sig[4] = {};
        const std::int64_t got = stream->Read(sig, 4);
        stream->SetPosition(at);
        // The length is given explicitly because the signature ends in a zero byte, which a plain
        // C string would drop.
        return got == 4 && QByteArray(sig, 4) == QByteArray("VZQ\0", 4);
    }
    // Skips the signature relative to the current position, so the picture need not start at
    // offset 0. One opaque pixel is enough for the tests to see a bitmap that is not empty.
    void LoadFromStream(plat::Stream& stream, TBitmap32& bitmap, int, const QPoint&) override
    {
        stream.Seek(4, plat::SeekOrigin::Current);
        bitmap.SetSize(1, 1);
        bitmap.Clear(0xFF123456u);
    }
};

// Loading is left to the base class, whose refusal "Loading from stream is not implemented" is
// what the .emf case below expects.
class FakeSaveOnly : public TdtpRaster {
public:
    static constexpr char kClassName[] = "FakeSaveOnly";
    FakeSaveOnly() : TdtpRaster(RasterClassOf<FakeSaveOnly>()) {}
    void SaveToStream(plat::Stream& stream, const TBitmap32&) override { stream.Write(QByteArray("EMF")); }
};

// Overrides neither loading nor saving, so both end in the base class with "Method not
// implemented". That message shows the class was chosen and called, as opposed to not being found.
class FakeFileOnly : public TdtpRaster {
public:
    static constexpr char kClassName[] = "FakeFileOnly";
    FakeFileOnly() : TdtpRaster(RasterClassOf<FakeFileOnly>()) {}
};

// Fills the TIFF place in the list; the tests look it up by extension but do not load with it.
class FakeTiff : public TdtpRaster {
public:
    static constexpr char kClassName[] = "FakeTiff";
    FakeTiff() : TdtpRaster(RasterClassOf<FakeTiff>()) {}
};

// Reports the size limit it was given as its one pixel: X in the high half, Y in the low.
class MaxSizeProbe : public TdtpRaster {
public:
    static constexpr char kClassName[] = "MaxSizeProbe";
    MaxSizeProbe() : TdtpRaster(RasterClassOf<MaxSizeProbe>()) {}
    void LoadFromStream(plat::Stream&, TBitmap32& bitmap, int, const QPoint& maxSize) override
    {
        bitmap.SetSize(1, 1);
        // A limit of 300 x 200 comes out as 0x012C00C8. The mask keeps a Y beyond 16 bits, or a
        // negative one, from spilling into the half that holds X.
        bitmap.SetPixel(0, 0, TColor32(maxSize.x()) << 16 | TColor32(maxSize.y() & 0xFFFF));
    }
};

// The complete start-up list, with stand-ins where the format is not ours.
TRasterRegistry FullRegistry()
{
    // The order counts: probing is expected to reach BMP first, and a test below reads the JPEG
    // entry at index 1. The registry is returned by value, so a test can change its copy without
    // touching another's.
    TRasterRegistry r;
    r.RegisterRasterClass(RasterClassOf<TdtpBmpFormat>(), "Windows Bitmap", ".bmp;.dib;", 15);
    r.RegisterRasterClass(RasterClassOf<TdtpJpgFormat>(), "JPEG images", ".jpg;.jp;.jpeg;", 3615);
    r.RegisterRasterClass(RasterClassOf<FakeVzq>(), "VZQ Image", ".vzq;", 111);
    r.RegisterRasterClass(RasterClassOf<FakeSaveOnly>(), "Enhanced Metafiles", ".emf;.wmf;", 79);
    r.RegisterRasterClass(RasterClassOf<FakeFileOnly>(), "JPeg2000 Image", ".jp2;", 10);
    r.RegisterRasterClass(RasterClassOf<FakeTiff>(), "TIFF Image", ".tiff;.tif;", 8303);
    r.RegisterRasterClass(RasterClassOf<TdtpPngFormat>(), "Portable Network Graphics", ".png;.pwt;.pww;", 79);
    r.RegisterRasterClass(RasterClassOf<TdtpGifFormat>(), "Compuserve GIF", ".gif;", 4207);
    return r;
}

// Opaque, so formats without alpha can hold it. Several tests below rely on the width of 24.
TBitmap32 SmallDesign()
{
    return MakeDesign(24, 16, false);
}

} // namespace

TEST(RasterRegistry, StartUpOrderLeavesPlacesForTheOtherFormats)
{
    RegisterRasterFormats();
    RegisterRasterFormats(); // a second call refills in place
    const QStringList order{"TdtpBmpFormat", "TdtpJpgFormat", "TVzqImage",     "TdtpRasterEMF", "TJ2KImage",
                            "TTifImage",     "TdtpPngFormat", "TdtpGifFormat", "TdtpRasterIco"};
    QStringList present;
    // Other tests may have added classes of their own, as the size probe at the end does, so names
    // outside the list are passed over.
    for (const TRasterClassHolder& h : RasterRegistry().Holders())
        if (order.contains(h.ClassName))
            present << h.ClassName;
    // Keeps the wanted order but drops absent names. The first comparison therefore fails for a
    // wrong order alone, and the second for a format that is missing.
    QStringList expected;
    for (const QString& name : order)
        if (present.contains(name))
            expected << name;
    EXPECT_EQ(present, expected);
    EXPECT_EQ(present, order) << "every format registers, with or without its library";
    EXPECT_EQ(present.count("TdtpBmpFormat"), 1);

    struct Entry {
        TRasterClass Class;
        const char* Description;
        const char* Extensions;
        std::uint16_t Flags;
    };
    const Entry entries[] = {
        {RasterClassOf<TdtpBmpFormat>(), "Windows Bitmap", ".bmp;.dib;", 15},
        {RasterClassOf<TdtpJpgFormat>(), "JPEG images", ".jpg;.jp;.jpeg;", 3615},
        {RasterClassOf<TVzqImage>(), "VZQ Image", ".vzq;", 111},
        {RasterClassOf<TdtpRasterEMF>(), "Enhanced Metafiles", ".emf;.wmf;", 79},
        {RasterClassOf<TJ2KImage>(), "JPeg2000 Image", ".jp2;", 10},
        {RasterClassOf<TTifImage>(), "TIFF Image", ".tiff;.tif;", 8303},
        {RasterClassOf<TdtpPngFormat>(), "Portable Network Graphics", ".png;.pwt;.pww;", 79},
        {RasterClassOf<TdtpGifFormat>(), "Compuserve GIF", ".gif;", 4207},
        {RasterClassOf<TdtpRasterIco>(), "Ico Files", ".ico;", 79},
    };
    for (const Entry& e : entries) {
        // Found by class rather than by description, so a wrong description shows up as a mismatch
        // in the checks below instead of a missing entry.
        auto it = std::find_if(RasterRegistry().Holders().begin(), RasterRegistry().Holders().end(),
                               [&](const TRasterClassHolder& h) { return h.RasterClass == e.Class; });
        ASSERT_NE(it, RasterRegistry().Holders().end()) << e.Description;
        EXPECT_EQ(it->Description, e.Description);
        EXPECT_EQ(it->Extensions, e.Extensions);
        EXPECT_EQ(it->Flags, e.Flags);
        // The flags must agree in three places: the registry entry, the lookup by class and an
        // object newly made from the class.
        EXPECT_EQ(RasterClassFlags(e.Class), e.Flags);
        EXPECT_EQ(e.Class->Create()->Flags(), e.Flags) << "flags are copied when the object is made";
    }
}

TEST(RasterRegistry, RegisteringAgainRefillsInPlace)
{
    TRasterRegistry r = FullRegistry();
    // The extensions are given in capitals to show that they are stored in lower case. The new
    // list replaces the old one instead of adding to it, so .jfif is found afterwards and .jpeg no
    // longer is.
    r.RegisterRasterClass(RasterClassOf<TdtpJpgFormat>(), "Photos", ".JPG;.JFIF;", 1);
    // Still eight entries, with JPEG at index 1: a repeated class neither adds a holder nor moves
    // to the end, which would change the probing order.
    ASSERT_EQ(r.Holders().size(), 8u);
    const TRasterClassHolder& h = r.Holders()[1];
    EXPECT_EQ(h.RasterClass, RasterClassOf<TdtpJpgFormat>());
    EXPECT_EQ(h.ClassName, "TdtpJpgFormat");
    EXPECT_EQ(h.Description, "Photos");
    EXPECT_EQ(h.Extensions, ".jpg;.jfif;");
    EXPECT_EQ(h.Flags, 1);
    EXPECT_EQ(r.RasterClassByExtension("x.jfif"), RasterClassOf<TdtpJpgFormat>());
    EXPECT_EQ(r.RasterClassByExtension("x.jpeg"), nullptr);
    EXPECT_EQ(r.RasterClassFlags(RasterClassOf<MaxSizeProbe>()), 0) << "not registered";
}

TEST(RasterRegistry, LookupByExtension)
{
    // The cases cover whole-extension matching (.jp and .jp2 belong to different classes), mixed
    // case, several dots where the last one counts, and a dot in a folder name, which must not be
    // taken for an extension.
    const TRasterRegistry r = FullRegistry();
    const struct {
        const char* FileName;
        TRasterClass Expected;
    } cases[] = {
        {"photo.JPG", RasterClassOf<TdtpJpgFormat>()},
        {"photo.jp", RasterClassOf<TdtpJpgFormat>()},
        {"scan.jp2", RasterClassOf<FakeFileOnly>()},
        {"/a/b/Logo.Png", RasterClassOf<TdtpPngFormat>()},
        {"web.pww", RasterClassOf<TdtpPngFormat>()},
        {"page.tif", RasterClassOf<FakeTiff>()},
        {"image.dib", RasterClassOf<TdtpBmpFormat>()},
        {"archive.tar.gif", RasterClassOf<TdtpGifFormat>()},
        {"folder.png/picture", nullptr},
        {"picture", nullptr},
        {"picture.xyz", nullptr},
        {"picture.", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.RasterClassByExtension(c.FileName), c.Expected) << c.FileName;
}

// Flags decide, not whether the class can really save: FakeFileOnly has no save method but is
// registered with 10 and is returned, while the PNG codec registered with 1 is not.
TEST(RasterRegistry, SaveClassNeedsTheSaveBit)
{
    const TRasterRegistry r = FullRegistry();
    TdtpImageFiler filer(r);
    EXPECT_EQ(filer.SaveClassForExtension(".JP2"), RasterClassOf<FakeFileOnly>());
    EXPECT_EQ(filer.SaveClassForExtension(".png"), RasterClassOf<TdtpPngFormat>());
    EXPECT_EQ(filer.SaveClassForExtension(".xyz"), nullptr);
    EXPECT_EQ(filer.SaveClassForExtension(""), nullptr);

    TRasterRegistry noSave;
    noSave.RegisterRasterClass(RasterClassOf<TdtpPngFormat>(), "PNG", ".png;", 1);
    EXPECT_EQ(TdtpImageFiler(noSave).SaveClassForExtension(".png"), nullptr);
}

// Gives each test a fresh folder, removed again with the fixture, and a private registry. Filers
// built with FRegistry see the fakes; those built without an argument depend on the registration
// done in SetUp.
class ImageFiler : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test writes to a folder
        // that was not created.
        ASSERT_TRUE(FDir.isValid());
        RegisterRasterFormats();
    }
    QString Path(const QString& name) const { return FDir.filePath(name); }

    QTemporaryDir FDir;
    TRasterRegistry FRegistry = FullRegistry();
};

TEST_F(ImageFiler, ChoosesTheFormatByExtensionOrByProbing)
{
    const TBitmap32 design = SmallDesign();
    const QByteArray png = Encode(".png", design), bmp = Encode(".bmp", design);
    // The signature and 20 zero bytes, 24 in all; FakeVzq itself moves past just the first four.
    const QByteArray vzq = QByteArray("VZQ\0", 4) + QByteArray(20, '\0');
    const struct {
        const char* Name;
        QByteArray Content;
        TRasterClass Chosen;
    } cases[] = {
        {"LOGO.PNG", png, RasterClassOf<TdtpPngFormat>()},  // extensions compare in lower case
        {"picture", bmp, RasterClassOf<TdtpBmpFormat>()},   // no extension: probing, BMP first
        {"real.vzq", vzq, RasterClassOf<FakeVzq>()},        // the content test agrees
        {"wrong.vzq", bmp, RasterClassOf<TdtpBmpFormat>()}, // the content test refuses: probed
        {"odd.xyz", bmp, RasterClassOf<TdtpBmpFormat>()},
    };
    for (const auto& c : cases) {
        WriteFile(Path(c.Name), c.Content);
        TdtpImageFiler filer(FRegistry);
        filer.SetFileName(Path(c.Name));
        TBitmap32 bitmap;
        filer.LoadBitmap(&bitmap);
        ASSERT_TRUE(filer.Raster()) << c.Name;
        EXPECT_EQ(filer.Raster()->Class(), c.Chosen) << c.Name;
        EXPECT_FALSE(bitmap.Empty()) << c.Name;
        // For a file the count is its full length: real.vzq must report 24 although its reader
        // stops after 4 bytes.
        EXPECT_EQ(filer.ByteSize(), c.Content.size()) << c.Name;
        EXPECT_EQ(filer.PageCount(), 1) << c.Name;
    }
}

TEST_F(ImageFiler, ReportsWhatCannotBeLoadedOrSaved)
{
    WriteFile(Path("photo.xyz"), Encode(".png", SmallDesign()));
    TBitmap32 bitmap;
    const QByteArray bmp = Encode(".bmp", SmallDesign());
    plat::MemoryStream bmpStream(bmp);
    // An empty name or format and a null stream stand for inputs that were not given. The messages
    // are compared in full because they tell which stage refused: the choice of the class, the
    // base class or the codec itself.
    const struct {
        const char* What;
        QString FileName, Format;
        plat::Stream* Stream;
        QString Message;
    } cases[] = {
        {"PNG content under an unknown extension fails in the BMP reader", Path("photo.xyz"), "", nullptr,
         "Invalid bitmap: not a Windows bitmap"},
        {"a stream is never probed", "", ".vzq", &bmpStream, "Unknown raster format \".vzq\""},
        {"metafiles only save", "", ".emf", &bmpStream, "Loading from stream is not implemented"},
        {"nothing to go by", "", "", nullptr, "Unknown raster format \"\""},
        {"files-only formats need bit 1 to load", Path("scan.jp2"), "", nullptr, "Method not implemented"},
    };
    for (const auto& c : cases) {
        // A new filer per case keeps a class chosen for one from influencing the next.
        TdtpImageFiler filer(FRegistry);
        filer.SetFileName(c.FileName);
        filer.SetFormat(c.Format);
        filer.SetStream(c.Stream);
        EXPECT_EQ(RasterErrorOf([&] { filer.LoadBitmap(&bitmap); }), c.Message) << c.What;
    }

    TdtpImageFiler filer(FRegistry);
    // Nothing else has been set on this filer, yet the complaint is about the bitmap, so the null
    // check has to come before the format is worked out.
    EXPECT_EQ(RasterErrorOf([&] { filer.LoadBitmap(nullptr); }), "Input bitmap not assigned");
    EXPECT_EQ(RasterErrorOf([&] { filer.SaveBitmap(nullptr); }), "Input bitmap not assigned");
    filer.SetFileName(Path("out.xyz"));
    EXPECT_EQ(RasterErrorOf([&] { filer.SaveBitmap(&bitmap); }), "Cannot save format \".xyz\"");
    filer.SetFileName(Path("out.jp2"));
    EXPECT_EQ(RasterErrorOf([&] { filer.SaveBitmap(&bitmap); }), "Method not implemented");
    // The class was found and its object made before the save failed, and the filer keeps that
    // object. The .xyz attempt just before had stopped at the lookup.
    ASSERT_TRUE(filer.Raster());
    EXPECT_EQ(filer.Raster()->Class(), RasterClassOf<FakeFileOnly>());
}

TEST_F(ImageFiler, ByteSizeCountsWhatTheFormatConsumed)
{
    const TBitmap32 design = SmallDesign();
    for (const char* format : {".bmp", ".png", ".jpg", ".gif"}) {
        const QByteArray encoded = Encode(format, design);
        // Other data before and after: the decoder must stop at the end of its picture.
        plat::MemoryStream stream(QByteArray(10, 'x') + encoded + QByteArray("trailing", 8));
        // Loading starts after ten foreign bytes. The count must leave them out, while the final
        // position includes them: for a picture of 500 bytes, ByteSize is 500 and the position
        // 510.
        stream.SetPosition(10);
        TdtpImageFiler filer;
        filer.SetFormat(format);
        filer.SetStream(&stream);
        TBitmap32 bitmap;
        filer.LoadBitmap(&bitmap);
        EXPECT_EQ(filer.ByteSize(), encoded.size()) << format;
        EXPECT_EQ(stream.Position(), 10 + encoded.size()) << format;

        plat::MemoryStream out(QByteArray(7, 'p'));
        // Saving starts behind seven existing bytes, which must not be counted as part of the
        // picture.
        out.SetPosition(7);
        TdtpImageFiler saver;
        saver.SetFormat(format);
        saver.SetStream(&out);
        saver.SaveBitmap(&design);
        EXPECT_EQ(saver.ByteSize(), encoded.size()) << format;
    }
}

TEST_F(ImageFiler, FailedLoadLeavesTheFilerUsable)
{
    const QByteArray png = Encode(".png", SmallDesign());
    // Half a PNG fails while it is being decoded, after the class has been chosen, so this
    // exercises a late failure.
    plat::MemoryStream good(png), bad(png.left(png.size() / 2));
    TdtpImageFiler filer;
    filer.SetFormat(".png");
    filer.SetStream(&good);
    TBitmap32 bitmap;
    filer.LoadBitmap(&bitmap);
    TdtpRaster* chosen = filer.Raster();
    filer.SetStream(&bad);
    EXPECT_THROW(filer.LoadBitmap(&bitmap), ERasterError);
    // The same object, not just the same class. Together with the size, the page count and the
    // bitmap, it shows that a failed load leaves the results of the last good one in place.
    EXPECT_EQ(filer.Raster(), chosen);
    EXPECT_EQ(filer.ByteSize(), png.size());
    EXPECT_EQ(filer.PageCount(), 1);
    EXPECT_EQ(bitmap.Width(), 24) << "the bitmap keeps the last good picture";
}

TEST_F(ImageFiler, SavingToAFileReplacesItOnlyOnSuccess)
{
    const QString target = Path("logo.gif");
    WriteFile(target, "previous picture");
    TdtpImageFiler filer;
    filer.SetFileName(target);
    // An empty bitmap cannot be saved as GIF, which is a simple way to make the save fail while a
    // file already exists at the target.
    const TBitmap32 empty;
    EXPECT_THROW(filer.SaveBitmap(&empty), ERasterError);
    EXPECT_EQ(ReadFile(target), "previous picture");
    // Hidden files are counted as well, since a temporary file may have a hidden name. The one
    // entry is the target itself.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";

    const TBitmap32 design = SmallDesign();
    filer.SaveBitmap(&design);
    EXPECT_EQ(filer.ByteSize(), ReadFile(target).size());
    // After a good save the filer, its raster object and the file on disk must agree on the size.
    EXPECT_EQ(filer.Raster()->ByteSize(), filer.ByteSize());
    TBitmap32 loaded;
    TdtpImageFiler reader;
    reader.SetFileName(target);
    reader.LoadBitmap(&loaded);
    EXPECT_EQ(loaded.Width(), 24);
}

TEST(LoadRasterFromStream, KeepsTheDefaultLimitUnlessBothSidesArePositive)
{
    // This goes into the process-wide registry and stays there for later tests, hence an extension
    // that no real format uses.
    RegisterRasterClass(RasterClassOf<MaxSizeProbe>(), "Size probe", ".maxsizeprobe;", 1);
    const struct {
        QPoint Given;
        QPoint Used;
    } cases[] = {
        {{0, 0}, {4000, 4000}},   {{-5, 100}, {4000, 4000}}, {{100, 0}, {4000, 4000}},
        {{-1, -1}, {4000, 4000}}, {{300, 200}, {300, 200}},
    };
    for (const auto& c : cases) {
        plat::MemoryStream stream(QByteArray("x"));
        TBitmap32 bitmap;
        // A limit counts only when both sides are above zero: {-5, 100} is dropped as a whole, not
        // repaired side by side. The default of 4000 x 4000 then arrives as the pixel 0x0FA00FA0.
        LoadRasterFromStream(stream, ".maxsizeprobe", &bitmap, 0, c.Given);
        EXPECT_EQ(bitmap.Pixel(0, 0), TColor32(c.Used.x()) << 16 | TColor32(c.Used.y()))
            << c.Given.x() << "," << c.Given.y();
    }
}
