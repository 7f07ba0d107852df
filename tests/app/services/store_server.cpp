/*
 * Runs a small S3-like HTTP server on loopback for tests of the store client. An accept thread
 * hands each connection to a worker, which reads one request head, checks its signature, records
 * it and answers with a bucket list, a page of keys, an object or an error document. Objects can
 * be given replies that stall, break off or use another form. FMutex guards the objects, options
 * and recorded requests, and it is released before anything is sent. Waiting loops poll in short
 * steps and watch FStop, so the destructor can end the threads even while a client keeps its
 * connection open.
 */
#include "store_server.h"

#include <QCryptographicHash>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace storetest {
namespace {

// Longest time a loop sleeps before it looks at FStop again, and so roughly what stopping the
// server costs.
constexpr int kPollMs = 20;
// Tested before each read, so the head can exceed this by a little less than one buffer.
constexpr qsizetype kMaxHead = 64 * 1024;

// One send may take only part of the data, hence the loop. MSG_NOSIGNAL matters because a client
// that has already closed would otherwise end the whole test process with SIGPIPE. After an error
// the rest is dropped silently.
void SendAll(int fd, const QByteArray& data)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
}

// The target without its query.
QByteArray PathOf(const QByteArray& target)
{
    const qsizetype question = target.indexOf('?');
    return question < 0 ? target : target.left(question);
}

// The entities Qt writes for HTML (&lt; &gt; &amp; &quot;) are also predefined in XML, so the
// result fits into the listing.
QByteArray XmlEscaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

QByteArray HmacSha1(QByteArray key, const QByteArray& message)
{
    constexpr int kBlock = 64;
    // A key longer than the block is replaced by its 20-byte hash, and the next step pads it with
    // 44 zero bytes. A key of exactly 64 bytes is used as it is and gets no padding.
    if (key.size() > kBlock)
        key = QCryptographicHash::hash(key, QCryptographicHash::Sha1);
    key.append(QByteArray(kBlock - key.size(), '\0'));
    QByteArray inner(kBlock, '\0');
    QByteArray outer(kBlock, '\0');
    for (int i = 0; i < kBlock; ++i) {
        inner[i] = char(key[i] ^ 0x36);
        outer[i] = char(key[i] ^ 0x5c);
    }
    const QByteArray innerHash = QCryptographicHash::hash(inner + message, QCryptographicHash::Sha1);
    return QCryptographicHash::hash(outer + innerHash, QCryptographicHash::Sha1);
}

