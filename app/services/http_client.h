#pragma once
// One blocking HTTP GET on libcurl. The caller's status handler runs between short polls so it can
// pump window messages while the transfer runs; a dead peer is ended by the connect and stall limits.
#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>

namespace svc {

// What a status notification reports.
enum class SocketReason {
    Resolving, // the transfer starts; value: the URL's host
    Connect,   // the connection stands and the request goes out
    ReadCount, // more reply bytes arrived; value: the bytes received so far
    Wait,      // a poll passed; value: milliseconds since the peer last sent anything
    Error,     // the transfer failed; value: why
    Close,     // the transfer is over
};

struct HttpLimits {
    std::chrono::milliseconds ConnectTimeout{15000};
    // No byte from the peer for this long after connecting ends the transfer.
    std::chrono::milliseconds StallTimeout{30000};
    // Longest a whole transfer may take; zero for no limit.
    std::chrono::milliseconds TotalTimeout{0};
    // Longest gap between two status notifications.
    std::chrono::milliseconds PollInterval{50};
    // Largest reply body held in memory.
    std::int64_t MaxBodyBytes = std::int64_t(512) * 1024 * 1024;
};

struct HttpReply {
    int StatusCode = 0;
    QByteArray ReasonPhrase; // of the last status line; empty when the transfer failed
    QByteArray Body;         // empty when the transfer failed
    QString TransportError;  // why the transfer failed; empty when it completed
    bool Completed() const { return TransportError.isEmpty(); }
};

class HttpClient {
public:
    using StatusEvent = std::function<void(HttpClient* Sender, SocketReason Reason, const QString& Value)>;
    // Takes the body of a reply whose reason phrase is "OK" as it arrives; false when it could not keep
    // the bytes, which ends the transfer.
    using BodySink = std::function<bool(const char* Data, qsizetype Size)>;

    explicit HttpClient(HttpLimits limits = {});
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Sends GET to url, which goes out byte for byte (no path rewriting), with the extra header lines
    // ("Name: value") in their order. Never follows redirects. A transfer that fails, is aborted, stalls
    // or brings a body over the cap returns a reply with TransportError set and no reason phrase.
    HttpReply Get(const QByteArray& url, const QList<QByteArray>& headerLines);
    // The same, with the body of an "OK" reply going to sink instead of the reply (still counted
    // against the body cap); other replies keep their body for the caller's error report.
    HttpReply Get(const QByteArray& url, const QList<QByteArray>& headerLines, const BodySink& sink);

    // Ends the running transfer at its next poll; safe to call from the status handler, even from a
    // nested request that the handler started.
    void Abort() { FAborted = true; }
    bool Aborted() const { return FAborted; }

    StatusEvent OnStatus;

private:
    void Status(SocketReason reason, const QString& value);

    HttpLimits FLimits;
    bool FAborted = false;
};

// Splits an HTTP status line ("HTTP/1.1 200 OK") into its code and reason phrase; false when the line is
// not a status line.
bool ParseStatusLine(const QByteArray& line, int& code, QByteArray& reason);

} // namespace svc
