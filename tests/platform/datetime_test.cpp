/*
 * Checks the conversion between day numbers held in a double, their calendar parts, ISO-style text
 * and QDateTime. The integer part counts days from 1899-12-30 and the size of the fraction gives
 * the time of day, also for negative numbers. The tests pin down the range of years 1 to 9999, the
 * rounding to milliseconds and the strict reading of text.
 */
#include "platform/datetime.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using plat::DateTimeParts;

TEST(DateTime, TextOfKnownValues)
{
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0, "1899-12-30"},
        {1, "1899-12-31"},
        {2, "1900-01-01"},
        {36526, "2000-01-01"},
        {45000, "2023-03-15"},
        {45000.5, "2023-03-15T12:00:00.000Z"},
        {45000.75, "2023-03-15T18:00:00.000Z"},
        {-1.25, "1899-12-29T06:00:00.000Z"}, // day -1, time of day 0.25
        {-0.5, "1899-12-30T12:00:00.000Z"},  // the integer part is the day, even at -0
        {0.99999999999, "1899-12-31"},       // rounds up to the next midnight
        {2958465, "9999-12-31"},
        {-693593, "0001-01-01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plat::DateTimeToText(c.value), QString::fromLatin1(c.text)) << c.value;
        // The start value lies outside the range with a text form, so a result that was never
        // stored would fail the comparison below. Texts are compared instead of numbers because
        // -0.5 and 0.5 both mean noon of day 0, and reading cannot tell which one was written.
        double back = 1e9;
        ASSERT_TRUE(plat::TextToDateTime(QString::fromLatin1(c.text), back)) << c.text;
        EXPECT_EQ(plat::DateTimeToText(back), QString::fromLatin1(c.text));
    }
}

TEST(DateTime, ValuesWithoutTextForm)
{
    // 2958466 and -693594 are one day beyond the last and the first valid day. NaN, infinity and
    // 1e300 must be caught before any conversion to an integer, which would be undefined for them.
    for (double v : {std::nan(""), std::numeric_limits<double>::infinity(), 2958466.0, -693594.0, 1e300}) {
        EXPECT_FALSE(plat::DecodeDateTime(v).has_value()) << v;
        EXPECT_TRUE(plat::DateTimeToText(v).isEmpty()) << v;
        EXPECT_FALSE(plat::DateTimeToQDateTime(v).isValid()) << v;
    }
}

TEST(DateTime, PartsRoundTrip)
{
    // Near the year 9999 neighbouring doubles are 2^-31 day apart, about 40 microseconds.
    // Milliseconds therefore survive, provided that decoding rounds to the nearest one and does
    // not truncate.
    const DateTimeParts cases[] = {
        {1, 1, 1, 0, 0, 0, 0},         {1, 1, 1, 23, 59, 59, 999},      {1600, 2, 29, 1, 2, 3, 4},
        {1899, 12, 29, 6, 0, 0, 0},    {1899, 12, 30, 0, 0, 0, 1},      {1900, 2, 28, 12, 0, 0, 0},
        {2000, 2, 29, 13, 14, 15, 16}, {2024, 12, 31, 23, 59, 59, 999}, {9999, 12, 31, 23, 59, 59, 999},
    };
    for (const auto& p : cases) {
        const auto v = plat::EncodeDateTime(p);
        ASSERT_TRUE(v.has_value());
        const auto back = plat::DecodeDateTime(*v);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, p) << p.year << "-" << p.month << "-" << p.day;
    }
    // Before day 0 the time is subtracted: 06:00 on day -1 is -1 - 0.25. Within such a day a later
    // time gives a smaller number, so these values do not sort by time.
    EXPECT_EQ(*plat::EncodeDateTime({1899, 12, 29, 6, 0, 0, 0}), -1.25);
    EXPECT_EQ(*plat::EncodeDateTime({1899, 12, 30, 12, 0, 0, 0}), 0.5);
    EXPECT_FALSE(plat::EncodeDateTime({1900, 2, 29, 0, 0, 0, 0}).has_value());
    EXPECT_FALSE(plat::EncodeDateTime({0, 1, 1, 0, 0, 0, 0}).has_value());
    EXPECT_FALSE(plat::EncodeDateTime({2000, 1, 1, 24, 0, 0, 0}).has_value());
}

TEST(DateTime, ReadingIsStrict)
{
    // Fraction digits count as decimals, so .5 means 500 ms, and more than three are refused. The
    // +024 row guards against number parsing that accepts a sign in place of a digit. In rows with
    // ok = false the parts are not looked at.
    const struct {
        const char* text;
        bool ok;
        DateTimeParts parts;
    } cases[] = {
        {"2024-02-29", true, {2024, 2, 29, 0, 0, 0, 0}},
        {" 2024-03-05T14:07:09.250Z ", true, {2024, 3, 5, 14, 7, 9, 250}},
        {"2024-03-05T14:07:09.5Z", true, {2024, 3, 5, 14, 7, 9, 500}},
        {"2024-03-05T14:07:09Z", true, {2024, 3, 5, 14, 7, 9, 0}},
        {"2024-03-05T14:07:09.123", true, {2024, 3, 5, 14, 7, 9, 123}},
        {"2023-02-29", false, {}},
        {"2024-13-01", false, {}},
        {"2024-00-10", false, {}},
        {"2024-01-01T24:00:00.000Z", false, {}},
        {"2024-01-01T12:60:00.000Z", false, {}},
        {"2024-01-01T12:30:15.1234Z", false, {}},
        {"2024-01-01T12:30:15.Z", false, {}},
        {"2024-01-01T12:30", false, {}},
        {"2024-1-1", false, {}},
        {"2024-01-01x", false, {}},
        {"2024-01-01ZZ", false, {}},
        {"0000-01-01", false, {}},
        {"+024-01-01", false, {}},
        {"", false, {}},
        {"yesterday", false, {}},
    };
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_EQ(plat::TextToDateTime(QString::fromLatin1(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(*plat::DecodeDateTime(v), c.parts) << c.text;
        }
        EXPECT_EQ(plat::TextToDateTimeDef(QString::fromLatin1(c.text), -7), c.ok ? v : -7) << c.text;
    }
}

TEST(DateTime, QDateTimeConversion)
{
    const QDateTime dt(QDate(2024, 3, 5), QTime(14, 7, 9, 250));
    const double v = plat::QDateTimeToDateTime(dt);
    // The clock fields are carried over unchanged: dt is in local time, yet the text shows 14:07
    // despite its Z.
    EXPECT_EQ(plat::DateTimeToText(v), QStringLiteral("2024-03-05T14:07:09.250Z"));
    EXPECT_EQ(plat::DateTimeToQDateTime(v), dt);
    // An invalid QDateTime becomes 0, the same number as midnight on 1899-12-30.
    EXPECT_EQ(plat::QDateTimeToDateTime(QDateTime()), 0.0);
    EXPECT_EQ(plat::DateTimeToQDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
}

} // namespace
