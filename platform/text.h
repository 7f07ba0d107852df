#pragma once
// 8-bit text and name comparison as the original files and settings expect them: Windows-1252 for
// 8-bit names, UTF-8 with a Windows-1252 fallback for text files, and ASCII-only case folding.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace plat {

// Every byte maps to one character: 0x80-0x9F to the Windows-1252 characters, the five bytes the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) to the C1 controls of the same value.
QString FromWindows1252(QByteArrayView bytes);
// The inverse; a character (a surrogate pair counts as one) without a Windows-1252 form becomes "?".
QByteArray ToWindows1252(QStringView text);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(QByteArrayView bytes);
// A leading UTF-8 byte order mark is dropped; the rest is decoded as UTF-8 when it is valid UTF-8,
// otherwise as Windows-1252.
QString DecodeUtf8OrWindows1252(QByteArrayView bytes);

// Case-insensitive for A-Z/a-z only, like the original's ASCII comparison: other letters compare by
// their code units. CompareText returns <0, 0 or >0.
int CompareText(QStringView a, QStringView b);
bool SameText(QStringView a, QStringView b);
QString UpperCaseAscii(QStringView text);
QString LowerCaseAscii(QStringView text);

} // namespace plat
