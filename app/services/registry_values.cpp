#include "app/services/registry_values.h"

#include "app/services/app_state.h"
#include "app/services/settings_files.h"
#include "platform/registry_store.h"

namespace svc {

QString ProductKeyPath(const QString& productName)
{
    return "Software\\Corvane\\" + productName;
}

QString ProductKeyPath()
{
    return ProductKeyPath(AppState().AppProductName);
}

plat::RegistryStore ProductRegistry()
{
    return plat::RegistryStore(plat::RegistryHive::HKEY_LOCAL_MACHINE);
}

void ReadProjectLocations()
{
    TAppState& s = AppState();
    try {
        plat::RegistryStore reg = ProductRegistry();
        if (!reg.OpenKey(ProductKeyPath() + "\\Project", true))
            return;
        s.SavedSaveLocation = reg.ReadString("Save Location").trimmed();
        s.SavedOpenLocation = reg.ReadString("Open Location").trimmed();
        s.SavedExportLocation = reg.ReadString("Export Location").trimmed();
    } catch (const std::exception&) {
        // An unreadable store keeps the values read before.
    }
}

void WriteSaveLocation(const QString& folder)
{
    WriteProjectValues({{"Save Location", folder}});
}

void WriteOpenLocation(const QString& folder)
{
    WriteProjectValues({{"Open Location", folder}});
}

void WriteExportLocation(const QString& folder)
{
    WriteProjectValues({{"Export Location", folder}});
}

QString ReadProjectValue(const QString& name)
{
    try {
        plat::RegistryStore reg = ProductRegistry();
        if (reg.OpenKey(ProductKeyPath() + "\\Project", true))
            return reg.ReadString(name);
    } catch (const std::exception&) {
        // An unreadable store reads as a missing value.
    }
    return {};
}

void WriteProjectValues(const QList<std::pair<QString, QString>>& values)
{
    try {
        plat::RegistryStore reg = ProductRegistry();
        if (reg.OpenKey(ProductKeyPath() + "\\Project", true))
            for (const auto& [name, value] : values)
                reg.WriteString(name, value);
    } catch (const std::exception&) {
        // A store that cannot be written leaves the values as they were.
    }
}

void MigrateRegistryKey()
{
    try {
        plat::RegistryStore reg = ProductRegistry();
        const QString from = ProductKeyPath(kBuiltInProductName);
        const QString to = ProductKeyPath();
        if (!reg.KeyExists(to))
            reg.CopyKey(from, to);
    } catch (const std::exception&) {
        // The new key then starts empty.
    }
}

} // namespace svc
