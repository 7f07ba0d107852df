/*
 * Reads and edits settings text while keeping comments, blank lines and unrecognised lines in
 * place. FText holds the characters and FLines the order of the lines, each a set of offsets into
 * FText, so reading is a linear scan by section and then key. A write appends new text to FText
 * and points a line at it, leaving the old text unused until CompactText rebuilds the buffer.
 * FLiveText counts the characters still in use and must change with each line added, replaced or
 * removed. Saving joins the lines in their order.
 */
#include "platform/ini_file.h"

#include "platform/exception.h"
#include "platform/numtext.h"
#include "platform/save_file.h"
#include "platform/stream.h"
#include "platform/text.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace plat {

namespace {

// Control characters such as tabs count as blanks, but a no-break space does not.
bool IsBlank(QChar c)
{
    return c.unicode() <= u' ';
}

// [from, from + length) of text without blanks at its ends.
void TrimSpan(QStringView text, std::int32_t& from, std::int32_t& length)
{
    // Text made only of blanks ends with length 0, which callers test before looking at a
    // character.
    while (length > 0 && IsBlank(text[from])) {
        ++from;
        --length;
    }
    while (length > 0 && IsBlank(text[from + length - 1]))
        --length;
}

bool IsQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

bool IsQuoted(QStringView value)
{
    // The length test keeps a single quote mark from serving as both opening and closing quote.
    return value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
}

bool HasLineBreak(QStringView text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

// Adds the name to the set of seen names (ASCII case folded); true when it was there already.
bool AlreadySeen(QSet<QString>& seen, QStringView name)
{
    const QString folded = UpperCaseAscii(name);
    if (seen.contains(folded))
        return true;
    seen.insert(folded);
    return false;
}

bool HasBlankEnds(QStringView text)
{
    return !text.isEmpty() && (IsBlank(text.front()) || IsBlank(text.back()));
}

void CheckSectionName(QStringView section)
{
    // Each refused name would read back differently: "a]b" would end at the bracket as "a", and
    // outer blanks would be trimmed. An empty name is allowed.
    if (section.contains(u']') || HasLineBreak(section) || HasBlankEnds(section))
        throw Exception(QStringLiteral("Invalid section name \"%1\"").arg(section));
}

void CheckKeyName(QStringView key)
{
    // A key with "=" would be cut at that sign, and one starting with ";" or "[" would be read as
    // a comment or a section header.
    if (key.isEmpty() || key.contains(u'=') || HasLineBreak(key) || HasBlankEnds(key) ||
        key.front() == u';' || key.front() == u'[')
        throw Exception(QStringLiteral("Invalid key name \"%1\"").arg(key));
}

QString KeyLineText(QStringView key, QStringView value)
{
    // A line break would split the value, and its second half would be read as a line of its own.
    if (HasLineBreak(value))
        throw Exception(QStringLiteral("The value of \"%1\" holds a line break").arg(key));
    if (value.size() > IniFile::kMaxFileSize)
        throw Exception(QStringLiteral("The value of \"%1\" is too long").arg(key));
    // Quoting keeps blanks at the ends and a value's own enclosing quotes through a read.
    if (HasBlankEnds(value) || IsQuoted(value))
        return key.toString() + QLatin1String("=\"") + value.toString() + QLatin1Char('"');
    return key.toString() + QLatin1Char('=') + value.toString();
}

} // namespace

IniFile::IniFile(const QString& fileName)
{
    LoadFromFile(fileName);
}

void IniFile::LoadFromFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    // A missing file counts as empty settings, and its name is kept so that UpdateFile can create
    // it. A broken symbolic link fails exists() but passes isSymLink(), so it goes on to the open
    // instead of passing as empty.
    if (!info.exists() && !info.isSymLink()) {
        Clear();
        FFileName = fileName;
        return;
    }
    FileStream file(fileName, FileMode::Read);
    if (file.Size() > kMaxFileSize)
        throw Exception(QStringLiteral("The settings file \"%1\" is too large (%2 bytes)")
                            .arg(QDir::toNativeSeparators(fileName))
                            .arg(file.Size()));
    LoadFromBytes(file.ReadAll(kMaxFileSize));
    // Set last, so a load that throws leaves the earlier file name in place.
    FFileName = fileName;
}

