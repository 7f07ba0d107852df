/*
 * Builds default names for new shapes from a fixed table of class words and a counter kept per
 * word. A class that is not in the table gets an empty name and leaves the counters untouched.
 */
#include "app/main/sync/shape_names.h"

#include "engine/shape/dtp_shape.h"

#include <utility>

namespace {
const std::pair<const char*, const char*> kWords[] = {
    {"TdtpTextShape", "SimpleText"},
    {"TdtpCurvedText", "CurvedText"},
    {"TdtpWavyText", "WavyText"},
    {"TdtpProjectiveText", "ProjectiveText"},
    {"TdtpMemoShape", "MemoText"},
    {"TdtpOutLineText", "OutlineText"},
    {"TdtpRectangleShape", "Rectangle"},
    {"TdtpRoundRectShape", "RountedRectangle"},
    {"TdtpEllipseShape", "Ellipse"},
    {"TdtpGroupShape", "Group"},
    {"TdtpLineShape", "Line"},
    {"TdtpTriangleShape", "Triangle"},
    {"TdtpPentagonShape", "Pentagon"},
    {"TdtpStarShape", "Star"},
    {"TdtpTrapezoidShape", "Trapezoid"},
    {"TdtpRhombusShape", "Rhombus"},
    {"TdtpFreehandShape", "Custom"},
    {"TdtpExposedMetafile", "Metafile"},
    // Both picture classes count together.
    {"TdtpBitmapShape", "Object"},
    {"TdtpSnapBitmap", "Object"},
};
} // namespace

QString TShapeNames::ClassWord(const QString& className)
{
    for (const auto& [cls, word] : kWords)
        if (className == QLatin1String(cls))
            return QString::fromLatin1(word);
    return {};
}

QString TShapeNames::DefaultShapeName(const TdtpShape& shape)
{
    const QString word = ClassWord(shape.ClassName());
    if (word.isEmpty())
        return {};
    // The counter is keyed by the word, not the class, and a new key starts at 0. A
    // TdtpBitmapShape followed by a TdtpSnapBitmap therefore become Object1 and Object2.
    const int number = ++FCounters[word];
    return word + QString::number(number);
}
