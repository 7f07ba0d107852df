#pragma once
// The thumbnail lists of the content library, shared by the main window's object library and the
// start page: one list item per thumbnail file, captioned after the file, with a sub-item saying
// whether the content itself is on disk ("0") or must still be downloaded ("1", drawn red).
#include "app/services/content/content_listing.h"

#include <QString>
#include <QStringList>
#include <functional>

class QListWidget;
class QListWidgetItem;
class QProgressBar;

enum class TThumbnailStyle {
    // 32 x 32, the picture at its own size from the top left corner, cut off beyond.
    Object,
    // 80 x 80, the picture scaled into the top 80 x 60.
    Template,
};

// "TB_Eagle.png" -> "Eagle", "Label 2.png" -> "Label 2": less a leading "TB_", less the extension
// and its dot (the last four characters).
QString ThumbnailCaption(const QString& fileName);

// The sub-item of an item, and its setter, which also gives the caption its colour.
QString ItemSubItem(const QListWidgetItem& item);
void SetItemSubItem(QListWidgetItem& item, const QString& value);

// Refills list from the files of folder (names only, in the given order): item i belongs to entry
// i. A thumbnail that cannot be read shows blank white and the load goes on. bar, when given, shows
// the progress and is hidden at the end. present(caption) tells whether the content is on disk.
void LoadThumbnailItems(QListWidget& list, TThumbnailStyle style, const QString& folder,
                        const QStringList& files, const std::function<bool(const QString&)>& present,
                        QProgressBar* bar);

// The extensions of the library's files.
inline const QString kObjectThumbnailExt = QStringLiteral("png");
inline const QString kTemplateThumbnailExt = QStringLiteral("png");

// The category folders below folder, sorted by name.
QStringList LibraryCategories(const QString& folder);
// The files of folder matching "*." + extension, sorted by name; withPrefix keeps only names
// beginning with "TB_", otherwise those are left out.
QStringList LibraryThumbnailFiles(const QString& folder, const QString& extension, bool withPrefix);

// The thumbnails of a category of the content folder into list: templates (their own names, the
// template file ".jqz" tested) or objects ("TB_" names, the picture ".png" tested). Returns the file
// names, item i belonging to entry i; none for an empty category.
QStringList LoadCategoryThumbnails(QListWidget& list, svc::TContentKind kind, const QString& category,
                                   QProgressBar* bar);

// Shown wherever content would be downloaded but the computer is offline.
void ShowOfflineMessage();
// Whether a download the user asked for can start: false, after telling the user why, when no content
// store is configured or the computer is offline.
bool ReadyToDownload();
// A file of the library that is missing is fetched by download when the computer is online;
// offline, the user is told.
void FetchWhenMissing(const QString& file, const std::function<void()>& download);