void IniFile::LoadFromBytes(const QByteArray& bytes)
{
    if (bytes.size() > kMaxFileSize)
        throw Exception(QStringLiteral("Settings data too large (%1 bytes)").arg(bytes.size()));
    // Text with n line feeds can hold n + 1 lines, hence >=. Both limits are tested before Clear,
    // so refused data leaves the present settings untouched.
    if (bytes.count('\n') >= kMaxLines)
        throw Exception(QStringLiteral("Settings data has too many lines (%1)").arg(bytes.count('\n')));
    Clear();
    FText = DecodeUtf8OrWindows1252(bytes);
    // Further marks would be taken for one when the file is read again after a save.
    while (FText.startsWith(QChar(0xFEFF)))
        FText.remove(0, 1);
    FLines.reserve(std::size_t(bytes.count('\n') + 1));
    qsizetype start = 0;
    // Lines may end in LF or CRLF: "a\r\nb\n" gives lines at 0 and 3, each of length 1. A final
    // line feed adds no empty line, and line ends are not counted in FLiveText.
    while (start < FText.size()) {
        qsizetype end = FText.indexOf(u'\n', start);
        const qsizetype next = end < 0 ? FText.size() : end + 1;
        if (end < 0)
            end = FText.size();
        if (end > start && FText[end - 1] == u'\r')
            --end;
        FLines.push_back(MakeLine(start, std::int32_t(end - start)));
        FLiveText += end - start;
        start = next;
    }
}

// Classifies one line and records its name and value as offsets from the line's own start, so
// CompactText can move a line by changing start alone. Blank lines, comments and lines without "="
// or without a name keep the default kind and are only carried along for saving.
IniFile::Line IniFile::MakeLine(qsizetype start, std::int32_t length) const
{
    Line line;
    line.start = start;
    line.length = length;
    const QStringView text = Text(line);
    std::int32_t from = 0, n = length;
    TrimSpan(text, from, n);
    if (n == 0 || text[from] == u';')
        return line;
    if (text[from] == u'[') {
        qsizetype close = text.indexOf(u']', from + 1);
        // A header without "]" takes the rest of the line as its name; text after a "]" is ignored
        // here but stays in the line.
        if (close < 0)
            close = length;
        line.kind = LineKind::Header;
        line.nameFrom = from + 1;
        line.nameLength = std::int32_t(close) - line.nameFrom;
        TrimSpan(text, line.nameFrom, line.nameLength);
        return line;
    }
    // The first "=" separates the two, so "a=b=c" has the value "b=c".
    const qsizetype eq = text.indexOf(u'=', from);
    if (eq < 0)
        return line;
    line.nameFrom = from;
    line.nameLength = std::int32_t(eq) - from;
    TrimSpan(text, line.nameFrom, line.nameLength);
    if (line.nameLength == 0)
        return line;
    line.kind = LineKind::Key;
    line.valueFrom = std::int32_t(eq) + 1;
    line.valueLength = length - line.valueFrom;
    TrimSpan(text, line.valueFrom, line.valueLength);
    // Exactly one pair of quotes is removed, matching the one KeyLineText adds. For a 13-character
    // line with two blanks, Name, then = and "x" with blanks around them, the value span goes from
    // 8, length 5, to 9, length 3, and finally 10, length 1.
    if (IsQuoted(text.mid(line.valueFrom, line.valueLength))) {
        line.valueFrom += 1;
        line.valueLength -= 2;
    }
    return line;
}

QByteArray IniFile::SaveToBytes() const
{
    QString out;
    // Two extra characters per line leave room for the CRLF. Each line gets one, the last
    // included, so a file read with LF endings is saved with CRLF.
    out.reserve(FLiveText + 2 * qsizetype(FLines.size()));
    for (const Line& line : FLines) {
        out += Text(line);
        out += QLatin1String("\r\n");
    }
    return out.toUtf8();
}

void IniFile::SaveToFile(const QString& fileName) const
{
    WriteFileAtomically(fileName, SaveToBytes());
}

