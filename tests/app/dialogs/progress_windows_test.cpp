/*
 * Builds the splash, the wait window and the about box without the rest of the program and reads
 * their state back from their widgets. What the windows depend on is set through svc::AppState()
 * and real files in a temporary folder, and it has to be in place early enough: the product name
 * before the window is shown, the pictures before it is constructed. The last test takes two
 * windows through the same four states of that folder and compares the label's pixmap with either
 * the colour written or the built-in resource.
 */
#include "app/dialogs/frm_about_us.h"
#include "app/dialogs/frm_pro.h"
#include "app/dialogs/frm_progress.h"
#include "app/services/shaded_window.h"
#include "tests/app/support/app_test_support.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace {

class SmallWindowsTest : public apptest::ServicesTest {};

TEST_F(SmallWindowsTest, SplashShowsCentredWithAnEmptyBar)
{
    std::unique_ptr<TfrmProgress> splash = ShowSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->parentWidget(), nullptr);
    EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash->size(), QSize(456, 280));
    // The centre is that of the available area, which leaves out task bars and panels, not that of
    // the full screen.
    EXPECT_EQ(splash->geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    // The object name matters as well as the accessor: the picture test below finds this label by
    // its name.
    EXPECT_EQ(splash->findChild<QLabel*>("imgSplash"), splash->imgSplash());
    EXPECT_NE(splash->findChild<QFrame*>("shSplash"), nullptr);

    TLevelProgressBar* bar = splash->pbarLoad();
    EXPECT_EQ(bar->objectName(), "pbarLoad");
    EXPECT_EQ(bar->Steps(), 10);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->LitSteps(), 0);
    // Start-up advances it by 4, then by 8s.
    bar->setValue(44);
    // A step that has been partly reached is lit: on a scale of 100, 44 is 4.4 of ten steps and
    // shows as 5.
    EXPECT_EQ(bar->LitSteps(), 5);
    apptest::SaveScreenshot(*splash, "splash");
}

TEST_F(SmallWindowsTest, PleaseWaitWindowTakesTheProductNameWhenShown)
{
    Tfrmpro window;
    // Set after the window is constructed, so the title can match only if it is taken when the
    // window is shown.
    svc::AppState().AppProductName = "Logo Maker Deluxe";
    window.show();
    EXPECT_EQ(window.windowTitle(), "Logo Maker Deluxe");
    EXPECT_EQ(window.lblPleaseWait()->text(), "Please Wait ...");
    EXPECT_EQ(window.advpro()->objectName(), "advpro");
    EXPECT_EQ(window.advpro()->Steps(), 20);
    window.advpro()->setValue(45);
    apptest::SaveScreenshot(window, "please_wait");
}

// A picture beside the program replaces the built-in one when it can be read.
TEST_F(SmallWindowsTest, PicturesBesideTheProgramReplaceTheBuiltInOnes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    svc::AppState().ProgramFolder = folder.path() + "/";

    // One flat colour makes the result predictable after scaling, and 40 x 24 is a size that has
    // to be stretched. A failed ASSERT in here leaves the lambda, not the test.
    const auto writeJpeg = [&](const QString& name) {
        QImage picture(40, 24, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 30));
        ASSERT_TRUE(picture.save(folder.filePath(name), "JPEG"));
    };
    // The file is closed when the lambda returns, so the bytes are on disk before a window is
    // built.
    const auto writeBytes = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    struct Window {
        const char* Name;
        QString File;
        QString BuiltIn;
        // A factory and not a finished window, because each case needs a new one built after its
        // file has been prepared.
        std::function<std::unique_ptr<QWidget>()> Make;
        const char* Picture;
    };
    const Window windows[] = {
        {"splash", "Splash.JPG", ":/pictures/splash.png", [] { return std::make_unique<TfrmProgress>(); },
         "imgSplash"},
        {"about", "About.JPG", ":/pictures/about_header.png", [] { return std::make_unique<TfrmAboutUs>(); },
         "imgLogo"},
    };
    enum class File { None, Jpeg, NotAPicture, Folder };
    const struct {
        const char* Case;
        File Kind;
        bool Replaced;
    } cases[] = {
        {"no file", File::None, false},
        {"a JPEG", File::Jpeg, true},
        {"a file that is no picture", File::NotAPicture, false},
        {"a folder of that name", File::Folder, false},
    };
    for (const Window& w : windows) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(w.Name) + ", " + c.Case);
            const QString path = folder.filePath(w.File);
            // One call removes a file and the other a folder, whichever the case before left. A
            // leftover file would keep mkpath from making the folder of that name.
            QFile::remove(path);
            QDir(path).removeRecursively();
            switch (c.Kind) {
            case File::None:
                break;
            case File::Jpeg:
                writeJpeg(w.File);
                break;
            case File::NotAPicture:
                // The first four bytes are those of a JPEG, so looking at the start alone would
                // accept the file; only decoding it fails. The length of 16 is 4 bytes, 11
                // characters of text and the closing zero.
                writeBytes(w.File, QByteArray("\xFF\xD8\xFF\xE0 not really", 16));
                break;
            case File::Folder:
                QDir().mkpath(path);
                break;
            }
            const std::unique_ptr<QWidget> form = w.Make();
            const auto* label = form->findChild<QLabel*>(w.Picture);
            ASSERT_NE(label, nullptr);
            const QImage shown = label->pixmap().toImage();
            ASSERT_FALSE(shown.isNull());
            EXPECT_EQ(shown.size(), label->size()) << "not stretched to its place";
            if (c.Replaced) {
                const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
                // The tolerance allows for JPEG being lossy.
                EXPECT_NEAR(centre.red(), 200, 12);
                EXPECT_NEAR(centre.green(), 30, 12);
                EXPECT_NEAR(centre.blue(), 30, 12);
            } else {
                // Image comparison includes size and format, so both sides are brought to one
                // format first.
                EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32),
                          QImage(w.BuiltIn).convertToFormat(QImage::Format_RGB32));
            }
        }
    }
}

} // namespace
