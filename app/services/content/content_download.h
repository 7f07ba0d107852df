#pragma once
// Filling the content library from the online store: the category lists with their thumbnails,
// whole categories and single items. Each operation shows its window, runs to the end on the GUI
// thread pumping events, and always ends with a short pause, the window removed and the cursor back.
// While one runs (or a migration), another returns at once.
#include "app/services/content/content_listing.h"

#include <QString>

class TS3Storage;

namespace svc {

void DownloadTemplateCategories();
void DownloadNewCategories(TContentKind kind);
void DownloadCategory(TContentKind kind);
void DownloadItem(TContentKind kind);
void DownloadObjectImage();

// Fetches one object into file: the bytes go to a temporary file beside it, renamed onto file only
// when the whole object came; a failure leaves file as it was.
bool FetchToFile(TS3Storage& store, const QString& key, const QString& file);
// Fetches a package and unpacks it into folder; the package file never stays.
bool FetchAndExtract(TS3Storage& store, const QString& key, const QString& folder);

} // namespace svc
