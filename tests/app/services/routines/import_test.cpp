// Pictures and metafiles imported from disk: the dialog, the copy into "Imported Images" that never
// replaces a file, the size of a placement by click, and files that do not load.
#include "app/services/app_state.h"
#include "app/services/routines/shape_factory.h"
#include "engine/document/dtp_document_editor.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_exposed_metafile.h"
#include "platform/exception.h"
#include "tests/app/services/routines/routines_test_support.h"
#include "tests/engine/metafile/metafile_fixtures.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace {

using routinetest::RoutinesTest;

// Runs the picture and metafile import routines against a scratch folder and a scripted file
// dialog, then checks which shape is left waiting for placement and which files were copied. SetUp
// puts the user data folder inside the temporary directory, Choose writes a file and makes it the
// dialog's next answer, and the tests read the outcome through Pending and Imported. The dialog
// double also records the title, folder and filter of its calls in parallel lists, so the same
// index in each belongs to one call.
class ImportTest : public RoutinesTest {
protected:
    void SetUp() override
    {
        RoutinesTest::SetUp();
        UseMainWindow();
        // A fatal failure here makes the test framework skip the test body, so no test writes to
        // paths below an invalid temporary folder.
        ASSERT_TRUE(Temp.isValid());
        svc::AppState().UserDataFolder = Temp.filePath("user") + '/';
        svc::AppState().ImportFilter = QStringLiteral("Pictures|*.png;*.wmf|");
        ImportFolder = Temp.filePath("user/Imported Images");
        QDir().mkpath(ImportFolder);
    }

