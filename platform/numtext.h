#pragma once
// Number rules shared by the engine's files and arithmetic: banker's rounding, floor division,
// and the float and integer text forms of project files.
#include <QString>

#include <cmath>
#include <cstdint>

namespace plat {

// Nearest integer, halves to even. NaN gives 0; values beyond the range saturate.
std::int64_t Round(double x);
int RoundInt(double x);

// Floor division and modulo for a positive divisor: FloorDiv(-1, 256) == -1 (C++ "/" gives 0).
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// A float as the engine writes it: widened to double, 15 significant digits, trailing zeros
// stripped, "." as separator, "E" exponents for very large or small values (1E20, 1.5E-7).
// A single-precision 215.9 is written "215.899993896484".
QString FloatToText(double value);

// Reads a float written with "." or ","; surrounding spaces are allowed. False when it does not parse.
bool TextToFloat(const QString& text, double& value);
double TextToFloatDef(const QString& text, double def);

// Reads an integer: optional sign, decimal digits, or "$" / "0x" followed by hex digits.
// Surrounding spaces are allowed. False for junk or values outside the range.
bool TextToInt64(const QString& text, std::int64_t& value);
// 32-bit form: decimal values must fit int32; hex values up to $FFFFFFFF wrap into int32.
bool TextToInt(const QString& text, std::int32_t& value);
std::int32_t TextToIntDef(const QString& text, std::int32_t def);

} // namespace plat
