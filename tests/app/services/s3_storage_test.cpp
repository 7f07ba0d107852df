#include "app/services/s3_storage.h"
#include "platform/exception.h"
#include "store_server.h"

#include <QBuffer>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;
using storetest::StoreServer;
using svc::SocketReason;

namespace {

const QByteArray kAccess = "AKIDTESTKEY000000001";
const QByteArray kSecret = "tEsTsEcReT/0123456789+abcdefghijklmnopqr";
const QString kBucket = QStringLiteral("QTR_ContentDownloads");

QDateTime FixedTime()
{
    return QDateTime(QDate(2024, 2, 1), QTime(9, 5, 3), QTimeZone(3600));
}

QByteArray Bytes(qsizetype size)
{
    QByteArray data(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        data[i] = char(i * 7 + i / 256);
    return data;
}

TEST(UrlEncode, EncodesOneUrlElement)
{
    const struct {
        QString in;
        const char* out;
    } cases[] = {
        {QStringLiteral("  Tessaline/Templates/Animals/Thumbnails.zip  "),
         "Tessaline%2FTemplates%2FAnimals%2FThumbnails.zip"},
        {QStringLiteral("a b_c~d"), "a%20b%5Fc%7Ed"},
        {QStringLiteral(""), ""},
        {QStringLiteral("   "), ""},
        {QStringLiteral("\"%<>[\\]^_`{|}~#&+/:;=?@"),
         "%22%25%3C%3E%5B%5C%5D%5E%5F%60%7B%7C%7D%7E%23%26%2B%2F%3A%3B%3D%3F%40"},
        {QStringLiteral("AZaz09!$'()*,-."), "AZaz09!$'()*,-."},
        {QStringLiteral("a\tb") + QChar(0x7F), "a%09b%7F"},
        {QStringLiteral("Blüte 日"), "Bl%C3%BCte%20%E6%97%A5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TS3Storage::UrlEncode(c.in).toStdString(), c.out) << c.in.toStdString();
}

TEST(Rfc822Date, EnglishNamesAndTheLocalOffset)
{
    const struct {
        QDate date;
        QTime time;
        int offset;
        const char* out;
    } cases[] = {
        {QDate(2024, 2, 1), QTime(9, 5, 3), 3600, "Thu, 1 Feb 2024 09:05:03 +0100"},
        {QDate(2024, 2, 1), QTime(9, 5, 3), 0, "Thu, 1 Feb 2024 09:05:03 +0000"},
        {QDate(2024, 3, 5), QTime(14, 7, 9), 3600, "Tue, 5 Mar 2024 14:07:09 +0100"},
        {QDate(2023, 12, 31), QTime(23, 59, 59), -5 * 3600, "Sun, 31 Dec 2023 23:59:59 -0500"},
        {QDate(2024, 6, 15), QTime(0, 0, 0), 5 * 3600 + 1800, "Sat, 15 Jun 2024 00:00:00 +0530"},
        {QDate(2024, 11, 18), QTime(7, 30, 0), -(3 * 3600 + 1800), "Mon, 18 Nov 2024 07:30:00 -0330"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(svc::Rfc822Date(QDateTime(c.date, c.time, QTimeZone(c.offset))).toStdString(), c.out);
    EXPECT_THROW(svc::Rfc822Date(QDateTime()), Exception);
}

TEST(SignRequest, SignsVerbDateAndResource)
{
    // The service's published example of a signed GET.
    svc::StoreConfig config;
    config.AccessKey = QStringLiteral("AKIAIOSFODNN7EXAMPLE");
    config.SecretKey = QStringLiteral("wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY");
    const auto client = TS3Storage::Create(config);
    EXPECT_EQ(client->SignRequest(QStringLiteral("GET"), {}, {},
                                  QStringLiteral("Tue, 27 Mar 2007 19:36:42 +0000"),
                                  QStringLiteral("/johnsmith/photos/puppy.jpg")),
              "Authorization: AWS AKIAIOSFODNN7EXAMPLE:bWq2s1WEIj+Ydj0vQ697zp+IXMU=");
    EXPECT_EQ(client->Scheme(), QStringLiteral("http://"));
}

// A client talking to a store on loopback, with a fixed clock and short limits.
class StoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qputenv("no_proxy", "127.0.0.1"); }

    std::shared_ptr<TS3Storage> Client(const QByteArray& secret = kSecret, const QString& host = {})
    {
        svc::StoreConfig config;
        config.Host = host.isEmpty() ? server.Host() : host;
        config.AccessKey = QString::fromLatin1(kAccess);
        config.SecretKey = QString::fromLatin1(secret);
        config.Limits.ConnectTimeout = 300ms;
        config.Limits.StallTimeout = 300ms;
        config.Limits.PollInterval = 10ms;
        config.Limits.MaxBodyBytes = 64 * 1024;
        auto client = TS3Storage::Create(config);
        client->SetClock(FixedTime);
        return client;
    }

    StoreServer server{kAccess, kSecret, kBucket.toUtf8()};
};

TEST_F(StoreTest, ListBucketsSendsDateThenSignatureAndNoBodyHeaders)
{
    const auto client = Client();
    QByteArray list = "earlier";
    EXPECT_TRUE(client->ListBuckets(list)) << client->Errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(list.contains("<Name>QTR_ContentDownloads</Name>")) << list.toStdString();
    EXPECT_TRUE(client->Errors().isEmpty());

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const StoreServer::Request& r = requests[0];
    EXPECT_EQ(r.target, "/");
    EXPECT_TRUE(r.signatureOk);
    EXPECT_EQ(r.Header("Date"), "Thu, 1 Feb 2024 09:05:03 +0100");
    EXPECT_GE(r.HeaderIndex("Date"), 0);
    EXPECT_EQ(r.HeaderIndex("Authorization"), r.HeaderIndex("Date") + 1);
    EXPECT_EQ(r.HeaderIndex("Content-Type"), -1);
    EXPECT_EQ(r.HeaderIndex("Content-Length"), -1);
}

TEST_F(StoreTest, ListBucketWalksPagesByMarker)
{
    for (const char* key :
         {"Tessaline/Objects/Cats/", "Tessaline/Templates/Animals/",
          "Tessaline/Templates/Animals/Thumbnails.zip", "Tessaline/Templates/Animals/TemplatesZipped.zip",
          "Tessaline/Templates/Birds & Bees/", "Tessaline/Templates/Cars_1/"})
        server.AddObject(QString::fromUtf8(key), "x");
    server.SetPageSize(2);
    const auto client = Client();

    QStringList keys;
    QString marker;
    bool truncated = true;
    for (int page = 0; truncated && page < 10; ++page) {
        QByteArray xml;
        ASSERT_TRUE(client->ListBucket(kBucket, xml, QStringLiteral("Tessaline/Templates/"), marker));
        QXmlStreamReader reader(xml);
        truncated = false;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("Key"))
                keys << reader.readElementText();
            else if (reader.name() == QLatin1String("IsTruncated"))
                truncated = reader.readElementText() == QLatin1String("true");
        }
        marker = keys.value(keys.size() - 1);
    }
    EXPECT_EQ(keys,
              QStringList({"Tessaline/Templates/Animals/", "Tessaline/Templates/Animals/TemplatesZipped.zip",
                           "Tessaline/Templates/Animals/Thumbnails.zip", "Tessaline/Templates/Birds & Bees/",
                           "Tessaline/Templates/Cars_1/"}));

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].target, "/QTR_ContentDownloads?prefix=Tessaline/Templates/&marker=");
    EXPECT_EQ(requests[1].target, "/QTR_ContentDownloads?prefix=Tessaline/Templates/"
                                  "&marker=Tessaline%2FTemplates%2FAnimals%2FTemplatesZipped.zip");
    EXPECT_EQ(requests[2].target, "/QTR_ContentDownloads?prefix=Tessaline/Templates/"
                                  "&marker=Tessaline%2FTemplates%2FBirds%20%26%20Bees%2F");
    for (const auto& r : requests)
        EXPECT_TRUE(r.signatureOk) << r.target.toStdString();
}