void IniFile::UpdateFile()
{
    if (FFileName.isEmpty())
        throw Exception(QStringLiteral("The settings have no file name"));
    SaveToFile(FFileName);
    // Reached only when the save did not throw, so unsaved changes stay marked after a failure.
    // SaveToFile called directly leaves the mark as it is.
    FModified = false;
}

// Leaves FFileName alone, so cleared settings still save to the same file.
void IniFile::Clear()
{
    FText.clear();
    FLines.clear();
    FLiveText = 0;
    FModified = false;
}

QStringView IniFile::Name(const Line& line) const
{
    return Text(line).mid(line.nameFrom, line.nameLength);
}

QStringView IniFile::Value(const Line& line) const
{
    return Text(line).mid(line.valueFrom, line.valueLength);
}

// The new line is returned but not yet in FLines; the caller must place it there. Growing FText
// may move its characters, so views taken earlier from Name or Value must not be used afterwards.
IniFile::Line IniFile::AppendLine(const QString& text)
{
    const qsizetype start = FText.size();
    FText += text;
    FLiveText += text.size();
    FModified = true;
    return MakeLine(start, std::int32_t(text.size()));
}

void IniFile::CompactText()
{
    // Rewritten lines leave their old text behind; drop it once it outweighs the live text.
    if (FText.size() - FLiveText <= std::max<qsizetype>(4096, FLiveText))
        return;
    // Reached when the unused text exceeds both 4096 characters and the live text: with 1000 live
    // characters, 4097 unused ones are enough, but with 10000 it takes 10001. Small edits
    // therefore rarely pay for a full copy.
    QString text;
    text.reserve(FLiveText);
    for (Line& line : FLines) {
        const qsizetype start = text.size();
        text += Text(line);
        // Changed only after the copy above, which still needs the old position in FText.
        line.start = start;
    }
    FText = std::move(text);
}

qsizetype IniFile::FindSection(QStringView section) const
{
    // The first matching header wins, so keys under a later header of the same name are not seen
    // by the read methods.
    for (qsizetype i = 0; i < qsizetype(FLines.size()); ++i)
        if (FLines[i].kind == LineKind::Header && SameText(Name(FLines[i]), section))
            return i;
    return -1;
}

// Gives the index one past the section's last line: the next header, or the number of lines.
qsizetype IniFile::SectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < qsizetype(FLines.size()) && FLines[i].kind != LineKind::Header)
        ++i;
    return i;
}

qsizetype IniFile::FindKey(qsizetype header, QStringView key) const
{
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (FLines[i].kind == LineKind::Key && SameText(Name(FLines[i]), key))
            return i;
    return -1;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    const qsizetype header = FindSection(section);
    const qsizetype i = header < 0 ? -1 : FindKey(header, key);
    // The default stands in only for a missing key; a key with nothing after "=" returns an empty
    // string.
    return i < 0 ? def : Value(FLines[i]).toString();
}

std::int32_t IniFile::ReadInteger(const QString& section, const QString& key, std::int32_t def) const
{
    return TextToIntDef(ReadString(section, key, QString()), def);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    // Any integer other than 0 reads as true, so 2 and -1 do as well.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    CheckSectionName(section);
    CheckKeyName(key);
    // Built before the section is added because it can throw; a refused value must not leave an
    // empty new section behind.
    const QString text = KeyLineText(key, value);
    qsizetype header = FindSection(section);
    if (header < 0) {
        AddSection(section);
        // Searched again because AddSection may put a blank line ahead of the header.
        header = FindSection(section);
    }
    const qsizetype existing = FindKey(header, key);
    if (existing >= 0) {
        // The file's spelling of the key stays.
        const Line line = AppendLine(KeyLineText(Name(FLines[existing]).toString(), value));
        // AppendLine has already counted the new text, so only the replaced line is taken off.
        // Writing an equal value also takes this path and marks the settings as modified.
        FLiveText -= FLines[existing].length;
        FLines[existing] = line;
    } else {
        const Line line = AppendLine(text);
        // A new key goes after the section's last key, ahead of trailing blanks and comments: with
        // the header at 3, keys at 4 and 5 and a blank at 6, it is inserted at 6. A section
        // without keys gets it right below the header.
        qsizetype at = header + 1;
        const qsizetype end = SectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i)
            if (FLines[i].kind == LineKind::Key)
                at = i + 1;
        FLines.insert(FLines.begin() + at, line);
    }
    CompactText();
}

