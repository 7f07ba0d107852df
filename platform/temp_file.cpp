/*
 * Creates temporary files under random names or with no name at all, and deletes them unless the
 * caller keeps them. Creation gets its folder from FolderOf and its descriptor from OpenRetrying,
 * locks the file with flock and wraps the descriptor in a FileStream. FPath and FOwned carry the
 * state: an empty path means no name, and FOwned means that Remove must unlink FPath. LinkAs and
 * Name turn an unnamed file into a named one and need the stream still open. RemoveStale works
 * without an object, from the name pattern and the lock alone.
 */
#include "platform/temp_file.h"

#include "platform/exception.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

constexpr int kUniqueChars = 8;
constexpr int kAttempts = 100;
constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Draws from the 62 characters of kAlphabet; the - 1 leaves out the terminating null that sizeof
// counts. Eight characters give 62^8, about 2 * 10^14 names, so a collision is rare.
QString UniqueChars()
{
    QString s;
    for (int i = 0; i < kUniqueChars; ++i)
        s += QLatin1Char(kAlphabet[QRandomGenerator::global()->bounded(int(sizeof(kAlphabet) - 1))]);
    return s;
}

// The ASCII test has to come first: the cast to char would cut U+0141 down to 0x41, which is "A"
// and would match.
bool IsUniqueChars(QStringView s)
{
    return s.size() == kUniqueChars && std::all_of(s.begin(), s.end(), [](QChar c) {
               return c.unicode() < 128 && std::strchr(kAlphabet, char(c.unicode())) != nullptr;
           });
}

