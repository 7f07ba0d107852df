#pragma once
// The two fixed charts of the colour charts page: the 24 patches of the Gretag Macbeth chart and the
// 455 named colours (25 columns, 19 rows) with their X11 colour values.
#include "platform/color.h"

#include <QString>
#include <span>

namespace svc {

struct TNamedColor {
    const char16_t* Name;
    TColor Color;

    QString NameText() const { return QString::fromUtf16(Name); }
};

constexpr int kGretagColumns = 6;
constexpr int kGretagRows = 4;
constexpr int kNamedColumns = 25;
constexpr int kNamedRows = 19;

std::span<const TNamedColor> GretagMacbethColors();
std::span<const TNamedColor> NamedColors();

} // namespace svc
