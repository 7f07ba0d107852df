#pragma once
// A small content store on loopback for the client's tests. It runs on its own threads (the client blocks
// its caller), checks every request's signature on its own from the raw request path and Date header,
// lists keys in pages, serves objects, and can misbehave on purpose.
#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace storetest {

// A socket listening on 127.0.0.1 at a free port; closed with the object.
class LoopbackListener {
public:
    explicit LoopbackListener(int backlog);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int Fd() const { return FFd; }
    quint16 Port() const { return FPort; }
    QString Host() const;
    // Starts a connection without waiting for it; the caller closes the returned socket.
    int ConnectWithoutWaiting() const;

private:
    int FFd = -1;
    quint16 FPort = 0;
};

class StoreServer {
public:
    // How an object's reply goes out.
    enum class Reply {
        Normal,
        LowercaseOk,      // status line "200 ok"
        Chunked,          // no Content-Length, chunked body
        StallBeforeReply, // reads the request, then sends nothing
        StallMidBody,     // sends the head and half the body, then nothing
        DropBeforeReply,  // reads the request, then closes the connection
        DropMidBody,      // sends the head and half the body, then closes
    };

    struct Request {
        QByteArray target; // as it came on the wire
        QList<std::pair<QByteArray, QByteArray>> headers;
        bool signatureOk = false;
        qsizetype HeaderIndex(const QByteArray& name) const;
        QByteArray Header(const QByteArray& name) const;
    };

    StoreServer(QByteArray accessKey, QByteArray secretKey, QByteArray bucket);
    ~StoreServer();
    StoreServer(const StoreServer&) = delete;
    StoreServer& operator=(const StoreServer&) = delete;

    QString Host() const; // "127.0.0.1:<port>"
    void AddObject(const QString& key, QByteArray data, Reply reply = Reply::Normal);
    void SetPageSize(int keys);
    void SetOmitIsTruncated(bool omit);
    // Serves these bodies as listing pages instead of the objects' listing (the query as it came).
    void SetListingOverride(std::function<QByteArray(const QByteArray& query)> pages);
    std::vector<Request> Requests() const;

    static QByteArray ErrorDocument(const QByteArray& code, const QByteArray& message);

private:
    struct Object {
        QByteArray data;
        Reply reply = Reply::Normal;
    };

    void AcceptLoop();
    void Serve(int fd);
    bool ReadHead(int fd, QByteArray& head) const;
    void WaitForClose(int fd) const;
    void Respond(int fd, const QByteArray& status, const QByteArray& body, Reply reply) const;
    QByteArray Listing(const QByteArray& query) const;
    bool SignatureOk(const Request& request) const;

    QByteArray FAccessKey;
    QByteArray FSecretKey;
    QByteArray FBucket;
    LoopbackListener FListener{16};
    std::atomic<bool> FStop{false};
    mutable std::mutex FMutex;
    std::map<QString, Object> FObjects;
    std::vector<Request> FRequests;
    std::vector<std::thread> FWorkers;
    int FPageSize = 1000;
    bool FOmitIsTruncated = false;
    std::function<QByteArray(const QByteArray& query)> FListingOverride;
    std::thread FAcceptor;
};

// HMAC-SHA1 written out from its definition, so that the server does not share the client's code.
QByteArray HmacSha1(QByteArray key, const QByteArray& message);

} // namespace storetest
