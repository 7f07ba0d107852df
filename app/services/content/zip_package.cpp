/*
 * Unpacks a ZIP file in two passes over one open archive. The first pass checks names, sizes,
 * encryption and links of the entries and collects them as TEntry records; the second creates
 * folders and writes files from those records in chunks, calling pump after each. A failed check
 * goes through Refuse, which throws, so a refusal in the first pass leaves the target folder
 * untouched. A failure in the second pass removes only the temporary file being written.
 */
#include "app/services/content/zip_package.h"

#include "app/services/folders.h"
#include "platform/exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace svc {

namespace {

constexpr std::int64_t kChunk = 64 * 1024;

// Carries the checked path from the first pass to the second, so that writing never goes back to
// the raw name.
struct TEntry {
    zip_uint64_t Index;
    QStringList Parts; // the relative path
    bool Folder;
};

[[noreturn]] void Refuse(const QString& why)
{
    throw Exception(QStringLiteral("The content package is damaged or unsafe: %1").arg(why));
}

// The entry's relative path, or a refusal.
QStringList CheckedParts(const QByteArray& rawName)
{
    if (rawName.isEmpty())
        Refuse(QStringLiteral("an entry without a name"));
    QByteArray name = rawName;
    // Done before any other test, so that "a\..\b" is split and refused just like "a/../b".
    name.replace('\\', '/');
    if (name.startsWith('/') || (name.size() >= 2 && name[1] == ':'))
        Refuse(QStringLiteral("an absolute name"));
    // Drops one closing slash only: "a/" becomes "a", but "a//" still has an empty part and is
    // refused below.
    if (name.endsWith('/'))
        name.chop(1);
    QStringList parts;
    for (const QByteArray& part : name.split('/')) {
        if (part.isEmpty() || part == "." || part == "..")
            Refuse(QStringLiteral("a name that leaves its folder"));
        if (part.size() > 255)
            Refuse(QStringLiteral("a name part over 255 bytes"));
        for (char c : part)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                Refuse(QStringLiteral("a control character in a name"));
        parts << QString::fromUtf8(part);
    }
    return parts;
}

bool IsLink(zip_t* zip, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0)
        return false;
    // The upper 16 bits hold a Unix file mode only when the entry was made on a Unix system, so
    // the system is tested first.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// A path below root that runs through no link (a planted link could lead out of the folder).
bool StaysInside(const QString& root, const QStringList& parts)
{
    // Tests each step of the way: for a/b/c it looks at root/a, root/a/b and root/a/b/c. Steps
    // that do not exist yet pass, and root itself may be a link.
    QString path = root;
    for (const QString& part : parts) {
        path += '/' + part;
        if (QFileInfo(path).isSymLink())
            return false;
    }
    return true;
}

} // namespace

void ExtractZipPackage(const QString& zipFile, const QString& targetFolder, const std::function<void()>& pump,
                       const TZipLimits& limits)
{
    int error = 0;
    // zip_discard closes the archive without writing anything back. The archive must outlive both
    // passes, as the entry handles opened later read from it.
    std::unique_ptr<zip_t, decltype(&zip_discard)> zip(
        zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error), zip_discard);
    if (!zip)
        Refuse(QStringLiteral("not a readable ZIP file"));
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count < 0 || count > limits.MaxEntries)
        Refuse(QStringLiteral("too many entries"));
    const QString root = QDir::cleanPath(QDir(targetFolder).absolutePath());

    // Every entry is checked before the first byte is written.
    std::vector<TEntry> entries;
    std::int64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = zip_uint64_t(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        // Asks for the name bytes as stored, without libzip converting them, so the checks see
        // what the package really contains.
        if (zip_stat_index(zip.get(), index, ZIP_FL_ENC_RAW, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            Refuse(QStringLiteral("an entry that cannot be read"));
        const QByteArray raw(stat.name);
        // The folder flag has to come from the raw name, because CheckedParts drops the closing
        // separator.
        TEntry entry{index, CheckedParts(raw), raw.endsWith('/') || raw.endsWith('\\')};
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            Refuse(QStringLiteral("an encrypted entry"));
        if (IsLink(zip.get(), index))
            Refuse(QStringLiteral("a link"));
        // Tested before the size is added: with the default limits total is at most 4 GiB here and
        // grows by at most 1 GiB, so the signed sum cannot overflow.
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > zip_uint64_t(limits.MaxEntryBytes))
            Refuse(QStringLiteral("an entry too large"));
        total += std::int64_t(stat.size);
        if (total > limits.MaxTotalBytes)
            Refuse(QStringLiteral("a package too large"));
        // Looks at links already on the disk below the target, whereas IsLink looks at the entry
        // in the package.
        if (!StaysInside(root, entry.Parts))
            Refuse(QStringLiteral("a name that leads through a link"));
        entries.push_back(std::move(entry));
    }

    std::int64_t written = 0;
    std::vector<char> buffer(kChunk);
    for (const TEntry& entry : entries) {
        const QString path = root + '/' + entry.Parts.join('/');
        if (entry.Folder) {
            if (!QDir().mkpath(path))
                throw Exception(CannotCreateFolderText(path));
            continue;
        }
        // Packages need not list their folders, so the parent is created for each file as well.
        const QString folder = QFileInfo(path).path();
        if (!QDir().mkpath(folder))
            throw Exception(CannotCreateFolderText(folder));
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(zip.get(), entry.Index, 0),
                                                                zip_fclose);
        if (!file)
            Refuse(QStringLiteral("an entry that cannot be unpacked"));
        // A temporary name beside the file, renamed over it once complete. Content can be fetched
        // again, so the files are not forced to the disk one by one.
        const QString temporary = HiddenTemporaryName(path);
        QFile out(temporary);
        // NewOnly fails when the temporary name already exists instead of writing into that file.
        // The open stands before the try, so such a failure does not delete a file this call did
        // not create.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            throw Exception(QStringLiteral("Cannot write \"%1\": %2").arg(path, out.errorString()));
        try {
            std::int64_t entryBytes = 0;
            for (;;) {
                const zip_int64_t n = zip_fread(file.get(), buffer.data(), zip_uint64_t(kChunk));
                if (n < 0)
                    Refuse(QStringLiteral("damaged data"));
                if (n == 0)
                    break;
                // Sizes the directory lied about are caught as the bytes come.
                entryBytes += n;
                written += n;
                // entryBytes starts again with each entry while written runs over the whole
                // package. The test comes before the write, so the chunk that crosses a limit
                // never reaches the disk.
                if (entryBytes > limits.MaxEntryBytes || written > limits.MaxTotalBytes)
                    Refuse(QStringLiteral("an entry larger than it says"));
                if (out.write(buffer.data(), n) != n)
                    throw Exception(QStringLiteral("Cannot write \"%1\": %2").arg(path, out.errorString()));
                if (pump)
                    pump();
            }
            // Closed before the error is read and the file renamed, so that a failure on closing
            // still keeps the incomplete file from replacing the old one.
            out.close();
            if (out.error() != QFileDevice::NoError || std::rename(QFile::encodeName(temporary).constData(),
                                                                   QFile::encodeName(path).constData()) != 0)
                throw Exception(QStringLiteral("Cannot write \"%1\"").arg(path));
        } catch (...) {
            // Also reached when pump throws. The file under its final name is still the old one,
            // and the original exception goes on to the caller.
            out.close();
            QFile::remove(temporary);
            throw;
        }
    }
}

} // namespace svc
