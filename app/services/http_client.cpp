/*
 * Performs a blocking GET on libcurl's multi interface and hands the outcome back as an HttpReply.
 * Get sets up the handles and then loops: libcurl moves data and calls OnHeader, OnBody and
 * OnConnected, which record what happened in a Transfer on Get's stack, and the loop turns changes
 * there into status notifications and limit checks. The callbacks run on the calling thread, so
 * the Transfer needs no lock. Setup failures throw, while transfer failures end up in the reply's
 * TransportError.
 */
#include "app/services/http_client.h"

#include "platform/exception.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>

// The number holds one byte per version part, so 0x55 is 85. CURLOPT_PROTOCOLS_STR, set in Get,
// needs that release.
static_assert(LIBCURL_VERSION_NUM >= 0x075500, "libcurl 7.85 or later is needed");

namespace svc {
namespace {

void GlobalInit()
{
    static std::once_flag once;
    // When the lambda throws, call_once leaves the flag unset, so the next request tries the start
    // again.
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw Exception(QStringLiteral("The network library could not be started."));
    });
}

// Filled by libcurl's callbacks, read by the poll loop between them.
struct Transfer {
    std::int64_t maxBody = 0;
    std::int64_t received = 0; // header and body bytes
    // Counted apart from body.size(), because bytes given to the sink never enter body.
    std::int64_t bodyBytes = 0;
    int code = 0;
    QByteArray reason;
    QByteArray body;
    bool tooLarge = false;
    bool connected = false;
    // Belongs to Get's caller, who is blocked for as long as this pointer is used.
    const HttpClient::BodySink* sink = nullptr;
    QString sinkError;
};

size_t OnHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Headers count as progress too, so a server that has sent only headers still resets the stall
    // clock.
    t->received += std::int64_t(n);
    // Interim replies (100 Continue) come first: the last status line is the one that counts.
    int code = 0;
    QByteArray reason;
    // libcurl passes one header line per call. Ordinary headers fail the parse and leave the
    // stored code and reason alone.
    if (ParseStatusLine(QByteArray::fromRawData(data, qsizetype(n)), code, reason)) {
        t->code = code;
        t->reason = reason;
    }
    return n;
}

size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->received += std::int64_t(n);
    // The headers precede the body, so the reason phrase is settled by now. A "Not Found" body
    // goes to t->body even when a sink is given.
    const bool toSink = t->sink && *t->sink && t->reason.toUpper() == "OK";
    t->bodyBytes += std::int64_t(n);
    // A body of exactly maxBody bytes passes. With a cap of 10 and two chunks of 6, the second
    // makes 12 and is refused whole, but the first has already been delivered.
    if (t->bodyBytes > t->maxBody) {
        t->tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    if (toSink) {
        if (!(*t->sink)(data, qsizetype(n))) {
            t->sinkError = QStringLiteral("The downloaded data could not be written.");
            return 0;
        }
        return n;
    }
    t->body.append(data, qsizetype(n));
    return n;
}

// libcurl calls this once the connection is ready and just before it sends the request, which
// makes it the border between the connect limit and the stall limit.
int OnConnected(void* user, char*, char*, int, int)
{
    static_cast<Transfer*>(user)->connected = true;
    return CURL_PREREQFUNC_OK;
}

// curl_easy_setopt is variadic and converts nothing, so T must be exactly the type the option
// reads: long, curl_off_t or a pointer. That is why callers write 1L or cast.
template <typename T> void SetOption(CURL* easy, CURLoption option, T value)
{
    if (curl_easy_setopt(easy, option, value) != CURLE_OK)
        throw Exception(QStringLiteral("The network library does not support a needed transfer option."));
}

QString HostOf(const QByteArray& url)
{
    qsizetype start = url.indexOf("://");
    start = start < 0 ? 0 : start + 3;
    qsizetype end = start;
    while (end < url.size() && url[end] != '/' && url[end] != '?')
        ++end;
    return QString::fromUtf8(url.mid(start, end - start));
}

QString NoConnection(const HttpLimits& limits)
{
    return QStringLiteral("No connection within %1 ms.").arg(limits.ConnectTimeout.count());
}

} // namespace

