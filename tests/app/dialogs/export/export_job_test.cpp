// The export routine: each format written and read back, transparency and greyscale, the PDF page,
// and exports that fail without touching what was there.
#include "app/dialogs/export/pdf_output.h"
#include "engine/metafile/metafile.h"
#include "engine/raster/dtp_image_filer.h"
#include "engine/raster/grey_bitmap.h"
#include "export_fixture.h"
#include "platform/bitmap32.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <cstring>
#include <tuple>

namespace {

using exporttest::ExportFixture;

// The top byte is alpha, followed by red, green and blue. Both colours are fully opaque, so
// comparing a whole pixel with one of them also checks its alpha.
constexpr TColor32 kRed = 0xFFFF0000u, kWhite = 0xFFFFFFFFu;

// Loads an exported picture through the image filer, so the tests compare decoded pixels instead
// of encoded bytes.
TBitmap32 ReadBack(const QString& path)
{
    TdtpImageFiler filer;
    filer.SetFileName(path);
    // The limits lie far above the 254 pixels the tests export, so they do not decide the size
    // that comes back.
    filer.SetMaxWidth(100000);
    filer.SetMaxHeight(100000);
    TBitmap32 bitmap;
    filer.LoadBitmap(&bitmap);
    return bitmap;
}

// Returns the largest difference among the three colour channels, not their sum: 0xFFFF0000
// against 0xFFFA0302 differs by 5, 3 and 2 and gives 5. Alpha is left out, so callers test it
// separately with a shift by 24.
int ChannelDistance(TColor32 a, TColor32 b)
{
    int d = 0;
    for (int shift : {0, 8, 16})
        d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return d;
}

// Reads four bytes in the machine's own order, which fits the little-endian BMP, ICO and TIFF
// fields on a little-endian machine. Nothing checks the range: at + 4 must not exceed the size of
// the array.
std::uint32_t U32At(const QByteArray& bytes, qsizetype at)
{
    std::uint32_t v = 0;
    // Copied instead of cast, because the offsets need not be aligned; the BMP field at 38, for
    // example, is not a multiple of four.
    std::memcpy(&v, bytes.constData() + at, 4);
    return v;
}

// Records the two bars.
struct TRecordingProgress : IExportProgress {
    // Both bars append to one list, so a test sees how their updates interleave as well as their
    // values: setting 10 here and then 35 on the other bar gives "c10 p35".
    void SetConvertion(int value) override { Steps << QStringLiteral("c%1").arg(value); }
    void SetPro(int value) override { Steps << QStringLiteral("p%1").arg(value); }
    QStringList Steps;
};

class ExportJobTest : public ExportFixture {};

} // namespace

TEST_F(ExportJobTest, RasterFormatsReadBack)
{
    // An icon width that happens to be set must not size the other formats: the cases below still
    // have to come back as 254 x 254.
    SetIconWidth(32);
    const struct {
        const char* format;
        bool transparent;
        int tolerance;       // lossy formats stray from the colours
        bool cornerVanishes; // alpha 0 where the page shows no shape
    } cases[] = {
        {"jpeg", false, 8, false}, {"png", false, 0, false}, {"png", true, 0, true},
        {"gif", false, 0, false},  {"gif", true, 0, true},   {"bmp", false, 0, false},
        {"tif", false, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + (c.transparent ? " transparent" : ""));
        Job(QStringLiteral("logo"), c.format, 254, 254);
        // The first flag asks for transparency, the second for greyscale.
        procExport({c.transparent, false});
        ASSERT_EQ(ExportJob().ExportFailed, 0);
        const TBitmap32 back = ReadBack(ExportFilePath());
        ASSERT_EQ(back.Width(), 254);
        ASSERT_EQ(back.Height(), 254);
        // The centre lies inside the red shape, while (3, 3) near the corner shows only the page.
        // The shape has to stay opaque even when the page is cleared.
        EXPECT_LE(ChannelDistance(back.Pixel(127, 127), kRed), c.tolerance);
        EXPECT_EQ(back.Pixel(127, 127) >> 24, 0xFFu);
        if (c.cornerVanishes) {
            // Only alpha is compared, since the colour stored under a fully transparent pixel has
            // no visible effect.
            EXPECT_EQ(back.Pixel(3, 3) >> 24, 0u);
        } else {
            EXPECT_LE(ChannelDistance(back.Pixel(3, 3), kWhite), c.tolerance) << "the page colour";
            // An opaque export may not hold a single translucent pixel, antialiased edges
            // included. ASSERT stops at the first stray one instead of reporting up to 64516 of
            // them.
            for (int y = 0; y < back.Height(); ++y)
                for (int x = 0; x < back.Width(); ++x)
                    ASSERT_EQ(back.Pixel(x, y) >> 24, 0xFFu) << x << "," << y;
        }
    }
}

