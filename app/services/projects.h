#pragma once
// Saving a project with its preview and its place in the recent list, the previews themselves, the
// recent-projects list in the registry, and the questions asked before work would be lost.
#include <QString>
#include <QStringList>

class QMenu;
class TdtpDocument;

namespace svc {

inline constexpr int kMaxRecentFiles = 25;
inline constexpr int kRecentMenuItems = 10;

// Saves the document, makes it the open project, puts it first in the recent list, writes its
// preview beside it (".png") and has the main window rebuild its Recent Projects menu.
void SaveProject(TdtpDocument& document, const QString& fileName);
// An 80 x 60 (template: 400 x 300) opaque picture of page ThumbnailPageIndex, framed, written by the
// image filer in the format of the file's extension; nothing without that page.
void SaveProjectThumbnail(TdtpDocument& document, const QString& fileName);
void SaveTemplateThumbnail(TdtpDocument& document, const QString& fileName);

// The recent list: "mrucount" (0..25, junk counts 0), "1".."n" paths, "C1".. company names and
// "D1".. save dates as texts, "1" the newest.
void AddRecentFile(const QString& fileName);
// The paths of the list, newest first (empty entries kept, so positions match the numbers).
QStringList RecentFiles();
// The stored date text ("D<n>") of the first entry holding fileName; empty when none does.
QString RecentFileDate(const QString& fileName);
// Fills menu with the first ten entries: actions "_menu" + k captioned k + "." + path, the path in
// the action's data.
void LoadRecentMenu(QMenu& menu);
// The General page's "Clear My Projects List": asks, then deletes the list and empties the main
// window's recent menu and paths.
void btnClearMyProjectListClick();

// The questions; each returns the button pressed (mrYes, mrNo or mrCancel).
int ConfirmSaveChanges(TdtpDocument& document);
int ConfirmSaveBeforeLoad();
int ConfirmRevert();

// Forgets the per-project state when a new or reset document starts.
void ClearProjectState();

} // namespace svc
