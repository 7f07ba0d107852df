/*
 * Checks text conversion between bytes and QString, and ASCII-only case handling. The Windows-1252
 * cases cover both directions, and the UTF-8 cases then rely on that same mapping, since bytes
 * that fail UTF-8 validation are expected to decode as Windows-1252. The tests share no state and
 * can run in any order.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

using namespace plat;

TEST(Windows1252, AllBytesRoundTrip)
{
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = FromWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ToWindows1252(text), all);

    struct Case {
        unsigned char byte;
        char16_t ch;
    };
    // Bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the control characters of equal value; without
    // that the round trip above would lose them.
    const Case cases[] = {
        {0x41, u'A'},   {0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F},
        {0x90, 0x0090}, {0x92, 0x2019}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0},
        {0xE9, 0x00E9}, {0xFF, 0x00FF}, {0x00, 0x0000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text[c.byte].unicode(), c.ch) << int(c.byte);
}

TEST(Windows1252, CharactersWithoutAByteBecomeQuestionMarks)
{
    // U+0080 is a C1 control Windows-1252 has no byte for; the emoji is one "?" for its two code units.
    const QString text = QString::fromUtf8("a\u0080b\u4E2D\U0001F600c\u2122");
    // The adjacent question marks stand for U+4E2D and the emoji, while U+2122 does have a byte,
    // 0x99.
    EXPECT_EQ(ToWindows1252(text), QByteArray("a?b??c\x99"));
    QString lone;
    // An unpaired high surrogate becomes one "?" and must not swallow the "x" after it.
    lone += QChar(0xD800);
    lone += u'x';
    EXPECT_EQ(ToWindows1252(lone), QByteArray("?x"));
}

TEST(Utf8, ValidityAndFallback)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        bool valid;
        QString decoded;
    };
    // One bad sequence sends the whole input to the fallback, byte by byte: ED A0 80 would be
    // U+D800, so it gives U+00ED, U+00A0 and U+20AC instead.
    const Case cases[] = {
        {"ascii", "abc", true, "abc"},
        {"two bytes", "caf\xC3\xA9", true, QString::fromUtf8("caf\u00E9")},
        {"four bytes", "\xF0\x9F\x98\x80", true, QString::fromUtf8("\U0001F600")},
        {"latin byte", "caf\xE9", false, QString::fromUtf8("caf\u00E9")},
        {"windows quote", "\x93hi\x94", false, QString::fromUtf8("\u201Chi\u201D")},
        {"overlong slash", "\xC0\xAF", false, QString::fromUtf8("\u00C0\u00AF")},
        {"surrogate", "\xED\xA0\x80", false, QString::fromUtf8("\u00ED\u00A0\u20AC")},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, QString::fromUtf8("\u00F4\u0090\u20AC\u20AC")},
        {"cut short", "ab\xE2\x82", false, QString::fromUtf8("ab\u00E2\u201A")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsValidUtf8(c.bytes), c.valid);
        EXPECT_EQ(DecodeUtf8OrWindows1252(c.bytes), c.decoded);
    }
    EXPECT_EQ(DecodeUtf8OrWindows1252("\xEF\xBB\xBFkey=\xC3\xA9"), QString::fromUtf8("key=\u00E9"));
    // The byte order mark is dropped on the fallback path too, rather than showing up as three
    // Latin characters.
    EXPECT_EQ(DecodeUtf8OrWindows1252("\xEF\xBB\xBFkey=\xE9"), QString::fromUtf8("key=\u00E9"));
}

TEST(AsciiCase, FoldsOnlyAsciiLetters)
{
    EXPECT_TRUE(SameText(u"Software\\Corvane", u"SOFTWARE\\corvane"));
    EXPECT_FALSE(SameText(u"\u00E9", u"\u00C9"));
    EXPECT_FALSE(SameText(u"abc", u"abcd"));
    EXPECT_LT(CompareText(u"abc", u"ABD"), 0);
    EXPECT_GT(CompareText(u"b", u"A"), 0);
    // When one text is a prefix of the other, the shorter sorts first.
    EXPECT_LT(CompareText(u"ab", u"AbC"), 0);
    // Upper-case folding puts "_" (0x5F) after the letters, as the original's comparison does.
    EXPECT_GT(CompareText(u"_", u"a"), 0);
    EXPECT_EQ(UpperCaseAscii(u"mr\u00FCcount"), QString::fromUtf8("MR\u00FCCOUNT"));
    EXPECT_EQ(LowerCaseAscii(u"TB_\u00C9"), QString::fromUtf8("tb_\u00C9"));
}
