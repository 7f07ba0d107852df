/*
 * Filters single typed keys, checks whole file names, looks up combo box items and searches
 * strings by 1-based position or character set. The functions keep no changing state, so they can
 * be called in any order.
 */
#include "app/services/input_filters.h"

#include <QComboBox>

namespace svc {

namespace {

bool IsEditingKey(QChar key)
{
    return key == QChar(8) || key == QChar(9) || key == QChar(13);
}

bool IsAsciiDigit(QChar key)
{
    // Compares with the ASCII range, so digits of other scripts are refused.
    return key >= '0' && key <= '9';
}

} // namespace

QChar FilterDecimalKey(QChar key)
{
    return IsAsciiDigit(key) || key == '.' || IsEditingKey(key) ? key : QChar(0);
}

QChar FilterSignedIntegerKey(QChar key)
{
    return IsAsciiDigit(key) || key == '-' || IsEditingKey(key) ? key : QChar(0);
}

QChar FilterFileNameKey(QChar key)
{
    // Control characters pass here, which keeps backspace working; IsValidFileName refuses them in
    // the finished name.
    return QStringLiteral("*|\\/<>\"?:").contains(key) ? QChar(0) : key;
}

QChar FilterSingleDotKey(const QString& editText, QChar key)
{
    static const TStringManager::TCharSet dot = TStringManager::MakeSet(QStringLiteral("."));
    return TStringManager::CountCharsInSet(editText, dot) > 0 ? QChar(0) : key;
}

bool IsValidFileName(const QString& text)
{
    if (text.isEmpty() || text == "." || text == "..")
        return false;
    for (QChar c : text)
        if (QStringLiteral("\"*/:<>?\\|").contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

int IndexOfComboText(const QComboBox* comboBox, const QString& text)
{
    if (!comboBox)
        return -1;
    const QString wanted = text.trimmed().toUpper();
    for (int i = 0; i < comboBox->count(); ++i)
        if (comboBox->itemText(i).trimmed().toUpper() == wanted)
            return i;
    return -1;
}

int TStringManager::CharPosFrom(QChar ch, const QString& text, int start)
{
    if (start < 1)
        start = 1;
    if (text.size() < start)
        return 0;
    // For 'a' in "banana" with start 3, the search begins at index 2, finds index 3 and returns 4.
    const qsizetype at = text.indexOf(ch, start - 1);
    return at < 0 ? 0 : int(at + 1);
}

int TStringManager::CountCharsInSet(const QString& text, const TCharSet& set)
{
    int count = 0;
    // The range test must come first, because bitset::test throws for positions past 255.
    for (QChar c : text)
        count += c.unicode() < 256 && set.test(c.unicode());
    return count;
}

TStringManager::TCharSet TStringManager::MakeSet(const QString& chars)
{
    TCharSet set;
    for (QChar c : chars)
        if (c.unicode() < 256)
            set.set(c.unicode());
    return set;
}

} // namespace svc
