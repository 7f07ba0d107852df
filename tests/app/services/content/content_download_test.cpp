// The content downloads against a store on loopback: rows added and captioned, packages unpacked into
// the content folder, items placed, and every failure shown in the window with nothing damaged.
#include "app/services/content/content_download.h"
#include "app/services/content/content_views.h"
#include "app/services/content/frm_s3.h"
#include "app/services/content/frm_s3_item.h"
#include "app/services/content_migration.h"
#include "app/services/s3_storage.h"
#include "tests/app/services/content/zip_builder.h"
#include "tests/app/services/store_server.h"
#include "tests/app/support/app_test_support.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <tuple>

using svc::TContentKind;
using namespace std::chrono_literals;

namespace {

// Runs the content downloads from start to finish against a local store server, with a double in
// place of the start page and a delay service that does not wait. SetUp fills the store and points
// the settings at it through environment variables. A test then sets the rows and selections of
// the double, calls one of the download functions and examines the files on disk, the recorded
// view calls and the window's last state. That state is captured when the code pauses, because the
// window is gone once the call returns. Failure cases also check that existing files survive and
// no partial ones remain.
const QByteArray kAccess = "AKIDCONTENT000000001";
const QByteArray kSecret = "content-secret";
const QString kCannot = QStringLiteral("File cannot be downloaded at this time.  Please try again later");
const QString kConnect = QStringLiteral("Please connect to the Internet to download files.");

// The start page's grids and lists, as plain lists.
class TViewsDouble : public svc::IContentViews {
public:
    // Rows and Images run in parallel and must keep the same length. Row 0 is the heading, and the
    // empty row 1 stands for a grid without categories yet.
    struct Grid {
        QStringList Rows{"Categories", ""};
        QList<bool> Images{false, false};
        int Current = 1;
        QString Selected;
        QString SubItem;
    };

    QWidget* Owner() override { return nullptr; }
    int CategoryRowCount(TContentKind k) override { return int(G(k).Rows.size()); }
    QString CategoryRowText(TContentKind k, int row) override { return G(k).Rows.value(row); }
    void SetCategoryRow(TContentKind k, int row, const QString& text, bool image) override
    {
        G(k).Rows[row] = text;
        // The picture mark can be set here but never cleared, so rewriting the caption of a marked
        // row with image false keeps its mark.
        G(k).Images[row] = G(k).Images[row] || image;
    }
    int AppendCategoryRow(TContentKind k) override
    {
        G(k).Rows << QString();
        G(k).Images << false;
        return int(G(k).Rows.size() - 1);
    }
    QString CurrentCategoryCell(TContentKind k) override { return G(k).Rows.value(G(k).Current); }
    // Sorts below the heading, so row 0 stays in place. Current is not adjusted, which means that
    // a caller wanting a certain category selected has to find its row again after sorting.
    void SortCategories(TContentKind k) override
    {
        // Each row keeps its picture.
        QList<std::pair<QString, bool>> rows;
        for (int i = 1; i < G(k).Rows.size(); ++i)
            rows.append({G(k).Rows[i], G(k).Images[i]});
        std::sort(rows.begin(), rows.end());
        for (int i = 0; i < rows.size(); ++i)
            std::tie(G(k).Rows[i + 1], G(k).Images[i + 1]) = rows[i];
        Calls << "sort " + svc::KindName(k);
    }
    void SelectCategoryRow(TContentKind k, int row) override
    {
        G(k).Current = row;
        Calls << QString("select %1 %2").arg(svc::KindName(k)).arg(row);
    }
    void ReloadThumbnails(TContentKind k) override { Calls << "reload " + svc::KindName(k); }
    void ShowToolBarPage(int page) override { Calls << QString("page %1").arg(page); }
    QString SelectedItemCaption(TContentKind k) override { return G(k).Selected; }
    void SetSelectedItemSubItem(TContentKind k, const QString& value) override { G(k).SubItem = value; }
    void RepaintItemLists() override { Calls << "repaint"; }
    QString MainObjectCategory() override { return MainCategory; }
    QString MainSelectedObjectCaption() override { return MainObject; }