TEST_F(StoreTest, ListingWithoutIsTruncatedIsDeliveredAsSent)
{
    server.AddObject(QStringLiteral("Tessaline/Objects/Cats/"), "x");
    server.SetOmitIsTruncated(true);
    const auto client = Client();
    QByteArray xml;
    ASSERT_TRUE(client->ListBucket(kBucket, xml, QStringLiteral("Tessaline/Objects/"), {}));
    EXPECT_TRUE(xml.contains("<Key>Tessaline/Objects/Cats/</Key>"));
    EXPECT_FALSE(xml.contains("IsTruncated"));
}

TEST_F(StoreTest, GetObjectSendsTheEncodedKeyAsIsAndAppends)
{
    const QString key = QStringLiteral("Tessaline/Objects/Cats_2/ObjectsIndividual/Blüte ~1.png");
    const struct {
        const char* name;
        StoreServer::Reply reply;
    } replies[] = {{"content length", StoreServer::Reply::Normal},
                   {"chunked", StoreServer::Reply::Chunked},
                   {"lower-case ok", StoreServer::Reply::LowercaseOk}};
    const QByteArray data = Bytes(10000);
    const auto client = Client();
    for (const auto& r : replies) {
        SCOPED_TRACE(r.name);
        server.AddObject(key, data, r.reply);
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        file.write("head");
        ASSERT_TRUE(client->GetObject(kBucket, TS3Storage::UrlEncode(key), file));
        EXPECT_EQ(file.data(), "head" + data);
        EXPECT_TRUE(client->Errors().isEmpty());
        const StoreServer::Request request = server.Requests().back();
        EXPECT_EQ(request.target,
                  "/QTR_ContentDownloads/Tessaline%2FObjects%2FCats%5F2%2FObjectsIndividual%2F"
                  "Bl%C3%BCte%20%7E1.png");
        EXPECT_TRUE(request.signatureOk);
    }
}

