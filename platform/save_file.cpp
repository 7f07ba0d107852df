#include "platform/save_file.h"

#include "platform/exception.h"
#include "platform/temp_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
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

} // namespace

void SaveFileAtomically(const QString& path, const std::function<void(Stream&)>& writer)
{
    if (path.isEmpty())
        throw Exception(QStringLiteral("Cannot save: no file name given"));
    const QString target = ResolveTarget(path);
    const QFileInfo info(target);
    if (info.isDir())
        SaveFailed(target, QStringLiteral("it is a folder"));
    const QString folder = info.absolutePath();
    const QByteArray targetName = QFile::encodeName(target);

    // Hidden, and short enough to stay within the file system's name limit.
    const QString prefix = QLatin1Char('.') + info.fileName().left(64) + QLatin1Char('~');
    TempFile temp = [&] {
        try {
            return TempFile::Create(folder, prefix, QStringLiteral(".tmp"), 0666);
        } catch (const Exception& e) {
            SaveFailed(target, e.Message());
        }
    }();
    struct stat st;
    if (::stat(targetName.constData(), &st) == 0)
        ::chmod(QFile::encodeName(temp.Path()).constData(), st.st_mode & 07777);

    FileStream& stream = temp.Stream();
    stream.SetDisplayName(QDir::toNativeSeparators(target));
    writer(stream);
    stream.Flush();
    temp.CloseStream();
    if (::rename(QFile::encodeName(temp.Path()).constData(), targetName.constData()) != 0)
        SaveFailed(target, ErrorText(errno));
    temp.Release();
    SyncFolder(folder);
}

void WriteFileAtomically(const QString& path, const QByteArray& data)
{
    SaveFileAtomically(path, [&](Stream& stream) { stream.Write(data); });
}

} // namespace plat