TEST_F(ExportJobTest, IconTakesTheBottomLeftColourAsTransparent)
{
    SetIconWidth(48);
    SetIconHeight(48);
    // Both settings of the transparency flag must give the same icon, because an icon clears its
    // background either way.
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        Job(QStringLiteral("logo"), QStringLiteral("ico"), 254, 254);
        procExport({transparent, false});
        ASSERT_EQ(ExportJob().ExportFailed, 0);
        const QByteArray ico = apptest::ReadFile(ExportFilePath());
        // Makes sure that the headers and 48 x 48 pixels of four bytes, 9278 bytes in all, are
        // there before the lambda below reads without a range check.
        ASSERT_GE(ico.size(), 62 + 48 * 48 * 4);
        // Byte 6 is the width in the first directory entry. It comes from the icon settings and
        // not from the 254 x 254 passed to Job.
        EXPECT_EQ(std::uint8_t(ico[6]), 48);
        // Colour rows bottom-up after the directory (22 bytes) and the 40-byte header.
        auto pixel = [&](int x, int y) { return U32At(ico, 62 + (qsizetype(47 - y) * 48 + x) * 4); };
        // The page's background, white or transparent, is the bottom-left colour.
        EXPECT_EQ(pixel(0, 47) >> 24, 0u);
        // Rows are stored from the bottom, so (0, 47) is the first pixel at offset 62, and the
        // centre (24, 24) is at 62 + (23 * 48 + 24) * 4 = 4574. This pixel near the top shows that
        // the clearing is not limited to the corner the colour was taken from.
        EXPECT_EQ(pixel(2, 2) >> 24, 0u);
        EXPECT_EQ(pixel(24, 24), kRed);
    }
}

TEST_F(ExportJobTest, MetafilesHoldThePicture)
{
    for (const char* format : {"emf", "wmf"}) {
        SCOPED_TRACE(format);
        // Width and height differ so that a swap of the two would show in the checks below.
        Job(QStringLiteral("logo"), format, 300, 150);
        procExport();
        ASSERT_EQ(ExportJob().ExportFailed, 0);
        const TMetafile metafile(apptest::ReadFile(ExportFilePath()));
        EXPECT_EQ(metafile.Width(), 300);
        EXPECT_EQ(metafile.Height(), 150);
    }
}

