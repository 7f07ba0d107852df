/*
 * Checks the Base64 and hexadecimal codecs against fixed pairs of text and bytes, and by sending
 * the same data through both directions. The encoders' exact output is pinned down, while the
 * decoders are held to lenient reading: they skip characters outside their alphabet and drop a
 * remainder too short for a whole byte.
 */
#include "platform/base64.h"

#include <gtest/gtest.h>

namespace {

struct Vector {
    const char* bytes;
    const char* base64;
};

// RFC 4648 test vectors.
const Vector kVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(Base64, StandardVectors)
{
    for (const auto& v : kVectors) {
        EXPECT_EQ(plat::Base64Encode(QByteArray(v.bytes)), QByteArray(v.base64)) << v.bytes;
        EXPECT_EQ(plat::Base64Decode(QByteArray(v.base64)), QByteArray(v.bytes)) << v.base64;
    }
}

TEST(Base64, DecodingSkipsJunkAndHandlesPadding)
{
    // The split literals matter: in one piece, the 9 after \xA4 would be taken as another digit of
    // the hex escape. The case with a NUL passes the length 5, as QByteArray would otherwise end
    // the text at the NUL.
    const struct {
        QByteArray text;
        QByteArray bytes;
    } cases[] = {
        {"Zm9v\r\nYmFy\r\n", "foobar"},
        {" Z m 9 v\t", "foo"},
        {"Zm9vYg", "foob"},   // padding left out
        {"Zm9vYmE", "fooba"}, // padding left out
        {"Zm9vY", "foo"},     // a lone trailing character holds no whole byte
        {"Zg==Zg==", "ff"},   // padding ends a group
        {"Zm9v====", "foo"},  // surplus padding
        {"!!*%", ""},         // nothing of the alphabet
        {"Zm\xC3\xA4"
         "9v",
         "foo"}, // non-ASCII bytes skipped
        {QByteArray("Zm\0"
                    "9v",
                    5),
         "foo"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::Base64Decode(c.text), c.bytes) << c.text.toStdString();
}

TEST(Base64, RoundTripsEveryByteAndLength)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    for (qsizetype n = 0; n <= all.size(); n += 1 + n / 8) {
        const QByteArray data = all.left(n);
        const QByteArray text = plat::Base64Encode(data);
        // Each started group of three bytes yields four characters, padding included: n = 4 gives
        // (4 + 2) / 3 * 4 = 8.
        EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
        EXPECT_EQ(plat::Base64Decode(text), data) << n;
        EXPECT_EQ(plat::HexDecode(plat::HexEncode(data)), data) << n;
    }
}

TEST(Base64, DecodedSizeIsBoundedByInput)
{
    QByteArray text;
    for (int i = 0; i < 1001; ++i)
        text.append("AB=A"[i % 4]);
    EXPECT_LE(plat::Base64Decode(text).size(), text.size() * 3 / 4);
    // 1001 characters make 250 full groups, so 750 bytes, and the lone last one adds nothing. The
    // bound 1001 * 3 / 4 is also 750, which leaves no slack.
    EXPECT_LE(plat::Base64Decode(QByteArray(1001, 'A')).size(), 1001 * 3 / 4);
}

TEST(Hex, EncodesUpperCaseAndDecodesLeniently)
{
    EXPECT_EQ(plat::HexEncode(QByteArray("\x00\xAB\xFF", 3)), QByteArray("00ABFF"));
    const struct {
        QByteArray text;
        QByteArray bytes;
    } cases[] = {
        {"00abFF", QByteArray("\x00\xAB\xFF", 3)},
        {"0 0\r\nA B", QByteArray("\x00\xAB", 2)},
        {"ABC", "\xAB"}, // odd last digit dropped
        {"zz-!", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plat::HexDecode(c.text), c.bytes) << c.text.toStdString();
}

} // namespace