    // Everything but Templates is served by the Objects grid.
    Grid& G(TContentKind k) { return k == TContentKind::Templates ? Templates : Objects; }
    Grid Templates, Objects;
    QString MainCategory, MainObject;
    // Records calls in order, so that tests can check the sequence. Row edits and the sub-item are
    // left out and are checked through the grid itself.
    QStringList Calls;
};

// What the window showed when the final pause began.
struct TWindowSeen {
    QString Main, Message;
    int Width = 0;
    bool Error = false;
};

// Returns at once and notes the requested time, which keeps the tests fast while still proving
// that a pause was asked for. Each wait also copies the texts, width and error mark of a download
// window that is not hidden. A later wait overwrites the copy, and with no such window the earlier
// one stays.
class TSnapshotDelay : public svc::IDelayService {
public:
    void Wait(int ms) override
    {
        Waits.push_back(ms);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* s3 = qobject_cast<TfrmS3*>(w); s3 && !s3->isHidden())
                Seen = {s3->lblMainMessage()->text(), s3->lblMessage()->text(), s3->width(),
                        !s3->ImgError()->isHidden()};
            if (auto* item = qobject_cast<TfrmS3Item*>(w); item && !item->isHidden())
                Seen = {item->lblMainMessage()->text(), {}, item->width(), !item->ImgError()->isHidden()};
        }
    }
    std::vector<int> Waits;
    TWindowSeen Seen;
};

// The package is read into memory before the temporary folder goes out of scope and is deleted
// with its file.
QByteArray Zip(const std::vector<ziptest::TZipEntry>& entries)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/p.zip";
    EXPECT_TRUE(ziptest::BuildZip(path, entries));
    return apptest::ReadFile(path);
}

class DownloadTest : public apptest::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Requests to the loopback server must not be sent through a proxy set on the machine that
        // runs the tests.
        qputenv("no_proxy", "127.0.0.1");
        // Naming a settings file that does not exist leaves the environment variables below as the
        // source of the settings. The path also turns up in the message checked by the test
        // without a store.
        qputenv("FRESCOLA_STORE_SETTINGS", "/nonexistent/ContentStore.ini");
        qputenv("FRESCOLA_STORE_ENDPOINT", Server.Host().toUtf8());
        qputenv("FRESCOLA_STORE_SCHEME", "http");
        qputenv("FRESCOLA_STORE_ACCESS_KEY", kAccess);
        qputenv("FRESCOLA_STORE_SECRET_KEY", kSecret);
        // Only the delay service is exchanged; the copy carries the other services over unchanged.
        svc::TServices s = svc::Services();
        s.Delays = Delay;
        svc::InstallServices(s);
        svc::AppState().ContentFolder = Dir.path() + "/content/";
        svc::SetContentViews(&Views);

        Server.AddObject("Tessaline/Templates/Animals/", {});
        Server.AddObject("Tessaline/Templates/Animals/Thumbnails.zip", Zip({{"Cat.png", "cat thumbnail"}}));
        // The padding brings the package close to 2464153 bytes, and 2464153 / 1048576 rounds to
        // the 2.35 MB expected in the captions. The 300 bytes taken off leave room for the
        // archive's own records and the small entry.
        Server.AddObject(
            "Tessaline/Templates/Animals/TemplatesZipped.zip",
            Zip({{"Cat.jqz", "cat"}, {"padding.bin", QByteArray(2464153 - 300, 'p'), {}, true}}));
        Server.AddObject("Tessaline/Templates/Birds/", {});
        // Birds gets neither a thumbnail package nor a zipped one. Its caption therefore says
        // 0.00MB, and fetching its thumbnails is the failure that the first test expects.
        Server.AddObject("Tessaline/Templates/Birds/TemplatesIndividual/Owl.jqz", "owl template");
        Server.AddObject("Tessaline/Objects/Arrows/", {});
        Server.AddObject("Tessaline/Objects/Arrows/Thumbnails.zip", Zip({{"TB_Left.png", "left"}}));
        Server.AddObject("Tessaline/Objects/Arrows/ObjectsIndividual/Left.png", "left arrow");
    }
    // The views pointer is withdrawn while Views still exists, and the store variables are unset
    // so that later tests in the process do not inherit them.
    void TearDown() override
    {
        svc::SetContentViews(nullptr);
        for (const char* name :
             {"FRESCOLA_STORE_SETTINGS", "FRESCOLA_STORE_ENDPOINT", "FRESCOLA_STORE_SCHEME",
              "FRESCOLA_STORE_ACCESS_KEY", "FRESCOLA_STORE_SECRET_KEY"})
            qunsetenv(name);
        ServicesTest::TearDown();
    }
    // ContentFolder ends with a slash, so callers pass a path without a leading one.
    QString C(const QString& path) const { return svc::AppState().ContentFolder + path; }
    int Fetches(const QByteArray& key) const
    {
        int n = 0;
        for (const auto& request : Server.Requests())
            n += request.target.endsWith(
                     QUrl::toPercentEncoding(QString::fromUtf8(key), "/").replace("/", "%2F")) ||
                 request.target.endsWith(key);
        return n;
    }

    QTemporaryDir Dir;
    storetest::StoreServer Server{kAccess, kSecret, "QTR_ContentDownloads"};
    TViewsDouble Views;
    // Shared with the installed services; the fixture keeps its own reference to read the waits
    // and the snapshot afterwards.
    std::shared_ptr<TSnapshotDelay> Delay = std::make_shared<TSnapshotDelay>();
};

} // namespace

