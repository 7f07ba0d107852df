#pragma once
// The routine layer's globals: folders, the publisher's and product's settings, the import filter and
// the remembered locations. One object, so that tests start each case from a clean state.
#include <QDateTime>
#include <QString>
#include <memory>

class TS3Storage;

namespace svc {

// What the program keeps of the open project beside the document.
struct TItemObject {
    QString FileName;
    QString CompanyName;
    QDateTime LastSaveDate;
};

struct TAppState {
    // Folders; each ends with "/" except ProjectsFolder.
    QString ProgramFolder;
    QString UserDataFolder;
    QString ContentFolder;
    QString ProjectsFolder;
    QString HelpFilePath;

    // Publisher settings.
    QString AppProductName = QStringLiteral("Frescola");
    QString PublisherName;
    QString HomePageUrl;
    QString CompanyLink;
    QString HomePageCaption = QStringLiteral("Visit Our Site");
    QString SupportEmail;
    QString RightsText;
    QString CopyrightText;
    QString HelpCenterUrl;
    // Product settings: the help menu's links.
    QString LogoDesignUrl;
    QString TutorialsUrl;
    QString TrademarkUrl;

    QString VersionText;
    QString ProductVersionText;
    QString ImportFilter;
    bool TiffAvailable = false;
    bool Jpeg2000Available = false;

    // Locations last read from the registry, trimmed.
    QString SavedSaveLocation;
    QString SavedOpenLocation;
    QString SavedExportLocation;

    // The open project.
    QString CurrentFileName;
    TItemObject ProjectInfo;
    QString ProjectFileTitle;
    QString NewProjectFolder;
    int ThumbnailPageIndex = 0;
    // The words naming templates and objects in captions and questions.
    QString TemplateWord = QStringLiteral("Template");
    QString ObjectWord = QStringLiteral("Objects");

    // The content store client; replaced by each connection.
    std::shared_ptr<TS3Storage> ContentStore;
};

TAppState& AppState();
// Back to the values at program start.
void ResetAppState();

} // namespace svc
