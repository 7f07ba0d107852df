#pragma once
// The user's measuring units and the engine's millimetres, and the canvas size limit.
#include "engine/page/rs_ruler_unit.h"

#include <QString>

namespace svc {

// Unit codes as the rulers count them.
enum TUnitCode : int { ucCm = 0, ucMm = 1, ucInches = 2, ucPixels = 3 };

// value x 100 rounded half to even, divided by 100.
double RoundTo2(double value);

// Unit names compared exactly ("Cm", "Mm", "Inches", "Pixels"); any other name gives 0. "Pixels" with
// a resolution of 0 or less raises, as a value that cannot be converted.
double ToMillimetres(const QString& unitName, double dpi, double value);
double FromMillimetres(int unitCode, double dpi, double mm);
// More than 25 inches in the unit named (compared without case); false for an unknown unit.
bool IsCanvasTooLarge(const QString& unitName, double dpi, double value);
// Sets the main document's ruler unit and its three rulers' units; another name changes nothing.
void ApplyRulerUnits(const QString& unitName);
// The name ApplyRulerUnits takes for a ruler unit; "Inches" for none.
QString RulerUnitName(TRulerUnit unit);

} // namespace svc
