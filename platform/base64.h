#pragma once
// Byte data as text: Base64 (the engine's default for bytes inside XML) and hex, two digits a byte
// (older files name it "BinHex").
#include <QByteArray>
#include <QByteArrayView>

namespace plat {

// Standard alphabet with "=" padding, no line breaks.
QByteArray Base64Encode(QByteArrayView data);

// Lenient: characters outside the alphabet (white space, line breaks, anything else) are skipped;
// "=" ends the current group, so padded and unpadded text both decode. A trailing group of two or three
// characters gives one or two bytes; a lone trailing character carries no whole byte and is dropped.
// The result is never longer than three quarters of the input.
QByteArray Base64Decode(QByteArrayView text);

// Two upper-case hex digits a byte.
QByteArray HexEncode(QByteArrayView data);

// Hex digits of either case pair up into bytes; any other character is skipped and an odd last digit
// is dropped. The result is never longer than half the input.
QByteArray HexDecode(QByteArrayView text);

} // namespace plat
