// JPEG 2000: what the engine makes of the plug-in's container (through a stand-in plug-in), round
// trips through the real plug-in beside the test program, and damaged files.
#include "engine/raster/dtp_image_filer.h"
#include "engine/raster/j2k_format.h"
#include "engine/raster/raster_formats.h"
#include "platform/exception.h"
#include "raster_fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

using namespace rastertest;

namespace {

// What a stand-in plug-in hands back; the file name is the index of the case.
struct FakeLoad {
    const char* What;
    int Result;
    // The low four bits of Flags are the number of components and 0x10 marks separate planes: 0x13
    // is three planes, 0x15 five.
    std::int32_t Width, Height, Flags;
    std::vector<std::uint8_t> Pixels; // empty: none
    bool Palette;                     // entry i = (255 - i, i, 7): blue, green, red
    // Expected:
    QString Error;  // empty: loads
    QString Notice; // after a load
    // The expected pixels of the first row, one for each column. The cases that load have a height
    // of 1, so this covers the whole picture.
    std::vector<TColor32> Colours;
};

const std::vector<FakeLoad>& FakeLoads()
{
    static const std::vector<FakeLoad> loads{
        {"cannot open", 2, 0, 0, 0, {}, false, "Unable to open file", "", {}},
        {"bad data", 3, 0, 0, 0, {}, false, "Error in bitmap data", "", {}},
        {"bad pixel format", 4, 0, 0, 0, {}, false, "Invalid pixel Format", "", {}},
        {"other failure", 9, 0, 0, 0, {}, false, "Error in bitmap data (9)", "", {}},
        {"no components", 0, 1, 1, 0, {1}, false, "Unsupported bitmap Format", "", {}},
        {"zero width", 0, 0, 1, 3, {1, 2, 3}, false, "Error in bitmap data", "", {}},
        {"negative height", 0, 1, -1, 3, {1, 2, 3}, false, "Error in bitmap data", "", {}},
        {"beyond the pixel cap", 0, 100000, 100000, 1, {1}, false, "Error in bitmap data", "", {}},
        {"no pixels", 0, 1, 1, 3, {}, false, "Error in bitmap data", "", {}},
        {"grey without palette", 0, 2, 1, 1, {0, 200}, false, "", "", {0xFF000000u, 0xFFC8C8C8u}},
        {"palette", 0, 2, 1, 1, {0, 255}, true, "", "", {0xFF0700FFu, 0xFF07FF00u}},
        {"colour", 0, 2, 1, 3, {1, 2, 3, 4, 5, 6}, false, "", "", {0xFF030201u, 0xFF060504u}},
        {"colour planar", 0, 2, 1, 0x13, {1, 4, 2, 5, 3, 6}, false, "", "", {0xFF030201u, 0xFF060504u}},
        {"four components keep their stride",
         0,
         2,
         1,
         4,
         {1, 2, 3, 99, 4, 5, 6, 99},
         false,
         "",
         "The image contains 4 color planes, only 3 were loaded",
         {0xFF030201u, 0xFF060504u}},
        {"five components planar",
         0,
         2,
         1,
         0x15,
         {1, 4, 2, 5, 3, 6, 9, 9, 9, 9},
         false,
         "",
         "The image contains 5 color planes, only 3 were loaded",
         {0xFF030201u, 0xFF060504u}},
    };
    return loads;
}

int32_t FakeLoadImage(const char* fileName, const char* extension, TImageContainer* c)
{
    // atoi stops at the dot, so "7.jp2" selects case 7. An index beyond the table makes at() throw
    // instead of reading stray memory.
    const FakeLoad& f = FakeLoads().at(std::size_t(std::atoi(fileName)));
    // Checks what the engine passes in. No case expects the code 77, so a wrong extension or a
    // reserved field that is not zero makes the test fail.
    if (std::strcmp(extension, "jp2") != 0 || c->reserved2 != 0)
        return 77;
    // A failing load returns before it touches the container, so the engine gets a code and no
    // buffers.
    if (f.Result != 0)
        return f.Result;
    c->width = f.Width;
    c->height = f.Height;
    c->flags = f.Flags;
    if (!f.Pixels.empty()) {
        c->pixels = static_cast<std::uint8_t*>(std::malloc(f.Pixels.size()));
        std::memcpy(c->pixels, f.Pixels.data(), f.Pixels.size());
    }
    if (f.Palette) {
        c->palette = static_cast<std::uint8_t*>(std::malloc(768));
        for (int i = 0; i < 256; ++i) {
            c->palette[3 * i] = std::uint8_t(255 - i);
            c->palette[3 * i + 1] = std::uint8_t(i);
            c->palette[3 * i + 2] = 7;
        }
    }
    return 0;
}

// A missing palette or pixel buffer is fine here, as free accepts null. Setting both pointers to
// null makes a second call harmless.
int32_t FakeFreeImage(TImageContainer* c)
{
    std::free(c->pixels);
    std::free(c->palette);
    c->pixels = c->palette = nullptr;
    return 0;
}

// The plug-in beside the test program.
std::shared_ptr<const TJ2KLibrary> RealPlugIn()
{
    RegisterRasterFormats();
    return J2KLibrary();
}

// Gives each test its own temporary directory, which is deleted with its contents afterwards. A
// failed ASSERT in SetUp keeps the test body from running, so a missing plug-in is reported once
// and not as a string of decoding errors.
class J2KFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        ASSERT_TRUE(RealPlugIn()->CanRead() && RealPlugIn()->CanWrite())
            << "JasPerLib.so must lie beside the test program";
    }
    QString Path(const QString& name) const { return FDir.filePath(name); }

    QTemporaryDir FDir;
};

} // namespace

