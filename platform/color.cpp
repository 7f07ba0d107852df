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

constexpr std::uint32_t SwapRB(std::uint32_t v)
{
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}
} // namespace

TColor SystemColorRGB(int index)
{
    if (index < 0 || index > 30)
        return 0;
    return TColor(SwapRB(kSystemRGB[index]));
}

TColor ColorToRGB(TColor color)
{
    return color < 0 ? SystemColorRGB(int(std::uint32_t(color) & 0xFF)) : color;
}

TColor32 Color32(TColor color) { return Color32(color, 255); }

TColor32 Color32(TColor color, unsigned alpha)
{
    return SwapRB(std::uint32_t(ColorToRGB(color)) & 0xFFFFFF) | (TColor32(alpha & 0xFF) << 24);
}

TColor WinColor(TColor32 color) { return TColor(SwapRB(color & 0xFFFFFF)); }

QString HexText(std::uint32_t value, int digits)
{
    return QStringLiteral("$") + QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

QString ColorToText(TColor color) { return HexText(std::uint32_t(ColorToRGB(color)), 8); }

std::optional<TColor> TextToColor(const QString& text)
{
    std::int64_t v = 0;
    if (!TextToInt64(text, v) || v < INT32_MIN || v > UINT32_MAX)
        return std::nullopt;
    return TColor(std::uint32_t(v));
}

} // namespace plat
