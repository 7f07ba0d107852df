// The store's listing: categories derived from keys, size captions, and listings that always end.
#include "app/services/content/content_listing.h"
#include "app/services/s3_storage.h"
#include "tests/app/services/store_server.h"
#include "tests/app/support/app_test_support.h"

#include <QLocale>

using svc::TContentKind;

namespace {

const QByteArray kAccess = "AKIDCONTENT000000001";
const QByteArray kSecret = "content-secret";

// The client signs with the same two constants that the tests give to StoreServer, so both ends
// agree on the credentials. Each call makes a new client, which the caller holds through the
// shared pointer.
std::shared_ptr<TS3Storage> Client(const storetest::StoreServer& server)
{
    svc::StoreConfig config;
    config.Host = server.Host();
    config.AccessKey = QString::fromLatin1(kAccess);
    config.SecretKey = QString::fromLatin1(kSecret);
    return TS3Storage::Create(config);
}

// Builds one listing answer by hand. A null flag leaves IsTruncated out altogether, and other text
// goes in as it stands, so a test can send "maybe". Keys are not XML-escaped, so they must not
// contain "&" or "<".
QByteArray Page(const QStringList& keys, const char* truncated)
{
    QByteArray xml = "<?xml version=\"1.0\"?><ListBucketResult><Name>QTR_ContentDownloads</Name>";
    if (truncated)
        xml += QByteArray("<IsTruncated>") + truncated + "</IsTruncated>";
    for (const QString& key : keys)
        xml += "<Contents><Key>" + key.toUtf8() + "</Key><Size>10</Size></Contents>";
    return xml + "</ListBucketResult>";
}

} // namespace

TEST(ContentListing, CategoriesFromKeys)
{
    // Each row pairs a key with the kind asked for, and an empty category means the key names
    // none. The Shapes key stands twice because the kind has to match the folder in the key: it
    // gives "Shapes" for Objects and nothing for Templates.
    const struct {
        const char* key;
        TContentKind kind;
        const char* category;
    } cases[] = {
        {"Tessaline/Templates/Animals/", TContentKind::Templates, "Animals"},
        {"Tessaline/Templates/Animals/TemplatesIndividual/", TContentKind::Templates, ""}, // five parts
        {"Tessaline/Templates/Animals/Thumbnails.zip", TContentKind::Templates, ""},       // a dot
        {"Tessaline/Templates/Old_$folder$", TContentKind::Templates, ""},                 // a dollar
        {"Tessaline/Templates/Animals", TContentKind::Templates, ""},                      // no folder marker
        {"Tessaline/Objects/Shapes/", TContentKind::Objects, "Shapes"},
        {"Tessaline/Objects/Shapes/", TContentKind::Templates, ""},
        {"Tessaline/Templates/Big -(cats)/", TContentKind::Templates, ""}, // the suffix reader would cut it
        {"Tessaline/Templates//", TContentKind::Templates, ""},
        {"Tessaline/Templates/Back\\slash/", TContentKind::Templates, ""},
        {"Tessaline/Templates/Tab\there/", TContentKind::Templates, ""},
        {"Tessaline/Templates/Caf\xC3\xA9 & Bar/", TContentKind::Templates, "Caf\xC3\xA9 & Bar"},
    };
    // Both sides are decoded as UTF-8, so the accented row compares characters and not bytes.
    for (const auto& c : cases)
        EXPECT_EQ(svc::CategoryOfKey(QString::fromUtf8(c.key), c.kind), QString::fromUtf8(c.category))
            << c.key;
    // The length limit is inclusive: 255 characters pass and 256 do not.
    EXPECT_FALSE(svc::IsValidCategoryName(QString(256, 'a')));
    EXPECT_TRUE(svc::IsValidCategoryName(QString(255, 'a')));
}

TEST(ContentListing, SizeCaptions)
{
    svc::TKeyList keys;
    // The size is just under the printed value: 2464153 / 1048576 = 2.349999, so the caption must
    // round to 2.35, where cutting off would print 2.34.
    keys.Add("Tessaline/Templates/Animals/TemplatesZipped.zip", 2464153); // 2.35 MB
    // The bytes are 1294466 KB, and 1294466 / 1024 = 1264.127, which needs both rounding and a
    // thousands separator. The cast makes the product 64 bits wide.
    keys.Add("Tessaline/Objects/Huge/ObjectsZipped.zip", std::int64_t(1294466) * 1024);
    EXPECT_EQ("Animals" + svc::SizeCaption(keys, svc::CategoryPackageKey(TContentKind::Templates, "Animals")),
              "Animals -(2.35MB)");
    // A package absent from the list yields a zero caption, not an empty one or an error.
    EXPECT_EQ(svc::SizeCaption(keys, svc::CategoryPackageKey(TContentKind::Templates, "Missing")),
              " -(0.00MB)");
    EXPECT_EQ(svc::SizeCaption(keys, svc::CategoryPackageKey(TContentKind::Objects, "Huge")),
              " -(1,264.13MB)");
    // A default-constructed QLocale is a copy of the current default, kept for putting back below.
    // The checks between are EXPECT and not ASSERT, so a mismatch does not return early and leave
    // German set for later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(svc::SizeCaption(keys, svc::CategoryPackageKey(TContentKind::Objects, "Huge")),
              " -(1.264,13MB)");
    QLocale::setDefault(saved);
}

