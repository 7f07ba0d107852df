/*
 * Stores three choices as index numbers in text form and reads them back, checking each against
 * its range. ApplyGeneralPreferences reads the stored values afresh at each call and hands two of
 * them to the document; the insert mode is left to other readers.
 */
#include "app/services/general_preferences.h"

#include "app/services/registry_values.h"
#include "engine/document/dtp_document.h"

namespace svc {
namespace {

const QString kInsertMode = QStringLiteral("Insert Shape Mode");
const QString kMultiSelect = QStringLiteral("Multiple Shapes Selection");
const QString kHotzone = QStringLiteral("Hotzone Scrolling");

// The stored item index when it is one of 0 .. last, else fallback.
int ReadChoice(const QString& name, int last, int fallback)
{
    bool ok = false;
    const int value = ReadProjectValue(name).trimmed().toInt(&ok);
    // With last 1, "0" and "1" are accepted, while "2", "-1", "abc" and an empty value give the
    // fallback.
    return ok && value >= 0 && value <= last ? value : fallback;
}

} // namespace

TGeneralPreferences ReadGeneralPreferences()
{
    const TGeneralPreferences defaults;
    TGeneralPreferences read;
    read.InsertMode = ReadChoice(kInsertMode, 1, defaults.InsertMode);
    // The enumerator passed as last is the upper bound, so a choice added after it reads as the
    // default until the bound is raised.
    read.MultiSelectMethod =
        TMultiSelectMethodType(ReadChoice(kMultiSelect, msmSimple, defaults.MultiSelectMethod));
    read.HotzoneScrolling =
        TdtpHZScrollingType(ReadChoice(kHotzone, hzsWhenMouseDown, defaults.HotzoneScrolling));
    return read;
}

void WriteGeneralPreferences(const TGeneralPreferences& preferences)
{
    // The numeric values are what is stored, so renumbering an enumeration would change the
    // meaning of saved choices.
    WriteProjectValues({{kInsertMode, QString::number(preferences.InsertMode)},
                        {kMultiSelect, QString::number(int(preferences.MultiSelectMethod))},
                        {kHotzone, QString::number(int(preferences.HotzoneScrolling))}});
}

void ApplyGeneralPreferences(TdtpDocument& document)
{
    const TGeneralPreferences preferences = ReadGeneralPreferences();
    document.SetMultiSelectMethod(preferences.MultiSelectMethod);
    document.SetHotzoneScrolling(preferences.HotzoneScrolling);
}

} // namespace svc