TEST(J2KContainer, TheEngineChecksAndConvertsWhatThePlugInGives)
{
    // An empty directory holds no plug-in to find, so the two functions set below are the ones
    // that the decoder calls. Both are needed: one allocates the buffers, the other frees them.
    QTemporaryDir empty;
    TJ2KLibrary fake(empty.path());
    fake.LibLoadImage = &FakeLoadImage;
    fake.LibFreeImage = &FakeFreeImage;
    for (std::size_t i = 0; i < FakeLoads().size(); ++i) {
        const FakeLoad& f = FakeLoads()[i];
        TBitmap32 bitmap(5, 5);
        // A leftover text, to show that decoding replaces it: with the error on failure, with the
        // notice or nothing on success.
        QString message = "stale";
        // RasterErrorOf gives the text of the ERasterError raised, or "<no ERasterError>" when
        // there was none, so both outcomes can be compared as strings.
        const QString error =
            RasterErrorOf([&] { DecodeJ2KFile(fake, QString::number(i) + ".jp2", message, bitmap); });
        if (!f.Error.isEmpty()) {
            EXPECT_EQ(error, f.Error) << f.What;
            EXPECT_EQ(message, f.Error) << f.What;
            EXPECT_EQ(bitmap.Width(), 5) << f.What << ": the bitmap stays as it was";
            continue;
        }
        EXPECT_EQ(error, "<no ERasterError>") << f.What;
        EXPECT_EQ(message, f.Notice) << f.What;
        // Must stop the test on a wrong size, since the loop below reads pixels up to the expected
        // width.
        ASSERT_EQ(bitmap.Width(), f.Width) << f.What;
        ASSERT_EQ(bitmap.Height(), f.Height) << f.What;
        for (int x = 0; x < f.Width; ++x)
            EXPECT_EQ(bitmap.Pixel(x, 0), f.Colours[x]) << f.What << " pixel " << x;
    }

    // Two components: unsupported, and the bitmap ends empty.
    const std::size_t twoComponents = FakeLoads().size();
    TJ2KLibrary twoFake(empty.path());
    twoFake.LibLoadImage = [](const char*, const char*, TImageContainer* c) -> int32_t {
        c->width = 1;
        c->height = 1;
        c->flags = 2;
        c->pixels = static_cast<std::uint8_t*>(std::calloc(2, 1));
        return 0;
    };
    twoFake.LibFreeImage = &FakeFreeImage;
    TBitmap32 bitmap(5, 5);
    QString message;
    EXPECT_EQ(RasterErrorOf([&] { DecodeJ2KFile(twoFake, QString::number(twoComponents), message, bitmap); }),
              "Unsupported pixel Format");
    // Differs from the failures in the table, which leave the old 5 x 5 bitmap in place.
    EXPECT_TRUE(bitmap.Empty());
}

