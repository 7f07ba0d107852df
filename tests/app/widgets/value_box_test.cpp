// The value box: its filters and length bind typing and pasting, never text set by code; Return
// commits; shortcuts pass.
#include "app/widgets/value_box.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(ValueBox, TypingPassesTheFilterAndTheLength)
{
    struct Case {
        TValueFilter Filter;
        int Length;
        const char* Typed;
        const char* Shown;
    };
    // A refused key uses up no length: "-12" under Decimal drops the minus and still shows "12".
    // The sign of a Signed value does count, so "-1000" with length 4 stops at "-100". Length 0
    // sets no limit here, as all eight characters of "any text" arrive.
    const Case cases[] = {
        {TValueFilter::Decimal, 3, "12a", "12"},         {TValueFilter::Decimal, 3, "1.5.", "1.5"},
        {TValueFilter::Decimal, 3, "-12", "12"},         {TValueFilter::Decimal, 2, "123", "12"},
        {TValueFilter::Signed, 4, "-999", "-999"},       {TValueFilter::Signed, 4, "-1000", "-100"},
        {TValueFilter::Signed, 4, "5-3", "5-3"},         {TValueFilter::Signed, 4, "1.2", "12"},
        {TValueFilter::None, 0, "any text", "any text"},
    };
    for (const Case& c : cases) {
        TValueBox box;
        box.SetFilter(c.Filter);
        box.SetMaxChars(c.Length);
        QTest::keyClicks(&box, QString::fromLatin1(c.Typed));
        EXPECT_EQ(box.text(), QString::fromLatin1(c.Shown)) << c.Typed;
    }
}

TEST(ValueBox, CodeMayShowMoreThanTheUserMayTypeOrPaste)
{
    // A fresh box for each row keeps text from carrying over.
    TValueBox box;
    box.SetFilter(TValueFilter::Decimal);
    box.SetMaxChars(2);
    box.setText(QStringLiteral("100"));
    EXPECT_EQ(box.text(), QStringLiteral("100"));

    // Emptied first, so that a refused paste shows as empty text. Five characters against a limit
    // of 2 are dropped whole, not cut to "12".
    box.clear();
    QApplication::clipboard()->setText(QStringLiteral("12345"));
    box.paste();
    EXPECT_EQ(box.text(), QString()) << "a paste longer than the limit is refused";
    QApplication::clipboard()->setText(QStringLiteral("$F"));
    box.paste();
    EXPECT_EQ(box.text(), QStringLiteral("$F"))
        << "pasting skips the key filter; the commit reads it strictly";
}

TEST(ValueBox, ReturnCommitsAndShortcutsPass)
{
    TValueBox box;
    box.SetFilter(TValueFilter::Decimal);
    box.SetMaxChars(3);
    QSignalSpy commits(&box, &TValueBox::Commit);
    QTest::keyClicks(&box, QStringLiteral("42"));
    // Typing alone commits nothing. Return and keypad Enter then add one commit each, which makes
    // the count 2.
    EXPECT_EQ(commits.count(), 0);
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClick(&box, Qt::Key_Enter);
    EXPECT_EQ(commits.count(), 2);

    box.selectAll();
    // The clipboard is emptied so that "42" can only come from the copy. The Decimal filter would
    // drop a plain C, but must let it through with Control held.
    QApplication::clipboard()->clear();
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("42"));
}

TEST(ValueBox, OnlyAWholeDecimalNumberIsRead)
{
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"12", 12},
        {"-999", -999},
        {"0", 0},
        {"1.", std::nullopt},
        {"", std::nullopt},
        {"$FF", std::nullopt},
        {"0x1F", std::nullopt},
        {" 3", std::nullopt},
        {"+3", std::nullopt},
        {"5-3", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        // A start value that no row yields shows whether the output was written. A refused text
        // must leave it alone, including eleven digits that do not fit an int.
        int value = -12345;
        const bool ok = TValueBox::ReadWholeNumber(QString::fromLatin1(text), value);
        EXPECT_EQ(ok, expected.has_value()) << text;
        if (expected)
            EXPECT_EQ(value, *expected) << text;
        else
            EXPECT_EQ(value, -12345) << text;
    }
}