TEST_F(ExportJobTest, GreyscaleExports)
{
    // BMP: the 8-bit grey file.
    Job(QStringLiteral("grey"), QStringLiteral("bmp"), 254, 254);
    procExport({false, true});
    ASSERT_EQ(ExportJob().ExportFailed, 0);
    const QByteArray bmp = apptest::ReadFile(ExportFilePath());
    // The file header takes 14 bytes and the info header 40, so the fields read next exist only in
    // a file longer than 54 bytes.
    ASSERT_GT(bmp.size(), 54);
    EXPECT_EQ(bmp.left(2), "BM");
    EXPECT_EQ(std::uint16_t(bmp[28]), 8) << "bits per pixel";
    const TBitmap32 back = ReadBack(ExportFilePath());
    const int redGrey = GreyLevel(255, 0, 0);
    // Multiplying by 0x010101 copies the grey level into all three channels; a level of 0x4C would
    // become 0x4C4C4C. Alpha is masked out, so this check covers the colour alone.
    EXPECT_EQ(back.Pixel(127, 127) & 0xFFFFFFu, TColor32(redGrey * 0x010101));

    // The other formats: opaque grey, also where a transparency box would have cleared the page.
    Job(QStringLiteral("grey"), QStringLiteral("png"), 254, 254);
    // Both flags are set, and greyscale wins: the page corner stays opaque white, where the
    // transparent PNG of the colour export has alpha 0.
    procExport({true, true});
    ASSERT_EQ(ExportJob().ExportFailed, 0);
    const TBitmap32 png = ReadBack(ExportFilePath());
    EXPECT_EQ(png.Pixel(127, 127), 0xFF000000u | TColor32(redGrey * 0x010101));
    EXPECT_EQ(png.Pixel(3, 3), kWhite);
}

TEST_F(ExportJobTest, PdfIsOnePageOfThePicturesSizeThatThePictureFills)
{
    // Original Size of a 127 mm page at 300 dpi.
    Job(QStringLiteral("logo"), QStringLiteral("pdf"), 1500, 1500);
    procExport();
    ASSERT_EQ(ExportJob().ExportFailed, 0);
    QProcess pdfimages;
    pdfimages.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), ExportFilePath()});
    // The wait also returns false when the tool could not be started, so a machine without it
    // fails here with a clear message.
    ASSERT_TRUE(pdfimages.waitForFinished(30000)) << "pdfimages (poppler-utils) is needed";
    const QStringList lines =
        QString::fromUtf8(pdfimages.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Two heading lines, then one line per image:
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    // The tool pads its columns with spaces. Collapsing them first makes the indexes follow the
    // heading: 3 and 4 are the size, 8 is the encoding, and 12 and 13 are the resolutions, because
    // "object ID" takes two fields.
    const QStringList image = lines[2].simplified().split(' ');
    EXPECT_EQ(image[0], "1");
    EXPECT_EQ(image[2], "image");
    EXPECT_EQ(image[3], "1500");
    EXPECT_EQ(image[4], "1500");
    EXPECT_NE(image[8], "jpeg") << "pixels are kept losslessly";
    // The resolution follows from the size at which the image is drawn: 1500 pixels at 300 per
    // inch cover 5 inches, the full page.
    EXPECT_EQ(image[12], "300");
    EXPECT_EQ(image[13], "300");

    // 5 x 2.5 inches is 360 x 180 points: the page is the picture, whatever its proportions; a page
    // is at least a point.
    for (const auto& [width, height, pageSize] :
         {std::tuple{1500.0f, 1500.0f, "360 x 360 pts"}, std::tuple{1500.0f, 750.0f, "360 x 180 pts"},
          std::tuple{1.0f, 1.0f, "1 x 1 pts"}}) {
        // Points are pixels / 300 * 72, so 750 pixels give 180. A single pixel would give 0.24
        // points and is raised to 1.
        Job(QStringLiteral("page"), QStringLiteral("pdf"), width, height);
        procExport();
        ASSERT_EQ(ExportJob().ExportFailed, 0);
        QProcess pdfinfo;
        pdfinfo.start(QStringLiteral("pdfinfo"), {ExportFilePath()});
        ASSERT_TRUE(pdfinfo.waitForFinished(30000)) << "pdfinfo (poppler-utils) is needed";
        const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+%1").arg(pageSize))))
            << info.toStdString();
        // The newline in the pattern keeps a count such as 10 from matching.
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    }
}

