// The Objects dock's library against a content folder built by the test: categories, thumbnails and
// the Objects menu, inserting an object by click or drag, the pictures that stand in for a missing
// PNG, the download of a missing object, and a new picture for the selected pictures.
#include "app/main/commands/library_thumbnails.h"
#include "app/main/commands/object_library.h"
#include "engine/document/dtp_document_editor.h"
#include "engine/raster/dtp_image_filer.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_exposed_metafile.h"
#include "platform/bitmap32.h"
#include "tests/app/main/library/library_fixture.h"
#include "tests/app/main/support/main_test_support.h"
#include "tests/app/services/store_server.h"
#include "tests/engine/metafile/metafile_fixtures.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

using librarytest::kOffline;
using librarytest::Png;

// Each test runs a main window started on a content folder written to disk beforehand, and drives
// it through its real widgets. Results are read back from the category grid, the thumbnail list,
// the recorded message boxes and the shape that the editor holds for placing after a click on an
// item.
class ObjectLibraryTest : public maintest::MainWindowTest {
protected:
    // The files and Content.Use() come before the base SetUp because the window fills the category
    // grid while it starts: the first test finds both rows there without loading them itself.
    void SetUp() override
    {
        // Wider than the 32 x 32 square: what lies beyond is cut off.
        Content.Thumbnail("Animals", "Eagle", Png(QSize(40, 20), Qt::red));
        // Owl has a thumbnail but no object file, which makes it the one animal still to be
        // downloaded.
        Content.Thumbnail("Animals", "Owl", Png(QSize(16, 16), Qt::blue));
        // Only the thumbnail of Broken is unreadable. Its object below is a real picture, so the
        // item must not be marked as missing.
        Content.Thumbnail("Animals", "Broken", "not a picture");
        Content.Thumbnail("Animals", "Zebra", Png(QSize(8, 8), Qt::green));
        // Objects differ in size from their thumbnails (Eagle is 50 x 30 against 40 x 20), so a
        // loaded width of 50 or 64 tells which file was read.
        Content.Object("Animals", "Eagle.png", Png(QSize(50, 30), Qt::red));
        Content.Object("Animals", "Broken.png", Png(QSize(10, 10), Qt::black));
        Content.Object("Animals", "Zebra.png", Png(QSize(64, 32), Qt::green));
        Content.Thumbnail("Arts & Crafts", "Brush", Png(QSize(8, 8), Qt::yellow));
        Content.Use();
        MainWindowTest::SetUp();
    }
    // The environment belongs to the whole process, so the variable is cleared here or a later
    // test would inherit the path of this folder.
    void TearDown() override
    {
        MainWindowTest::TearDown();
        qunsetenv("FRESCOLA_CONTENT_FOLDER");
    }

