// The settings files: the active publisher, the publisher's and product's values with their defaults,
// the refresh from the web that never loses the copy on disk, the templates written when missing, and
// the picture-import filter.
#include "app/services/folders.h"
#include "app/services/settings_files.h"
#include "tests/app/services/store_server.h"
#include "tests/app/support/app_test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Writes beyond the limit fail as on a full disk (for root too).
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FSaved);
        FSavedHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FSaved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FSaved);
        signal(SIGXFSZ, FSavedHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit FSaved{};
    void (*FSavedHandler)(int) = nullptr;
};

const QString kUrlBase = QStringLiteral("https://settings.corvane.example/files/");

class SettingsTest : public apptest::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        svc::AppState().ProgramFolder = Dir.path() + "/program/";
        svc::AppState().ContentFolder = Dir.path() + "/content/";
        QDir().mkpath(svc::AppState().ProgramFolder);
        QDir().mkpath(svc::SettingsDataFolder());
        qputenv("FRESCOLA_SETTINGS_URL", kUrlBase.toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("FRESCOLA_SETTINGS_URL");
        ServicesTest::TearDown();
    }

    QString Data(const QString& name) const { return svc::SettingsDataFolder() + name; }

    QTemporaryDir Dir;
};

} // namespace

TEST_F(SettingsTest, ActivePublisher)
{
    const struct {
        const char* name;
        QByteArray dist; // empty: no Dist.DAT
        QByteArray publishers;
        QString section;
    } cases[] = {
        {"no Dist.DAT, second active", "", "[Publisher1]\nActive=No\n[Publisher2]\nActive=Yes\n",
         "Publisher2"},
        {"candidate active", "[Main]\nDist=Publisher3\n",
         "[Publisher2]\nActive=YES\n[Publisher3]\nActive= yes \n", "Publisher3"},
        {"candidate not active: first active in file order", "[Main]\nDist=Publisher3\n",
         "[Publisher4]\nActive=YES\n[Publisher2]\nActive=YES\n[Publisher3]\nActive=No\n", "Publisher4"},
        {"none active", "", "[Publisher1]\nActive=No\n[Publisher2]\nActive=maybe\n", "Publisher1"},
        {"no publisher file", "[Main]\nDist=Publisher2\n", "", "Publisher1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(svc::AppState().ProgramFolder + "Dist.DAT");
        QFile::remove(Data("Pub_Data.DAT"));
        if (!c.dist.isEmpty())
            apptest::WriteFile(svc::AppState().ProgramFolder + "Dist.DAT", c.dist);
        if (!c.publishers.isEmpty())
            apptest::WriteFile(Data("Pub_Data.DAT"), c.publishers);
        EXPECT_EQ(svc::ActivePublisherSection(), c.section);
    }
}

TEST_F(SettingsTest, PublisherAndProductSettings)
{
    apptest::WriteFile(Data("Pub_Data.DAT"),
                       "[Publisher1]\r\nActive=No\r\n[Other]\r\nActive=YES\r\nProductName= Logo Studio \r\n"
                       "Name=Maker Ltd\r\nHomePage=https://maker.example/\r\nSupportEmail=\r\n"
                       "LineText1=Line one\r\nLineText2=Line two\r\n");
    apptest::WriteFile(Data("FRL_Data.DAT"), "[Menu]\r\nTutorials=https://maker.example/learn\r\n");
    svc::ReadPublisherSettings();
    const svc::TAppState& s = svc::AppState();
    EXPECT_EQ(s.AppProductName, "Logo Studio");
    EXPECT_EQ(s.PublisherName, "Maker Ltd");
    EXPECT_EQ(s.HomePageUrl, "https://maker.example/");
    EXPECT_EQ(s.CompanyLink, s.HomePageUrl);
    EXPECT_EQ(s.SupportEmail, ""); // present but empty: not the default
    EXPECT_EQ(s.RightsText, "Line one\rLine two");
    EXPECT_EQ(s.HomePageCaption, "Visit Our Site");
    EXPECT_FALSE(s.CopyrightText.isEmpty()); // missing: the default
    EXPECT_EQ(s.ProductVersionText, svc::GetVersionInfoText());
    EXPECT_FALSE(s.ProductVersionText.isEmpty());
    EXPECT_EQ(s.TutorialsUrl, "https://maker.example/learn");
    EXPECT_TRUE(s.LogoDesignUrl.startsWith("https://"));

    // No files at all: every default, the built-in product name.
    QFile::remove(Data("Pub_Data.DAT"));
    QFile::remove(Data("FRL_Data.DAT"));
    svc::ReadPublisherSettings();
    EXPECT_EQ(s.AppProductName, "Frescola");
    EXPECT_EQ(s.PublisherName, "Corvane");
    EXPECT_TRUE(s.HomePageUrl.startsWith("https://"));
    EXPECT_TRUE(s.SupportEmail.contains('@'));
    EXPECT_TRUE(s.RightsText.contains('\r'));
}

TEST_F(SettingsTest, ProductNameMustSuitAFolderAndAKey)
{
    const struct {
        QString value;
        QString name;
    } cases[] = {
        {"Logo Studio 2", "Logo Studio 2"},
        {"  Trimmed  ", "Trimmed"},
        {"", "Frescola"},
        {"   ", "Frescola"},
        {".", "Frescola"},
        {"..", "Frescola"},
        {"a/b", "Frescola"},
        {"a\\b", "Frescola"},
        {"tab\there", "Frescola"},
        {QString(64, 'x'), QString(64, 'x')},
        {QString(65, 'x'), "Frescola"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(svc::ValidProductName(c.value), c.name) << c.value.toStdString();
}

TEST_F(SettingsTest, RefreshKeepsTheCopyOnDisk)
{
    const QByteArray current = "[Publisher1]\r\nActive=YES\r\nName=Current\r\n";
    const QByteArray fresh = "[Publisher1]\r\nActive=YES\r\nName=Fresh\r\n";
    enum Start { FileOnly, FileAndOld, OldOnly };
    const struct {
        const char* name;
        Start start;
        bool online;
        bool located;
        QByteArray reply; // empty: the fetch fails
        bool diskFull;
        bool result;
        QByteArray file;
        QByteArray old; // "<missing>" when there is no old copy
    } cases[] = {
        {"success", FileAndOld, true, true, fresh, false, true, fresh, current},
        {"offline", FileAndOld, false, true, fresh, false, false, current, "<missing>"},
        {"no location", FileOnly, true, false, fresh, false, false, current, "<missing>"},
        {"fetch fails", FileAndOld, true, true, "", false, false, current, "<missing>"},
        {"200 with an HTML page", FileOnly, true, true, "<html><body>Sign in</body></html>", false, false,
         current, "<missing>"},
        {"file missing, old copy there", OldOnly, true, true, "", false, false, current, "<missing>"},
        {"write fails", FileOnly, true, true, fresh, true, false, current, "<missing>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(Data("Pub_Data.DAT"));
        QFile::remove(Data("Pub_Data_Old.DAT"));
        if (c.start != OldOnly)
            apptest::WriteFile(Data("Pub_Data.DAT"), current);
        if (c.start == FileAndOld)
            apptest::WriteFile(Data("Pub_Data_Old.DAT"), "[Publisher1]\r\nActive=YES\r\nName=Older\r\n");
        if (c.start == OldOnly)
            apptest::WriteFile(Data("Pub_Data_Old.DAT"), current);
        Network->Online = c.online;
        Fetcher->Bodies.clear();
        if (!c.reply.isEmpty())
            Fetcher->Bodies[kUrlBase + "Pub_Data.DAT"] = c.reply;
        if (!c.located)
            qunsetenv("FRESCOLA_SETTINGS_URL");
        const QString folder = svc::SettingsDataFolder();
        {
            TFileSizeLimit limit(c.diskFull ? 8 : RLIM_INFINITY);
            EXPECT_EQ(svc::DownloadPublisherSettings(), c.result);
        }
        qputenv("FRESCOLA_SETTINGS_URL", kUrlBase.toUtf8());
        EXPECT_EQ(apptest::ReadFile(Data("Pub_Data.DAT")), c.file);
        EXPECT_EQ(apptest::ReadFile(Data("Pub_Data_Old.DAT")), c.old);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), c.old == "<missing>" ? 1 : 2);
    }
}

TEST_F(SettingsTest, ProductRefreshWantsAMenu)
{
    apptest::WriteFile(Data("FRL_Data.DAT"), "[Menu]\r\nTutorials=a\r\n");
    Fetcher->Bodies[kUrlBase + "FRL_Data.DAT"] = "[Publisher1]\r\nActive=YES\r\n";
    EXPECT_FALSE(svc::DownloadProductSettings());
    Fetcher->Bodies[kUrlBase + "FRL_Data.DAT"] = "[Menu]\r\nTutorials=b\r\n";
    EXPECT_TRUE(svc::DownloadProductSettings());
    EXPECT_EQ(apptest::ReadFile(Data("FRL_Data.DAT")), "[Menu]\r\nTutorials=b\r\n");
    EXPECT_EQ(apptest::ReadFile(Data("FL_Data_Old.DAT")), "[Menu]\r\nTutorials=a\r\n");
}

TEST_F(SettingsTest, LocationFromTheEnvironmentOrTheUsersSettings)
{
    EXPECT_EQ(svc::SettingsFileUrl("Pub_Data.DAT"), kUrlBase + "Pub_Data.DAT");
    qunsetenv("FRESCOLA_SETTINGS_URL");
    EXPECT_EQ(svc::SettingsFileUrl("Pub_Data.DAT"), QString());
    const QString ini = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                        "/Corvane/Frescola/Frescola.ini";
    QDir().mkpath(QFileInfo(ini).path());
    apptest::WriteFile(ini, "[Settings]\r\nSettingsUrl=http://127.0.0.1:1/base\r\n");
    EXPECT_EQ(svc::SettingsFileUrl("FRL_Data.DAT"), "http://127.0.0.1:1/base/FRL_Data.DAT");
    QFile::remove(ini);
}

// One refresh through the real HTTP client against a plain server on loopback.
TEST_F(SettingsTest, RefreshThroughHttp)
{
    qputenv("no_proxy", "127.0.0.1");
    storetest::LoopbackListener listener(4);
    const QByteArray body = "[Menu]\r\nLogoDesign=https://maker.example/logos\r\n";
    QByteArray request;
    std::thread server([&] {
        const int fd = ::accept(listener.Fd(), nullptr, nullptr);
        if (fd < 0)
            return;
        char buffer[4096];
        while (!request.contains("\r\n\r\n")) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            request.append(buffer, n);
        }
        const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + body;
        (void)!::write(fd, reply.constData(), reply.size());
        ::close(fd);
    });
    svc::TServices real = svc::RealServices();
    real.Network = Network;
    svc::InstallServices(real);
    qputenv("FRESCOLA_SETTINGS_URL", ("http://" + listener.Host() + "/files").toUtf8());
    EXPECT_TRUE(svc::DownloadProductSettings());
    server.join();
    EXPECT_TRUE(request.startsWith("GET /files/FRL_Data.DAT HTTP/1.1\r\n")) << request.toStdString();
    EXPECT_EQ(apptest::ReadFile(Data("FRL_Data.DAT")), body);
}

TEST_F(SettingsTest, MissingFilesAreWrittenFromTheTemplates)
{
    apptest::WriteFile(Data("FRL_Data.DAT"), "[Menu]\r\nMine=1\r\n");
    svc::ExtractSettingsFiles();
    EXPECT_TRUE(svc::IsPublisherSettings(apptest::ReadFile(Data("Pub_Data.DAT"))));
    EXPECT_EQ(apptest::ReadFile(Data("FRL_Data.DAT")), "[Menu]\r\nMine=1\r\n"); // never overwritten
    QFile::remove(Data("FRL_Data.DAT"));
    svc::ExtractSettingsFiles();
    EXPECT_TRUE(svc::IsProductSettings(apptest::ReadFile(Data("FRL_Data.DAT"))));
    svc::ReadPublisherSettings();
    EXPECT_EQ(svc::AppState().AppProductName, "Frescola");
    EXPECT_EQ(svc::AppState().PublisherName, "Corvane");
}

TEST_F(SettingsTest, ImportFilter)
{
    const QString all = "Graphic formats(*.*)|*.bmp;*.dib;*.jpg;*.jp;*.jpeg;*.gif;*.png;*.WMF;*.EMF;";
    const QString tail =
        "Windows bitmap (*.bmp)|*.bmp;*.dib| JPEG images(*.jpg,*.jp,*.jpeg)|*.jpg;*.jp;*.jpeg|"
        "GIF image (*.gif)|*.gif|Portable Network Graphics(*.png)|*.png|";
    EXPECT_EQ(svc::BuildImportFilter(false, false),
              all + "*.vzq|" + tail + "VZQ Image(*.vzq)|*.vzq|Windows Metafile(*.WMF,*.EMF)|*.wmf;*.emf|");
    EXPECT_FALSE(svc::AppState().TiffAvailable);
    EXPECT_EQ(svc::BuildImportFilter(true, true),
              all + "*.tiff;*.tif;*.jp2;*.vzq|" + tail +
                  "TIFF Image(*.tiff,*.tif)|*.tiff;*.tif|JPeg2000 Image(*.jp2)|*.jp2|VZQ Image(*.vzq)|*.vzq|"
                  "Windows Metafile(*.WMF,*.EMF)|*.wmf;*.emf|");
    // Once found, never lost.
    EXPECT_TRUE(svc::BuildImportFilter(false, false).contains("*.jp2"));
    EXPECT_TRUE(svc::AppState().TiffAvailable && svc::AppState().Jpeg2000Available);

    // The libraries beside the test programs load.
    svc::ResetAppState();
    EXPECT_TRUE(svc::BuildImportFilter().contains("TIFF Image"));
    EXPECT_TRUE(svc::AppState().Jpeg2000Available);

    EXPECT_EQ(svc::QtFileFilter("Graphic formats(*.*)|*.bmp;*.PNG;|Windows bitmap (*.bmp)|*.bmp;*.dib| "),
              "Graphic formats(*.*) (*.bmp *.PNG);;Windows bitmap (*.bmp) (*.bmp *.dib)");
}