TEST_F(DownloadTest, TemplateCategoriesAreAddedOnceWithTheirThumbnails)
{
    svc::DownloadTemplateCategories();
    EXPECT_EQ(Views.Templates.Rows, QStringList({"Categories", "Animals -(2.35MB)", "Birds -(0.00MB)"}));
    // Birds is marked as well, although its thumbnails could not be fetched.
    EXPECT_EQ(Views.Templates.Images, QList<bool>({false, true, true}));
    EXPECT_EQ(apptest::ReadFile(C("Thumbnails/Templates/Animals/Cat.png")), "cat thumbnail");
    // Hidden files are listed too, so neither the package nor a temporary file can be left behind
    // unnoticed.
    EXPECT_EQ(QDir(C("Thumbnails/Templates/Animals")).entryList(QDir::Files | QDir::Hidden),
              QStringList({"Cat.png"}));
    EXPECT_EQ(QDir(C("Thumbnails/Templates/Birds")).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(Views.Calls, QStringList({"select Templates 1", "reload Templates"}));
    // Birds has no thumbnail package: its failure is the last text, with the error mark.
    EXPECT_EQ(Delay->Seen.Message, "Failed in Downloading Tessaline/Templates/Birds/Thumbnails.zip");
    EXPECT_TRUE(Delay->Seen.Error);
    EXPECT_EQ(Delay->Waits, std::vector<int>{3000});

    // Again: nothing new, nothing fetched, no duplicate row for "Animals -(2.35MB)".
    const int before = int(Server.Requests().size());
    Views.Calls.clear();
    svc::DownloadTemplateCategories();
    EXPECT_EQ(Views.Templates.Rows.size(), 3);
    EXPECT_TRUE(Views.Calls.isEmpty());
    int thumbnails = 0;
    for (const auto& request : Server.Requests())
        thumbnails += request.target.contains("Thumbnails.zip");
    EXPECT_EQ(thumbnails, 2);                         // the first run's two
    EXPECT_GT(int(Server.Requests().size()), before); // connection test and listing only
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return qobject_cast<TfrmS3*>(w) != nullptr; }));
}

