#pragma once
// Date-times as the engine stores them: a double counting days since 1899-12-30, the fraction being
// the time of day. Before 1899-12-30 the value is negative: its integer part is still the day and the
// absolute value of its fraction the time (-1.25 is 1899-12-29 06:00). The values carry no time zone;
// they are wall-clock times.
#include <QDateTime>
#include <QString>
#include <optional>

namespace plat {

struct DateTimeParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, msec = 0;
    bool operator==(const DateTimeParts&) const = default;
};

// Years 1 to 9999 of the proleptic Gregorian calendar; nothing for invalid parts.
std::optional<double> EncodeDateTime(const DateTimeParts& parts);
// The time of day is rounded to whole milliseconds (halves to even). Nothing for NaN, infinities and
// values outside years 1 to 9999.
std::optional<DateTimeParts> DecodeDateTime(double value);

// A local wall-clock QDateTime; invalid for values that do not decode.
QDateTime DateTimeToQDateTime(double value);
// The date and time as the QDateTime shows them; 0 (1899-12-30) for an invalid QDateTime.
double QDateTimeToDateTime(const QDateTime& dateTime);

// "2024-03-05T14:07:09.250Z", or "2024-03-05" when the time of day is zero; empty for values that do
// not decode.
QString DateTimeToText(double value);
// Reads both forms above (surrounding spaces allowed; the milliseconds may have one to three digits and
// the "Z" may be missing). False for anything else, including impossible dates such as 2023-02-29.
bool TextToDateTime(const QString& text, double& value);
double TextToDateTimeDef(const QString& text, double def);

} // namespace plat
