/*
 * Converts lengths between the user's units and millimetres, tests a length against the canvas
 * limit and passes a chosen unit on to the rulers. Results go through RoundTo2, except that a
 * length in pixels is rounded to whole pixels. A trip there and back can therefore shift a value:
 * 100 mm becomes 3.94 inches, which becomes 100.08 mm. One name table serves both directions
 * between ruler units and names.
 */
#include "app/services/units.h"

#include "app/services/main_window_link.h"
#include "engine/document/dtp_document.h"
#include "engine/view/rs_ruler.h"
#include "engine/view/rs_ruler_corner.h"
#include "platform/exception.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace svc {

double RoundTo2(double value)
{
    return double(plat::Round(value * 100)) / 100;
}

double ToMillimetres(const QString& unitName, double dpi, double value)
{
    if (unitName == "Inches")
        return RoundTo2(value * 25.4);
    if (unitName == "Pixels") {
        // Without a resolution there is no length; an infinite one would be clamped to a huge value.
        if (!(dpi > 0))
            throw Exception(QStringLiteral("Invalid resolution"));
        // 300 pixels at 300 dpi are one inch, so 25.4.
        return RoundTo2(value / dpi * 25.4);
    }
    if (unitName == "Cm")
        return RoundTo2(value * 10);
    if (unitName == "Mm")
        return RoundTo2(value);
    return 0;
}

double FromMillimetres(int unitCode, double dpi, double mm)
{
    switch (unitCode) {
    case ucInches:
        return RoundTo2(mm / 25.4);
    case ucPixels:
        // Pixels are whole: 10 mm at 96 dpi is 37.795, so 38.
        return double(plat::Round(mm / 25.4 * dpi));
    case ucCm:
        return RoundTo2(mm / 10);
    case ucMm:
        return RoundTo2(mm);
    default:
        return 0;
    }
}

// The limit itself passes: 7500 pixels at 300 dpi are exactly 25 inches, 7501 are too many.
bool IsCanvasTooLarge(const QString& unitName, double dpi, double value)
{
    const QString unit = unitName.toUpper();
    if (unit == "INCHES")
        return value > 25;
    if (unit == "PIXELS")
        return value / dpi > 25;
    // 63.5 cm and, below, 635 mm are the same 25 inches.
    if (unit == "CM")
        return value > 63.5;
    if (unit == "MM")
        return value > 635;
    return false;
}

namespace {

struct TRulerUnitName {
    TRulerUnit Unit;
    const char* Name;
};
constexpr TRulerUnitName kRulerUnitNames[] = {
    {ruInch, "Inches"}, {ruPixel, "Pixels"}, {ruCenti, "Cm"}, {ruMilli, "Mm"}};

} // namespace

QString RulerUnitName(TRulerUnit unit)
{
    for (const TRulerUnitName& entry : kRulerUnitNames)
        if (entry.Unit == unit)
            return QString::fromLatin1(entry.Name);
    return QStringLiteral("Inches");
}

void ApplyRulerUnits(const QString& unitName)
{
    const auto* found =
        std::find_if(std::begin(kRulerUnitNames), std::end(kRulerUnitNames),
                     [&](const TRulerUnitName& e) { return unitName == QLatin1String(e.Name); });
    if (found == std::end(kRulerUnitNames))
        return;
    const TRulerUnit unit = found->Unit;
    IMainWindow* main = frmMain();
    if (!main)
        return;
    // The document and the rulers are tested one by one, so a missing one does not keep the others
    // from being set.
    if (TdtpDocument* document = main->FDocument())
        document->SetRulerUnits(unit);
    if (TRsRulerCorner* corner = main->rsrCorner())
        corner->SetUnits(unit);
    for (TRsRuler* ruler : {main->rsrTop(), main->rsrLeft()})
        if (ruler)
            ruler->SetUnits(unit);
}

} // namespace svc