// Header names are compared without regard to case, and the first match wins. The result is -1 if
// there is none.
qsizetype StoreServer::Request::HeaderIndex(const QByteArray& name) const
{
    for (qsizetype i = 0; i < headers.size(); ++i) {
        if (headers[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A header that is missing and one that is empty look the same here; HeaderIndex tells them apart.
QByteArray StoreServer::Request::Header(const QByteArray& name) const
{
    const qsizetype i = HeaderIndex(name);
    return i < 0 ? QByteArray() : headers[i].second;
}

namespace {

sockaddr_in LoopbackAddress(quint16 port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

} // namespace

LoopbackListener::LoopbackListener(int backlog)
{
    FFd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system pick a free port, so servers can run side by side. The port is known
    // only after bind, which is why getsockname reads the address back.
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof address;
    if (FFd < 0 || ::bind(FFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(FFd, backlog) != 0 ||
        ::getsockname(FFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // The destructor doesn't run when the constructor throws, so the socket has to be closed
        // here.
        if (FFd >= 0)
            ::close(FFd);
        throw std::runtime_error("cannot listen on loopback");
    }
    FPort = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener()
{
    ::close(FFd);
}

QString LoopbackListener::Host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(FPort);
}

// The socket is non-blocking, so connect returns at once and the connection may still be in
// progress. The caller owns the descriptor and has to close it.
int LoopbackListener::ConnectWithoutWaiting() const
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const sockaddr_in address = LoopbackAddress(FPort);
    ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return fd;
}

StoreServer::StoreServer(QByteArray accessKey, QByteArray secretKey, QByteArray bucket)
    : FAccessKey(std::move(accessKey)), FSecretKey(std::move(secretKey)), FBucket(std::move(bucket))
{
    // Started in the body, when all members are initialised, because the loop uses the listener
    // and the stop flag straight away.
    FAcceptor = std::thread([this] { AcceptLoop(); });
}

StoreServer::~StoreServer()
{
    FStop = true;
    // The accept thread is joined first, so no worker can be added after the list has been taken.
    FAcceptor.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(FMutex);
        // The workers are moved out and joined without the lock, since a worker may still need
        // FMutex to finish its request.
        workers.swap(FWorkers);
    }
    for (std::thread& worker : workers)
        worker.join();
}

QString StoreServer::Host() const
{
    return FListener.Host();
}

void StoreServer::AddObject(const QString& key, QByteArray data, Reply reply)
{
    std::lock_guard lock(FMutex);
    FObjects[key] = Object{std::move(data), reply};
}

void StoreServer::SetPageSize(int keys)
{
    std::lock_guard lock(FMutex);
    FPageSize = keys;
}

void StoreServer::SetListingOverride(std::function<QByteArray(const QByteArray& query)> pages)
{
    std::lock_guard lock(FMutex);
    FListingOverride = std::move(pages);
}

void StoreServer::SetOmitIsTruncated(bool omit)
{
    std::lock_guard lock(FMutex);
    FOmitIsTruncated = omit;
}

std::vector<StoreServer::Request> StoreServer::Requests() const
{
    std::lock_guard lock(FMutex);
    return FRequests;
}

QByteArray StoreServer::ErrorDocument(const QByteArray& code, const QByteArray& message)
{
    // Both texts are inserted without escaping, so they must not contain "<" or "&".
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error>\r\n  <Code>" + code +
           "</Code>\r\n  <Message>" + message + "</Message>\n</Error>\n";
}

void StoreServer::AcceptLoop()
{
    while (!FStop) {
        pollfd p{FListener.Fd(), POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0)
            continue;
        const int fd = ::accept(FListener.Fd(), nullptr, nullptr);
        if (fd < 0)
            continue;
        // The worker closes its own socket. Its thread object stays in the list after it has
        // finished, until the destructor joins it.
        std::lock_guard lock(FMutex);
        FWorkers.emplace_back([this, fd] {
            Serve(fd);
            ::close(fd);
        });
    }
}

bool StoreServer::ReadHead(int fd, QByteArray& head) const
{
    char buffer[4096];
    while (!FStop && head.size() < kMaxHead) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0)
            continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        head.append(buffer, n);
        // The whole head is searched after each read, because the blank line that ends it can be
        // split between two reads. Anything behind it is cut off.
        const qsizetype end = head.indexOf("\r\n\r\n");
        if (end >= 0) {
            head.truncate(end);
            return true;
        }
    }
    return false;
}

// Whatever the client still sends is read and discarded; only a closed or failed connection, or
// the server stopping, ends the wait.
void StoreServer::WaitForClose(int fd) const
{
    char buffer[256];
    while (!FStop) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) > 0 && ::recv(fd, buffer, sizeof buffer, 0) <= 0)
            return;
    }
}

bool StoreServer::SignatureOk(const Request& request) const
{
    const QByteArray path = PathOf(request.target);
    // The two empty lines stand for the content MD5 and the content type, which a GET leaves out.
    // The path is signed as it was sent, still percent-encoded and without the query.
    const QByteArray toSign = "GET\n\n\n" + request.Header("Date") + "\n" + path;
    const QByteArray expected = "AWS " + FAccessKey + ":" + HmacSha1(FSecretKey, toSign).toBase64();
    return request.Header("Authorization") == expected;
}

