#pragma once
// Filters of typed characters for edit boxes (each returns the key or the null character, which the
// box then ignores), the file-name check, and the string manager's two character helpers.
#include <QChar>
#include <QString>
#include <bitset>

class QComboBox;

namespace svc {

// Digits, ".", backspace, tab and carriage return pass.
QChar FilterDecimalKey(QChar key);
// Digits, "-", backspace, tab and carriage return pass.
QChar FilterSignedIntegerKey(QChar key);
// * | \ / < > " ? : are refused.
QChar FilterFileNameKey(QChar key);
// Refuses the key when editText already holds a ".".
QChar FilterSingleDotKey(const QString& editText, QChar key);

// A name that may become one path component: not empty, not "." or "..", none of " * / : < > ? \ |
// and no control characters.
bool IsValidFileName(const QString& text);

// The first item equal to text, both trimmed and compared upper-cased; -1 when none.
int IndexOfComboText(const QComboBox* comboBox, const QString& text);

class TStringManager {
public:
    using TCharSet = std::bitset<256>;

    // 1-based position of ch at or after start (below 1 counts as 1); 0 when none or start is beyond
    // the text.
    static int CharPosFrom(QChar ch, const QString& text, int start);
    // Characters of the text in the set (characters beyond 255 never are).
    static int CountCharsInSet(const QString& text, const TCharSet& set);
    static TCharSet MakeSet(const QString& chars);
};

} // namespace svc
