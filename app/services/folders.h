#pragma once
// The program's folder tree and the routines that find, create and list folders. Folder globals end
// with "/"; they live in the routine layer's state.
#include <QString>
#include <QStringList>
#include <memory>

namespace svc {

// The folder kinds the program asks the desktop for.
enum class TSpecialFolder { AppData, CommonAppData, Documents, Pictures, Desktop };

// Fills ProgramFolder, UserDataFolder and ContentFolder and creates the per-user folders (with
// "Imported Images" and "Textures") and the content folder. Stops silently when a folder kind cannot
// be determined; the globals set so far stay.
void CreateAppFolders();
// The folder without a trailing "/"; raises "Could not determine path" when there is none.
QString GetSpecialFolderPath(TSpecialFolder kind);
// The user's documents and pictures folders when they exist, else empty.
QString GetMyDocumentsFolder();
QString GetMyPicturesFolder();
// The documents folder ($HOME when there is none) + "/My " + product + " Projects".
QString DefaultProjectsFolder(const QString& productName);

// Creates the folder with its missing parents. Empty: false; "/" or an existing folder: true; an
// existing file that is no folder: false.
bool ForceFolders(const QString& path);
// The message of a folder that could not be made.
QString CannotCreateFolderText(const QString& folder);
// A free name beside file for writing it before it is renamed into place: "." + name + "." + a random
// suffix, hidden and matched by no listing mask.
QString HiddenTemporaryName(const QString& file);
QString StripTrailingBackslash(const QString& path);
// Copies source to target unless something of target's name exists; a partial copy never takes the
// name. False when nothing was copied (also for a missing source or another failure).
bool CopyFileWithoutReplacing(const QString& source, const QString& target);

// mask is a folder and a name pattern ("<folder>/*.png"); patterns match without case.
std::unique_ptr<QStringList> ListFolder(const QString& mask, bool foldersOnly, const QString& prefix);
std::unique_ptr<QStringList> ListNonThumbnailFiles(const QString& mask);
void ListSubFolders(const QString& folder, QStringList& list);
void ListFilesMatching(const QString& folder, const QString& mask, const QString& excludedPrefix,
                       QStringList& list);

} // namespace svc
