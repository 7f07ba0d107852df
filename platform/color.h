#pragma once
// Windows colour values (0x00BBGGRR; negative values name system colours) and 32-bit colours.
#include "platform/blend.h"

#include <QString>
#include <cstdint>
#include <optional>

using TColor = std::int32_t;

namespace plat {

constexpr TColor clSystemColor = TColor(0x80000000u);
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = TColor(0x8000000Fu);
constexpr TColor clWindow = TColor(0x80000005u);
constexpr TColor clWindowText = TColor(0x80000008u);
constexpr TColor clHighlight = TColor(0x8000000Du);

// The fixed RGB value (0x00BBGGRR) of a system colour index 0..30; other indexes give black.
TColor SystemColorRGB(int index);

// System colours become their fixed RGB value; other values are returned unchanged.
TColor ColorToRGB(TColor color);

// Windows colour -> opaque 32-bit colour (red and blue swapped, system colours resolved).
TColor32 Color32(TColor color);
TColor32 Color32(TColor color, unsigned alpha);
// 32-bit colour -> Windows colour (alpha dropped).
TColor WinColor(TColor32 color);

// "$" followed by `digits` upper-case hex digits of the value (as an unsigned 32-bit number).
QString HexText(std::uint32_t value, int digits);
// Colour text of the engine's files: the RGB value, "$" plus 8 hex digits ($00FFFFC0).
QString ColorToText(TColor color);
// Reads decimal or "$" hex colour text; nothing when it does not parse.
std::optional<TColor> TextToColor(const QString& text);

// The colour constants' names (clBlack ... clWhite, clMoneyGreen, clSkyBlue, clCream, clMedGray, the
// system colours, clNone, clDefault) both ways. A value without a name is "$" and 8 hex digits of the
// value as it is (system colours are not resolved).
QString ColorToString(TColor color);
// A constant's name (without case) or a number as TextToColor reads it; nothing otherwise.
std::optional<TColor> StringToColor(const QString& text);

} // namespace plat
