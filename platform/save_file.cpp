#include "platform/save_file.h"

#include "platform/exception.h"
#include "platform/temp_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

[[noreturn]] void SaveFailed(const QString& target, const QString& reason)
{
    throw Exception(QStringLiteral("Cannot save \"%1\": %2").arg(QDir::toNativeSeparators(target), reason));
}

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file to replace: a link is followed so that the link itself survives.
QString ResolveTarget(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // best effort: the data itself is already on the disk
        ::close(fd);
    }
}

// Moves the finished temporary file to the target without replacing anything there: false when the
// name is taken. File systems without the no-replace rename get a hard link, which fails the same way.
bool RenameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.constData(), to.constData()) != 0)
        return false;
    ::unlink(from.constData());
    return true;
}

// Writes a temporary file beside target and moves it there; replace false keeps anything already
// at the target (the result is then false). The file is unnamed until it is complete, so a killed
// save leaves nothing; where the file system needs a named one, what killed saves left beside the
// target goes at the next save.
bool WriteThroughTempFile(const QString& target, bool replace, const std::function<void(Stream&)>& writer)
{
    const QFileInfo info(target);
    if (info.isDir())
        SaveFailed(target, QStringLiteral("it is a folder"));
    const QString folder = info.absolutePath();
    const QByteArray targetName = QFile::encodeName(target);

    // Hidden, and short enough to stay within the file system's name limit.
    const QString prefix = QLatin1Char('.') + info.fileName().left(64) + QLatin1Char('~');
    const QString suffix = QStringLiteral(".tmp");
    TempFile::RemoveStale(folder, prefix, suffix);
    TempFile temp = [&] {
        try {
            TempFile file = TempFile::CreateUnnamed(folder, prefix, suffix, 0666, TempFile::Fallback::Named);
            struct stat st;
            if (replace && ::stat(targetName.constData(), &st) == 0)
                file.SetPermissions(int(st.st_mode & 07777)); // best effort: some file systems keep none
            return file;
        } catch (const Exception& e) {
            SaveFailed(target, e.Message());
        }
    }();

    FileStream& stream = temp.Stream();
    stream.SetDisplayName(QDir::toNativeSeparators(target));
    writer(stream);
    stream.Flush();
    // The stream stays open up to the rename: its lock marks a named file as in use.
    if (replace) {
        try {
            temp.Name();
        } catch (const Exception& e) {
            SaveFailed(target, e.Message());
        }
        if (::rename(QFile::encodeName(temp.Path()).constData(), targetName.constData()) != 0)
            SaveFailed(target, ErrorText(errno));
    } else if (temp.Path().isEmpty()) {
        bool linked = false;
        try {
            linked = temp.LinkAs(target);
        } catch (const Exception& e) {
            SaveFailed(target, e.Message());
        }
        if (!linked)
            return false;
    } else if (!RenameNoReplace(QFile::encodeName(temp.Path()), targetName)) {
        const int error = errno;
        if (error == EEXIST)
            return false; // the temporary file goes with `temp`
        SaveFailed(target, ErrorText(error));
    }
    temp.Release();
    SyncFolder(folder);
    return true;
}

} // namespace

void SaveFileAtomically(const QString& path, const std::function<void(Stream&)>& writer)
{
    if (path.isEmpty())
        throw Exception(QStringLiteral("Cannot save: no file name given"));
    WriteThroughTempFile(ResolveTarget(path), true, writer);
}

bool CreateFileAtomically(const QString& path, const std::function<void(Stream&)>& writer)
{
    if (path.isEmpty())
        throw Exception(QStringLiteral("Cannot save: no file name given"));
    const QFileInfo info(path);
    // lstat: a dangling link is a taken name too.
    struct stat st;
    if (::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) == 0)
        return false;
    return WriteThroughTempFile(info.absoluteFilePath(), false, writer);
}

void WriteFileAtomically(const QString& path, const QByteArray& data)
{
    SaveFileAtomically(path, [&](Stream& stream) { stream.Write(data); });
}

} // namespace plat
