/*
 * Converts colours between three forms: TColor, with red in the low byte; TColor32, with blue
 * there and alpha on top; and text. A negative TColor stands for a system colour and carries its
 * index in the low byte. ColorToRGB resolves it through a fixed table, so results don't depend on
 * the machine's settings. One pair of text functions works with plain numbers, the other tries the
 * name table first and falls back to numbers.
 */
#include "platform/color.h"

#include "platform/numtext.h"

namespace plat {

namespace {
// Deterministic values of the classic system colours (RGB written as 0xRRGGBB here).
constexpr std::uint32_t kSystemRGB[31] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0xB5B5B5, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

// Color is in TColor order, so clRed is 0x0000FF, while kSystemRGB above has red in the high byte.
struct TColorName {
    TColor Color;
    const char* Name;
};

constexpr TColor SysColor(int index)
{
    // The top bit makes the value negative, which is how ColorToRGB tells a system colour from a
    // plain one.
    return TColor(0x80000000u | unsigned(index));
}

// In the order a value is named by: the first entry of a value wins.
constexpr TColorName kColorNames[] = {
    {0x000000, "clBlack"},
    {0x000080, "clMaroon"},
    {0x008000, "clGreen"},
    {0x008080, "clOlive"},
    {0x800000, "clNavy"},
    {0x800080, "clPurple"},
    {0x808000, "clTeal"},
    {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"},
    {0x0000FF, "clRed"},
    {0x00FF00, "clLime"},
    {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},
    {0xFF00FF, "clFuchsia"},
    {0xFFFF00, "clAqua"},
    {0xFFFFFF, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"},
    {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},
    {0xA4A0A0, "clMedGray"},
    {SysColor(10), "clActiveBorder"},
    {SysColor(2), "clActiveCaption"},
    {SysColor(12), "clAppWorkSpace"},
    {SysColor(1), "clBackground"},
    {SysColor(15), "clBtnFace"},
    {SysColor(20), "clBtnHighlight"},
    {SysColor(16), "clBtnShadow"},
    {SysColor(18), "clBtnText"},
    {SysColor(9), "clCaptionText"},
    {clDefault, "clDefault"},
    {SysColor(27), "clGradientActiveCaption"},
    {SysColor(28), "clGradientInactiveCaption"},
    {SysColor(17), "clGrayText"},
    {SysColor(13), "clHighlight"},
    {SysColor(14), "clHighlightText"},
    {SysColor(26), "clHotLight"},
    {SysColor(11), "clInactiveBorder"},
    {SysColor(3), "clInactiveCaption"},
    {SysColor(19), "clInactiveCaptionText"},
    {SysColor(24), "clInfoBk"},
    {SysColor(23), "clInfoText"},
    {SysColor(4), "clMenu"},
    {SysColor(30), "clMenuBar"},
    {SysColor(29), "clMenuHighlight"},
    {SysColor(7), "clMenuText"},
    {clNone, "clNone"},
    {SysColor(0), "clScrollBar"},
    {SysColor(21), "cl3DDkShadow"},
    {SysColor(22), "cl3DLight"},
    {SysColor(5), "clWindow"},
    {SysColor(6), "clWindowFrame"},
    {SysColor(8), "clWindowText"},
};

constexpr std::uint32_t SwapRB(std::uint32_t v)
{
    // Exchanges the outer two bytes and drops the top one: 0x99B4D1 becomes 0xD1B499. Swapping
    // again restores it, so one function serves both directions.
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}
} // namespace

TColor SystemColorRGB(int index)
{
    // An index outside the table gives black instead of an error.
    if (index < 0 || index > 30)
        return 0;
    return TColor(SwapRB(kSystemRGB[index]));
}

TColor ColorToRGB(TColor color)
{
    // 0x80000005 is negative, so its low byte picks entry 5, white. A plain colour passes through
    // unchanged.
    return color < 0 ? SystemColorRGB(int(std::uint32_t(color) & 0xFF)) : color;
}

TColor32 Color32(TColor color)
{
    return Color32(color, 255);
}

TColor32 Color32(TColor color, unsigned alpha)
{
    // The alpha is cut to its low 8 bits, not limited to 255: 256 becomes 0.
    return SwapRB(std::uint32_t(ColorToRGB(color)) & 0xFFFFFF) | (TColor32(alpha & 0xFF) << 24);
}

TColor WinColor(TColor32 color)
{
    // The alpha is lost, so the result is never negative and can't be taken for a system colour.
    return TColor(SwapRB(color & 0xFFFFFF));
}

QString HexText(std::uint32_t value, int digits)
{
    // The digits are a minimum: 255 with 8 digits gives "$000000FF", and longer numbers are not
    // cut.
    return QStringLiteral("$") + QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

QString ColorToText(TColor color)
{
    // A system colour is written as its resolved RGB value, so the text no longer tells which one
    // it was; ColorToString keeps that.
    return HexText(std::uint32_t(ColorToRGB(color)), 8);
}

std::optional<TColor> TextToColor(const QString& text)
{
    std::int64_t v = 0;
    // The range takes in both the signed and the unsigned reading of 32 bits: -1 and 4294967295
    // end up as the same colour.
    if (!TextToInt64(text, v) || v < INT32_MIN || v > UINT32_MAX)
        return std::nullopt;
    return TColor(std::uint32_t(v));
}

QString ColorToString(TColor color)
{
    for (const TColorName& entry : kColorNames)
        if (entry.Color == color)
            return QLatin1String(entry.Name);
    // The value is written unresolved: system colour 25, which has no name in the table, gives
    // "$80000019".
    return HexText(std::uint32_t(color), 8);
}

std::optional<TColor> StringToColor(const QString& text)
{
    // Names match in any letter case; other text must be a number, or the result is empty.
    for (const TColorName& entry : kColorNames)
        if (text.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0)
            return entry.Color;
    return TextToColor(text);
}

} // namespace plat