void StoreServer::Respond(int fd, const QByteArray& status, const QByteArray& body, Reply reply) const
{
    QByteArray head = "HTTP/1.1 " + status + "\r\nContent-Type: application/xml\r\nConnection: close\r\n";
    if (reply == Reply::Chunked) {
        SendAll(fd, head + "Transfer-Encoding: chunked\r\n\r\n");
        // A body of 2500 bytes goes out as chunks of 1000, 1000 and 500, with the sizes in hex:
        // 3e8, 3e8 and 1f4. The chunk of size 0 marks the end.
        for (qsizetype at = 0; at < body.size() && !FStop; at += 1000) {
            const QByteArray chunk = body.mid(at, 1000);
            SendAll(fd, QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
        }
        SendAll(fd, "0\r\n\r\n");
        return;
    }
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    // The header announces the full length but only half the body follows: of 1001 bytes, 500 are
    // sent. A stall then keeps the connection open, while a drop returns and lets the worker close
    // it.
    if (reply == Reply::StallMidBody || reply == Reply::DropMidBody) {
        SendAll(fd, head + body.left(body.size() / 2));
        if (reply == Reply::StallMidBody)
            WaitForClose(fd);
        return;
    }
    SendAll(fd, head + body);
}

// Reads the objects and options without locking, so the caller must hold FMutex. Paging relies on
// the objects being visited in key order.
QByteArray StoreServer::Listing(const QByteArray& query) const
{
    QString prefix;
    QString marker;
    for (const QByteArray& part : query.split('&')) {
        const qsizetype eq = part.indexOf('=');
        const QString value = QString::fromUtf8(QByteArray::fromPercentEncoding(part.mid(eq + 1)));
        if (part.startsWith("prefix="))
            prefix = value;
        else if (part.startsWith("marker="))
            marker = value;
    }
    QByteArray keys;
    int count = 0;
    bool truncated = false;
    for (const auto& [key, object] : FObjects) {
        if (!key.startsWith(prefix) || key <= marker)
            continue;
        // Tested only when a further matching key turns up, so a page that is exactly full isn't
        // marked as truncated. With a page size of 2, the keys a and b give false; a, b and c give
        // true, and marker=b then fetches c.
        if (count == FPageSize) {
            truncated = true;
            break;
        }
        ++count;
        keys += "<Contents><Key>" + XmlEscaped(key) + "</Key><Size>" +
                QByteArray::number(object.data.size()) + "</Size></Contents>";
    }
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ListBucketResult><Name>" + FBucket +
                     "</Name><Prefix>" + XmlEscaped(prefix) + "</Prefix><Marker>" + XmlEscaped(marker) +
                     "</Marker><MaxKeys>1000</MaxKeys>";
    if (!FOmitIsTruncated)
        xml += QByteArray("<IsTruncated>") + (truncated ? "true" : "false") + "</IsTruncated>";
    return xml + keys + "</ListBucketResult>";
}

void StoreServer::Serve(int fd)
{
    QByteArray head;
    if (!ReadHead(fd, head))
        return;
    const QList<QByteArray> lines = head.split('\n');
    // value() gives an empty text for a word or line that isn't there, so a malformed request
    // fails the signature check instead of reading out of range.
    const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
    Request request;
    request.target = words.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Only the first colon divides, so a Date value with a time such as 10:20:30 stays whole.
        // Lines without a name before the colon are skipped.
        if (colon > 0)
            request.headers.append({lines[i].left(colon), lines[i].mid(colon + 1).trimmed()});
    }
    request.signatureOk = words.value(0) == "GET" && SignatureOk(request);

    std::unique_lock lock(FMutex);
    // Recorded before the signature is judged, so tests can also see the requests that were
    // refused.
    FRequests.push_back(request);
    if (!request.signatureOk) {
        lock.unlock();
        Respond(
            fd, "403 Forbidden",
            ErrorDocument("SignatureDoesNotMatch",
                          "The request signature we calculated does not match the signature you provided."),
            Reply::Normal);
        return;
    }
    const qsizetype question = request.target.indexOf('?');
    const QByteArray path = PathOf(request.target);
    const QByteArray bucketPath = "/" + FBucket;
    if (path == "/") {
        lock.unlock();
        Respond(
            fd, "200 OK",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ListAllMyBucketsResult><Buckets><Bucket><Name>" +
                FBucket + "</Name></Bucket></Buckets></ListAllMyBucketsResult>",
            Reply::Normal);
        return;
    }
    if (path == bucketPath) {
        const QByteArray query = question < 0 ? QByteArray() : request.target.mid(question + 1);
        // The override runs while FMutex is held, so it must not call members of the server that
        // lock it.
        const QByteArray listing = FListingOverride ? FListingOverride(query) : Listing(query);
        lock.unlock();
        Respond(fd, "200 OK", listing, Reply::Normal);
        return;
    }
    // A path outside the bucket gives an empty key, which ends in the 404 below unless an object
    // was stored under that key.
    const QString key =
        path.startsWith(bucketPath + "/")
            ? QString::fromUtf8(QByteArray::fromPercentEncoding(path.mid(bucketPath.size() + 1)))
            : QString();
    const auto found = FObjects.find(key);
    if (found == FObjects.end()) {
        lock.unlock();
        Respond(fd, "404 Not Found", ErrorDocument("NoSuchKey", "The specified key does not exist."),
                Reply::Normal);
        return;
    }
    // Copied because AddObject may replace the entry once the lock is released, while a slow reply
    // is still being sent.
    const Object object = found->second;
    lock.unlock();
    switch (object.reply) {
    case Reply::StallBeforeReply:
        WaitForClose(fd);
        return;
    case Reply::DropBeforeReply:
        // Returning without sending makes the worker close the socket, so the client sees the
        // connection end before any status line.
        return;
    case Reply::LowercaseOk:
        Respond(fd, "200 ok", object.data, Reply::Normal);
        return;
    default:
        Respond(fd, "200 OK", object.data, object.reply);
    }
}

} // namespace storetest