// In "HTTP/1.1 200 OK" the blank is at 8, the digits at 9 to 11 and the reason starts at 13. code
// and reason are written only on success.
bool ParseStatusLine(const QByteArray& raw, int& code, QByteArray& reason)
{
    if (!raw.startsWith("HTTP/"))
        return false;
    QByteArray line = raw;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const qsizetype space = line.indexOf(' ');
    // A line that ends right after the three digits is accepted and gets an empty reason.
    if (space < 0 || line.size() < space + 4)
        return false;
    int value = 0;
    for (qsizetype i = space + 1; i < space + 4; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return false;
        value = value * 10 + (line[i] - '0');
    }
    // Refuses a longer number such as "2000" instead of reading it as 200.
    if (line.size() > space + 4 && line[space + 4] != ' ')
        return false;
    code = value;
    reason = line.mid(space + 5);
    return true;
}

HttpClient::HttpClient(HttpLimits limits) : FLimits(limits) {}

void HttpClient::Status(SocketReason reason, const QString& value)
{
    // A copy: the handler may assign a new handler while it runs.
    const StatusEvent handler = OnStatus;
    if (handler)
        handler(this, reason, value);
}

HttpReply HttpClient::Get(const QByteArray& url, const QList<QByteArray>& headerLines)
{
    // The empty sink tests false in OnBody, so the body is collected in the reply.
    return Get(url, headerLines, BodySink());
}