TEST_F(DownloadTest, TheStatusTellsEachStepOfAPackageWhenItBegins)
{
    // What the status line says each time events are processed, and whether the package is unpacked yet.
    QStringList seen;
    // A timer with interval 0 fires whenever events are processed, so it samples the status line
    // at those points inside the download call.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s3 = qobject_cast<TfrmS3*>(w); s3 && !s3->isHidden()) {
                const QString line =
                    s3->lblMessage()->text() +
                    (QFileInfo::exists(C("Thumbnails/Templates/Animals/Cat.png")) ? " [unpacked]" : "");
                // Repeated samples of the same text are folded into one, which lets the steps be
                // compared as a plain sequence.
                if (seen.isEmpty() || seen.back() != line)
                    seen << line;
            }
    });
    watch.start(0);
    svc::DownloadTemplateCategories();
    const QString key = QStringLiteral("Tessaline/Templates/Animals/Thumbnails.zip");
    const qsizetype at = seen.indexOf("Downloading " + key);
    // indexOf gives -1 when the text was never seen, and the slice below would then mean nothing.
    ASSERT_GE(at, 0) << seen.join('\n').toStdString();
    // The mark appears only on the fourth line: the thumbnail does not exist yet when "Extracting"
    // is first seen, and it does by the time "Extracted" is.
    EXPECT_EQ(seen.mid(at, 4), QStringList({"Downloading " + key, "Downloaded " + key, "Extracting " + key,
                                            "Extracted " + key + " [unpacked]"}));
}

TEST_F(DownloadTest, NewObjectCategoriesRefreshEveryCaption)
{
    // Shapes is not in the store and carries an outdated size, so its caption has to change to
    // 0.00MB even though nothing is downloaded for it.
    Views.Objects.Rows = {"Categories", "Shapes -(9.99MB)"};
    Views.Objects.Images = {false, false};
    svc::DownloadNewCategories(TContentKind::Objects);
    EXPECT_EQ(Views.Objects.Rows, QStringList({"Categories", "Arrows -(0.00MB)", "Shapes -(0.00MB)"}));
    // Only the new category is marked as new.
    EXPECT_EQ(Views.Objects.Images, QList<bool>({false, true, false}));
    EXPECT_EQ(apptest::ReadFile(C("Thumbnails/Objects/Arrows/TB_Left.png")), "left");
    // Sorting comes before selecting. The new Arrows row moves ahead of Shapes, and only then is
    // its final number, 1, known.
    EXPECT_EQ(Views.Calls, QStringList({"page 1", "sort Objects", "select Objects 1", "reload Objects"}));
    EXPECT_EQ(Delay->Seen.Main, "Please wait while we download all the content in Arrows");
    EXPECT_FALSE(Delay->Seen.Error);
    EXPECT_GE(Delay->Seen.Width, 775);
}

TEST_F(DownloadTest, CategoryAndItemsArePlaced)
{
    Views.Templates.Rows = {"Categories", "Animals -(2.35MB)", "Birds -(0.00MB)"};
    Views.Templates.Current = 1;
    svc::DownloadCategory(TContentKind::Templates);
    EXPECT_EQ(apptest::ReadFile(C("Templates/Animals/Cat.jqz")), "cat");
    EXPECT_EQ(apptest::ReadFile(C("Thumbnails/Templates/Animals/Cat.png")), "cat thumbnail");
    // Once unpacked, the package itself must be gone from the category's folder.
    EXPECT_FALSE(QFileInfo::exists(C("Templates/Animals/TemplatesZipped.zip")));
    EXPECT_EQ(Views.Calls, QStringList({"page 0", "reload Templates"}));

    Views.Templates.Current = 2;
    Views.Templates.Selected = "Owl";
    svc::DownloadItem(TContentKind::Templates);
    EXPECT_EQ(apptest::ReadFile(C("Templates/Birds/Owl.jqz")), "owl template");
    // The sub-item is set to "0" after a successful download; the failure test below expects it to
    // stay empty.
    EXPECT_EQ(Views.Templates.SubItem, "0");
    EXPECT_GE(Delay->Seen.Width, 440);
    EXPECT_FALSE(Delay->Seen.Error);

    // This download takes its names from the main window's selection and not from the grids. The
    // blanks around the category must be trimmed, or neither the store key nor the folder would
    // match.
    Views.MainCategory = " Arrows ";
    Views.MainObject = "Left";
    svc::DownloadObjectImage();
    EXPECT_EQ(apptest::ReadFile(C("Objects/Arrows/Left.png")), "left arrow");
}

