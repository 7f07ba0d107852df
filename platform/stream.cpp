/*
 * Implements seekable streams over memory and files. The base class builds seeking, exact reads,
 * copying and whole-stream reads from a few virtual calls, and each concrete stream keeps its own
 * position, which may lie beyond the end. The memory stream works on one byte array; the file
 * stream passes its position to pread and pwrite, so the descriptor's own offset plays no part.
 * Negative counts and positions raise before data moves, and failed file calls become exceptions
 * naming the file.
 */
#include "platform/stream.h"

#include "platform/exception.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {

namespace {

void CheckCount(std::int64_t count)
{
    if (count < 0)
        throw Exception(QStringLiteral("Invalid byte count %1").arg(count));
}

// Repeats a pread/pwrite-like call until count bytes have moved or it moves none (end of file);
// returns the bytes moved and sets error to errno on failure.
template <typename Call> std::int64_t TransferAll(std::int64_t count, int& error, Call call)
{
    std::int64_t done = 0;
    while (done < count) {
        // At most 1 GiB is asked for per call, so the result fits ssize_t: 2.5 GiB goes as 1, 1
        // and 0.5 when no call falls short.
        const ssize_t n = call(done, std::size_t(std::min<std::int64_t>(count - done, 1 << 30)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // The bytes moved before the failure are still returned, so the caller can advance its
            // position by them.
            error = errno;
            break;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// Stream

std::int64_t Stream::Seek(std::int64_t offset, SeekOrigin origin)
{
    const std::int64_t base = origin == SeekOrigin::Begin     ? 0
                              : origin == SeekOrigin::Current ? Position()
                                                              : Size();
    std::int64_t target;
    // With a size of 10, offset -4 from the end gives 6 and -11 raises. Overflow is tested
    // separately because a wrapped sum could look like a valid position.
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        throw Exception(QStringLiteral("Invalid stream position %1 + %2").arg(base).arg(offset));
    MovePosition(target);
    return target;
}

std::int64_t Stream::Remaining() const
{
    return std::max<std::int64_t>(0, Size() - Position());
}

void Stream::ReadBuffer(void* buffer, std::int64_t count)
{
    CheckCount(count);
    const std::int64_t start = Position();
    std::int64_t got;
    try {
        got = Read(buffer, count);
    } catch (...) {
        // A file read that fails midway has already advanced the position, so it is put back
        // before the exception passes on.
        SetPosition(start);
        throw;
    }
    // The buffer may already hold the bytes that were read; only the position is restored.
    if (got != count) {
        SetPosition(start);
        throw Exception(QStringLiteral("Unexpected end of data: %1 bytes needed at offset %2, %3 left")
                            .arg(count)
                            .arg(start)
                            .arg(got));
    }
}

void Stream::CopyFrom(Stream& source, std::int64_t count)
{
    CheckCount(count);
    // Checked before the first write, so a source that is too short leaves this stream untouched.
    if (count > source.Remaining())
        throw Exception(QStringLiteral("Unexpected end of data: %1 bytes to copy at offset %2, %3 left")
                            .arg(count)
                            .arg(source.Position())
                            .arg(source.Remaining()));
    constexpr std::int64_t kChunk = 64 * 1024;
    // 150000 bytes go through this buffer as 65536, 65536 and 18928.
    std::vector<char> buffer(std::size_t(std::min(count, kChunk)));
    while (count > 0) {
        const std::int64_t n = std::min(count, kChunk);
        source.ReadBuffer(buffer.data(), n);
        Write(buffer.data(), n);
        count -= n;
    }
}

QByteArray Stream::ReadAll(std::int64_t maxSize)
{
    const std::int64_t size = Size();
    // The limit is tested before the allocation, so an oversized stream costs no memory.
    if (size > maxSize)
        throw Exception(
            QStringLiteral("Data too large: %1 bytes, at most %2 allowed").arg(size).arg(maxSize));
    SetPosition(0);
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    ReadBuffer(bytes.data(), size);
    return bytes;
}

// MemoryStream

std::int64_t MemoryStream::Read(void* buffer, std::int64_t count)
{
    CheckCount(count);
    const std::int64_t n = std::min(count, Remaining());
    // Remaining is 0 for a position beyond the end, so no address past the data is formed below.
    if (n <= 0)
        return 0;
    std::memcpy(buffer, FData.constData() + FPosition, std::size_t(n));
    FPosition += n;
    return n;
}

void MemoryStream::Write(const void* buffer, std::int64_t count)
{
    CheckCount(count);
    // Without this return, an empty write at a position beyond the end would grow the stream.
    if (count == 0)
        return;
    std::int64_t end;
    if (__builtin_add_overflow(FPosition, count, &end) || end > kMaxSize)
        throw Exception(QStringLiteral("Memory stream too large: %1 + %2 bytes").arg(FPosition).arg(count));
    // With 4 bytes held and the position at 10, writing 2 gives end 12: SetSize zeroes bytes 4 to
    // 11, then the copy fills 10 and 11.
    if (end > Size())
        SetSize(end);
    std::memcpy(FData.data() + FPosition, buffer, std::size_t(count));
    FPosition = end;
}

void MemoryStream::MovePosition(std::int64_t position)
{
    FPosition = position;
}

void MemoryStream::SetSize(std::int64_t size)
{
    if (size < 0 || size > kMaxSize)
        throw Exception(QStringLiteral("Invalid memory stream size %1").arg(size));
    const std::int64_t old = Size();
    try {
        FData.resize(qsizetype(size));
    } catch (const std::bad_alloc&) {
        throw Exception(QStringLiteral("Out of memory for a stream of %1 bytes").arg(size));
    }
    // resize leaves the added bytes uninitialized, so they are zeroed here to keep the promise
    // that growth reads as zeros.
    if (size > old)
        std::memset(FData.data() + old, 0, std::size_t(size - old));
}

QByteArray MemoryStream::TakeData()
{
    FPosition = 0;
    return std::exchange(FData, QByteArray());
}

// FileStream

FileStream::FileStream(const QString& path, FileMode mode) : FPath(path)
{
    // O_CLOEXEC keeps the descriptor from passing to programs started through exec.
    int flags = O_CLOEXEC;
    switch (mode) {
    case FileMode::Read:
        flags |= O_RDONLY;
        break;
    case FileMode::ReadWrite:
        flags |= O_RDWR;
        break;
    case FileMode::Create:
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
    case FileMode::CreateNew:
        flags |= O_RDWR | O_CREAT | O_EXCL;
        break;
    case FileMode::OpenOrCreate:
        flags |= O_RDWR | O_CREAT;
        break;
    }
    const QByteArray name = QFile::encodeName(path);
    do {
        FFd = ::open(name.constData(), flags, 0666);
    } while (FFd < 0 && errno == EINTR);
    if (FFd < 0)
        RaiseError(flags & O_CREAT ? "create" : "open", errno);
    struct stat st;
    // open accepts a folder for reading, so it is turned away here. A constructor that throws runs
    // no destructor, hence the close by hand.
    if (::fstat(FFd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(FFd);
        FFd = -1;
        RaiseError("open", EISDIR);
    }
}

FileStream::FileStream(int fd, const QString& path) : FFd(fd), FPath(path) {}

// A close error is dropped here, since a destructor must not throw; call Close first to learn of
// it.
FileStream::~FileStream()
{
    if (FFd >= 0)
        ::close(FFd);
}

void FileStream::RaiseError(const char* action, int error) const
{
    const QString& name = FDisplayName.isEmpty() ? FPath : FDisplayName;
    throw Exception(
        QStringLiteral("Cannot %1 \"%2\": %3").arg(QLatin1String(action), name, ErrorText(error)));
}

// A closed stream fails with EBADF under the name of the attempted action, before any system call
// sees -1.
int FileStream::CheckedFd(const char* action) const
{
    if (FFd < 0)
        RaiseError(action, EBADF);
    return FFd;
}

std::int64_t FileStream::Read(void* buffer, std::int64_t count)
{
    CheckCount(count);
    const int fd = CheckedFd("read");
    auto* out = static_cast<char*>(buffer);
    int error = 0;
    const std::int64_t done = TransferAll(count, error, [&](std::int64_t done, std::size_t n) {
        return ::pread(fd, out + done, n, off_t(FPosition + done));
    });
    // Advanced before an error is raised, so the position counts the bytes that did arrive;
    // ReadBuffer relies on its own saved start to undo this.
    FPosition += done;
    if (error != 0)
        RaiseError("read", error);
    return done;
}

void FileStream::Write(const void* buffer, std::int64_t count)
{
    CheckCount(count);
    const int fd = CheckedFd("write");
    const auto* in = static_cast<const char*>(buffer);
    int error = 0;
    const std::int64_t done = TransferAll(count, error, [&](std::int64_t done, std::size_t n) {
        return ::pwrite(fd, in + done, n, off_t(FPosition + done));
    });
    FPosition += done;
    // A pwrite that moves nothing without an error ends the loop short, and that is reported as a
    // full disk.
    if (error != 0 || done < count)
        RaiseError("write", error != 0 ? error : ENOSPC);
}

void FileStream::MovePosition(std::int64_t position)
{
    FPosition = position;
}

std::int64_t FileStream::Size() const
{
    struct stat st;
    // Asked of the system at each call, so size changes made through other descriptors count too.
    if (::fstat(CheckedFd("read"), &st) != 0)
        RaiseError("read", errno);
    return std::int64_t(st.st_size);
}

void FileStream::SetSize(std::int64_t size)
{
    if (size < 0)
        throw Exception(QStringLiteral("Invalid file size %1").arg(size));
    const int fd = CheckedFd("resize");
    int rc;
    do {
        rc = ::ftruncate(fd, off_t(size));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        RaiseError("resize", errno);
}

void FileStream::Flush()
{
    if (::fsync(CheckedFd("flush")) != 0)
        RaiseError("flush", errno);
}

void FileStream::Close()
{
    if (FFd < 0)
        return;
    // Cleared before the close, so neither a second Close nor the destructor can close a number
    // the system has since given to another file.
    const int fd = std::exchange(FFd, -1);
    // A failed close can report a lost write (network file systems); EINTR still closed the descriptor.
    if (::close(fd) != 0 && errno != EINTR)
        RaiseError("close", errno);
}

} // namespace plat