    TObjectLibrary& Lib() { return Form->Library(); }
    QListWidget* List() const { return C<QListWidget>("ListViewObjectView"); }
    QTableWidget* Grid() const { return C<QTableWidget>("AdvSGObjectList"); }
    // Null when no shape waits to be placed, so callers check it before use.
    TdtpShape* Pending() { return Doc().Editor().PendingShape(); }
    QStringList Captions() const
    {
        QStringList captions;
        for (int i = 0; i < List()->count(); ++i)
            captions << List()->item(i)->text();
        return captions;
    }
    // The whole caption must match. Null when there is no such item.
    QListWidgetItem* Item(const QString& caption) const
    {
        const QList<QListWidgetItem*> found = List()->findItems(caption, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    // A click on the item as the user gives it.
    void Click(const QString& caption)
    {
        QListWidgetItem* item = Item(caption);
        // A failing ASSERT leaves only this helper, so the calling test runs on and has to check
        // the outcome itself.
        ASSERT_NE(item, nullptr) << caption.toStdString();
        Form->show();
        C<QWidget>("DockpanelLeft2")->show();
        // visualItemRect() is given in viewport coordinates and may lie outside the visible part,
        // so the item is scrolled into view before its centre is clicked.
        List()->scrollToItem(item);
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualItemRect(item).center());
    }
    // The texts of the boxes recorded so far, oldest first. A test that compares them case by case
    // has to clear Messages->Boxes in between.
    QStringList Shown() const
    {
        QStringList texts;
        for (const auto& box : Messages->Boxes)
            texts << box.Text;
        return texts;
    }

    librarytest::TContentFolder Content;
};

// The icon is drawn into a 32 x 32 square and the coordinates count from its top-left corner, so
// valid values run from 0 to 31.
QColor IconPixel(const QListWidgetItem& item, int x, int y)
{
    return item.icon().pixmap(32, 32).toImage().pixelColor(x, y);
}

TEST_F(ObjectLibraryTest, CategoriesThumbnailsAndTheObjectsMenu)
{
    EXPECT_EQ(Grid()->columnCount(), 1);
    EXPECT_EQ(Grid()->horizontalHeaderItem(0)->text(), QStringLiteral("Choose Object Category Objects"));
    ASSERT_EQ(Grid()->rowCount(), 2);
    EXPECT_EQ(Grid()->item(0, 0)->text(), QStringLiteral("Animals"));
    EXPECT_EQ(Grid()->item(1, 0)->text(), QStringLiteral("Arts & Crafts"));
    EXPECT_TRUE(C<QWidget>("btnDownloadContent")->isHidden());

    // Loading again (the start page does) leaves one item per category.
    Lib().LoadObjectCategories();
    QStringList menu, names;
    for (QAction* action : C<QMenu>("mnuObjects")->actions()) {
        menu << action->text();
        names << action->objectName();
    }
    // Qt menus take a single & as the mark of a shortcut letter, so the one in the category name
    // has to be doubled to be shown.
    EXPECT_EQ(menu, QStringList({"Animals", "Arts && Crafts"}));
    EXPECT_EQ(names, QStringList({"_mnuObjects0", "_mnuObjects1"}));

    // Item i is file i; the unreadable thumbnail is blank and the load went on past it.
    EXPECT_EQ(Captions(), QStringList({"Broken", "Eagle", "Owl", "Zebra"}));
    // The file names keep the TB_ prefix and the extension that the captions leave out, in the
    // same order as the items.
    EXPECT_EQ(Lib().ObjectFileNames(),
              QStringList({"TB_Broken.png", "TB_Eagle.png", "TB_Owl.png", "TB_Zebra.png"}));
    EXPECT_EQ(IconPixel(*Item("Broken"), 16, 16), QColor(Qt::white));
    // The 40 x 20 thumbnail is neither scaled nor centred: column 31 is still red, while row 25
    // lies below its 20 rows and is white. The 8 x 8 one of Zebra likewise covers 0 to 7, so (7,
    // 7) is green and (8, 8) white.
    EXPECT_EQ(IconPixel(*Item("Eagle"), 31, 10), QColor(Qt::red));
    EXPECT_EQ(IconPixel(*Item("Eagle"), 10, 25), QColor(Qt::white)) << "drawn at its own size";
    EXPECT_EQ(IconPixel(*Item("Zebra"), 7, 7), QColor(Qt::green));
    EXPECT_EQ(IconPixel(*Item("Zebra"), 8, 8), QColor(Qt::white));
    // Red captions for objects still to download.
    const struct {
        const char* Caption;
        const char* SubItem;
        Qt::GlobalColor Colour;
    } states[] = {{"Broken", "0", Qt::black},
                  {"Eagle", "0", Qt::black},
                  {"Owl", "1", Qt::red},
                  {"Zebra", "0", Qt::black}};
    for (const auto& s : states) {
        QListWidgetItem* item = Item(s.Caption);
        ASSERT_NE(item, nullptr);
        // The sub-item is "1" when the object file is missing and "0" when it is there. Broken has
        // "0" because its object exists, whatever its thumbnail holds.
        EXPECT_EQ(ItemSubItem(*item), QString::fromLatin1(s.SubItem)) << s.Caption;
        EXPECT_EQ(item->foreground().color(), QColor(s.Colour)) << s.Caption;
    }
    EXPECT_TRUE(C<QProgressBar>("pbFill")->isHidden());

    // Another category by a click on its cell.
    Form->show();
    auto* dock = C<QWidget>("DockpanelLeft2");
    dock->resize(230, 420);
    apptest::SaveScreenshot(*dock, QStringLiteral("objects-library"));
    // Mouse events for a table's cells go to its viewport, whose coordinates visualItemRect()
    // uses. The click must replace both the items and the file names, not add to them.
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {},
                      Grid()->visualItemRect(Grid()->item(1, 0)).center());
    EXPECT_EQ(Captions(), QStringList({"Brush"}));
    EXPECT_EQ(Lib().ObjectFileNames(), QStringList({"TB_Brush.png"}));
}