TEST_F(StoreTest, FailuresFillErrorsAndLeaveTheStreamAlone)
{
    const QStringList forbidden = {
        "Http Result: Forbidden",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<Error>",
        "  <Code>SignatureDoesNotMatch</Code>",
        "  <Message>The request signature we calculated does not match the signature you provided.</Message>",
        "</Error>"};
    const QStringList notFound = {"Http Result: Not Found",
                                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                  "<Error>",
                                  "  <Code>NoSuchKey</Code>",
                                  "  <Message>The specified key does not exist.</Message>",
                                  "</Error>"};
    const QStringList transport = {"Http Result: "};
    const QString refused = storetest::LoopbackListener(1).Host(); // closed again: nothing listens there
    using R = StoreServer::Reply;
    const struct {
        const char* name;
        R reply;
        qsizetype size;
        QByteArray secret;
        QString host;
        QStringList errors;
        const char* statusError; // part of the Error notification, when one is expected
    } cases[] = {
        {"wrong secret key",
         R::Normal,
         100,
         "wrongwrongwrongwrongwrongwrongwrongwrong",
         {},
         forbidden,
         nullptr},
        {"missing object", R::Normal, -1, kSecret, {}, notFound, nullptr},
        {"connection refused", R::Normal, 100, kSecret, refused, transport, "onnect"},
        {"dropped before the reply", R::DropBeforeReply, 100, kSecret, {}, transport, ""},
        {"dropped inside the body", R::DropMidBody, 1000, kSecret, {}, transport, ""},
        {"stalled before the reply", R::StallBeforeReply, 100, kSecret, {}, transport, "stopped sending"},
        {"stalled inside the body", R::StallMidBody, 1000, kSecret, {}, transport, "stopped sending"},
        {"body over the cap", R::Normal, 64 * 1024 + 1, kSecret, {}, transport, "larger than 65536"},
        {"chunked body over the cap", R::Chunked, 200000, kSecret, {}, transport, "larger than 65536"},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = QStringLiteral("case%1").arg(++index);
        if (c.size >= 0)
            server.AddObject(key, Bytes(c.size), c.reply);
        const auto client = Client(c.secret, c.host);
        QString error;
        client->OnStatus = [&error](svc::HttpClient*, SocketReason reason, const QString& value) {
            if (reason == SocketReason::Error)
                error = value;
        };
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        file.write("keep");
        EXPECT_FALSE(client->GetObject(kBucket, key, file));
        EXPECT_EQ(file.data(), "keep");
        EXPECT_EQ(client->Errors(), c.errors);
        if (c.statusError)
            EXPECT_TRUE(!error.isEmpty() && error.contains(QString::fromUtf8(c.statusError)))
                << error.toStdString();
        else
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();

        // The next success empties Errors.
        if (c.host.isEmpty() && c.secret == kSecret) {
            QByteArray list;
            EXPECT_TRUE(client->ListBuckets(list));
            EXPECT_TRUE(client->Errors().isEmpty());
        }
    }
}

