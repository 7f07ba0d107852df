// Shared main of every test program: an offscreen application in a private home folder,
// so tests that write settings never touch the user's files or each other's.
#include <gtest/gtest.h>

#ifdef FRESCOLA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
// Model tests run without the widgets module, as the model itself does.
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    QTemporaryDir home(QDir::tempPath() + "/frescola-test-XXXXXX");
    if (!home.isValid())
        return 2;
    const QByteArray root = home.path().toUtf8();
    setenv("HOME", root.constData(), 1);
    for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
        QByteArray dir = root + "/" + QByteArray(var).toLower();
        QDir().mkpath(QString::fromUtf8(dir));
        setenv(var, dir.constData(), 1);
    }
    setenv("XDG_RUNTIME_DIR", root.constData(), 1);

    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