TEST(J2KPlugInMissing, FormatStaysRegisteredAndOperationsRaise)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    auto missing = std::make_shared<const TJ2KLibrary>(empty.path());
    EXPECT_FALSE(missing->Loaded());
    EXPECT_FALSE(missing->CanRead());
    EXPECT_FALSE(missing->CanWrite());
    TJ2KImage image(missing);
    TBitmap32 bitmap(3, 3);
    EXPECT_EQ(RasterErrorOf([&] { image.LoadFromFile(empty.filePath("a.jp2"), bitmap, 0, QPoint()); }),
              "Library for image format not loaded");
    EXPECT_EQ(RasterErrorOf([&] { image.SaveToFile(empty.filePath("a.jp2"), bitmap); }),
              "Library for image format not loaded");
    // The save must fail before it creates the target, or an empty file would be left behind.
    EXPECT_FALSE(QFile::exists(empty.filePath("a.jp2")));

    RegisterRasterFormats();
    // The lookup ignores the case of the extension and returns the class even though loading and
    // saving need the plug-in.
    EXPECT_EQ(RasterClassByExtension("scan.JP2"), RasterClassOf<TJ2KImage>());
}

TEST_F(J2KFiles, ColourPicturesRoundTripLosslessly)
{
    for (const NamedBitmap& c : RoundTripDesigns()) {
        // The same name serves for each design, so from the second one on the save also has to
        // replace an existing file.
        const QString path = Path("picture.jp2");
        TdtpImageFiler saver;
        saver.SetFileName(path);
        saver.SaveBitmap(&c.Bitmap);
        EXPECT_GT(saver.ByteSize(), 0) << c.What;
        // A JP2 file opens with a 4-byte box length, so the signature text and its control bytes
        // are compared from offset 4.
        EXPECT_EQ(ReadFile(path).mid(4, 8), QByteArray("jP  \r\n\x87\n")) << c.What;

        TdtpImageFiler loader;
        loader.SetFileName(path);
        TBitmap32 loaded;
        loader.LoadBitmap(&loaded);
        EXPECT_EQ(loader.ByteSize(), saver.ByteSize()) << c.What;
        ExpectOpaqueCopy(loaded, c.Bitmap, c.What);
    }
}

TEST_F(J2KFiles, EightBitPicturesRoundTrip)
{
    const auto plugIn = RealPlugIn();
    TJ2KPixels grey;
    grey.Width = 7;
    grey.Height = 3;
    grey.BitsPerPixel = 8;
    // 21 pixels in steps of 12 end at 240, so no value wraps around in a byte and the levels stay
    // distinct.
    for (int i = 0; i < grey.Width * grey.Height; ++i)
        grey.Bytes.push_back(std::uint8_t(i * 12));
    // An all-zero palette reads as the grey ramp.
    TJ2KPixels paletted = grey;
    for (int i = 0; i < 256; ++i)
        paletted.Palette[i] = {std::uint8_t(i), 0, std::uint8_t(255 - i)}; // blue, green, red

    const struct {
        const char* What;
        const TJ2KPixels& Pixels;
        bool Grey;
    } cases[] = {{"grey", grey, true}, {"paletted", paletted, false}};
    for (const auto& c : cases) {
        const QString path = Path(QStringLiteral("eight.jp2"));
        QString message;
        EncodeJ2KFile(*plugIn, path, message, c.Pixels);
        EXPECT_TRUE(message.isEmpty());
        TBitmap32 loaded;
        DecodeJ2KFile(*plugIn, path, message, loaded);
        EXPECT_TRUE(message.isEmpty()) << qPrintable(message);
        ASSERT_EQ(loaded.Width(), 7);
        ASSERT_EQ(loaded.Height(), 3);
        for (int i = 0; i < 21; ++i) {
            const int v = i * 12;
            // The palette was filled as blue i, green 0, red 255 - i, while MakeColor32 takes red
            // first. Pixel 5 has the index 60, so it must load as red 195, green 0, blue 60.
            const TColor32 expected = c.Grey ? plat::MakeColor32(v, v, v) : plat::MakeColor32(255 - v, 0, v);
            EXPECT_EQ(loaded.Pixel(i % 7, i / 7), expected) << c.What << " pixel " << i;
        }
    }

    TJ2KPixels sixteen = grey;
    sixteen.BitsPerPixel = 16;
    QString message;
    EXPECT_EQ(RasterErrorOf([&] { EncodeJ2KFile(*plugIn, Path("bad.jp2"), message, sixteen); }),
              "Unsupported bitmap Format");
    EXPECT_EQ(message, "Unsupported bitmap Format");
}

