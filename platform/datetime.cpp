/*
 * Converts between calendar dates and day-count doubles, and between those doubles and text or
 * QDateTime. Everything passes through DateTimeParts: encoding checks the parts, turns the date
 * into a day number and adds the time as a fraction, and decoding reverses this. The QDateTime and
 * text functions are wrappers over that pair, so they share its range of years 1 to 9999. Day
 * arithmetic runs on a 1970 base and is shifted by kEpochOffset to the 1899-12-30 base.
 */
#include "platform/datetime.h"

#include "platform/numtext.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace plat {

namespace {
constexpr std::int64_t kMsecPerDay = 86400000;
// Day numbers of 0001-01-01 and 9999-12-31 counted from 1899-12-30.
constexpr std::int64_t kFirstDay = -693593;
constexpr std::int64_t kLastDay = 2958465;
// 1899-12-30 counted from 1970-01-01.
constexpr std::int64_t kEpochOffset = -25569;

bool IsLeapYear(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back (civil calendar algorithms on
// 400-year eras).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // January and February count as months 10 and 11 of the previous year, so the leap day falls
    // at the end of a year and needs no special case. 1970-01-01 gives y = 1969, era 4, yoe 369,
    // doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const std::int64_t era = FloorDiv(y, 400);
    const auto yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const auto doe = unsigned(z - era * 146097);
    // The corrections take out the leap days before dividing by 365. Day 0 gives doe 135080 and
    // (135080 - 92 + 3) / 365 = 369, the year of the era.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    year = int(std::int64_t(yoe) + era * 400 + (month <= 2));
}

bool ValidParts(const DateTimeParts& p)
{
    return p.year >= 1 && p.year <= 9999 && p.month >= 1 && p.month <= 12 && p.day >= 1 &&
           p.day <= DaysInMonth(p.year, p.month) && p.hour >= 0 && p.hour < 24 && p.minute >= 0 &&
           p.minute < 60 && p.second >= 0 && p.second < 60 && p.msec >= 0 && p.msec < 1000;
}

// Reads exactly `count` decimal digits at `pos`.
bool Digits(const QString& s, qsizetype& pos, int count, int& value)
{
    // A failure leaves pos where it was, though value may already hold some of the digits.
    if (pos + count > s.size())
        return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = s[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    pos += count;
    return true;
}

bool Literal(const QString& s, qsizetype& pos, char16_t c)
{
    if (pos >= s.size() || s[pos] != c)
        return false;
    ++pos;
    return true;
}
} // namespace

std::optional<double> EncodeDateTime(const DateTimeParts& p)
{
    if (!ValidParts(p))
        return std::nullopt;
    const std::int64_t day = DaysFromCivil(p.year, unsigned(p.month), unsigned(p.day)) - kEpochOffset;
    const double time =
        double(((std::int64_t(p.hour) * 60 + p.minute) * 60 + p.second) * 1000 + p.msec) / kMsecPerDay;
    // The time moves away from zero on negative days, so the integer part stays the day:
    // 1899-12-28 18:00 is day -2 and time 0.75, giving -2.75.
    return day < 0 ? double(day) - time : double(day) + time;
}

std::optional<DateTimeParts> DecodeDateTime(double value)
{
    // Both bounds are exclusive because the first day reaches down almost to kFirstDay - 1: its
    // time is subtracted, not added. The test also keeps NaN and huge values away from the integer
    // conversion below.
    if (!std::isfinite(value) || value <= double(kFirstDay - 1) || value >= double(kLastDay + 1))
        return std::nullopt;
    const double whole = std::trunc(value);
    auto day = std::int64_t(whole);
    std::int64_t ms = Round(std::fabs(value - whole) * double(kMsecPerDay));
    if (ms >= kMsecPerDay) { // rounded up to midnight: the next day
        ms -= kMsecPerDay;
        ++day;
    }
    // Rounding up to midnight on 9999-12-31 gives a day past the range, so the day is tested
    // again.
    if (day < kFirstDay || day > kLastDay)
        return std::nullopt;
    DateTimeParts p;
    CivilFromDays(day + kEpochOffset, p.year, p.month, p.day);
    p.msec = int(ms % 1000);
    p.second = int(ms / 1000 % 60);
    p.minute = int(ms / 60000 % 60);
    p.hour = int(ms / 3600000);
    return p;
}

QDateTime DateTimeToQDateTime(double value)
{
    const auto p = DecodeDateTime(value);
    if (!p)
        return {};
    return QDateTime(QDate(p->year, p->month, p->day), QTime(p->hour, p->minute, p->second, p->msec));
}

double QDateTimeToDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0;
    const QDate d = dateTime.date();
    const QTime t = dateTime.time();
    DateTimeParts p{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
    // A valid QDateTime outside years 1 to 9999 also ends up as 0.
    return EncodeDateTime(p).value_or(0);
}

QString DateTimeToText(double value)
{
    const auto p = DecodeDateTime(value);
    if (!p)
        return {};
    char buf[40];
    if (p->hour == 0 && p->minute == 0 && p->second == 0 && p->msec == 0)
        std::snprintf(buf, sizeof buf, "%.4d-%.2d-%.2d", p->year, p->month, p->day);
    else
        std::snprintf(buf, sizeof buf, "%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ", p->year, p->month, p->day,
                      p->hour, p->minute, p->second, p->msec);
    return QString::fromLatin1(buf);
}

bool TextToDateTime(const QString& text, double& value)
{
    const QString s = text.trimmed();
    qsizetype pos = 0;
    DateTimeParts p;
    p.year = p.month = p.day = 0;
    if (!Digits(s, pos, 4, p.year) || !Literal(s, pos, u'-') || !Digits(s, pos, 2, p.month) ||
        !Literal(s, pos, u'-') || !Digits(s, pos, 2, p.day))
        return false;
    // A date alone is complete; once more text follows, hours, minutes and seconds are all
    // required.
    if (pos < s.size()) {
        if (!Literal(s, pos, u'T') || !Digits(s, pos, 2, p.hour) || !Literal(s, pos, u':') ||
            !Digits(s, pos, 2, p.minute) || !Literal(s, pos, u':') || !Digits(s, pos, 2, p.second))
            return false;
        if (Literal(s, pos, u'.')) {
            // One to three digits of a second: ".5" is 500 ms.
            int digits = 0;
            int scale = 100;
            int fraction = 0;
            // The scale falls 100, 10, 1, so ".25" adds 200 and 50. A fourth digit is left unread
            // and fails the end test below.
            while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9' && digits < 3) {
                fraction += (s[pos].unicode() - u'0') * scale;
                scale /= 10;
                ++digits;
                ++pos;
            }
            if (digits == 0)
                return false;
            p.msec = fraction;
        }
        // The result is ignored because the "Z" is optional; the test for the end of the text
        // decides.
        Literal(s, pos, u'Z');
        if (pos != s.size())
            return false;
    }
    // Encoding does the range checks, so well-formed text such as hour 24 or month 13 is refused
    // here, and value is written only on success.
    const auto v = EncodeDateTime(p);
    if (!v)
        return false;
    value = *v;
    return true;
}

double TextToDateTimeDef(const QString& text, double def)
{
    double v;
    return TextToDateTime(text, v) ? v : def;
}

} // namespace plat
