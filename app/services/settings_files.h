#pragma once
// The small settings files that name this copy's publisher and its web links: which file holds what,
// which publisher is active, how missing files are written from the program's own templates, and how
// the files are refreshed from the web at start-up without ever losing the copy on disk.
#include <QByteArray>
#include <QString>

namespace svc {

inline const QString kPublisherSettingsFile = QStringLiteral("Pub_Data.DAT");
inline const QString kPublisherSettingsOld = QStringLiteral("Pub_Data_Old.DAT");
inline const QString kProductSettingsFile = QStringLiteral("FRL_Data.DAT");
inline const QString kProductSettingsOld = QStringLiteral("FL_Data_Old.DAT");
inline const QString kDistributionFile = QStringLiteral("Dist.DAT");
inline const QString kBuiltInProductName = QStringLiteral("Frescola");

// ContentFolder + "Data/".
QString SettingsDataFolder();
// Where a settings file is fetched from: $FRESCOLA_SETTINGS_URL, else SettingsUrl in [Settings] of
// Corvane/Frescola/Frescola.ini in the user's configuration folder, followed by the file name. Empty
// when none is configured.
QString SettingsFileUrl(const QString& fileName);

// Refresh one settings file from the web; false when it kept the copy it had (offline, no location,
// a failed or refused reply, a failed write).
bool DownloadPublisherSettings();
bool DownloadProductSettings();
// Whether a downloaded body is a settings file of that kind: the publisher file has a section holding
// an "Active" key, the product file a [Menu] section holding a key.
bool IsPublisherSettings(const QByteArray& body);
bool IsProductSettings(const QByteArray& body);

// Writes the settings files that are missing from the program's templates; never over a file.
void ExtractSettingsFiles();

QString ActivePublisherSection();
// Reads the active publisher's settings (defaults for what is missing), then the product settings.
void ReadPublisherSettings();
void ReadProductSettings();
// A product name as a folder and registry key may use it, else the built-in name: not empty after
// trimming, at most 64 characters, not "." or "..", no "/", "\" or control characters.
QString ValidProductName(const QString& value);

// The program's version.
QString GetVersionInfoText();

// The picture-import filter; TIFF and JPEG 2000 are offered when their run-time libraries loaded.
// Sets TiffAvailable and Jpeg2000Available (never back to false).
QString BuildImportFilter();
QString BuildImportFilter(bool tiffPresent, bool jpeg2000Present);

} // namespace svc