TEST_F(DownloadTest, FailuresShowTheirTextAndDamageNothing)
{
    // The existing file has other contents than the store's Owl, so an overwrite would be visible.
    apptest::WriteFile(C("Templates/Birds/Owl.jqz"), "the owl I had");
    Views.Templates.Rows = {"Categories", "Birds"};
    Views.Templates.Current = 1;
    // An object missing from a reachable store gives the "cannot be downloaded" text, while a
    // rejected key and a refused connection both give the "connect to the Internet" one. In the
    // file column "<missing>" means that no file may exist afterwards.
    const struct {
        const char* name;
        const char* item;
        QByteArray endpoint, secret;
        QString text;
        int width;
        QByteArray file;
    } cases[] = {
        {"missing object", "Sparrow", {}, kSecret, kCannot, 750, "<missing>"},
        {"wrong key", "Owl", {}, "not-the-secret", kConnect, 600, "the owl I had"},
        {"connection refused", "Sparrow", "refused", kSecret, kConnect, 600, "<missing>"},
        // The texts are wider than the window's design width in this font: the window grows.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const storetest::LoopbackListener closed(1);
        qputenv("FRESCOLA_STORE_ENDPOINT",
                c.endpoint == "refused" ? QString("127.0.0.1:1").toUtf8() : Server.Host().toUtf8());
        // Changing the variables between cases works because each download reads the store
        // settings anew.
        qputenv("FRESCOLA_STORE_SECRET_KEY", c.secret);
        Views.Templates.Selected = c.item;
        // Cleared for each case, so the check for an empty sub-item below speaks of this download
        // alone.
        Views.Templates.SubItem.clear();
        svc::DownloadItem(TContentKind::Templates);
        EXPECT_EQ(Delay->Seen.Main, c.text);
        EXPECT_GE(Delay->Seen.Width, c.width);
        EXPECT_TRUE(Delay->Seen.Error);
        EXPECT_EQ(apptest::ReadFile(C("Templates/Birds/") + c.item + ".jqz"), c.file);
        EXPECT_EQ(Views.Templates.SubItem, "");
        // For Sparrow this shows that not even an empty or partial file is created next to the Owl
        // that was there.
        EXPECT_EQ(QDir(C("Templates/Birds")).entryList(QDir::Files | QDir::Hidden), QStringList({"Owl.jqz"}));
    }
}

TEST_F(DownloadTest, AFailedRedownloadKeepsTheItem)
{
    Server.AddObject("Tessaline/Templates/Birds/TemplatesIndividual/Stall.jqz", QByteArray(100000, 's'),
                     storetest::StoreServer::Reply::StallMidBody);
    Server.AddObject("Tessaline/Templates/Birds/TemplatesIndividual/Drop.jqz", QByteArray(100000, 'd'),
                     storetest::StoreServer::Reply::DropMidBody);
    svc::StoreConfig config;
    config.Host = Server.Host();
    config.AccessKey = QString::fromLatin1(kAccess);
    config.SecretKey = QString::fromLatin1(kSecret);
    // The stalled reply ends only through this limit, so a short one keeps the test quick.
    config.Limits.StallTimeout = 300ms;
    const auto store = TS3Storage::Create(config);
    const QString folder = C("Templates/Birds/");
    // Covers a body that stops arriving, a connection cut in the middle of the body, and a key
    // that the store does not have.
    for (const char* name : {"Stall.jqz", "Drop.jqz", "Missing.jqz"}) {
        SCOPED_TRACE(name);
        apptest::WriteFile(folder + name, "kept");
        EXPECT_FALSE(svc::FetchToFile(
            *store, QString("Tessaline/Templates/Birds/TemplatesIndividual/") + name, folder + name));
        EXPECT_EQ(apptest::ReadFile(folder + name), "kept");
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3); // no temporary file left
    // A successful fetch does replace an existing file. The target's name is independent of the
    // key: Owl's contents land in Drop.jqz.
    EXPECT_TRUE(svc::FetchToFile(*store, "Tessaline/Templates/Birds/TemplatesIndividual/Owl.jqz",
                                 folder + "Drop.jqz"));
    EXPECT_EQ(apptest::ReadFile(folder + "Drop.jqz"), "owl template");
}