TEST_F(ObjectLibraryTest, AnEmptyContentFolderOffersTheDownload)
{
    // The window has already loaded the categories, so the folder is removed under it and the next
    // load has to clear what the first one filled in.
    ASSERT_TRUE(QDir(Content.Root()).removeRecursively());
    Lib().LoadObjectCategories();
    // The heading and one blank row.
    EXPECT_EQ(Grid()->rowCount(), 1);
    EXPECT_EQ(Grid()->item(0, 0), nullptr);
    EXPECT_FALSE(C<QWidget>("btnDownloadContent")->isHidden());
    EXPECT_TRUE(C<QMenu>("mnuObjects")->actions().isEmpty()) << "emptied before it is refilled";
    EXPECT_EQ(List()->count(), 0);
    EXPECT_TRUE(Lib().ObjectFileNames().isEmpty());

    // Its button: without a store, where its settings go; offline, the reason; online, the download, then
    // the library read again.
    {
        // The block ends the life of these settings before the ones with a store are made further
        // down.
        const librarytest::TStoreSettings none;
        C<QToolButton>("btnDownloadContent")->click();
    }
    ASSERT_EQ(Messages->Boxes.size(), 1u);
    EXPECT_TRUE(librarytest::IsNoStoreMessage(Messages->Boxes.back().Text));
    // A store is configured, but on a local port where no server is expected, so the download
    // fails without leaving the machine.
    const librarytest::TStoreSettings store(QStringLiteral("127.0.0.1:1"));
    Network->Online = false;
    C<QToolButton>("btnDownloadContent")->click();
    EXPECT_EQ(Messages->Boxes.size(), 2u);
    EXPECT_EQ(Messages->Boxes.back().Text, kOffline);
    Network->Online = true;
    // Written before the click in place of what a download would bring. The library is read again
    // even after the failed download, so Birds shows up and the button disappears.
    Content.Thumbnail("Birds", "Wren", Png(QSize(8, 8), Qt::gray));
    C<QToolButton>("btnDownloadContent")->click();
    EXPECT_EQ(Messages->Boxes.size(), 2u) << "the download's own window says why it failed";
    EXPECT_EQ(Grid()->item(0, 0)->text(), QStringLiteral("Birds"));
    EXPECT_TRUE(C<QWidget>("btnDownloadContent")->isHidden());
}

TEST_F(ObjectLibraryTest, AClickPlacesTheObjectByClickOrByDrag)
{
    const struct {
        int InsertMode;
        bool Square;
    } cases[] = {{1, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.InsertMode);
        svc::RoutineState().InsertMode = c.InsertMode;
        // Disabled before each click, so that the check below proves this click enabled it and not
        // the round before.
        Form->Action("mnuCancelPlacement")->setEnabled(false);
        Click("Eagle");
        auto* shape = dynamic_cast<TdtpBitmapShape*>(Pending());
        ASSERT_NE(shape, nullptr);
        // The object is 50 x 30. Mode 1 offers it as a square of 40 x 40, mode 0 with unequal
        // sides.
        if (c.Square) {
            EXPECT_FLOAT_EQ(shape->DocWidth(), 40);
            EXPECT_FLOAT_EQ(shape->DocHeight(), 40);
        } else {
            EXPECT_NE(shape->DocWidth(), shape->DocHeight()) << "keeps the picture's proportions";
        }
        EXPECT_TRUE(Form->Action("mnuCancelPlacement")->isEnabled());
        EXPECT_TRUE(Messages->Boxes.empty());
    }
}

TEST_F(ObjectLibraryTest, AJpeg2000PictureStaysInItsFile)
{
    const QString path = Content.Root() + "Objects/Animals/Eagle.jp2";
    // 12 x 6 differs from the 50 x 30 of Eagle.png in the same folder, so a width of 12 proves
    // that the extension set below chose the file.
    TBitmap32 bitmap(12, 6);
    bitmap.Clear(0xFF336699);
    TdtpImageFiler saver;
    saver.SetFileName(path);
    saver.SaveBitmap(&bitmap);
    ASSERT_TRUE(QFileInfo::exists(path));
    Lib().ObjectImageExt = QStringLiteral("jp2");

    Click("Eagle");
    auto* shape = dynamic_cast<TdtpBitmapShape*>(Pending());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Image().Storage(), smExternal);
    // Bitmap() is read while a TResourceAccess for the image is in scope, as in the other tests
    // here.
    TResourceAccess access(shape->Image());
    ASSERT_NE(shape->Image().Bitmap(), nullptr);
    EXPECT_EQ(shape->Image().Bitmap()->Width(), 12);
}