void IniFile::WriteInteger(const QString& section, const QString& key, std::int32_t value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::SectionExists(const QString& section) const
{
    const qsizetype header = FindSection(section);
    if (header < 0)
        return false;
    const qsizetype end = SectionEnd(header);
    // At least one key is required, so a header followed only by comments does not count here,
    // though HasSection accepts it.
    return std::any_of(FLines.begin() + header + 1, FLines.begin() + end,
                       [](const Line& line) { return line.kind == LineKind::Key; });
}

bool IniFile::HasSection(const QString& section) const
{
    return FindSection(section) >= 0;
}

void IniFile::AddSection(const QString& section)
{
    CheckSectionName(section);
    if (FindSection(section) >= 0)
        return;
    // A blank line between sections, as people write them.
    if (!FLines.empty() && !Text(FLines.back()).trimmed().isEmpty())
        FLines.push_back(AppendLine(QString()));
    FLines.push_back(AppendLine(QLatin1Char('[') + section + QLatin1Char(']')));
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    const qsizetype header = FindSection(section);
    return header >= 0 && FindKey(header, key) >= 0;
}

QStringList IniFile::ReadSection(const QString& section) const
{
    QStringList keys;
    // Goes through ReadSectionValues, so a repeated key is listed once, in file order.
    for (const auto& [key, value] : ReadSectionValues(section))
        keys.append(key);
    return keys;
}

QStringList IniFile::ReadSections() const
{
    QStringList names;
    QSet<QString> seen;
    for (const Line& line : FLines) {
        if (line.kind != LineKind::Header)
            continue;
        const QStringView name = Name(line);
        // Repeated headers, compared without ASCII case, are listed once in the spelling of the
        // first.
        if (!AlreadySeen(seen, name))
            names.append(name.toString());
    }
    return names;
}

QList<std::pair<QString, QString>> IniFile::ReadSectionValues(const QString& section) const
{
    QList<std::pair<QString, QString>> values;
    const qsizetype header = FindSection(section);
    if (header < 0)
        return values;
    QSet<QString> seen;
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        // For a repeated key the first value is kept, the same one FindKey would give to
        // ReadString.
        if (FLines[i].kind == LineKind::Key && !AlreadySeen(seen, Name(FLines[i])))
            values.append({Name(FLines[i]).toString(), Value(FLines[i]).toString()});
    }
    return values;
}

// Calls drop once for each index in rising order while FLines is still unchanged, so callbacks may
// read the lines and carry state from one call to the next.
void IniFile::RemoveLines(const std::function<bool(qsizetype)>& drop)
{
    std::vector<Line> kept;
    kept.reserve(FLines.size());
    for (qsizetype i = 0; i < qsizetype(FLines.size()); ++i) {
        if (drop(i))
            FLiveText -= FLines[i].length;
        else
            kept.push_back(FLines[i]);
    }
    // The mark is only ever set here, so removing nothing does not hide earlier unsaved changes.
    if (kept.size() != FLines.size())
        FModified = true;
    FLines = std::move(kept);
    CompactText();
}

void IniFile::EraseSection(const QString& section)
{
    bool inside = false;
    // Each header switches the state, so all sections of this name go, with their comments and
    // blank lines. Removing just the first would let a later one take its place in reads. Lines
    // ahead of the first header stay.
    RemoveLines([&](qsizetype i) {
        if (FLines[i].kind == LineKind::Header)
            inside = SameText(Name(FLines[i]), section);
        return inside;
    });
}

void IniFile::DeleteKey(const QString& section, const QString& key)
{
    const qsizetype header = FindSection(section);
    if (header < 0)
        return;
    const qsizetype end = SectionEnd(header);
    // All lines of the key in the first matching section are dropped; otherwise a repeated one
    // would show up as the key's value. The bounds stay valid because RemoveLines replaces FLines
    // only after the last call.
    RemoveLines([&](qsizetype i) {
        return i > header && i < end && FLines[i].kind == LineKind::Key && SameText(Name(FLines[i]), key);
    });
}

} // namespace plat
