#pragma once
// The shape classes the window tells apart by their exact class name.
#include <QString>
#include <initializer_list>

class TdtpShape;

namespace shapes {

// Exactly one of the classes (descendants do not count).
bool IsExactly(const TdtpShape* shape, std::initializer_list<const char*> classes);

// The six text classes with their own tools.
inline constexpr std::initializer_list<const char*> kTextClasses = {"TdtpTextShape",  "TdtpMemoShape",
                                                                    "TdtpCurvedText", "TdtpProjectiveText",
                                                                    "TdtpWavyText",   "TdtpOutLineText"};
// Pictures and groups, whose solid colour is an effect.
inline constexpr std::initializer_list<const char*> kSolidEffectClasses = {
    "TdtpBitmapShape", "TdtpSnapBitmap", "TdtpGroupShape"};

} // namespace shapes