TEST(ContentListing, PagesAreFollowedByTheLastKey)
{
    // Keeps requests to the local server from being sent through a proxy set in the environment.
    qputenv("no_proxy", "127.0.0.1");
    storetest::StoreServer server(kAccess, kSecret, "QTR_ContentDownloads");
    // Two keys a page split the five Templates keys into pages of 2, 2 and 1, hence three
    // requests. The Objects key added below must be held back by the prefix.
    server.SetPageSize(2);
    for (const char* key :
         {"Tessaline/Templates/A b/", "Tessaline/Templates/A b/Thumbnails.zip", "Tessaline/Templates/Cats/",
          "Tessaline/Templates/Cats/TemplatesZipped.zip", "Tessaline/Templates/Dogs/"})
        server.AddObject(key, "x");
    server.AddObject("Tessaline/Objects/Shapes/", "x");
    svc::TKeyList keys;
    ASSERT_TRUE(svc::ListStoreKeys(*Client(server), "Tessaline/Templates/", keys));
    EXPECT_EQ(keys.Keys.size(), 5);
    QStringList markers;
    // Takes everything after "marker=", so the comparison holds only while marker is the last
    // query parameter. The first request must carry it empty: were it absent, indexOf would give
    // -1 and the text from position 6 would be collected instead.
    for (const auto& request : server.Requests())
        if (request.target.startsWith("/QTR_ContentDownloads?"))
            markers << QString::fromUtf8(request.target.mid(request.target.indexOf("marker=") + 7));
    // Each marker is the last key of the page before, percent-encoded with "/" as %2F and the
    // space as %20.
    EXPECT_EQ(markers, QStringList({"", "Tessaline%2FTemplates%2FA%20b%2FThumbnails.zip",
                                    "Tessaline%2FTemplates%2FCats%2FTemplatesZipped.zip"}));
    QStringList categories;
    for (const QString& key : keys.Keys)
        if (!svc::CategoryOfKey(key, TContentKind::Templates).isEmpty())
            categories << svc::CategoryOfKey(key, TContentKind::Templates);
    // The two package keys drop out because they yield no category, so each folder is counted
    // once.
    EXPECT_EQ(categories, QStringList({"A b", "Cats", "Dogs"}));
}

TEST(ContentListing, ListingsThatWouldNotEnd)
{
    qputenv("no_proxy", "127.0.0.1");
    const QStringList first = {"Tessaline/Templates/A/", "Tessaline/Templates/B/"};
    // The key count is checked for failed listings too, since keys gathered before the failure
    // stay in the list. The repeated page adds no duplicates (2), the page going back still adds
    // its one key (3), and the page with a bad flag adds nothing (0). In the endless row the
    // six-digit padding keeps keys rising, K000009 before K000010, so the page limit alone can
    // stop it; with one key a page, the count equals that limit.
    const struct {
        const char* name;
        std::function<QByteArray(int page)> pages;
        bool ok;
        qsizetype keys;
    } cases[] = {
        {"no IsTruncated ends the listing", [&](int) { return Page(first, nullptr); }, true, 2},
        {"an empty last page", [&](int p) { return p == 0 ? Page(first, "true") : Page({}, "false"); }, true,
         2},
        {"an empty listing", [&](int) { return Page({}, "false"); }, true, 0},
        {"a truncated page without keys",
         [&](int p) { return p == 0 ? Page(first, "true") : Page({}, "true"); }, false, 2},
        {"entries without Key",
         [&](int) {
             // The page claims that more follows but gives no key to continue from, so the listing
             // has to fail.
             return QByteArray("<ListBucketResult><IsTruncated>true</IsTruncated>"
                               "<Contents><Size>3</Size></Contents></ListBucketResult>");
         },
         false, 0},
        {"the same page again", [&](int) { return Page(first, "true"); }, false, 2},
        {"a marker going back",
         [&](int p) { return p == 0 ? Page(first, "true") : Page({"Tessaline/Templates/0/"}, "true"); },
         false, 3},
        {"not XML", [&](int) { return QByteArray("<html><body>Maintenance</body></html>"); }, false, 0},
        {"not a listing", [&](int) { return QByteArray("garbage"); }, false, 0},
        {"a bad flag", [&](int) { return Page(first, "maybe"); }, false, 0},
        {"endless distinct pages",
         [&](int p) { return Page({QString("Tessaline/Templates/K%1/").arg(p, 6, 10, QChar('0'))}, "true"); },
         false, svc::kMaxListingPages},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storetest::StoreServer server(kAccess, kSecret, "QTR_ContentDownloads");
        std::atomic<int> page{0};
        // The answer depends on how many listings were asked for, not on the marker sent. The
        // counter is new for each case, so the first request gets page 0.
        server.SetListingOverride([&](const QByteArray&) { return c.pages(page++); });
        svc::TKeyList keys;
        EXPECT_EQ(svc::ListStoreKeys(*Client(server), "Tessaline/Templates/", keys), c.ok);
        EXPECT_EQ(keys.Keys.size(), c.keys);
    }
}
