#pragma once
// Seekable byte streams: the one interface the archive, the codecs and the settings files read and
// write through, with a growable memory stream and a POSIX file stream (64-bit offsets).
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace plat {

enum class SeekOrigin { Begin, Current, End };

class Stream {
public:
    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    virtual ~Stream() = default;

    // Reads up to count bytes at the position and advances; fewer (0 at or beyond the end) when the
    // stream ends. A negative count raises.
    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    // Writes all count bytes at the position (a position beyond the end first grows the stream with
    // zeros) and advances; raises when it cannot.
    virtual void Write(const void* buffer, std::int64_t count) = 0;
    // Moves the position and returns it; a resulting negative position raises. Beyond the end is allowed.
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin);
    virtual std::int64_t Position() const = 0;
    virtual std::int64_t Size() const = 0;
    // Truncates or grows (with zeros); the position is kept, even when it now lies beyond the end.
    virtual void SetSize(std::int64_t size) = 0;

    void SetPosition(std::int64_t position) { Seek(position, SeekOrigin::Begin); }
    // Bytes from the position to the end, 0 when the position lies beyond the end.
    std::int64_t Remaining() const;
    // Reads exactly count bytes or raises without moving the position.
    void ReadBuffer(void* buffer, std::int64_t count);
    void WriteBuffer(const void* buffer, std::int64_t count) { Write(buffer, count); }
    void Write(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }
    // Copies count bytes from the source's position to this stream's position, in chunks;
    // raises when the source holds fewer.
    void CopyFrom(Stream& source, std::int64_t count);
    // The whole stream from position 0, leaving the position at the end. Refuses more than maxSize bytes.
    QByteArray ReadAll(std::int64_t maxSize);

protected:
    // Takes a checked, non-negative position.
    virtual void MovePosition(std::int64_t position) = 0;
};

// A stream over one growable block of memory.
class MemoryStream : public Stream {
public:
    // The largest size a memory stream may take; beyond it writes and SetSize raise.
    static constexpr std::int64_t kMaxSize = std::int64_t(1) << 31;

    MemoryStream() = default;
    explicit MemoryStream(QByteArray data) : FData(std::move(data)) {}

    std::int64_t Read(void* buffer, std::int64_t count) override;
    void Write(const void* buffer, std::int64_t count) override;
    std::int64_t Position() const override { return FPosition; }
    std::int64_t Size() const override { return FData.size(); }
    void SetSize(std::int64_t size) override;
    using Stream::Write;

    const QByteArray& Data() const { return FData; }
    // Hands the block over and leaves the stream empty at position 0.
    QByteArray TakeData();

protected:
    void MovePosition(std::int64_t position) override;

private:
    QByteArray FData;
    std::int64_t FPosition = 0;
};

enum class FileMode {
    Read,         // existing file, read only
    ReadWrite,    // existing file, read and write
    Create,       // create or truncate, read and write
    CreateNew,    // create, failing when the file exists, read and write
    OpenOrCreate, // open, or create when missing, read and write
};

// A file opened with POSIX calls; closes on destruction. Errors name the file (or its display name).
class FileStream : public Stream {
public:
    FileStream(const QString& path, FileMode mode);
    // Takes over an open descriptor.
    FileStream(int fd, const QString& path);
    ~FileStream() override;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    void Write(const void* buffer, std::int64_t count) override;
    std::int64_t Position() const override { return FPosition; }
    std::int64_t Size() const override;
    void SetSize(std::int64_t size) override;
    using Stream::Write;

    // Pushes the data to the disk (fsync).
    void Flush();
    // Closes now, reporting a failed close; further use raises.
    void Close();
    bool IsOpen() const { return FFd >= 0; }
    // The open descriptor, -1 once closed.
    int Descriptor() const { return FFd; }
    const QString& Path() const { return FPath; }
    // The name error messages show (the file the user chose rather than a temporary name).
    void SetDisplayName(const QString& name) { FDisplayName = name; }

protected:
    void MovePosition(std::int64_t position) override;

private:
    [[noreturn]] void RaiseError(const char* action, int error) const;
    int CheckedFd(const char* action) const;

    int FFd = -1;
    std::int64_t FPosition = 0;
    QString FPath;
    QString FDisplayName;
};

} // namespace plat
