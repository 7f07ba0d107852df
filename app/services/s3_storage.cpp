/*
 * Sends signed GET requests to the store and hands back what they return. GetObject, ListBuckets
 * and ListBucket build the resource path and leave the rest to Request, which dates, signs and
 * sends it, then either delivers the body or turns the reply into error lines. Objects are written
 * to the caller's stream while they arrive; listings are held in memory and handed over only after
 * success. Status handlers run during a transfer and may start another request on the same object,
 * so FHttp follows the newest one and each request clears it only if it is still its own.
 */
#include "app/services/s3_storage.h"

#include "platform/exception.h"

#include <QBuffer>
#include <QFileDevice>
#include <QMessageAuthenticationCode>
#include <cstdlib>
#include <cstring>

namespace {

// A reply body as lines: CR LF, LF and CR all end a line; a final line break adds no empty line.
QStringList BodyLines(const QByteArray& body)
{
    const QString text = QString::fromUtf8(body);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        // Steps over the LF of a CR LF pair, which would otherwise add an empty line: "a\r\nb\n"
        // gives "a" and "b".
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}

} // namespace

namespace svc {

QString Rfc822Date(const QDateTime& time)
{
    static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // An invalid date has day and month 0, which would index the name tables at -1.
    if (!time.isValid())
        throw Exception(QStringLiteral("The clock gave no valid time for the request."));
    const QDate date = time.date();
    const QTime clock = time.time();
    // Whole minutes, with the sign split off so that quotient and remainder are both positive:
    // -12600 seconds give -210, magnitude 210, and the text "-0330".
    const int offset = time.offsetFromUtc() / 60;
    const int magnitude = std::abs(offset);
    return QString::asprintf("%s, %d %s %04d %02d:%02d:%02d %c%02d%02d", kDays[date.dayOfWeek() - 1],
                             date.day(), kMonths[date.month() - 1], date.year(), clock.hour(), clock.minute(),
                             clock.second(), offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
}

} // namespace svc

std::shared_ptr<TS3Storage> TS3Storage::Create(const svc::StoreConfig& config)
{
    // make_shared needs a public constructor; the private Token type keeps code outside the class
    // from calling it directly.
    return std::make_shared<TS3Storage>(Token{}, config);
}

TS3Storage::TS3Storage(Token, const svc::StoreConfig& config)
    : FAccessKey(config.AccessKey), FScheme(config.Scheme), FHost(config.Host),
      FSecretKey(config.SecretKey.toUtf8()), FLimits(config.Limits),
      FClock([] { return QDateTime::currentDateTime(); })
{
}

TS3Storage::~TS3Storage()
{
    // Overwrites this object's copy of the key before its memory is released.
    FSecretKey.fill('\0');
}

QString TS3Storage::UrlEncode(const QString& Text)
{
    static const char kReserved[] = "\"%<>[\\]^_`{|}~#&+/:;=?@";
    static const char kHex[] = "0123456789ABCDEF";
    qsizetype begin = 0;
    qsizetype end = Text.size();
    // Only the ends are trimmed; a space inside is encoded. " a b/é " becomes "a%20b%2F%C3%A9".
    while (begin < end && Text[begin].unicode() <= ' ')
        ++begin;
    while (end > begin && Text[end - 1].unicode() <= ' ')
        --end;
    const QByteArray bytes = Text.mid(begin, end - begin).toUtf8();
    QString result;
    result.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        // The unsigned value matters: as a negative char, a byte from 0x80 up would give a wrong
        // index into kHex. The first test also covers the zero byte, which strchr would match at
        // the end of its string.
        if (c <= 0x20 || c >= 0x7F || std::strchr(kReserved, c) != nullptr) {
            result += QLatin1Char('%');
            result += QLatin1Char(kHex[c >> 4]);
            result += QLatin1Char(kHex[c & 15]);
        } else {
            result += QLatin1Char(ch);
        }
    }
    return result;
}

QByteArray TS3Storage::SignRequest(const QString& Verb, const QString& ContentMD5, const QString& ContentType,
                                   const QString& Date, const QString& Resource) const
{
    const QChar lf = QLatin1Char('\n');
    // Fields left empty keep their line feed. A GET from Request signs "GET", two empty lines, the
    // date and the resource.
    const QByteArray toSign =
        (Verb + lf + ContentMD5 + lf + ContentType + lf + Date + lf + Resource).toUtf8();
    const QByteArray mac = QMessageAuthenticationCode::hash(toSign, FSecretKey, QCryptographicHash::Sha1);
    return "Authorization: AWS " + FAccessKey.toUtf8() + ':' + mac.toBase64();
}