HttpReply HttpClient::Get(const QByteArray& url, const QList<QByteArray>& headerLines, const BodySink& sink)
{
    using Clock = std::chrono::steady_clock;
    using std::chrono::duration_cast;
    using std::chrono::milliseconds;
    GlobalInit();

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(curl_multi_init(), curl_multi_cleanup);
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
    if (!easy || !multi)
        throw Exception(QStringLiteral("The network library could not start a transfer."));
    for (const QByteArray& line : headerLines) {
        curl_slist* head = curl_slist_append(headers.get(), line.constData());
        if (!head)
            throw Exception(QStringLiteral("The network library could not start a transfer."));
        // Appending to a non-empty list returns the same head. Without the release, reset would
        // free the list it is about to keep. When the append fails, the old list is still owned
        // and gets freed.
        headers.release();
        headers.reset(head);
    }

    Transfer t;
    t.maxBody = FLimits.MaxBodyBytes;
    t.sink = &sink;
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* e = easy.get();
    SetOption(e, CURLOPT_URL, url.constData());
    SetOption(e, CURLOPT_HTTPGET, 1L);
    // The path is signed as it is: it must go out without normalisation.
    SetOption(e, CURLOPT_PATH_AS_IS, 1L);
    // Success is judged by the reason phrase, which HTTP/2 does not have.
    SetOption(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    SetOption(e, CURLOPT_FOLLOWLOCATION, 0L);
    SetOption(e, CURLOPT_NOSIGNAL, 1L);
    SetOption(e, CURLOPT_PROTOCOLS_STR, "http,https");
    SetOption(e, CURLOPT_SSL_VERIFYPEER, 1L);
    SetOption(e, CURLOPT_SSL_VERIFYHOST, 2L);
    SetOption(e, CURLOPT_CONNECTTIMEOUT_MS, long(FLimits.ConnectTimeout.count()));
    if (FLimits.TotalTimeout.count() > 0)
        SetOption(e, CURLOPT_TIMEOUT_MS, long(FLimits.TotalTimeout.count()));
    // Refuses a reply that announces too large a size up front; the count in OnBody catches one
    // that gives no length.
    SetOption(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(FLimits.MaxBodyBytes));
    // libcurl keeps only the pointer, so the list must outlive the transfer.
    SetOption(e, CURLOPT_HTTPHEADER, headers.get());
    SetOption(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    SetOption(e, CURLOPT_HEADERDATA, static_cast<void*>(&t));
    SetOption(e, CURLOPT_WRITEFUNCTION, &OnBody);
    SetOption(e, CURLOPT_WRITEDATA, static_cast<void*>(&t));
    SetOption(e, CURLOPT_PREREQFUNCTION, &OnConnected);
    SetOption(e, CURLOPT_PREREQDATA, static_cast<void*>(&t));
    SetOption(e, CURLOPT_ERRORBUFFER, errorText);

    if (curl_multi_add_handle(multi.get(), e) != CURLM_OK)
        throw Exception(QStringLiteral("The network library could not start a transfer."));
    // Declared after the handles and the header list so that it is destroyed first: the easy
    // handle must leave the multi handle before either is cleaned up, also when a status handler
    // throws.
    struct Detach {
        CURLM* multi;
        CURL* easy;
        ~Detach() { curl_multi_remove_handle(multi, easy); }
    } detach{multi.get(), e};

    Status(SocketReason::Resolving, HostOf(url));
    const auto start = Clock::now();
    auto lastProgress = start;
    bool announcedConnect = false;
    std::int64_t announcedBytes = 0;
    bool done = false;
    CURLcode result = CURLE_OK;
    QString failure;
    while (true) {
        int running = 0;
        // The callbacks that fill t run inside this call, which returns without waiting for the
        // network.
        CURLMcode mc = curl_multi_perform(multi.get(), &running);
        if (mc != CURLM_OK) {
            failure = QString::fromUtf8(curl_multi_strerror(mc));
            break;
        }
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi.get(), &queued)) {
            if (msg->msg == CURLMSG_DONE) {
                done = true;
                result = msg->data.result;
            }
        }
        auto now = Clock::now();
        // A round that goes on to poll has notified the handler at least once: Wait is sent when
        // there was nothing else to tell.
        bool told = false;
        if (t.connected && !announcedConnect) {
            announcedConnect = true;
            lastProgress = now;
            told = true;
            Status(SocketReason::Connect, {});
        }
        if (t.received != announcedBytes) {
            announcedBytes = t.received;
            lastProgress = now;
            told = true;
            Status(SocketReason::ReadCount, QString::number(t.received));
        }
        // Tested after the notifications, so the last bytes are still reported.
        if (done)
            break;
        if (running == 0) {
            failure = QStringLiteral("The transfer ended without a result.");
            break;
        }
        if (!told)
            Status(SocketReason::Wait,
                   QString::number(duration_cast<milliseconds>(now - lastProgress).count()));
        // Tested after the notifications, so an Abort from the handler takes effect before the
        // next poll.
        if (FAborted) {
            failure = QStringLiteral("The transfer was aborted.");
            break;
        }
        now = Clock::now();
        // With the default 30000 ms, a last byte seen at 2000 ms ends the transfer in the first
        // round at or after 32000 ms.
        if (announcedConnect && now - lastProgress >= FLimits.StallTimeout) {
            failure =
                QStringLiteral("The server stopped sending for %1 ms.").arg(FLimits.StallTimeout.count());
            break;
        }
        // libcurl ends a slow connect itself; this only guards against a resolver that never returns.
        if (!announcedConnect && now - start >= FLimits.ConnectTimeout + FLimits.PollInterval * 4) {
            // With the default limits this is reached after 15000 + 4 * 50 = 15200 ms, which
            // leaves libcurl's own 15000 ms limit time to act first.
            failure = NoConnection(FLimits);
            break;
        }
        // Returns early on socket activity, otherwise after PollInterval, which sets the pace of
        // the Wait notifications.
        mc = curl_multi_poll(multi.get(), nullptr, 0, int(FLimits.PollInterval.count()), nullptr);
        if (mc != CURLM_OK) {
            failure = QString::fromUtf8(curl_multi_strerror(mc));
            break;
        }
    }

    if (failure.isEmpty() && result != CURLE_OK) {
        // A refusing sink and a body over the cap both reach libcurl as the same write error, so
        // the flags set in OnBody are looked at before the result code.
        if (!t.sinkError.isEmpty())
            failure = t.sinkError;
        else if (t.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
            failure = QStringLiteral("The reply is larger than %1 bytes.").arg(FLimits.MaxBodyBytes);
        else if (result == CURLE_OPERATION_TIMEDOUT && t.connected && FLimits.TotalTimeout.count() > 0)
            failure =
                QStringLiteral("The transfer took longer than %1 ms.").arg(FLimits.TotalTimeout.count());
        else if (result == CURLE_OPERATION_TIMEDOUT)
            failure = NoConnection(FLimits);
        else
            failure = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(result));
    }
    HttpReply reply;
    if (failure.isEmpty()) {
        // Completed means only that a reply arrived: a 404 lands here too, and the caller has to
        // check the code or reason.
        reply.StatusCode = t.code;
        reply.ReasonPhrase = t.reason;
        reply.Body = std::move(t.body);
    } else {
        // The code, reason and partial body are left out, but bytes the sink has already taken
        // stay with the sink.
        reply.TransportError = failure;
        Status(SocketReason::Error, failure);
    }
    Status(SocketReason::Close, {});
    return reply;
}

} // namespace svc
