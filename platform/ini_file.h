#pragma once
// Settings files with the rules of Windows profile files, kept in memory and written back whole.
//
// Reading: "[section]" lines open sections and "key=value" lines give values; section and key names
// are matched ignoring ASCII case; with duplicate sections or keys the first one wins (keys before the
// first section and lines without "=" are ignored); names and values are trimmed of blanks and control
// characters, and one enclosing pair of double or single quotes is removed from a value. A key that is
// present with an empty value reads as "", not as the default. Files are UTF-8 (a byte order mark is
// skipped), or Windows-1252 when they are not valid UTF-8; lines end with CR LF or LF.
//
// Writing keeps every line it does not change (comments ";", blank lines, spacing) and the order of
// sections and keys: a changed key is rewritten in place, a new key goes after the section's last key,
// a new section at the end. A value that would not read back as written (blanks at its ends, or
// enclosing quotes) is wrapped in double quotes. Files are written as UTF-8 with CR LF, atomically.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace plat {

class IniFile {
public:
    // Larger files, or files with more lines, are refused when loading.
    static constexpr std::int64_t kMaxFileSize = 16 * 1024 * 1024;
    static constexpr std::int64_t kMaxLines = 1000000;

    IniFile() = default;
    // Loads the file; a missing file gives an empty one that UpdateFile creates.
    explicit IniFile(const QString& fileName);

    // Replaces the content with the file's (empty when it does not exist) and remembers its name.
    // Raises when the file cannot be read or exceeds kMaxFileSize.
    void LoadFromFile(const QString& fileName);
    void LoadFromBytes(const QByteArray& bytes);
    QByteArray SaveToBytes() const;
    // Writes atomically (temporary file, then rename); raises on failure, leaving the old file intact.
    void SaveToFile(const QString& fileName) const;
    // Saves to the file it was loaded from.
    void UpdateFile();
    void Clear();

    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& fileName) { FFileName = fileName; }
    bool Modified() const { return FModified; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Decimal or "$"/"0x" hex; the default for a missing key, an empty value or junk.
    std::int32_t ReadInteger(const QString& section, const QString& key, std::int32_t def) const;
    // An integer: 0 is false, any other integer true; the default when it is not an integer.
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    // Raise for names that cannot be stored: a section name with "]" or a line break, a key that is
    // empty, holds "=" or a line break or starts with ";" or "[", names with blanks at their ends,
    // and a value with a line break.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, std::int32_t value);
    void WriteBool(const QString& section, const QString& key, bool value);

    // True when the section holds at least one key, as the original reports it.
    bool SectionExists(const QString& section) const;
    // True when the section's header is there, even with no keys.
    bool HasSection(const QString& section) const;
    // Appends an empty section when there is none of that name.
    void AddSection(const QString& section);
    bool ValueExists(const QString& section, const QString& key) const;
    // Key names of the section, each once, in file order.
    QStringList ReadSection(const QString& section) const;
    // Section names, each once, in file order, including sections without keys.
    QStringList ReadSections() const;
    // (key, value) pairs of the section as ReadString gives them, each key once, in file order.
    QList<std::pair<QString, QString>> ReadSectionValues(const QString& section) const;
    // Removes every section of that name with all its lines.
    void EraseSection(const QString& section);
    // Removes every line of the key from the section's first occurrence.
    void DeleteKey(const QString& section, const QString& key);

private:
    enum class LineKind : std::uint8_t { Other, Header, Key };
    struct Line {
        qsizetype start = 0; // in FText
        std::int32_t length = 0;
        LineKind kind = LineKind::Other;
        // Header: the section name; key line: the key and the value as read. Offsets from start.
        std::int32_t nameFrom = 0, nameLength = 0;
        std::int32_t valueFrom = 0, valueLength = 0;
    };

    QStringView Text(const Line& line) const { return QStringView(FText).mid(line.start, line.length); }
    QStringView Name(const Line& line) const;
    QStringView Value(const Line& line) const;
    Line MakeLine(qsizetype start, std::int32_t length) const;
    Line AppendLine(const QString& text);
    // Index of the first header of the section, -1 when there is none.
    qsizetype FindSection(QStringView section) const;
    // One past the last line of the section starting at header.
    qsizetype SectionEnd(qsizetype header) const;
    qsizetype FindKey(qsizetype header, QStringView key) const;
    void CompactText();
    // Removes the lines for which drop(index) is true, in one pass.
    void RemoveLines(const std::function<bool(qsizetype)>& drop);

    QString FFileName;
    QString FText;            // the lines' characters; rewritten lines are appended
    std::vector<Line> FLines; // in file order
    qsizetype FLiveText = 0;  // characters still used by lines
    bool FModified = false;
};

} // namespace plat
