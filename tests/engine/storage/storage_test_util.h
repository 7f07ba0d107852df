#pragma once
// Helpers of the archive tests: stream contents that differ by name and generation, and the
// saved-file bytes built by hand from the layout, independently of the container's writer.
#include "engine/storage/qx_storage.h"
#include "platform/stream.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace storagetest {

inline QByteArray Pattern(qsizetype size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + seed * 31 + (i >> 8)) & 0xFF);
    return bytes;
}

inline void AppendLe(QByteArray& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

// Header and banner of a saved file with the given index position.
inline QByteArray SavedHeader()
{
    QByteArray out("STOR\x01\x01", 6);
    AppendLe(out, 69, 8);
    out += QByteArray("\r\nCreated with Foliocrafter - Info: frescola.example\r\n") + '\0';
    return out;
}

// The saved layout of the given (8-bit name, data) streams, in order.
inline QByteArray SavedFile(const std::vector<std::pair<QByteArray, QByteArray>>& streams)
{
    QByteArray out = SavedHeader();
    AppendLe(out, std::uint64_t(streams.size()), 4);
    std::int64_t offset = 73;
    for (const auto& s : streams)
        offset += 20 + s.first.size();
    for (const auto& s : streams) {
        AppendLe(out, std::uint64_t(offset), 8);
        AppendLe(out, std::uint64_t(s.second.size()), 8);
        AppendLe(out, std::uint64_t(s.first.size()), 4);
        out += s.first;
        offset += s.second.size();
    }
    for (const auto& s : streams)
        out += s.second;
    return out;
}

inline QByteArray SaveToBytes(TqxStorage& storage)
{
    plat::MemoryStream stream;
    storage.SaveToStream(stream);
    return stream.Data();
}

inline void Write(TqxStorage& storage, const QString& name, const QByteArray& data)
{
    plat::MemoryStream source(data);
    storage.WriteStream(name, source);
}

inline QByteArray Read(TqxStorage& storage, const QString& name)
{
    plat::MemoryStream dest;
    storage.ReadStream(name, dest);
    return dest.Data();
}

inline QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(data);
}

// Points the system's temporary folder (TMPDIR) elsewhere for the lifetime of the object.
class TempFolderOverride {
public:
    explicit TempFolderOverride(const QString& folder)
    {
        if (const char* old = std::getenv("TMPDIR"))
            FOld = old;
        setenv("TMPDIR", QFile::encodeName(folder).constData(), 1);
    }
    ~TempFolderOverride()
    {
        if (FOld.isEmpty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", FOld.constData(), 1);
    }
    TempFolderOverride(const TempFolderOverride&) = delete;
    TempFolderOverride& operator=(const TempFolderOverride&) = delete;

private:
    QByteArray FOld;
};

// Every entry of a folder, hidden ones too.
inline QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace storagetest
