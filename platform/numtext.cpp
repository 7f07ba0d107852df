/*
 * Converts between numbers and their text forms, and rounds doubles to integers with saturation.
 * The integer readers share ParseInteger, which works in 64 bits and reports whether the text was
 * hex, so that TextToInt can apply a different range to hex than to decimal. Readers return false
 * on bad text and leave the caller's value untouched; the Def variants turn that into the default.
 */
#include "platform/numtext.h"

#include <charconv>
#include <cfenv>
#include <cstdio>
#include <limits>

namespace plat {

std::int64_t Round(double x)
{
    if (std::isnan(x))
        return 0;
    // The literal is 2^63 as a double, one more than int64 can hold, so equality must saturate
    // too; casting it would be undefined.
    if (x >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (x <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    // nearbyint honours the rounding mode, which nobody here changes from round-to-nearest-even.
    return std::int64_t(std::nearbyint(x));
}

int RoundInt(double x)
{
    // Saturates twice, first to 64 bits and then to int: 3e9 gives 2147483647.
    std::int64_t v = Round(x);
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}

QString FloatToText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    QString s = QString::fromLatin1(buf);
    s.replace(u',', u'.'); // in case a locale slipped in
    const qsizetype e = s.indexOf(u'e');
    if (e < 0)
        return s;
    // "1.5e-07" -> "1.5E-7", "1e+20" -> "1E20"
    QString mantissa = s.left(e);
    QString exponent = s.mid(e + 1);
    bool negative = exponent.startsWith(u'-');
    if (negative || exponent.startsWith(u'+'))
        exponent.remove(0, 1);
    // Stops at one digit, so an exponent of zeros would keep a 0.
    while (exponent.size() > 1 && exponent.startsWith(u'0'))
        exponent.remove(0, 1);
    return mantissa + u'E' + (negative ? QStringLiteral("-") : QString()) + exponent;
}

bool TextToFloat(const QString& text, double& value)
{
    QByteArray s = text.trimmed().toLatin1();
    // Grouped text fails: "1,234.5" becomes "1.234.5", and parsing stops at the second point.
    s.replace(',', '.');
    if (s.isEmpty())
        return false;
    const char* begin = s.constData();
    const char* end = begin + s.size();
    // from_chars does not accept a leading plus.
    if (*begin == '+')
        ++begin;
    double v = 0;
    auto [ptr, ec] = std::from_chars(begin, end, v);
    if (ec != std::errc() || ptr != end)
        return false;
    value = v;
    return true;
}

double TextToFloatDef(const QString& text, double def)
{
    double v;
    return TextToFloat(text, v) ? v : def;
}

namespace {
// Parses into a 64-bit value; reports whether the text was hexadecimal.
bool ParseInteger(const QString& text, std::int64_t& value, bool& hex)
{
    const QByteArray s = text.trimmed().toLatin1();
    const char* p = s.constData();
    const char* end = p + s.size();
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    hex = false;
    if (p < end && *p == '$') {
        hex = true;
        // The length test leaves a bare "0x" to the decimal path, which stops at the x and fails.
        ++p;
    } else if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        hex = true;
        p += 2;
    }
    if (p == end)
        return false;
    std::uint64_t magnitude = 0;
    // Parsing unsigned means a second sign is rejected, as in "--5", and digits beyond 64 bits
    // report an error.
    auto [ptr, ec] = std::from_chars(p, end, magnitude, hex ? 16 : 10);
    if (ec != std::errc() || ptr != end)
        return false;
    if (hex) {
        // Hex text names a bit pattern: $FFFFFFFFFFFFFFFF is -1.
        value = std::int64_t(negative ? 0 - magnitude : magnitude);
        return true;
    }
    if (negative) {
        // The negative side reaches one further, to 2^63; negating that in unsigned arithmetic
        // wraps to the int64 minimum without signed overflow.
        if (magnitude > std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1)
            return false;
        value = std::int64_t(0 - magnitude);
    } else {
        if (magnitude > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return false;
        value = std::int64_t(magnitude);
    }
    return true;
}
} // namespace

bool TextToInt64(const QString& text, std::int64_t& value)
{
    bool hex;
    return ParseInteger(text, value, hex);
}

bool TextToInt(const QString& text, std::int32_t& value)
{
    std::int64_t v;
    bool hex;
    if (!ParseInteger(text, v, hex))
        return false;
    // $FFFFFFFF arrives as 4294967295 and wraps to -1, while the same number in decimal fails the
    // range check below. Negative hex such as -$1 skips this branch and must fit int32.
    if (hex && v >= 0 && v <= std::int64_t(UINT32_MAX)) {
        value = std::int32_t(std::uint32_t(v));
        return true;
    }
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return false;
    value = std::int32_t(v);
    return true;
}

std::int32_t TextToIntDef(const QString& text, std::int32_t def)
{
    std::int32_t v;
    return TextToInt(text, v) ? v : def;
}

} // namespace plat
