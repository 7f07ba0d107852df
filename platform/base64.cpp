/*
 * Converts bytes to Base64 or hex text and back, each direction in a single pass over the input.
 * The encoders can compute their output length up front and fill a buffer of exactly that size.
 * The decoders skip characters, so they size the buffer for the longest possible result, write
 * through a raw pointer and cut off the unused end. Base64 decoding looks each byte up in a table
 * built at compile time from the encoder's own alphabet, which keeps the two in step. No state
 * survives a call.
 */
#include "platform/base64.h"

#include <array>
#include <cstdint>

namespace plat {

namespace {
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of each byte in the Base64 alphabet, -1 for skipped characters, -2 for "=".
constexpr std::array<std::int8_t, 256> MakeBase64Table()
{
    std::array<std::int8_t, 256> t{};
    // Zero is the value of "A", so the zero-filled array must be overwritten before the alphabet
    // goes in.
    for (auto& v : t)
        v = -1;
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(kBase64Alphabet[i])] = std::int8_t(i);
    t['='] = -2;
    return t;
}
constexpr auto kBase64Table = MakeBase64Table();

constexpr int HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

QByteArray Base64Encode(QByteArrayView data)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    const qsizetype n = data.size();
    QByteArray out;
    // Every started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.resize((n + 2) / 3 * 4);
    char* o = out.data();
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        const std::uint32_t v = (std::uint32_t(p[i]) << 16) | (std::uint32_t(p[i + 1]) << 8) | p[i + 2];
        *o++ = kBase64Alphabet[(v >> 18) & 63];
        *o++ = kBase64Alphabet[(v >> 12) & 63];
        *o++ = kBase64Alphabet[(v >> 6) & 63];
        *o++ = kBase64Alphabet[v & 63];
    }
    if (i < n) {
        std::uint32_t v = std::uint32_t(p[i]) << 16;
        if (i + 1 < n)
            v |= std::uint32_t(p[i + 1]) << 8;
        *o++ = kBase64Alphabet[(v >> 18) & 63];
        *o++ = kBase64Alphabet[(v >> 12) & 63];
        *o++ = i + 1 < n ? kBase64Alphabet[(v >> 6) & 63] : '=';
        *o++ = '=';
    }
    return out;
}

QByteArray Base64Decode(QByteArrayView text)
{
    QByteArray out;
    // The two spare bytes cover a last group of three characters: 7 characters reserve 7 / 4 * 3 +
    // 2 = 5 bytes, just what they decode to.
    out.resize(text.size() / 4 * 3 + 2);
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    std::uint32_t group = 0;
    int count = 0; // characters in the current group
    // Two characters hold 12 bits, so a shift by 4 leaves the first 8; three hold 18, so shifts by
    // 10 and 2 give two bytes.
    auto flush = [&] {
        // Two characters carry one byte, three carry two.
        if (count >= 2)
            *o++ = static_cast<unsigned char>(group >> (count == 2 ? 4 : 10));
        if (count == 3)
            *o++ = static_cast<unsigned char>(group >> 2);
        group = 0;
        count = 0;
    };
    for (const char ch : text) {
        const int v = kBase64Table[static_cast<unsigned char>(ch)];
        if (v == -1)
            continue;
        if (v == -2) {
            flush();
            continue;
        }
        group = (group << 6) | std::uint32_t(v);
        if (++count == 4) {
            *o++ = static_cast<unsigned char>(group >> 16);
            *o++ = static_cast<unsigned char>(group >> 8);
            *o++ = static_cast<unsigned char>(group);
            group = 0;
            count = 0;
        }
    }
    // Unpadded text ends without "=", so its last group is still pending here.
    flush();
    out.truncate(reinterpret_cast<char*>(o) - out.data());
    return out;
}

QByteArray HexEncode(QByteArrayView data)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QByteArray out;
    out.resize(data.size() * 2);
    char* o = out.data();
    for (const char ch : data) {
        // Plain char may be signed; without the cast a byte of 0x80 or more could index before the
        // digits.
        const auto b = static_cast<unsigned char>(ch);
        *o++ = kDigits[b >> 4];
        *o++ = kDigits[b & 15];
    }
    return out;
}

QByteArray HexDecode(QByteArrayView text)
{
    QByteArray out;
    out.resize(text.size() / 2);
    char* o = out.data();
    // The pending first digit of a pair, or -1 for none. It outlasts skipped characters, so "4 1"
    // still gives 0x41.
    int high = -1;
    for (const char ch : text) {
        const int v = HexValue(static_cast<unsigned char>(ch));
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            *o++ = static_cast<char>((high << 4) | v);
            high = -1;
        }
    }
    out.truncate(o - out.data());
    return out;
}

} // namespace plat
