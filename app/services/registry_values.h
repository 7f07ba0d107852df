#pragma once
// The program's registry layout under its product key, and the remembered folders.
#include <QList>
#include <QString>
#include <utility>

namespace plat {
class RegistryStore;
}

namespace svc {

// "Software\Corvane\" + product name.
QString ProductKeyPath(const QString& productName);
// The key of the current product name (AppProductName).
QString ProductKeyPath();
// The store of HKEY_LOCAL_MACHINE, where the product key lies.
plat::RegistryStore ProductRegistry();

// Reads "Save Location", "Open Location" and "Export Location" of the "Project" sub-key, trimmed, into
// the saved locations; nothing changes when the key cannot be opened.
void ReadProjectLocations();
void WriteSaveLocation(const QString& folder);
void WriteOpenLocation(const QString& folder);
void WriteExportLocation(const QString& folder);
// A string value of the "Project" sub-key; empty when missing or unreadable.
QString ReadProjectValue(const QString& name);
// Writes (name, text) string values into the "Project" sub-key; nothing when the store cannot be
// written.
void WriteProjectValues(const QList<std::pair<QString, QString>>& values);
// Copies the built-in product's key to the publisher's product key when that one is missing.
void MigrateRegistryKey();

} // namespace svc