TEST_F(ExportJobTest, PicturesRecordTheExportsResolution)
{
    // The page is 127 mm (5 inches) wide: 1500 pixels are 300 dpi, 360 pixels 72 dpi.
    auto u16be = [](const QByteArray& b, qsizetype at) {
        // PNG and JPEG store numbers with the high byte first. The casts keep bytes from 0x80 up
        // from turning negative where char is signed.
        return int(std::uint8_t(b[at])) << 8 | std::uint8_t(b[at + 1]);
    };
    auto u32be = [&](const QByteArray& b, qsizetype at) {
        return std::uint32_t(u16be(b, at)) << 16 | u16be(b, at + 2);
    };
    // The third value is dots per metre, dpi / 0.0254 rounded: 300 gives 11811.02 and so 11811, 72
    // gives 2834.6 and so 2835.
    for (const auto& [width, dpi, ppm] : {std::tuple{1500.0f, 300, 11811u}, std::tuple{360.0f, 72, 2835u}}) {
        SCOPED_TRACE(dpi);
        const float height = width / 2;
        Job(QStringLiteral("logo"), QStringLiteral("png"), width, height);
        procExport();
        ASSERT_EQ(ExportJob().ExportFailed, 0);
        const QByteArray png = apptest::ReadFile(ExportFilePath());
        const qsizetype phys = png.indexOf("pHYs");
        ASSERT_GT(phys, 0) << "a pHYs chunk";
        // The position found is that of the chunk's name. The horizontal value follows its four
        // letters, then come the vertical value at 8 and the unit byte at 12.
        EXPECT_EQ(u32be(png, phys + 4), ppm);
        EXPECT_EQ(u32be(png, phys + 8), ppm);
        EXPECT_EQ(std::uint8_t(png[phys + 12]), 1) << "per metre";
        // The PNG format requires this chunk ahead of the image data.
        EXPECT_LT(phys, png.indexOf("IDAT")) << "before the pixels";

        Job(QStringLiteral("logo"), QStringLiteral("jpeg"), width, height);
        procExport();
        ASSERT_EQ(ExportJob().ExportFailed, 0);
        const QByteArray jpeg = apptest::ReadFile(ExportFilePath());
        // The explicit length of 5 includes the zero byte that ends the identifier. Checking it
        // first makes sure that the density fields at 13, 14 and 16 belong to a JFIF header.
        ASSERT_EQ(jpeg.mid(6, 5), QByteArray("JFIF", 5));
        EXPECT_EQ(std::uint8_t(jpeg[13]), 1) << "dots per inch";
        EXPECT_EQ(u16be(jpeg, 14), dpi);
        EXPECT_EQ(u16be(jpeg, 16), dpi);

        Job(QStringLiteral("logo"), QStringLiteral("bmp"), width, height);
        procExport();
        ASSERT_EQ(ExportJob().ExportFailed, 0);
        const QByteArray bmp = apptest::ReadFile(ExportFilePath());
        EXPECT_EQ(U32At(bmp, 38), ppm);
        EXPECT_EQ(U32At(bmp, 42), ppm);

        // TIFF keeps its fixed 87.7 pixels per inch.
        Job(QStringLiteral("logo"), QStringLiteral("tif"), width, height);
        procExport();
        ASSERT_EQ(ExportJob().ExportFailed, 0);
        const QByteArray tif = apptest::ReadFile(ExportFilePath());
        // The resolution is a fraction stored as two integers, 877 / 10, and it must be the same
        // for both widths of the loop.
        EXPECT_EQ(U32At(tif, 8), 877u);
        EXPECT_EQ(U32At(tif, 12), 10u);
    }

    // The greyscale BMP keeps its own header: 96 pixels per metre.
    Job(QStringLiteral("grey"), QStringLiteral("bmp"), 1500, 750);
    procExport({false, true});
    ASSERT_EQ(ExportJob().ExportFailed, 0);
    EXPECT_EQ(U32At(apptest::ReadFile(ExportFilePath()), 38), 96u);
}

