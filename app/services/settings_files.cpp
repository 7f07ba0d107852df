/*
 * Keeps two small ini files in the data folder current and copies their values into the shared
 * TAppState. Downloading and extracting change only the disk; values reach the state when
 * ReadPublisherSettings runs, so it has to run after them for new contents to show. It first finds
 * the active section, then reads that section's keys, and ends with the product file. Files that
 * cannot be read give default values instead of errors. The import filter uses no settings file:
 * it depends on which image libraries are loaded and records that in the same state.
 */
#include "app/services/settings_files.h"

#include "app/services/app_state.h"
#include "app/services/outside_world.h"
#include "engine/raster/j2k_library.h"
#include "engine/raster/tiff_library.h"
#include "platform/exception.h"
#include "platform/ini_file.h"
#include "platform/save_file.h"
#include "platform/stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <functional>

// Q_INIT_RESOURCE does not work inside a namespace, so this wrapper stands at global scope and
// ExtractOne calls it from within svc.
static void InitSettingsResources()
{
    Q_INIT_RESOURCE(services);
}

namespace svc {

namespace {

const QString kWebSite = QStringLiteral("https://www.corvane.example/");

// Ties an ini key to its default and to the TAppState member that receives it, so that one loop in
// ReadPublisherSettings can fill them all.
struct TPublisherKey {
    const char* Key;
    QString Default;
    QString TAppState::*Target;
};

// An unreadable file reads as an empty one, so every value takes its default.
plat::IniFile ReadIni(const QString& fileName)
{
    plat::IniFile ini;
    try {
        ini.LoadFromFile(fileName);
    } catch (const std::exception&) {
        // Nothing from a load that failed halfway may mix with the defaults.
        ini.Clear();
    }
    return ini;
}

// Returns true only when a new body was written. A copy restored at the end still gives false,
// because its contents are not new.
bool Refresh(const QString& fileName, const QString& oldName,
             const std::function<bool(const QByteArray&)>& valid)
{
    const QString file = SettingsDataFolder() + fileName;
    const QString old = SettingsDataFolder() + oldName;
    QByteArray body;
    const QString url = SettingsFileUrl(fileName);
    bool fetched = false;
    try {
        // The order matters: without a location neither the network nor the fetcher is used, and
        // valid sees a body only after a successful fetch. An exception from any of these steps
        // counts as a failed fetch.
        fetched = !url.isEmpty() && Services().Network->IsOnline() && Services().Fetcher->Fetch(url, body) &&
                  valid(body);
    } catch (const std::exception&) {
        fetched = false;
    }
    bool written = false;
    if (fetched) {
        // The copy on disk becomes the old one, then the new body takes its name.
        if (QFileInfo::exists(file)) {
            // QFile::rename does not overwrite, so an earlier backup has to go before the current
            // file can take its name.
            QFile::remove(old);
            QFile::rename(file, old);
        }
        try {
            plat::WriteFileAtomically(file, body);
            written = true;
        } catch (const std::exception&) {
            written = false;
        }
    } else if (QFileInfo::exists(file)) {
        // With a current file in place the backup is no longer needed. When the file is missing,
        // this branch is skipped and the backup stays for the restore below.
        QFile::remove(old);
    }
    // Whatever happened, a missing file gets its previous copy back.
    if (!QFileInfo::exists(file) && QFileInfo::exists(old))
        QFile::rename(old, file);
    return written;
}

void ExtractOne(const QString& resource, const QString& fileName)
{
    // The templates are compiled-in resources, which have to be registered before a ":/" path can
    // be opened.
    InitSettingsResources();
    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = source.readAll();
    try {
        plat::CreateFileAtomically(SettingsDataFolder() + fileName, [&](plat::Stream& out) {
            out.WriteBuffer(data.constData(), data.size());
        });
    } catch (const std::exception&) {
        // A folder that cannot be written leaves the defaults to the readers.
    }
}

// Blanks and case do not matter, so " yes " counts. Other values, such as "1", "true" or an empty
// text, mean no.
bool IsYes(const QString& value)
{
    return value.trimmed().compare(QStringLiteral("YES"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString SettingsDataFolder()
{
    // No separator is added here, so ContentFolder has to end with one. Callers in turn append a
    // bare file name to the result.
    return AppState().ContentFolder + "Data/";
}

QString SettingsFileUrl(const QString& fileName)
{
    // The environment variable wins over the ini file. A value of blanks only is trimmed to
    // nothing and falls through to the file.
    QString base = QProcessEnvironment::systemEnvironment().value("FRESCOLA_SETTINGS_URL").trimmed();
    if (base.isEmpty()) {
        const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // Without this test an empty folder would turn the path into one starting at the file
        // system root.
        if (!config.isEmpty())
            base = ReadIni(config + "/Corvane/Frescola/Frescola.ini")
                       .ReadString("Settings", "SettingsUrl", QString())
                       .trimmed();
    }
    if (base.isEmpty())
        return {};
    // Bases "x/files" and "x/files/" both give "x/files/Pub_Data.DAT".
    return base.endsWith('/') ? base + fileName : base + '/' + fileName;
}

// Only the presence of the key counts, so a body whose sections all say Active=NO is accepted too;
// ActivePublisherSection then uses its fallback.
bool IsPublisherSettings(const QByteArray& body)
{
    plat::IniFile ini;
    ini.LoadFromBytes(body);
    for (const QString& section : ini.ReadSections())
        if (ini.ValueExists(section, "Active"))
            return true;
    return false;
}

bool IsProductSettings(const QByteArray& body)
{
    plat::IniFile ini;
    ini.LoadFromBytes(body);
    // This keeps, for example, an HTML error page from replacing the file on disk.
    return ini.SectionExists("Menu");
}

bool DownloadPublisherSettings()
{
    return Refresh(kPublisherSettingsFile, kPublisherSettingsOld, IsPublisherSettings);
}

bool DownloadProductSettings()
{
    return Refresh(kProductSettingsFile, kProductSettingsOld, IsProductSettings);
}

// Each file is tested on its own, so a downloaded copy stays while its missing neighbour is
// written. If only the backup is left on disk, running this before the download puts the template
// in place, and Refresh then no longer restores the backup.
void ExtractSettingsFiles()
{
    if (!QFileInfo::exists(SettingsDataFolder() + kPublisherSettingsFile))
        ExtractOne(QStringLiteral(":/settings/PUB_DATA"), kPublisherSettingsFile);
    if (!QFileInfo::exists(SettingsDataFolder() + kProductSettingsFile))
        ExtractOne(QStringLiteral(":/settings/YWQ_DATA"), kProductSettingsFile);
}

// The section named in the distribution file wins if it is active, otherwise the first active
// section in file order, otherwise "Publisher1". With Dist=Publisher3 set to NO and Publisher2 set
// to YES, the result is Publisher2. The fallback need not exist in the file; its keys then read as
// defaults.
QString ActivePublisherSection()
{
    const QString fallback = QStringLiteral("Publisher1");
    const QString candidate =
        ReadIni(AppState().ProgramFolder + kDistributionFile).ReadString("Main", "Dist", fallback);
    const plat::IniFile publishers = ReadIni(SettingsDataFolder() + kPublisherSettingsFile);
    if (IsYes(publishers.ReadString(candidate, "Active", QString())))
        return candidate;
    for (const QString& section : publishers.ReadSections())
        if (IsYes(publishers.ReadString(section, "Active", QString())))
            return section.trimmed();
    return fallback;
}

// A bad name is replaced as a whole, not repaired: " My App " becomes "My App", but "My/App"
// becomes the built-in name.
QString ValidProductName(const QString& value)
{
    const QString name = value.trimmed();
    bool valid = !name.isEmpty() && name.size() <= 64 && name != "." && name != "..";
    for (QChar c : name)
        if (c == '/' || c == '\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            valid = false;
    return valid ? name : kBuiltInProductName;
}

void ReadPublisherSettings()
{
    TAppState& s = AppState();
    const QString section = ActivePublisherSection();
    const plat::IniFile ini = ReadIni(SettingsDataFolder() + kPublisherSettingsFile);
    const TPublisherKey keys[] = {
        {"ProductName", kBuiltInProductName, &TAppState::AppProductName},
        {"Name", QStringLiteral("Corvane"), &TAppState::PublisherName},
        {"HomePage", kWebSite, &TAppState::HomePageUrl},
        {"SupportEmail", QStringLiteral("support@corvane.example"), &TAppState::SupportEmail},
        {"Copyright", QStringLiteral("Copyright (C) 2026 Corvane. All rights reserved."),
         &TAppState::CopyrightText},
        {"HelpCenter", kWebSite + "help/", &TAppState::HelpCenterUrl},
    };
    // The member pointer picks the field of s to fill. Values are trimmed here, so stray blanks in
    // the file do not end up in links or addresses.
    for (const TPublisherKey& k : keys)
        s.*k.Target = ini.ReadString(section, k.Key, k.Default).trimmed();
    // Has to follow the loop, which stores the name exactly as the file gives it apart from
    // trimming.
    s.AppProductName = ValidProductName(s.AppProductName);
    // Also depends on the loop, since it copies the home page just read.
    s.CompanyLink = s.HomePageUrl;
    s.HomePageCaption = QStringLiteral("Visit Our Site");
    // Both lines are trimmed before joining, so the carriage return between them stays the only
    // separator added.
    s.RightsText =
        ini.ReadString(section, "LineText1", QStringLiteral("All rights reserved.")).trimmed() + '\r' +
        ini.ReadString(section, "LineText2",
                       QStringLiteral("Use of this program is subject to its end-user licence agreement."))
            .trimmed();
    s.ProductVersionText = GetVersionInfoText();
    ReadProductSettings();
}

// The links come from the one [Menu] section, so they do not depend on the active publisher and
// can be read again on their own.
void ReadProductSettings()
{
    TAppState& s = AppState();
    const plat::IniFile ini = ReadIni(SettingsDataFolder() + kProductSettingsFile);
    s.LogoDesignUrl = ini.ReadString("Menu", "LogoDesign", kWebSite + "logo-design/").trimmed();
    s.TutorialsUrl = ini.ReadString("Menu", "Tutorials", kWebSite + "tutorials/").trimmed();
    s.TrademarkUrl = ini.ReadString("Menu", "Trademark", kWebSite + "trademarks/").trimmed();
}

QString GetVersionInfoText()
{
    // FRESCOLA_VERSION has to expand to a string literal, because QStringLiteral builds its data
    // at compile time.
    return QStringLiteral(FRESCOLA_VERSION);
}

QString BuildImportFilter()
{
    // Each library handle may be null, so it is tested before Loaded() is asked.
    const auto tiff = TiffLibrary();
    const auto jpeg2000 = J2KLibrary();
    return BuildImportFilter(tiff && tiff->Loaded(), jpeg2000 && jpeg2000->Loaded());
}

QString BuildImportFilter(bool tiffPresent, bool jpeg2000Present)
{
    TAppState& s = AppState();
    // The flags only ever go from false to true. After a call with (true, false), a call with
    // (false, false) still offers TIFF, because the tests below read the flags and not the
    // parameters.
    s.TiffAvailable = s.TiffAvailable || tiffPresent;
    s.Jpeg2000Available = s.Jpeg2000Available || jpeg2000Present;
    // The filter is a chain of label and pattern list, each closed by "|". This first entry stays
    // open so that optional patterns can join it; "*.vzq|" closes it. Without either library it
    // ends in "*.EMF;*.vzq|".
    QString filter =
        QStringLiteral("Graphic formats(*.*)|*.bmp;*.dib;*.jpg;*.jp;*.jpeg;*.gif;*.png;*.WMF;*.EMF;");
    if (s.TiffAvailable)
        filter += QStringLiteral("*.tiff;*.tif;");
    if (s.Jpeg2000Available)
        filter += QStringLiteral("*.jp2;");
    filter += QStringLiteral("*.vzq|");
    filter += QStringLiteral("Windows bitmap (*.bmp)|*.bmp;*.dib| ");
    filter += QStringLiteral("JPEG images(*.jpg,*.jp,*.jpeg)|*.jpg;*.jp;*.jpeg|");
    filter += QStringLiteral("GIF image (*.gif)|*.gif|");
    filter += QStringLiteral("Portable Network Graphics(*.png)|*.png|");
    if (s.TiffAvailable)
        filter += QStringLiteral("TIFF Image(*.tiff,*.tif)|*.tiff;*.tif|");
    if (s.Jpeg2000Available)
        filter += QStringLiteral("JPeg2000 Image(*.jp2)|*.jp2|");
    filter += QStringLiteral("VZQ Image(*.vzq)|*.vzq|");
    filter += QStringLiteral("Windows Metafile(*.WMF,*.EMF)|*.wmf;*.emf|");
    return filter;
}

} // namespace svc