TEST_F(J2KFiles, AFailedSaveKeepsThePreviousFile)
{
    const QString path = Path("keep.jp2");
    // Any recognisable content will do. It has to be there after the failed save, which shows that
    // the old file is not opened for writing too early.
    WriteFile(path, "previous");
    TdtpImageFiler saver;
    saver.SetFileName(path);
    const TBitmap32 empty;
    EXPECT_EQ(RasterErrorOf([&] { saver.SaveBitmap(&empty); }), "Error in bitmap data(1)");
    EXPECT_EQ(ReadFile(path), "previous");
    // Hidden files are listed as well, so that a forgotten temporary file would be noticed.
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.jp2"});
}

TEST_F(J2KFiles, DamagedFilesEndInARasterError)
{
    const QString good = Path("good.jp2");
    const TBitmap32 design = MakeDesign(40, 30, false);
    TdtpImageFiler saver;
    saver.SetFileName(good);
    saver.SaveBitmap(&design);
    const QByteArray bytes = ReadFile(good);
    // Finds the start of the codestream inside the file: the marker FF4F followed by FF51, whose
    // segment holds the picture size. The box "ihdr" states the size a second time.
    const qsizetype siz = bytes.indexOf(QByteArray::fromHex("ff4fff51"));
    const qsizetype ihdr = bytes.indexOf("ihdr");
    ASSERT_GT(siz, 0);
    ASSERT_GT(ihdr, 0);
    // Returns a copy of the good file with another size written in, high byte first. The
    // codestream has the width before the height, the box has the height first. With header false
    // the box keeps 40 x 30, so the two contradict each other.
    auto claiming = [&](std::uint32_t width, std::uint32_t height, bool header) {
        QByteArray b = bytes;
        auto put = [&](qsizetype at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b[at + i] = char(v >> (24 - 8 * i));
        };
        put(siz + 8, width); // grid size, then (after the offsets) the tile size
        put(siz + 12, height);
        put(siz + 24, width);
        put(siz + 28, height);
        if (header) {
            put(ihdr + 4, height);
            put(ihdr + 8, width);
        }
        return b;
    };

    struct Case {
        std::string What;
        QByteArray Data;
    };
    std::vector<Case> cases{
        {"empty", QByteArray()},
        {"not JPEG 2000", QByteArray("just some text, no picture at all")},
        {"claims 20000 x 20000", claiming(20000, 20000, true)},
        {"claims 10001 x 10000, beyond the pixel cap", claiming(10001, 10000, true)},
        {"codestream and header disagree", claiming(20000, 20000, false)},
        {"claims 2^32 - 1 x 1", claiming(0xFFFFFFFFu, 1, true)},
    };
    for (const double part : {0.02, 0.2, 0.5, 0.8, 0.97})
        cases.push_back({"truncated at " + std::to_string(int(part * 100)) + "%",
                         bytes.left(qsizetype(bytes.size() * part))});
    // Keeps the file up to and including the two markers, so the damage begins where the size is
    // read. The bytes come from a fixed formula, which makes a failure repeatable.
    QByteArray garbage = bytes.left(siz + 4);
    for (int i = 0; i < 3000; ++i)
        garbage.append(char((i * 7919) >> 3));
    cases.push_back({"garbage after the signatures", garbage});

    for (const Case& c : cases) {
        const QString path = Path("damaged.jp2");
        WriteFile(path, c.Data);
        TdtpImageFiler loader;
        loader.SetFileName(path);
        TBitmap32 bitmap(2, 2);
        const QString error = RasterErrorOf([&] { loader.LoadBitmap(&bitmap); });
        // Sizes beyond the pixel cap are refused before decoding (the plug-in's code 5).
        EXPECT_EQ(error, c.What.starts_with("claims") ? "Error in bitmap data (5)" : "Error in bitmap data")
            << c.What;
        // The 2 x 2 bitmap from before the load must survive each kind of damage.
        EXPECT_EQ(bitmap.Width(), 2) << c.What;
    }

    TBitmap32 bitmap;
    QString message;
    EXPECT_EQ(RasterErrorOf([&] { DecodeJ2KFile(*RealPlugIn(), Path("missing.jp2"), message, bitmap); }),
              "Unable to open file");
}