    static QByteArray Png(int side)
    {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // Writes the file and has the dialog choose it.
    QString Choose(const QString& path, const QByteArray& bytes)
    {
        apptest::WriteFile(path, bytes);
        Files->NextFile = path;
        return path;
    }

    // Names only, without the path; the list is empty when the folder is missing as well as when
    // it holds nothing.
    QStringList Imported() const { return QDir(ImportFolder).entryList(QDir::Files); }
    TdtpShape* Pending() { return Doc->Editor().PendingShape(); }

    QTemporaryDir Temp;
    QString ImportFolder;
};

TEST_F(ImportTest, PicturesFromElsewhereAreCopiedNeverOverAFile)
{
    struct Case {
        const char* what;
        QString folder; // where the picture lies, below the temporary folder
        bool nameTaken; // "Imported Images" has a file of its name already
    };
    // On a case-sensitive file system the last row is a second folder, so the picture has to be
    // copied; elsewhere it is the import folder itself. The expectations hold both ways.
    const Case cases[] = {
        {"from elsewhere", "pictures", false},
        {"its name taken", "pictures", true},
        {"already there", "user/Imported Images/.", false},
        {"a folder differing in case", "user/imported images", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied for each row, since the logo.png copied by the first row would
        // otherwise count as a taken name in the next.
        QDir(ImportFolder).removeRecursively();
        QDir().mkpath(ImportFolder);
        NewDocument();
        if (c.nameTaken)
            apptest::WriteFile(ImportFolder + "/logo.png", "older");
        const QByteArray png = Png(30);
        const QString path = Choose(Temp.filePath(c.folder) + "/logo.png", png);
        svc::ImportPicture(QStringLiteral("Picture"), *Doc);

        auto* picture = dynamic_cast<TdtpBitmapShape*>(Pending());
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->Image().FileName(), QFileInfo(path).absoluteFilePath()) << "loaded where it lies";
        EXPECT_EQ(Imported(), QStringList{"logo.png"});
        const QByteArray kept = apptest::ReadFile(ImportFolder + "/logo.png");
        // With the name taken, the older file must keep its bytes; the shape has still loaded the
        // new picture from its own place.
        EXPECT_EQ(kept, c.nameTaken ? QByteArray("older") : png);
    }
    EXPECT_EQ(Files->Titles.value(0), QStringLiteral("Open a bitmap file from disk"));
    EXPECT_EQ(Files->Folders.value(0), ImportFolder);
    EXPECT_EQ(Files->Filters.value(0), svc::AppState().ImportFilter);
}

TEST_F(ImportTest, MetafilesByTheirExtension)
{
    Choose(Temp.filePath("art/clip.wmf"), mftest::ClipArtWmf());
    svc::ImportPicture(QStringLiteral("Picture"), *Doc);
    EXPECT_EQ(Pending() ? Pending()->ClassName() : QString(), TdtpExposedMetafile::StaticClassName());
    EXPECT_EQ(Imported(), QStringList{"clip.wmf"}) << "copied like a picture";

    NewDocument();
    // With the folder gone, a copy made by the metafile routine would have to create it again,
    // which the check below would see.
    QDir(ImportFolder).removeRecursively();
    // NewDocument leaves the dialog double alone, so clip.wmf is still its next answer.
    svc::ImportMetafile(QStringLiteral("Meta"), *Doc);
    EXPECT_EQ(Pending() ? Pending()->ClassName() : QString(), TdtpExposedMetafile::StaticClassName());
    EXPECT_FALSE(QDir(ImportFolder).exists()) << "nothing is copied";
    EXPECT_EQ(Files->Titles.value(1), QStringLiteral("Open a metafile from disk"));
    EXPECT_EQ(Files->Filters.value(1), QStringLiteral("Metafiles (*.wmf, *.emf)|*.wmf;*.emf|"));
    EXPECT_EQ(Files->Folders.value(1), ImportFolder);
}

TEST_F(ImportTest, PlacedByClickAtAFixedSizeByDragAtTheDraggedOne)
{
    struct Case {
        bool metafileRoutine;
        int insertMode;
        float side; // 0: the picture's own size
    };
    for (const Case c : {Case{false, 1, 40}, Case{true, 1, 50}, Case{false, 0, 0}, Case{true, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.metafileRoutine << " mode " << c.insertMode);
        NewDocument();
        // Set after NewDocument, which resets the routine state and with it the insert mode.
        State().InsertMode = c.insertMode;
        if (c.metafileRoutine) {
            Choose(Temp.filePath("art/clip.wmf"), mftest::ClipArtWmf());
            svc::ImportMetafile(QStringLiteral("Meta"), *Doc);
        } else {
            Choose(Temp.filePath("art/logo.png"), Png(59));
            svc::ImportPicture(QStringLiteral("Picture"), *Doc);
        }
        ASSERT_NE(Pending(), nullptr);
        // With insert mode 1 a picture gets a 40 by 40 box and a metafile 50 by 50; with mode 0
        // only a positive width other than 40 is required.
        if (c.side > 0) {
            EXPECT_FLOAT_EQ(Pending()->DocWidth(), c.side);
            EXPECT_FLOAT_EQ(Pending()->DocHeight(), c.side);
        } else {
            EXPECT_NE(Pending()->DocWidth(), 40);
            EXPECT_GT(Pending()->DocWidth(), 0);
        }
        EXPECT_EQ(Window.CancelPlacementEnabled, 1);
        // Window outlives NewDocument, so the value is put back by hand and does not carry over
        // into the next row's check.
        Window.CancelPlacementEnabled = 0;
    }
}

TEST_F(ImportTest, AFileThatDoesNotLoadPlacesAndCopiesNothing)
{
    const std::pair<const char*, QByteArray> files[] = {
        {"broken.png", "not a picture at all"},
        {"broken.wmf", "not a metafile"},
        {"empty.png", ""},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        NewDocument();
        Choose(Temp.filePath("bad/") + name, bytes);
        EXPECT_THROW(svc::ImportPicture(QStringLiteral("Picture"), *Doc), Exception);
        EXPECT_EQ(Pending(), nullptr);
        EXPECT_EQ(Window.CancelPlacementEnabled, 0);
        EXPECT_TRUE(Imported().isEmpty());
    }
    // This path was never written, so a file that is absent must raise just like one that cannot
    // be read.
    Files->NextFile = Temp.filePath("missing.png");
    EXPECT_THROW(svc::ImportPicture(QStringLiteral("Picture"), *Doc), Exception);
}

TEST_F(ImportTest, OtherKindsAndACancelledDialogDoNothing)
{
    // Each routine takes only its own kind, spelled exactly: neither call may get as far as
    // opening the dialog.
    svc::ImportPicture(QStringLiteral("picture"), *Doc);
    svc::ImportMetafile(QStringLiteral("Picture"), *Doc);
    EXPECT_TRUE(Files->Titles.isEmpty());
    // An empty answer stands for a cancelled dialog: it was opened, hence one title, but nothing
    // waits for placement.
    Files->NextFile.clear();
    svc::ImportPicture(QStringLiteral("Picture"), *Doc);
    EXPECT_EQ(Files->Titles.size(), 1);
    EXPECT_EQ(Pending(), nullptr);
}

} // namespace
