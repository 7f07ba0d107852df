#pragma once
// Filling the content library from the online store: the category lists with their thumbnails,
// whole categories and single items. Each operation shows its window, runs to the end on the GUI
// thread pumping events, and always ends with a short pause, the window removed and the cursor back.
// While one runs (or a migration), another returns at once.
#include "app/services/content/content_listing.h"

#include <QString>
#include <functional>

class TS3Storage;

namespace svc {

// Without a usable content store nothing can be fetched: the user is told why and where its settings go,
// and true is returned. Every download asks this first and then shows no window and makes no pause.
bool ExplainMissingContentStore();

void DownloadTemplateCategories();
void DownloadNewCategories(TContentKind kind);
void DownloadCategory(TContentKind kind);
void DownloadItem(TContentKind kind);
void DownloadObjectImage();

// Fetches one object into file: the bytes go to a temporary file beside it, renamed onto file only
// when the whole object came; a failure leaves file as it was.
bool FetchToFile(TS3Storage& store, const QString& key, const QString& file);
// Fetches a package and unpacks it into folder; the package file never stays. fetched, when given, runs
// between the download and the unpacking.
bool FetchAndExtract(TS3Storage& store, const QString& key, const QString& folder,
                     const std::function<void()>& fetched = {});

} // namespace svc