std::shared_ptr<svc::HttpClient> TS3Storage::NewRequest(const svc::HttpLimits& limits)
{
    // A request still running further up the stack (its status handler started this one) is told to
    // stop; it ends and frees its client itself once this call has returned to it.
    if (FHttp)
        FHttp->Abort();
    auto http = std::make_shared<svc::HttpClient>(limits);
    // The callback holds a bare this; Request keeps the object alive for the length of the
    // transfer.
    http->OnStatus = [this](svc::HttpClient* Sender, svc::SocketReason Reason, const QString& Value) {
        SocketStatus(Sender, Reason, Value);
    };
    FHttp = http;
    return http;
}

void TS3Storage::SocketStatus(svc::HttpClient* Sender, svc::SocketReason Reason, const QString& Value)
{
    // Called through a copy, because the handler may assign a new OnStatus while it runs and would
    // destroy the function being executed.
    const TStatusEvent handler = OnStatus;
    if (handler)
        handler(Sender, Reason, Value);
}

bool TS3Storage::Request(const QString& Resource, const QString& Query,
                         const std::function<void(const QByteArray&)>& Deliver,
                         const svc::HttpClient::BodySink& Sink, std::int64_t MaxBody)
{
    // The status handler may drop every other owner of this client while the transfer runs.
    const std::shared_ptr<TS3Storage> self = shared_from_this();
    svc::HttpLimits limits = FLimits;
    // MaxBody can only lower the configured limit; 0 leaves it as it is.
    if (MaxBody > 0)
        limits.MaxBodyBytes = std::min(limits.MaxBodyBytes, MaxBody);
    const std::shared_ptr<svc::HttpClient> http = NewRequest(limits);
    // Runs on return and on an exception. After a nested request FHttp is that request's client or
    // already empty, and is then left alone.
    struct Release {
        TS3Storage& storage;
        const std::shared_ptr<svc::HttpClient>& http;
        ~Release()
        {
            if (storage.FHttp == http)
                storage.FHttp.reset();
        }
    } release{*this, http};

    // Read from the clock once, since the signature covers the same text that the Date header
    // carries.
    const QString date = svc::Rfc822Date(FClock());
    const QList<QByteArray> headers{"Date: " + date.toUtf8(),
                                    SignRequest(QStringLiteral("GET"), {}, {}, date, Resource)};
    // The query is part of the URL but not of the signed resource.
    const svc::HttpReply reply = http->Get((FScheme + FHost + Resource + Query).toUtf8(), headers, Sink);

    // The reason phrase decides, not the status number: a completed reply with any phrase other
    // than "OK" counts as a failure.
    if (reply.Completed() && reply.ReasonPhrase.toUpper() == "OK") {
        Deliver(reply.Body);
        FErrors.clear();
        return true;
    }
    FErrors = BodyLines(reply.Body);
    FErrors.prepend(QStringLiteral("Http Result: ") + QString::fromLatin1(reply.ReasonPhrase));
    return false;
}

bool TS3Storage::GetObject(const QString& Bucket, const QString& Key, QIODevice& Stream)
{
    const qint64 start = Stream.pos();
    bool writeFailed = false;
    const svc::HttpClient::BodySink sink = [&](const char* data, qsizetype size) {
        // A short write counts as failed too, and the false result is passed to the transfer.
        writeFailed = Stream.write(data, size) != size;
        return !writeFailed;
    };
    const bool ok = Request(
        QLatin1Char('/') + Bucket + QLatin1Char('/') + Key, {}, [](const QByteArray&) {}, sink);
    if (!ok) {
        // Whatever arrived before the failure goes again.
        if (auto* file = qobject_cast<QFileDevice*>(&Stream)) {
            // Flushed first, so that bytes still buffered are not written behind the cut. If the
            // stream stood at 100 and 40 bytes arrived, the file goes back to 100.
            file->flush();
            file->resize(start);
        } else if (auto* buffer = qobject_cast<QBuffer*>(&Stream)) {
            buffer->buffer().truncate(start);
        }
        // Other kinds of stream only get their position back; bytes already written to them stay.
        Stream.seek(start);
    }
    // Raised after the cleanup, so the caller gets the exception with the stream already put back.
    if (writeFailed)
        throw Exception(
            QStringLiteral("The downloaded data could not be written: %1").arg(Stream.errorString()));
    return ok;
}

bool TS3Storage::ListBuckets(QByteArray& Stream)
{
    // The body is assigned only on success; after a failure Stream keeps its old content.
    return Request(
        QStringLiteral("/"), {}, [&Stream](const QByteArray& body) { Stream = body; }, {}, kMaxListingBytes);
}

bool TS3Storage::ListBucket(const QString& Bucket, QByteArray& Stream, const QString& Prefix,
                            const QString& Marker)
{
    // Only Marker is encoded here; Prefix enters the URL as given. An empty marker leaves
    // "&marker=" without a value.
    const QString query =
        QStringLiteral("?prefix=") + Prefix + QStringLiteral("&marker=") + UrlEncode(Marker);
    return Request(
        QLatin1Char('/') + Bucket, query, [&Stream](const QByteArray& body) { Stream = body; }, {},
        kMaxListingBytes);
}
