#include "app/services/registry_values.h"

#include "app/services/app_state.h"
#include "app/services/settings_files.h"
#include "platform/registry_store.h"

namespace svc {

namespace {

void WriteProjectValue(const QString& name, const QString& value)
{
    try {
        plat::RegistryStore reg = ProductRegistry();
        if (reg.OpenKey(ProductKeyPath() + "\\Project", true))
            reg.WriteString(name, value);
    } catch (const std::exception&) {
        // A store that cannot be written leaves the value as it was.
    }
}

} // namespace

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
    WriteProjectValue("Save Location", folder);
}

void WriteOpenLocation(const QString& folder)
{
    WriteProjectValue("Open Location", folder);
}

void WriteExportLocation(const QString& folder)
{
    WriteProjectValue("Export Location", folder);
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
