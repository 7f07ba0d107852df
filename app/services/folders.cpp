/*
 * Determines the program's folders, stores them in AppState, and creates, lists and copies what
 * lies in them. CreateAppFolders has to run before code that reads those folder globals. The
 * globals end with "/", while GetSpecialFolderPath returns paths without it; WithSlash and
 * StripTrailingBackslash convert between the two forms. The listing functions all go through
 * Entries and so share its matching and its order.
 */
#include "app/services/folders.h"

#include "app/services/app_state.h"
#include "platform/exception.h"
#include "platform/save_file.h"
#include "platform/shared_library.h"
#include "platform/stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace svc {

namespace {

const QString kMakerFolder = QStringLiteral("Corvane");
const QString kProductFolder = QStringLiteral("Frescola");

// Undoes StripTrailingBackslash even for the root: "/" is stripped to an empty string, which
// becomes "/" again here.
QString WithSlash(const QString& folder)
{
    return folder.endsWith('/') ? folder : folder + '/';
}

// One level, as the program has always created them: a failure (exists, no rights) is no error.
void CreateOneLevel(const QString& path)
{
    QDir().mkdir(path);
}

// Splits "<folder>/<pattern>" into the folder and the pattern ("*" when none).
void SplitMask(const QString& mask, QString& folder, QString& pattern)
{
    const qsizetype slash = mask.lastIndexOf('/');
    folder = slash < 0 ? QStringLiteral(".") : mask.left(slash + 1);
    pattern = slash < 0 ? mask : mask.mid(slash + 1);
    if (pattern.isEmpty() || pattern == "*.*")
        pattern = QStringLiteral("*");
}

// The pattern applies to folder names as well as file names. A folder that does not exist gives an
// empty list. The name order is case-sensitive, so "Zoo" comes before "apple".
QFileInfoList Entries(const QString& folder, const QString& pattern, QDir::Filters filters)
{
    QDir dir(folder);
    dir.setNameFilters({pattern});
    // Patterns match without case; hidden and system entries count like the others.
    return dir.entryInfoList(filters | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

QString GetSpecialFolderPath(TSpecialFolder kind)
{
    QString path;
    switch (kind) {
    case TSpecialFolder::AppData:
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        break;
    case TSpecialFolder::CommonAppData: {
        // Settings are per user here: the content folder lies under the user's data folder unless the
        // environment names another.
        const QString own = QProcessEnvironment::systemEnvironment().value("FRESCOLA_CONTENT_FOLDER");
        // A relative value is ignored like an empty one. Cleaning turns "/data//x/../content/"
        // into "/data/content"; nothing here checks that the folder exists.
        if (!own.isEmpty() && QDir::isAbsolutePath(own))
            return StripTrailingBackslash(QDir::cleanPath(own));
        path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        break;
    }
    case TSpecialFolder::Documents:
        path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    case TSpecialFolder::Pictures:
        path = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        break;
    case TSpecialFolder::Desktop:
        path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        break;
    }
    if (path.isEmpty())
        throw Exception(QStringLiteral("Could not determine path"));
    return StripTrailingBackslash(path);
}

void CreateAppFolders()
{
    TAppState& s = AppState();
    // Set ahead of the try block, so the program folder is known even when no user data folder can
    // be determined.
    s.ProgramFolder = WithSlash(plat::ProgramFolder());
    try {
        const QString userBase = GetSpecialFolderPath(TSpecialFolder::AppData);
        const QString ownContent = QProcessEnvironment::systemEnvironment().value("FRESCOLA_CONTENT_FOLDER");
        // Must stay the same test as in GetSpecialFolderPath. If only this one accepted the value,
        // the call below would return the general data folder and the content would land directly
        // in it.
        const bool contentElsewhere = !ownContent.isEmpty() && QDir::isAbsolutePath(ownContent);
        // A new account may lack the data folder itself, so the levels come with their parents.
        s.UserDataFolder = userBase + '/' + kMakerFolder + '/' + kProductFolder + '/';
        QDir().mkpath(s.UserDataFolder);
        // One level is enough here because the call above has made the parents.
        CreateOneLevel(s.UserDataFolder + "Imported Images");
        CreateOneLevel(s.UserDataFolder + "Textures");

        if (contentElsewhere) {
            const QString content = GetSpecialFolderPath(TSpecialFolder::CommonAppData);
            QDir().mkpath(content);
            s.ContentFolder = WithSlash(content);
        } else {
            // The content lies in "Content" beside the per-user files.
            s.ContentFolder = s.UserDataFolder + "Content/";
            QDir().mkpath(s.ContentFolder);
        }
    } catch (const Exception&) {
        // A folder kind that cannot be determined ends the routine; what was set stays.
    }
}

QString GetMyDocumentsFolder()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !path.isEmpty() && QFileInfo(path).isDir() ? StripTrailingBackslash(path) : QString();
}

QString GetMyPicturesFolder()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !path.isEmpty() && QFileInfo(path).isDir() ? StripTrailingBackslash(path) : QString();
}

// Only composes the name and creates nothing: "/home/u/Documents" with product "X" gives
// "/home/u/Documents/My X Projects".
QString DefaultProjectsFolder(const QString& productName)
{
    QString base = GetMyDocumentsFolder();
    if (base.isEmpty())
        base = QDir::homePath();
    // Never the current or the root folder.
    if (base.isEmpty() || base == "/" || !QDir::isAbsolutePath(base))
        base = QDir::homePath();
    return StripTrailingBackslash(base) + "/My " + productName + " Projects";
}

// Climbs to the nearest existing parent and creates folders on the way back. For "/a/b/c" with
// only "/a" present, it makes "/a/b" and then "/a/b/c".
bool ForceFolders(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString folder = StripTrailingBackslash(path);
    if (folder.isEmpty())
        return true; // the root
    const QFileInfo info(folder);
    if (info.exists())
        return info.isDir();
    const qsizetype slash = folder.lastIndexOf('/');
    // The position is 0 for "/a" and -1 for "a"; neither has a parent to create, so the recursion
    // ends.
    if (slash > 0 && !ForceFolders(folder.left(slash)))
        return false;
    // The second test covers a folder that something else created after the check above: mkdir
    // fails then, but the folder is there.
    return QDir().mkdir(folder) || QFileInfo(folder).isDir();
}

QString CannotCreateFolderText(const QString& folder)
{
    return QStringLiteral("Cannot create the folder \"%1\"").arg(QDir::toNativeSeparators(folder));
}

// Lying in the same folder lets the later rename stay within one file system. The suffix has at
// most 13 characters and follows the extension, so "photo.png" becomes ".photo.png.<suffix>",
// which a mask like "*.png" does not match. No check for an existing name is made; the 64 random
// bits make a clash very unlikely.
QString HiddenTemporaryName(const QString& file)
{
    const QFileInfo info(file);
    return info.path() + "/." + info.fileName() + '.' +
           QString::number(QRandomGenerator::global()->generate64(), 36);
}

// Removes a single slash: "a//" becomes "a/", and "/" becomes empty, which ForceFolders takes as
// the root.
QString StripTrailingBackslash(const QString& path)
{
    return path.endsWith('/') ? path.chopped(1) : path;
}

// The prefix has an effect only when it is exactly "TB_" and files are wanted; with any other
// value every matching file is listed.
std::unique_ptr<QStringList> ListFolder(const QString& mask, bool foldersOnly, const QString& prefix)
{
    QString folder, pattern;
    SplitMask(mask, folder, pattern);
    auto list = std::make_unique<QStringList>();
    for (const QFileInfo& entry : Entries(folder, pattern, QDir::AllEntries)) {
        if (foldersOnly) {
            if (entry.isDir())
                list->append(entry.fileName());
        } else if (!entry.isDir() && (prefix != "TB_" || entry.fileName().startsWith("TB_"))) {
            list->append(entry.fileName());
        }
    }
    return list;
}

// The prefix test is case-sensitive although the mask is not, so "tb_a.png" is listed.
std::unique_ptr<QStringList> ListNonThumbnailFiles(const QString& mask)
{
    QString folder, pattern;
    SplitMask(mask, folder, pattern);
    auto list = std::make_unique<QStringList>();
    for (const QFileInfo& entry : Entries(folder, pattern, QDir::Files))
        if (!entry.fileName().startsWith("TB_"))
            list->append(entry.fileName());
    return list;
}

void ListSubFolders(const QString& folder, QStringList& list)
{
    list.clear();
    for (const QFileInfo& entry : Entries(folder, QStringLiteral("*"), QDir::Dirs))
        list.append(entry.fileName());
}

void ListFilesMatching(const QString& folder, const QString& mask, const QString& excludedPrefix,
                       QStringList& list)
{
    // The prefix is compared with the first three characters of each name, so it must be three
    // characters long, like "TB_". A blank one excludes nothing.
    list.clear();
    const QString prefix = excludedPrefix.trimmed();
    for (const QFileInfo& entry : Entries(StripTrailingBackslash(folder) + '/', mask, QDir::Files))
        if (prefix.isEmpty() || entry.fileName().left(3) != prefix)
            list.append(entry.fileName());
}

// The source is opened first, so a missing or unreadable one returns before the target is touched.
bool CopyFileWithoutReplacing(const QString& source, const QString& target)
{
    try {
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        return plat::CreateFileAtomically(target, [&](plat::Stream& out) {
            QByteArray chunk;
            // Reads up to 1,048,576 bytes at a time, so memory use does not grow with the file:
            // 2.5 MiB takes three writes. An empty source ends the loop at once.
            while (!(chunk = in.read(1 << 20)).isEmpty())
                out.WriteBuffer(chunk.constData(), chunk.size());
            // An empty chunk means either the end or a read error. Throwing on the error keeps a
            // shortened copy from being completed; the handler below turns it into false.
            if (in.error() != QFileDevice::NoError)
                throw Exception(QStringLiteral("Cannot read %1").arg(source));
        });
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace svc
