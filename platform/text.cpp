/*
 * Converts 8-bit text to QString and back, and compares names with only ASCII letters folded.
 * DecodeUtf8OrWindows1252 strips a byte order mark, then lets IsValidUtf8 choose between the two
 * decoders. Both Windows-1252 directions use the table kHighControls, so they stay inverse to each
 * other.
 */
#include "platform/text.h"

#include <algorithm>
#include <cstdint>

namespace plat {

namespace {

// Characters of the bytes 0x80-0x9F.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char16_t ByteToChar(unsigned char b)
{
    return b >= 0x80 && b <= 0x9F ? kHighControls[b - 0x80] : char16_t(b);
}

// -1 when the character has no byte.
int CharToByte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // The table is searched by value: U+20AC is entry 0 and gives 0x80. U+0080 itself is not in
    // the table, so it ends at -1.
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == c)
            return 0x80 + i;
    return -1;
}

constexpr char16_t FoldUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

constexpr char16_t FoldLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

QByteArrayView WithoutBom(QByteArrayView bytes)
{
    if (bytes.size() >= 3 && std::uint8_t(bytes[0]) == 0xEF && std::uint8_t(bytes[1]) == 0xBB &&
        std::uint8_t(bytes[2]) == 0xBF)
        return bytes.sliced(3);
    return bytes;
}

} // namespace

QString FromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = ByteToChar(std::uint8_t(bytes[i]));
    return text;
}

QByteArray ToWindows1252(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Skipping the low half makes a pair yield one "?", since c, still the high half, has no
        // byte. A lone surrogate also becomes one "?".
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        const int b = CharToByte(c);
        bytes.append(b < 0 ? '?' : char(b));
    }
    return bytes;
}

bool IsValidUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const std::uint8_t b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        // min is the smallest code point that needs this length; a lower result is an overlong
        // form. C0 80 gives cp 0, below 0x80, and is refused.
        int extra;
        std::uint32_t cp, min;
        if ((b & 0xE0) == 0xC0) {
            extra = 1, cp = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, cp = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, cp = b & 0x07, min = 0x10000;
        } else {
            return false;
        }
        // The sequence needs extra + 1 bytes from i on; testing this first keeps p[i + k] inside
        // the view. E2 82 at the end leaves 2 bytes while extra is 2, and fails.
        if (n - i <= extra)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            // For E2 82 AC, cp goes from 0x02 to 0x82 to 0x20AC.
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

QString DecodeUtf8OrWindows1252(QByteArrayView bytes)
{
    bytes = WithoutBom(bytes);
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return FromWindows1252(bytes);
}

int CompareText(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Folding up rather than down decides where the characters between "Z" and "a" sort: "a"
        // against "_" gives 0x41 - 0x5F = -30, so letters come before "_".
        const int d = int(FoldUpper(a[i].unicode())) - int(FoldUpper(b[i].unicode()));
        if (d != 0)
            return d;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool SameText(QStringView a, QStringView b)
{
    return a.size() == b.size() && CompareText(a, b) == 0;
}

QString UpperCaseAscii(QStringView text)
{
    QString result = text.toString();
    for (QChar& c : result)
        c = QChar(FoldUpper(c.unicode()));
    return result;
}

QString LowerCaseAscii(QStringView text)
{
    QString result = text.toString();
    for (QChar& c : result)
        c = QChar(FoldLower(c.unicode()));
    return result;
}

} // namespace plat
