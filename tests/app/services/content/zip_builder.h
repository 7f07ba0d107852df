#pragma once
// Builds ZIP packages for the content tests with libzip: plain entries, folders, links and encrypted
// entries, stored or deflated.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace ziptest {

struct TZipEntry {
    QByteArray Name;
    QByteArray Data;
    enum Kind { File, Folder, Link, Encrypted } What = File;
    bool Stored = false; // no compression
};

// Writes the package; false when libzip cannot make it (an encryption it was built without).
inline bool BuildZip(const QString& path, const std::vector<TZipEntry>& entries)
{
    QFile::remove(path);
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    bool ok = true;
    for (const TZipEntry& e : entries) {
        zip_int64_t index = -1;
        if (e.What == TZipEntry::Folder) {
            index = zip_dir_add(zip, e.Name.constData(), ZIP_FL_ENC_RAW);
        } else {
            zip_source_t* source = zip_source_buffer(zip, e.Data.constData(), zip_uint64_t(e.Data.size()), 0);
            index = zip_file_add(zip, e.Name.constData(), source, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
            if (index < 0)
                zip_source_free(source);
        }
        if (index < 0) {
            ok = false;
            continue;
        }
        if (e.Stored)
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
        if (e.What == TZipEntry::Link)
            zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
        if (e.What == TZipEntry::Encrypted &&
            zip_file_set_encryption(zip, zip_uint64_t(index), ZIP_EM_AES_256, "secret") != 0)
            ok = false;
    }
    if (zip_close(zip) != 0) {
        zip_discard(zip);
        return false;
    }
    return ok;
}

// Replaces every occurrence of a 32-bit little-endian value in the file (a size field libzip wrote).
inline int PatchUint32(const QString& path, quint32 from, quint32 to)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return 0;
    QByteArray bytes = file.readAll();
    const QByteArray a(reinterpret_cast<const char*>(&from), 4), b(reinterpret_cast<const char*>(&to), 4);
    int count = 0;
    for (qsizetype at = bytes.indexOf(a); at >= 0; at = bytes.indexOf(a, at + 4)) {
        bytes.replace(at, 4, b);
        ++count;
    }
    file.seek(0);
    file.write(bytes);
    return count;
}

} // namespace ziptest