TEST_F(ObjectLibraryTest, AMissingPictureIsDownloadedOrStoodInFor)
{
    const struct {
        const char* What;
        bool Metafile;
        QStringList Messages;
        QString PendingClass;
    } cases[] = {
        {"nothing at all", false, {kOffline, "Cannot find this Picture!"}, QString()},
        {"a metafile of the name", true, {kOffline}, TdtpExposedMetafile::StaticClassName()},
    };
    const librarytest::TStoreSettings store(QStringLiteral("127.0.0.1:1"));
    Network->Online = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The boxes pile up over the cases, and the comparison below takes in all of them, order
        // included.
        Messages->Boxes.clear();
        QFile::remove(Content.Root() + "Objects/Animals/Owl.wmf");
        if (c.Metafile)
            Content.Object("Animals", "Owl.wmf", mftest::ClipArtWmf());
        Click("Owl");
        EXPECT_EQ(Shown(), c.Messages);
        // No pending shape is turned into an empty string, so one comparison covers both the case
        // without a shape and the one with the metafile.
        EXPECT_EQ(Pending() ? Pending()->ClassName() : QString(), c.PendingClass);
        // A metafile standing in for the picture does not count as the object: the item stays
        // marked for download.
        EXPECT_EQ(ItemSubItem(*Item("Owl")), QStringLiteral("1"));
    }
}

TEST_F(ObjectLibraryTest, AnObjectMissingOnDiskIsDownloadedWhenOnline)
{
    const QByteArray access = "AKIDLIBRARY000000001", secret = "library-secret";
    storetest::StoreServer server(access, secret, "QTR_ContentDownloads");
    server.AddObject("Tessaline/Objects/Animals/ObjectsIndividual/Owl.png", Png(QSize(30, 30), Qt::blue));
    // Keeps the request to the local server away from a proxy that the machine may have set.
    qputenv("no_proxy", "127.0.0.1");
    // The file named here does not exist, so the store has to come from the variables that follow.
    qputenv("FRESCOLA_STORE_SETTINGS", "/nonexistent/ContentStore.ini");
    qputenv("FRESCOLA_STORE_ENDPOINT", server.Host().toUtf8());
    qputenv("FRESCOLA_STORE_SCHEME", "http");
    qputenv("FRESCOLA_STORE_ACCESS_KEY", access);
    qputenv("FRESCOLA_STORE_SECRET_KEY", secret);
    Network->Online = true;

    Click("Owl");
    // Cleared straight after the click and before the checks, so that later tests do not inherit
    // the local server.
    for (const char* name : {"FRESCOLA_STORE_SETTINGS", "FRESCOLA_STORE_ENDPOINT", "FRESCOLA_STORE_SCHEME",
                             "FRESCOLA_STORE_ACCESS_KEY", "FRESCOLA_STORE_SECRET_KEY"})
        qunsetenv(name);
    // Checked without waiting: the download is finished by the time the click returns. The item
    // then changes from "1" and red to "0" and black.
    EXPECT_TRUE(QFileInfo::exists(Content.Root() + "Objects/Animals/Owl.png"));
    EXPECT_EQ(ItemSubItem(*Item("Owl")), QStringLiteral("0"));
    EXPECT_EQ(Item("Owl")->foreground().color(), QColor(Qt::black));
    EXPECT_NE(dynamic_cast<TdtpBitmapShape*>(Pending()), nullptr);
}

TEST_F(ObjectLibraryTest, ArrowKeysAndTheRightButtonRefillTheSelectedPictures)
{
    auto* picture = Add<TdtpBitmapShape>(true, 33.4f, 21.6f);
    auto* other = Add<TdtpBitmapShape>(false, 10, 10);
    const int undo = Doc().UndoCount();
    // Making the item current comes first, since the key release sent next does not move the
    // selection by itself: the picture is that of Zebra.
    List()->setCurrentItem(Item("Zebra"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QCoreApplication::sendEvent(List(), &release);
    {
        TResourceAccess access(picture->Image());
        ASSERT_NE(picture->Image().Bitmap(), nullptr);
        EXPECT_EQ(picture->Image().Bitmap()->Width(), 64);
    }
    EXPECT_FALSE(picture->PreserveAspect());
    // The size is rounded to whole units, 33.4 x 21.6 becoming 33 x 22, and the box does not take
    // on the 2:1 shape of the 64 x 32 picture.
    EXPECT_FLOAT_EQ(picture->DocWidth(), 33);
    EXPECT_FLOAT_EQ(picture->DocHeight(), 22);
    EXPECT_TRUE(other->Image().IsEmpty()) << "not selected";
    // Refilling a picture this way adds no undo command.
    EXPECT_EQ(Doc().UndoCount(), undo);

    // The right button on another item gives its picture.
    Form->show();
    C<QWidget>("DockpanelLeft2")->show();
    // Only the press is sent, so the picture must change on the press, without a release.
    QTest::mousePress(List()->viewport(), Qt::RightButton, {},
                      List()->visualItemRect(Item("Eagle")).center());
    TResourceAccess access(picture->Image());
    ASSERT_NE(picture->Image().Bitmap(), nullptr);
    EXPECT_EQ(picture->Image().Bitmap()->Width(), 50);
}

} // namespace
