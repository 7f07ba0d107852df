/*
 * Maps registry-style keys and typed values onto the sections and lines of one ini file per hive,
 * held in memory in FIni. Each public call turns its key argument into a full path with Resolve,
 * or uses FCurrentPath, then calls Refresh so that FIni matches the disk. Changes follow the order
 * forced Refresh, edit of FIni, Save, which keeps what other stores have written since the last
 * load. Names are escaped on the way into FIni and unescaped on the way out, so path comparisons
 * work on plain text. FStale and FLoaded together decide whether the memory copy may still be
 * used.
 */
#include "platform/registry_store.h"

#include "platform/exception.h"
#include "platform/numtext.h"
#include "platform/text.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <sys/stat.h>

namespace plat {

namespace {

const QString kStringTag = QStringLiteral("s:");
const QString kIntegerTag = QStringLiteral("i:");
// Cannot clash with a value really named "@", because EscapeName writes that one as "%40".
const QString kEmptyName = QStringLiteral("@");

QString Hex2(char16_t c)
{
    // Only the "%1" is replaced, so the first "%" stays as the escape mark: '=' (0x3D) gives
    // "%3D". Two digits are enough because the callers pass only control characters and ASCII
    // punctuation.
    return QStringLiteral("%%1").arg(unsigned(c), 2, 16, QLatin1Char('0')).toUpper();
}

// Names and paths: the characters a section header or key line would misread.
QString EscapeName(const QString& name)
{
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // A blank needs escaping only at the ends of a name; inner ones stay readable. " a=b"
        // becomes "%20a%3Db". The backslash is left alone since it separates the parts of a key
        // path.
        const bool atEnd = i == 0 || i == name.size() - 1;
        if (c < 0x20 || c == 0x7F || QStringView(u"%=[];\"'@").contains(QChar(c)) || (atEnd && c == u' '))
            out += Hex2(c);
        else
            out += QChar(c);
    }
    return out;
}

// Values: the ini file keeps everything but line breaks; other controls are escaped for tidiness.
QString EscapeValue(const QString& value)
{
    QString out;
    for (const QChar ch : value) {
        const char16_t c = ch.unicode();
        // "%" must be escaped along with the controls, or a value holding the plain text "%41"
        // would come back as "A".
        out += (c < 0x20 || c == u'%') ? Hex2(c) : QString(ch);
    }
    return out;
}

// Value of one hex digit, or -1 for any other character. Lower case is accepted too, although Hex2
// writes upper case, so escapes typed by hand also decode.
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// Reverses EscapeName and EscapeValue. A "%" without two hex digits after it is kept as it stands,
// so "50%" and "%zz" pass through unchanged.
QString Unescape(QStringView text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
            HexDigit(text[i + 2]) >= 0) {
            out += QChar(char16_t(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
            // Skips the two digits; the loop's own increment skips the "%".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

QString StoredName(const QString& valueName)
{
    return valueName.isEmpty() ? kEmptyName : EscapeName(valueName);
}

// The marker is compared before unescaping; afterwards "%40" and the marker would look the same.
QString ValueName(const QString& stored)
{
    return stored == kEmptyName ? QString() : Unescape(stored);
}

// True when path is below parent (parent empty: below the root).
bool IsBelow(const QString& path, const QString& parent)
{
    if (parent.isEmpty())
        return !path.isEmpty();
    // The separator test stops "Software2" from counting as below "Software". The size test comes
    // first, so the index is in range, and a path is never below itself.
    return path.size() > parent.size() && path[parent.size()] == u'\\' &&
           SameText(QStringView(path).left(parent.size()), parent);
}

} // namespace

QString RegistryHiveName(RegistryHive hive)
{
    switch (hive) {
    case RegistryHive::HKEY_CLASSES_ROOT:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case RegistryHive::HKEY_CURRENT_USER:
        return QStringLiteral("HKEY_CURRENT_USER");
    case RegistryHive::HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case RegistryHive::HKEY_USERS:
        return QStringLiteral("HKEY_USERS");
    case RegistryHive::HKEY_CURRENT_CONFIG:
        return QStringLiteral("HKEY_CURRENT_CONFIG");
    }
    // Reached only with a value outside the enumeration; the null string then leaves the hive part
    // of the file name empty.
    return QString();
}

RegistryStore::RegistryStore(RegistryHive hive, const QString& rootFolder)
    : FHive(hive), FRootFolder(rootFolder)
{
}

QString RegistryStore::DefaultRootFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString base =
        !xdg.isEmpty() && QDir::isAbsolutePath(xdg) ? xdg : QDir::homePath() + QLatin1String("/.config");
    return base + QLatin1String("/Corvane");
}

// FIni still holds the previous hive here. Marking it stale puts off the load to the next
// operation, so switching the hive does no file access and cannot fail on a bad file.
void RegistryStore::SetRootKey(RegistryHive hive)
{
    FHive = hive;
    FCurrentPath.clear();
    FStale = true;
}

QString RegistryStore::FileName() const
{
    return FRootFolder + QLatin1Char('/') + RegistryHiveName(FHive) + QLatin1String(".reg.ini");
}

// Identity, size and times of the hive's file, compared as a whole to detect a change. A file that
// cannot be examined gives the default stamp, so a file missing on two checks in a row counts as
// unchanged.
RegistryStore::FileStamp RegistryStore::Stamp() const
{
    FileStamp stamp;
    struct stat st;
    if (::stat(QFile::encodeName(FileName()).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    // Whole nanoseconds, so two writes within the same second can still be told apart.
    stamp.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.ctimeNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

// Brings FIni in line with the disk. Without force, the load is skipped when the stamp equals the
// one from the last load or save.
void RegistryStore::Refresh(bool force)
{
    // Taken before the load on purpose: if the file is replaced in between, the older stamp will
    // not match next time and the file is read again.
    const FileStamp stamp = Stamp();
    if (!force && !FStale && stamp == FLoaded)
        return;
    // Stays set if the load throws, so a half-loaded FIni is not taken for current by a later
    // call.
    FStale = true;
    FIni.LoadFromFile(FileName());
    FLoaded = stamp;
    FStale = false;
}

void RegistryStore::Save()
{
    try {
        QDir().mkpath(FRootFolder);
        FIni.SaveToFile(FileName());
        // Records the store's own write, otherwise the next unforced Refresh would see a changed
        // file and load it again.
        FLoaded = Stamp();
    } catch (...) {
        // The memory copy holds a change the disk lacks: read the disk again next time.
        FStale = true;
        throw;
    }
}

// Turns a key argument into a full path without outer backslashes. With "Software" open, "X" gives
// "Software\X", "\X" gives "X", an empty key gives the open key and "\" gives the root. Just one
// trailing backslash is dropped, so a doubled one leaves an empty part and the path is refused.
bool RegistryStore::Resolve(const QString& key, QString& path) const
{
    QString k = key;
    const bool absolute = k.startsWith(u'\\');
    if (absolute)
        k.remove(0, 1);
    if (k.endsWith(u'\\'))
        k.chop(1);
    if (absolute || FCurrentPath.isEmpty())
        path = k;
    else
        path = k.isEmpty() ? FCurrentPath : FCurrentPath + QLatin1Char('\\') + k;
    // The root is valid, but splitting an empty path would give one empty part and fail the test
    // below.
    if (path.isEmpty())
        return true;
    const QStringList parts = path.split(u'\\');
    return std::none_of(parts.begin(), parts.end(), [](const QString& p) { return p.isEmpty(); });
}

// The root always exists. A key without a section of its own also exists when some section lies
// below it, as can happen in a file edited by hand.
bool RegistryStore::Exists(const QString& path) const
{
    if (path.isEmpty() || FIni.HasSection(EscapeName(path)))
        return true;
    const QStringList sections = FIni.ReadSections();
    return std::any_of(sections.begin(), sections.end(),
                       [&](const QString& s) { return IsBelow(Unescape(s), path); });
}

// Adds a section for each ancestor, outermost first, then for the path itself: "A\B\C" adds "A",
// "A\B" and "A\B\C".
void RegistryStore::CreatePath(const QString& path)
{
    for (qsizetype i = path.indexOf(u'\\'); i >= 0; i = path.indexOf(u'\\', i + 1))
        FIni.AddSection(EscapeName(path.left(i)));
    FIni.AddSection(EscapeName(path));
}

// The path is resolved against the key open now, and FCurrentPath changes only after everything
// succeeded, so a failed call leaves the previous key open.
bool RegistryStore::OpenKey(const QString& key, bool canCreate)
{
    QString path;
    if (!Resolve(key, path))
        return false;
    try {
        Refresh(true);
        if (!Exists(path)) {
            if (!canCreate)
                return false;
            CreatePath(path);
            Save();
        }
    } catch (const Exception&) {
        // Load and save errors become a plain false here, while DeleteKey, CopyKey and the value
        // methods let them through.
        return false;
    }
    FCurrentPath = path;
    return true;
}

void RegistryStore::CloseKey()
{
    FCurrentPath.clear();
}

bool RegistryStore::KeyExists(const QString& key)
{
    QString path;
    if (!Resolve(key, path))
        return false;
    try {
        Refresh(false);
    } catch (const Exception&) {
        return false;
    }
    return Exists(path);
}

// Errors while loading or saving are passed on. The open key is not moved, even when it was inside
// the deleted one; WriteStored then finds it gone and raises.
bool RegistryStore::DeleteKey(const QString& key)
{
    QString path;
    if (!Resolve(key, path) || path.isEmpty())
        return false;
    Refresh(true);
    if (!Exists(path))
        return false;
    for (const QString& section : FIni.ReadSections()) {
        const QString p = Unescape(section);
        if (SameText(p, path) || IsBelow(p, path))
            FIni.EraseSection(section);
    }
    Save();
    return true;
}

bool RegistryStore::CopyKey(const QString& from, const QString& to)
{
    QString source, target;
    if (!Resolve(from, source) || !Resolve(to, target))
        return false;
    Refresh(true);
    if (!Exists(source))
        return false;
    // Copying a key onto itself changes nothing, so the file is not rewritten.
    if (SameText(source, target))
        return true;
    // Take the whole source first: the target may lie inside it.
    struct KeyCopy {
        QString path;
        QList<std::pair<QString, QString>> values;
    };
    std::vector<KeyCopy> copies;
    for (const QString& section : FIni.ReadSections()) {
        const QString p = Unescape(section);
        // The part after the source path is put behind the target: copying "A" to "C" turns "A\B"
        // into "C\B".
        if (SameText(p, source) || IsBelow(p, source))
            copies.push_back({target + p.mid(source.size()), FIni.ReadSectionValues(section)});
    }
    // Needed even when nothing was collected: a source that exists only through deeper sections
    // has no section equal to it.
    CreatePath(target);
    for (const KeyCopy& copy : copies) {
        CreatePath(copy.path);
        // Names and values are taken as stored, so they are already escaped; passing them through
        // StoredName again would escape their "%" signs twice.
        for (const auto& [name, stored] : copy.values)
            FIni.WriteString(EscapeName(copy.path), name, stored);
    }
    Save();
    return true;
}

// Takes the first path part below the open key from each section beneath it. With "Software" open,
// "Software\A\B" and "Software\a" both yield one entry, spelled as first met.
QStringList RegistryStore::GetKeyNames()
{
    Refresh(false);
    QStringList names;
    // One more than the open path, to step over its backslash; at the root there is none to skip.
    const qsizetype skip = FCurrentPath.isEmpty() ? 0 : FCurrentPath.size() + 1;
    for (const QString& section : FIni.ReadSections()) {
        const QString p = Unescape(section);
        if (!IsBelow(p, FCurrentPath))
            continue;
        const QString child = p.mid(skip).section(u'\\', 0, 0);
        if (std::none_of(names.begin(), names.end(), [&](const QString& n) { return SameText(n, child); }))
            names.append(child);
    }
    return names;
}

// Common lookup behind the existence test, the type query and both reads, so all of them refresh
// first. The text returned still has its type tag and escapes.
bool RegistryStore::StoredValue(const QString& name, QString& stored)
{
    Refresh(false);
    const QString section = EscapeName(FCurrentPath);
    const QString key = StoredName(name);
    if (!FIni.ValueExists(section, key))
        return false;
    stored = FIni.ReadString(section, key, QString());
    return true;
}

bool RegistryStore::ValueExists(const QString& name)
{
    QString stored;
    return StoredValue(name, stored);
}

RegistryDataType RegistryStore::GetDataType(const QString& name)
{
    QString stored;
    if (!StoredValue(name, stored))
        return RegistryDataType::None;
    return stored.startsWith(kIntegerTag) ? RegistryDataType::Integer : RegistryDataType::String;
}

QStringList RegistryStore::GetValueNames()
{
    Refresh(false);
    QStringList names;
    for (const QString& key : FIni.ReadSection(EscapeName(FCurrentPath)))
        names.append(ValueName(key));
    return names;
}

bool RegistryStore::DeleteValue(const QString& name)
{
    // Forced, since the whole file is written back: editing an older copy would undo what another
    // store had saved.
    Refresh(true);
    const QString section = EscapeName(FCurrentPath);
    const QString key = StoredName(name);
    if (!FIni.ValueExists(section, key))
        return false;
    FIni.DeleteKey(section, key);
    Save();
    return true;
}

QString RegistryStore::ReadString(const QString& name)
{
    QString stored;
    if (!StoredValue(name, stored))
        return QString();
    if (stored.startsWith(kStringTag))
        return Unescape(QStringView(stored).mid(kStringTag.size()));
    // Integer text that parses is rebuilt from the number, so it comes out in plain decimal form;
    // text that does not parse is returned without its tag.
    if (stored.startsWith(kIntegerTag)) {
        std::int32_t v;
        const QString digits = stored.mid(kIntegerTag.size());
        return TextToInt(digits, v) ? QString::number(v) : digits;
    }
    // Text without a tag is returned exactly as stored, with no unescaping.
    return stored;
}

std::int32_t RegistryStore::ReadInteger(const QString& name)
{
    QString stored;
    if (!StoredValue(name, stored))
        throw Exception(QStringLiteral("Failed to get data for '%1'").arg(name));
    std::int32_t v;
    // The tag is required: a string such as "s:12" is refused although its text looks like a
    // number.
    if (!stored.startsWith(kIntegerTag) || !TextToInt(stored.mid(kIntegerTag.size()), v))
        throw Exception(QStringLiteral("Invalid data type for '%1'").arg(name));
    return v;
}

// Shared by both writers, which add the tag and do any escaping beforehand. The key is looked up
// after the forced reload because another store may have deleted it since it was opened.
void RegistryStore::WriteStored(const QString& name, const QString& stored)
{
    Refresh(true);
    if (!Exists(FCurrentPath))
        throw Exception(QStringLiteral("Failed to set data for '%1'").arg(name));
    FIni.WriteString(EscapeName(FCurrentPath), StoredName(name), stored);
    Save();
}

void RegistryStore::WriteString(const QString& name, const QString& value)
{
    WriteStored(name, kStringTag + EscapeValue(value));
}

void RegistryStore::WriteInteger(const QString& name, std::int32_t value)
{
    WriteStored(name, kIntegerTag + QString::number(value));
}

} // namespace plat
