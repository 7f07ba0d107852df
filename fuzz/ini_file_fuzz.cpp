// Settings files come from the web: any bytes must load, and what is saved must read back the same.
#include "platform/exception.h"
#include "platform/ini_file.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    plat::IniFile ini;
    ini.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QStringList sections = ini.ReadSections();
    plat::IniFile again;
    again.LoadFromBytes(ini.SaveToBytes());
    Check(again.ReadSections() == sections);
    for (const QString& section : sections)
        Check(again.ReadSectionValues(section) == ini.ReadSectionValues(section));

    // Writing into whatever was read must not break the structure around it.
    if (!sections.isEmpty()) {
        try {
            ini.WriteString(sections.front(), QStringLiteral("Fuzz"), QStringLiteral(" value "));
            Check(ini.ReadString(sections.front(), QStringLiteral("Fuzz"), QString()) ==
                  QStringLiteral(" value "));
            ini.EraseSection(sections.back());
            Check(!ini.HasSection(sections.back()));
        } catch (const Exception&) {
            // a section name that cannot be written back, such as one with blanks inside brackets
        }
    }
    return 0;
}