TEST_F(StoreTest, StatusKeepsComingWhileThePeerStalls)
{
    server.AddObject(QStringLiteral("slow"), Bytes(1000), StoreServer::Reply::StallMidBody);
    const auto client = Client();
    std::vector<SocketReason> reasons;
    client->OnStatus = [&reasons](svc::HttpClient*, SocketReason reason, const QString&) {
        reasons.push_back(reason);
    };
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    EXPECT_FALSE(client->GetObject(kBucket, QStringLiteral("slow"), file));

    ASSERT_GE(reasons.size(), 4u);
    EXPECT_EQ(reasons.front(), SocketReason::Resolving);
    EXPECT_EQ(reasons.back(), SocketReason::Close);
    EXPECT_EQ(reasons[reasons.size() - 2], SocketReason::Error);
    const auto count = [&reasons](SocketReason r) { return std::count(reasons.begin(), reasons.end(), r); };
    EXPECT_EQ(count(SocketReason::Connect), 1);
    EXPECT_GE(count(SocketReason::ReadCount), 1);
    // 300 ms of silence polled every 10 ms.
    EXPECT_GE(count(SocketReason::Wait), 5);
}

TEST_F(StoreTest, ConnectTimeoutEndsAConnectThatHangs)
{
    // A listener whose queue is full drops further connection attempts, so they hang.
    const storetest::LoopbackListener listener(0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i)
        fillers.push_back(listener.ConnectWithoutWaiting());

    const auto client = Client(kSecret, listener.Host());
    QString error;
    client->OnStatus = [&error](svc::HttpClient*, SocketReason reason, const QString& value) {
        if (reason == SocketReason::Error)
            error = value;
    };
    QByteArray list = "keep";
    EXPECT_FALSE(client->ListBuckets(list));
    EXPECT_EQ(list, "keep");
    EXPECT_EQ(client->Errors(), QStringList{"Http Result: "});
    EXPECT_EQ(error, QStringLiteral("No connection within 300 ms."));

    for (int fd : fillers)
        ::close(fd);
}

TEST_F(StoreTest, ANestedRequestAbortsTheRunningOne)
{
    server.AddObject(QStringLiteral("slow"), Bytes(1000), StoreServer::Reply::StallBeforeReply);
    const auto client = Client();
    QByteArray nested;
    bool started = false;
    bool nestedOk = false;
    QString error;
    client->OnStatus = [&](svc::HttpClient*, SocketReason reason, const QString& value) {
        if (reason == SocketReason::Error)
            error = value;
        // A second command started while the first one pumps messages.
        if (reason == SocketReason::Wait && !started) {
            started = true;
            nestedOk = client->ListBuckets(nested);
        }
    };
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    EXPECT_FALSE(client->GetObject(kBucket, QStringLiteral("slow"), file));
    EXPECT_TRUE(nestedOk);
    EXPECT_TRUE(nested.contains("ListAllMyBucketsResult"));
    EXPECT_EQ(client->Errors(), QStringList{"Http Result: "});
    EXPECT_EQ(error, QStringLiteral("The transfer was aborted."));
    EXPECT_TRUE(file.data().isEmpty());
}

TEST_F(StoreTest, ARunningRequestKeepsItsReplacedClientAlive)
{
    server.AddObject(QStringLiteral("slow"), Bytes(1000), StoreServer::Reply::StallMidBody);
    // Stands for the program's single instance, which a new download replaces.
    std::shared_ptr<TS3Storage> contentStore = Client();
    const std::weak_ptr<TS3Storage> first = contentStore;
    TS3Storage* running = contentStore.get();
    bool replaced = false;
    contentStore->OnStatus = [&](svc::HttpClient*, SocketReason reason, const QString&) {
        if (reason == SocketReason::ReadCount && !replaced) {
            replaced = true;
            contentStore = Client();
            QByteArray list;
            EXPECT_TRUE(contentStore->ListBuckets(list));
        }
    };
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    EXPECT_FALSE(running->GetObject(kBucket, QStringLiteral("slow"), file));
    EXPECT_TRUE(replaced);
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(file.data().isEmpty());
}

} // namespace