QString ErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The folder with a trailing "/": an unusable TMPDIR gives an empty temporary path, and that must
// never become the root folder.
QString FolderOf(const QString& folder, const QString& prefix, const QString& suffix)
{
    if (prefix.contains(u'/') || suffix.contains(u'/'))
        throw Exception(QStringLiteral("Invalid temporary file name \"%1\", \"%2\"").arg(prefix, suffix));
    QString dir = folder.isEmpty() ? QDir::tempPath() : folder;
    if (dir.isEmpty())
        throw Exception(QStringLiteral("No folder for temporary files"));
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

[[noreturn]] void CannotCreate(const QString& dir, int error)
{
    throw Exception(QStringLiteral("Unable to create temporary file in \"%1\": %2")
                        .arg(QDir::toNativeSeparators(dir), ErrorText(error)));
}

int OpenRetrying(const QByteArray& name, int flags, int mode)
{
    int fd;
    do {
        fd = ::open(name.constData(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// A named file's lock tells RemoveStale that a living process holds it; flock locks go with the
// process.
void Lock(int fd)
{
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EINTR) {
    }
}

} // namespace

TempFile TempFile::Create(const QString& folder, const QString& prefix, const QString& suffix, int mode)
{
    const QString dir = FolderOf(folder, prefix, suffix);
    int error = 0;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const QString path = dir + prefix + UniqueChars() + suffix;
        // O_EXCL makes the open fail with EEXIST when the name exists, even as a symbolic link, so
        // an existing file is never reused.
        const int fd = OpenRetrying(QFile::encodeName(path), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            Lock(fd);
            return TempFile(dir, prefix, suffix, path, std::make_unique<FileStream>(fd, path));
        }
        // Only a taken name is worth another try; a missing folder would fail the same way each
        // time. errno is copied at once because later calls may change it.
        error = errno;
        if (error != EEXIST)
            break;
    }
    CannotCreate(dir, error);
}

TempFile TempFile::CreateUnnamed(const QString& folder, const QString& prefix, const QString& suffix,
                                 int mode, Fallback fallback)
{
    const QString dir = FolderOf(folder, prefix, suffix);
    // Giving the file a name later goes through /proc; without it, a named file is the safe choice.
    const bool linkable = fallback == Fallback::Unlinked || ::access("/proc/self/fd", X_OK) == 0;
    // O_TMPFILE takes the folder, not a file name. O_EXCL is left out because with O_TMPFILE it
    // would forbid the linkat that LinkAs needs.
    const int fd = linkable ? OpenRetrying(QFile::encodeName(dir), O_TMPFILE | O_RDWR | O_CLOEXEC, mode) : -1;
    if (fd >= 0) {
        Lock(fd);
        // The path opens the file for code that takes names (a plug-in writing by name); messages
        // show where it lies.
        auto stream = std::make_unique<FileStream>(fd, QStringLiteral("/proc/self/fd/%1").arg(fd));
        stream->SetDisplayName(QDir::toNativeSeparators(dir + prefix + QStringLiteral("(unnamed)") + suffix));
        return TempFile(dir, prefix, suffix, QString(), std::move(stream));
    }
    // Refused (the file system, an old kernel, no /proc): a named file, or one unnamed at once.
    TempFile temp = Create(dir, prefix, suffix, mode);
    // The open descriptor stays usable after the unlink. Path and ownership are cleared together,
    // so that Path() reports an unnamed file and Remove does not unlink that name again.
    if (fallback == Fallback::Unlinked) {
        ::unlink(QFile::encodeName(temp.FPath).constData());
        temp.FPath.clear();
        temp.FOwned = false;
    }
    return temp;
}

void TempFile::RemoveStale(const QString& folder, const QString& prefix, const QString& suffix)
{
    QString dir;
    try {
        dir = FolderOf(folder, prefix, suffix);
    } catch (const Exception&) {
        return;
    }
    const QByteArray dirName = QFile::encodeName(dir);
    const int dirFd = ::open(dirName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0)
        return;
    // On success the DIR owns dirFd and closedir closes it; only after a failure must it be closed
    // here.
    DIR* entries = ::fdopendir(dirFd);
    if (!entries) {
        ::close(dirFd);
        return;
    }
    const uid_t user = ::geteuid();
    while (const dirent* entry = ::readdir(entries)) {
        const QString name = QFile::decodeName(entry->d_name);
        // With prefix "ab" and suffix ".tmp" a name must have 2 + 8 + 4 = 14 characters. The exact
        // length keeps prefix and suffix from overlapping, and mid() then takes just the random
        // part.
        if (name.size() != prefix.size() + kUniqueChars + suffix.size() || !name.startsWith(prefix) ||
            !name.endsWith(suffix) || !IsUniqueChars(QStringView(name).mid(prefix.size(), kUniqueChars)))
            continue;
        // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps a FIFO of a matching name from
        // blocking the open. flock belongs to the open file, not the process, so locked TempFiles
        // of this very process are spared too.
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // opened describes the descriptor, named the folder entry as it is now. Comparing device
        // and inode after locking catches a name that was removed and reused since openat.
        struct stat opened, named;
        // Ours, a plain file, held by no one, and still the file of that name when it goes.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == user &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(entries);
}

TempFile::TempFile(QString folder, QString prefix, QString suffix, QString path,
                   std::unique_ptr<FileStream> stream)
    : FFolder(std::move(folder)), FPrefix(std::move(prefix)), FSuffix(std::move(suffix)),
      FPath(std::move(path)), FStream(std::move(stream)), FOwned(!FPath.isEmpty())
{
}

TempFile::TempFile(TempFile&& other) noexcept
    : FFolder(std::move(other.FFolder)), FPrefix(std::move(other.FPrefix)), FSuffix(std::move(other.FSuffix)),
      FPath(std::move(other.FPath)), FStream(std::move(other.FStream)),
      FOwned(std::exchange(other.FOwned, false))
{
}

TempFile& TempFile::operator=(TempFile&& other) noexcept
{
    // On self-assignment Remove would delete the object's own file. Otherwise the old file has to
    // go first, while FPath still holds its name.
    if (this != &other) {
        Remove();
        FFolder = std::move(other.FFolder);
        FPrefix = std::move(other.FPrefix);
        FSuffix = std::move(other.FSuffix);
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

std::unique_ptr<FileStream> TempFile::TakeStream()
{
    return std::move(FStream);
}

void TempFile::Remove()
{
    FStream.reset();
    if (FOwned) {
        FOwned = false;
        ::unlink(QFile::encodeName(FPath).constData());
    }
}

bool TempFile::SetPermissions(int mode)
{
    return ::fchmod(Stream().Descriptor(), mode_t(mode)) == 0;
}

bool TempFile::LinkAs(const QString& path)
{
    if (!FPath.isEmpty())
        throw Exception(QStringLiteral("Temporary file \"%1\" has a name already").arg(FPath));
    const QByteArray name = QFile::encodeName(path);
    // AT_SYMLINK_FOLLOW below makes linkat go through the /proc link to the open file itself
    // instead of linking the /proc entry.
    const QByteArray fdPath = QByteArray("/proc/self/fd/") + QByteArray::number(Stream().Descriptor());
    if (::linkat(AT_FDCWD, fdPath.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) != 0) {
        const int error = errno;
        if (error == EEXIST)
            return false;
        throw Exception(QStringLiteral("Cannot name a temporary file \"%1\": %2")
                            .arg(QDir::toNativeSeparators(path), ErrorText(error)));
    }
    FPath = path;
    FOwned = true;
    return true;
}

void TempFile::Name()
{
    // An object that has a path skips the loop. LinkAs sets FPath on success, which ends it; the
    // 100th taken name raises instead.
    for (int attempt = 0; FPath.isEmpty(); ++attempt)
        if (!LinkAs(FFolder + FPrefix + UniqueChars() + FSuffix) && attempt + 1 >= kAttempts)
            CannotCreate(FFolder, EEXIST);
}

} // namespace plat