TEST_F(ExportJobTest, ProgressAndPausesAndTheResetOfTheFailure)
{
    ExportJob().ExportFailed = 1; // left from an earlier run
    Job(QStringLiteral("logo"), QStringLiteral("png"), 50, 50);
    TRecordingProgress progress;
    procExport({}, &progress);
    EXPECT_EQ(ExportJob().ExportFailed, 0);
    // The expected text fixes the order of the two bars too. The conversion bar runs ahead at
    // times, as with 30 and 45 before the other bar reaches 55.
    EXPECT_EQ(progress.Steps.join(' '), "c0 p25 c10 p35 c20 p45 c30 c45 p55 c90 p65 c100 p70");
    EXPECT_EQ(Delays->Waits, (std::vector<int>{500, 200}));
}

TEST_F(ExportJobTest, FailuresWriteNothingAndKeepWhatWasThere)
{
    // This is the file that a successful run would replace. The GIF shares its base name, so it
    // would reveal an export that touches a sibling with another extension.
    const QString old = Dir.path() + "/logo.png";
    const QString gif = Dir.path() + "/logo.gif";
    const struct {
        const char* name;
        QString folder;
        const char* format;
        // 0.4 rounds to no pixel at all, 20000 x 20000 asks for 400 million pixels, and 1e30 does
        // not fit an integer, so the size has to be judged before it is converted.
        float width, height;
    } cases[] = {
        {"width 0", Dir.path(), "png", 0, 254},
        {"below half a pixel", Dir.path(), "png", 254, 0.4f},
        {"beyond the pixel cap", Dir.path(), "png", 20000, 20000},
        {"far beyond any integer", Dir.path(), "png", 1e30f, 1e30f},
        {"a format nobody writes", Dir.path(), "xyz", 254, 254},
        {"a folder that cannot be written", "/proc/self", "png", 254, 254},
        {"a folder that is a file", old, "png", 254, 254},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        apptest::WriteFile(old, "old picture");
        apptest::WriteFile(gif, "unrelated gif");
        Job(QStringLiteral("logo"), c.format, c.width, c.height);
        // Set after Job, so that nothing Job prepares can replace the folder of the case.
        ExportJob().ExportFolder = c.folder;
        TRecordingProgress progress;
        procExport({true, false}, &progress);
        EXPECT_EQ(ExportJob().ExportFailed, 1);
        EXPECT_EQ(apptest::ReadFile(old), "old picture");
        EXPECT_EQ(apptest::ReadFile(gif), "unrelated gif");
        // A failed run also brings both bars to their last values, so a caller must read
        // ExportFailed and not the progress to learn the result.
        EXPECT_TRUE(progress.Steps.join(' ').endsWith("c100 p70"));
        // The two expected entries are logo.png and logo.gif. Hidden files are counted as well, so
        // a leftover whose name starts with a dot would be noticed.
        EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
            << "no temporary file left";
    }

    // The next run starts clean.
    Job(QStringLiteral("logo"), QStringLiteral("png"), 254, 254);
    procExport();
    EXPECT_EQ(ExportJob().ExportFailed, 0);
    EXPECT_NE(apptest::ReadFile(old), "old picture");
}

TEST_F(ExportJobTest, JpegQualityThatWasSetReachesTheEncoder)
{
    // The file size stands in for the quality, since the same picture at a lower quality needs
    // fewer bytes. A name for each run keeps the results apart.
    auto exportedSize = [&](const char* name) {
        Job(name, QStringLiteral("jpeg"), 254, 254);
        procExport();
        EXPECT_EQ(ExportJob().ExportFailed, 0);
        return QFileInfo(ExportFilePath()).size();
    };
    // Has to run before the first SetJpegQuality, while no quality is set yet. Its size must equal
    // that of 90, which makes 90 the fallback.
    const qint64 unset = exportedSize("unset");
    SetJpegQuality(90);
    const qint64 ninety = exportedSize("ninety");
    SetJpegQuality(0);
    const qint64 zero = exportedSize("zero");
    EXPECT_EQ(unset, ninety);
    EXPECT_LT(zero, ninety) << "0 is the best compression, not the fallback";
}