TEST_F(DownloadTest, WithoutAContentStoreEveryDownloadSaysWhereItsSettingsGo)
{
    // The scheme and the settings path stay set, so the message must name just the three missing
    // values and still show where the file belongs.
    for (const char* name :
         {"FRESCOLA_STORE_ENDPOINT", "FRESCOLA_STORE_ACCESS_KEY", "FRESCOLA_STORE_SECRET_KEY"})
        qunsetenv(name);
    Views.Templates.Rows = {"Categories", "Birds"};
    Views.Templates.Selected = "Owl";
    Views.MainCategory = "Arrows";
    Views.MainObject = "Left";
    const int before = int(Server.Requests().size());
    // The unary plus turns each lambda into a plain function pointer. Without it the lambdas would
    // have different types and could not share one list.
    for (auto run :
         {+[] { svc::DownloadTemplateCategories(); },
          +[] { svc::DownloadNewCategories(TContentKind::Objects); },
          +[] { svc::DownloadCategory(TContentKind::Templates); },
          +[] { svc::DownloadItem(TContentKind::Templates); }, +[] { svc::DownloadObjectImage(); }})
        run();
    // Five downloads give five messages, one for each, so none fails silently or reports twice.
    ASSERT_EQ(Messages->Boxes.size(), 5u);
    for (const auto& box : Messages->Boxes) {
        EXPECT_TRUE(box.Text.startsWith("No content store is configured (Endpoint, AccessKey, SecretKey "
                                        "missing), so templates and objects cannot be downloaded."))
            << box.Text.toStdString();
        EXPECT_TRUE(box.Text.contains("[ContentStore] section of\n/nonexistent/ContentStore.ini\n"));
    }
    // No window, no pause, nothing asked of the network.
    EXPECT_TRUE(Delay->Waits.empty());
    EXPECT_EQ(int(Server.Requests().size()), before);
    EXPECT_TRUE(Views.Calls.isEmpty());
}

TEST_F(DownloadTest, OneDownloadAtATime)
{
    // The selection is a valid one, so it is the running operation that stops the download and not
    // a missing choice.
    Views.Templates.Rows = {"Categories", "Birds"};
    Views.Templates.Selected = "Owl";
    const int before = int(Server.Requests().size());
    {
        // While this object lives, a download counts as running, and the calls in this block have
        // to return without a request, a pause or a file.
        svc::TContentOperation running;
        for (auto run :
             {+[] { svc::DownloadItem(TContentKind::Templates); }, +[] { svc::DownloadTemplateCategories(); },
              +[] { svc::DownloadCategory(TContentKind::Objects); }})
            run();
    }
    EXPECT_EQ(int(Server.Requests().size()), before);
    EXPECT_TRUE(Delay->Waits.empty());
    EXPECT_FALSE(QFileInfo::exists(C("Templates/Birds/Owl.jqz")));
}

TEST_F(DownloadTest, WindowsAsTheyAreSeen)
{
    TfrmS3 s3;
    s3.lblMessage()->setText("Listing Templates...");
    s3.show();
    apptest::SaveScreenshot(s3, "content_download_listing");
    TfrmS3Item item;
    const struct {
        int width;
        QString text;
        const char* name;
    } forms[] = {{750, kCannot, "content_download_error"},
                 {600, kConnect, "content_download_offline"},
                 {775, "Please wait while we load the latest Frescola content.", "content_download_loading"}};
    for (const auto& f : forms) {
        // The width is set before the text, because SetMessage may widen the window further; hence
        // the check for at least f.width.
        item.resize(f.width, item.height());
        item.SetMessage(f.text);
        EXPECT_GE(item.width(), f.width);
        // Only the loading window, the one 775 wide, is shown without the error mark.
        item.ImgError()->setVisible(f.width != 775);
        item.show();
        // Every text is seen whole.
        const QLabel& label = *item.lblMainMessage();
        // Compares the height that the wrapped text needs at the label's present width with the
        // height it has. A larger need would mean that lines are cut off.
        EXPECT_LE(label.heightForWidth(label.width()), label.height()) << f.name;
        apptest::SaveScreenshot(item, f.name);
    }
    EXPECT_EQ(s3.size(), QSize(499, 111));
    // A long text may make the window wider, but its height has to stay at 59.
    EXPECT_EQ(item.height(), 59);
}
