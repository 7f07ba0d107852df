#pragma once
// Read-only client of the online content store: GET requests signed with the store's HMAC-SHA1 scheme
// (version 2): list the buckets, list a bucket's keys by prefix and marker, fetch one object.
#include "app/services/http_client.h"
#include "app/services/store_config.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TS3Storage : public std::enable_shared_from_this<TS3Storage> {
    struct Token {
        explicit Token() = default;
    };

public:
    using TStatusEvent = svc::HttpClient::StatusEvent;
    using TClock = std::function<QDateTime()>;

    // A running request holds its client through shared ownership (the caller's status handler pumps
    // events and may replace the program's instance meanwhile), so clients are only made here.
    static std::shared_ptr<TS3Storage> Create(const svc::StoreConfig& config);
    TS3Storage(Token, const svc::StoreConfig& config);
    ~TS3Storage();
    TS3Storage(const TS3Storage&) = delete;
    TS3Storage& operator=(const TS3Storage&) = delete;

    // Trims the text and percent-encodes its UTF-8 bytes as one URL element ("/" included).
    static QString UrlEncode(const QString& Text);

    // Appends the object's bytes to Stream at its position as they arrive; Key is already through
    // UrlEncode. After a failure a file or buffer is cut back to where it was; a stream that cannot be
    // written raises.
    bool GetObject(const QString& Bucket, const QString& Key, QIODevice& Stream);
    // Replaces Stream by the bucket list document.
    bool ListBuckets(QByteArray& Stream);
    // Replaces Stream by one page of the bucket's keys after Marker that begin with Prefix.
    bool ListBucket(const QString& Bucket, QByteArray& Stream, const QString& Prefix, const QString& Marker);

    // The header line "Authorization: AWS <access key>:<signature>" of a request.
    QByteArray SignRequest(const QString& Verb, const QString& ContentMD5, const QString& ContentType,
                           const QString& Date, const QString& Resource) const;

    // After a failure: "Http Result: " + reason phrase, then the reply body's lines. Empty after a success.
    const QStringList& Errors() const { return FErrors; }
    const QString& AccessKey() const { return FAccessKey; }
    const QString& Scheme() const { return FScheme; }

    // The clock behind the Date header: local time carrying its offset from UTC.
    void SetClock(TClock clock) { FClock = std::move(clock); }

    // Every status notification of the running transfer, between its polls.
    TStatusEvent OnStatus;

private:
    // Listing pages are small; a page beyond this is no listing.
    static constexpr std::int64_t kMaxListingBytes = 8 * 1024 * 1024;

    std::shared_ptr<svc::HttpClient> NewRequest(const svc::HttpLimits& limits);
    bool Request(const QString& Resource, const QString& Query,
                 const std::function<void(const QByteArray&)>& Deliver,
                 const svc::HttpClient::BodySink& Sink = {}, std::int64_t MaxBody = 0);
    void SocketStatus(svc::HttpClient* Sender, svc::SocketReason Reason, const QString& Value);

    QStringList FErrors;
    QString FAccessKey;
    QString FScheme;
    QString FHost;
    QByteArray FSecretKey;
    svc::HttpLimits FLimits;
    std::shared_ptr<svc::HttpClient> FHttp; // the innermost running request's client
    TClock FClock;
};

namespace svc {

// "Tue, 5 Mar 2024 14:07:09 +0100": English names, the time's own offset from UTC.
QString Rfc822Date(const QDateTime& time);

} // namespace svc
