#include "platform/temp_file.h"

#include "platform/exception.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace {

constexpr int kUniqueChars = 8;
constexpr int kAttempts = 100;

QString UniqueChars()
{
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QString s;
    for (int i = 0; i < kUniqueChars; ++i)
        s += QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(int(sizeof(kAlphabet) - 1))]);
    return s;
}

} // namespace

TempFile TempFile::Create(const QString& folder, const QString& prefix, const QString& suffix, int mode)
{
    if (prefix.contains(u'/') || suffix.contains(u'/'))
        throw Exception(QStringLiteral("Invalid temporary file name \"%1\", \"%2\"").arg(prefix, suffix));
    QString dir = folder.isEmpty() ? QDir::tempPath() : folder;
    // An unusable TMPDIR gives an empty temporary path; never fall back to the root folder.
    if (dir.isEmpty())
        throw Exception(QStringLiteral("No folder for temporary files"));
    if (!dir.endsWith(u'/'))
        dir += u'/';
    int error = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QString path = dir + prefix + UniqueChars() + suffix;
        const QByteArray name = QFile::encodeName(path);
        int fd;
        do {
            fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0)
            return TempFile(path, std::make_unique<FileStream>(fd, path));
        error = errno;
        if (error != EEXIST)
            break;
    }
    throw Exception(QStringLiteral("Unable to create temporary file in \"%1\": %2")
                        .arg(QDir::toNativeSeparators(dir), QString::fromLocal8Bit(std::strerror(error))));
}

TempFile::TempFile(QString path, std::unique_ptr<FileStream> stream)
    : FPath(std::move(path)), FStream(std::move(stream)), FOwned(true)
{
}

TempFile::TempFile(TempFile&& other) noexcept
    : FPath(std::move(other.FPath)), FStream(std::move(other.FStream)),
      FOwned(std::exchange(other.FOwned, false))
{
}

TempFile& TempFile::operator=(TempFile&& other) noexcept
{
    if (this != &other) {
        Remove();
        FPath = std::move(other.FPath);
        FStream = std::move(other.FStream);
        FOwned = std::exchange(other.FOwned, false);
    }
    return *this;
}

TempFile::~TempFile()
{
    Remove();
}

FileStream& TempFile::Stream()
{
    if (!FStream || !FStream->IsOpen())
        throw Exception(QStringLiteral("Temporary file \"%1\" is closed").arg(FPath));
    return *FStream;
}

void TempFile::CloseStream()
{
    if (FStream)
        FStream->Close();
}

QString TempFile::Release()
{
    FStream.reset();
    FOwned = false;
    return FPath;
}

void TempFile::Remove()
{
    FStream.reset();
    if (FOwned) {
        FOwned = false;
        ::unlink(QFile::encodeName(FPath).constData());
    }
}

} // namespace plat
