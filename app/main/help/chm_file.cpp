/*
 * Resolves a path in a compiled help file to an entry with its length, then fetches the bytes in
 * one piece through CHMLib. An object exists only around an open handle, so the lookups use it
 * unchecked and the destructor closes it. The default topic comes from a system object read the
 * same way.
 */
#include "app/main/help/chm_file.h"

#include <QFile>
#include <QFileInfo>
#include <chm_lib.h>

std::unique_ptr<TChmFile> TChmFile::Open(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return nullptr;
    chmFile* handle = chm_open(QFile::encodeName(fileName).constData());
    if (!handle)
        return nullptr;
    return std::unique_ptr<TChmFile>(new TChmFile(handle));
}

TChmFile::~TChmFile()
{
    chm_close(FHandle);
}

bool TChmFile::Read(const QString& path, QByteArray& data) const
{
    QString name = path;
    if (!name.startsWith('/'))
        name.prepend('/');
    chmUnitInfo info{};
    if (chm_resolve_object(FHandle, name.toUtf8().constData(), &info) != CHM_RESOLVE_SUCCESS)
        return false;
    // Exactly 32 MiB still passes; one byte more is refused with data untouched.
    if (info.length > LONGUINT64(kMaxObjectBytes))
        return false;
    data.resize(qsizetype(info.length));
    if (info.length == 0)
        return true;
    const LONGINT64 read = chm_retrieve_object(FHandle, &info, reinterpret_cast<unsigned char*>(data.data()),
                                               0, LONGINT64(info.length));
    // A short read counts as a failure and empties data, so half an object is not left behind.
    if (read != LONGINT64(info.length)) {
        data.clear();
        return false;
    }
    return true;
}

bool TChmFile::Contains(const QString& path) const
{
    QString name = path;
    if (!name.startsWith('/'))
        name.prepend('/');
    chmUnitInfo info{};
    return chm_resolve_object(FHandle, name.toUtf8().constData(), &info) == CHM_RESOLVE_SUCCESS;
}

QString TChmFile::DefaultTopic() const
{
    // #SYSTEM: a version word, then records of (code, length, data); code 2 names the default topic.
    QByteArray system;
    if (!Read(QStringLiteral("/#SYSTEM"), system) || system.size() < 4)
        return {};
    // Code and length are little-endian 16-bit numbers. A first record of length 12 has its header
    // at 4, its data at 8 to 19 and the next header at 20; a length running past the end stops the
    // walk.
    qsizetype at = 4;
    while (at + 4 <= system.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(system.constData() + at);
        const int code = p[0] | (p[1] << 8);
        const int length = p[2] | (p[3] << 8);
        at += 4;
        if (at + length > system.size())
            break;
        if (code == 2) {
            QByteArray topic = system.mid(at, length);
            const qsizetype end = topic.indexOf('\0');
            if (end >= 0)
                topic.truncate(end);
            QString text = QString::fromLatin1(topic).trimmed();
            if (!text.isEmpty() && !text.startsWith('/'))
                text.prepend('/');
            return text;
        }
        at += length;
    }
    return {};
}
