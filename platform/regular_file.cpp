/*
 * Reads a file into memory or a stream after proving on the open descriptor that it is a regular
 * file within a size limit. OpenRegularFile does the opening and checking for all the public
 * functions and hands over a descriptor they must close. The reading overload then counts the
 * bytes itself, since the size checked at the start may no longer hold. Every failure leaves as an
 * Exception built by ReadFailed.
 */
#include "platform/regular_file.h"

#include "platform/exception.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

[[noreturn]] void ReadFailed(const QString& path, const QString& reason)
{
    throw Exception(QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
}

[[noreturn]] void TooLarge(const QString& path, std::int64_t maxSize)
{
    ReadFailed(path, QStringLiteral("larger than %1 bytes").arg(maxSize));
}

// Owns the descriptor and closes it on every way out, including exceptions from a failed read or
// from the destination's Write. Copying is disabled, since two owners would close the same number
// twice.
class FdCloser {
public:
    explicit FdCloser(int fd) : FFd(fd) {}
    ~FdCloser() { ::close(FFd); }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;

private:
    int FFd;
};

} // namespace

namespace {

// Opens without blocking and checks the kind and size; returns the descriptor.
int OpenRegularFile(const QString& path, std::int64_t maxSize)
{
    if (path.isEmpty())
        ReadFailed(path, QStringLiteral("no file name given"));
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one.
    int fd;
    // A signal may interrupt the call before it opens anything; that is no failure, so it is tried
    // again.
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        ReadFailed(path, QString::fromLocal8Bit(std::strerror(errno)));
    // Examining the descriptor rather than the path means the checks apply to the very file that
    // will be read, even if the name is pointed elsewhere meanwhile.
    struct stat st;
    const int statResult = ::fstat(fd, &st);
    // Kept now because close may overwrite errno before the message is built.
    const int error = errno;
    if (statResult != 0 || !S_ISREG(st.st_mode) || st.st_size > maxSize) {
        ::close(fd);
        if (statResult != 0)
            ReadFailed(path, QString::fromLocal8Bit(std::strerror(error)));
        if (!S_ISREG(st.st_mode))
            ReadFailed(path, QStringLiteral("not a regular file"));
        TooLarge(path, maxSize);
    }
    return fd;
}

} // namespace

void CheckRegularFile(const QString& path, std::int64_t maxSize)
{
    ::close(OpenRegularFile(path, maxSize));
}

void ReadRegularFile(const QString& path, std::int64_t maxSize, Stream& dest)
{
    const int fd = OpenRegularFile(path, maxSize);
    FdCloser closer(fd);
    // Read to the end rather than trusting the size: the file may grow or shrink meanwhile.
    std::int64_t total = 0;
    std::vector<char> chunk(65536);
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ReadFailed(path, QString::fromLocal8Bit(std::strerror(errno)));
        if (n == 0)
            break;
        // Checked before the chunk is passed on, so dest receives at most maxSize bytes; a file of
        // exactly maxSize is accepted. Chunks written before a failure stay in dest.
        total += n;
        if (total > maxSize)
            TooLarge(path, maxSize);
        dest.Write(chunk.data(), n);
    }
}

QByteArray ReadRegularFile(const QString& path, std::int64_t maxSize)
{
    MemoryStream stream;
    ReadRegularFile(path, maxSize, stream);
    return stream.TakeData();
}

} // namespace plat
