#pragma once
// Content shipped in the program folder by earlier versions moves to the content folder: the test
// whether some still waits, and the copy with its progress window.
#include <functional>

namespace svc {

// True while a content operation (a migration, a download) runs; a second one returns at once, since
// the first pumps events and a menu could start another meanwhile.
class TContentOperation {
public:
    TContentOperation();
    ~TContentOperation();
    TContentOperation(const TContentOperation&) = delete;
    TContentOperation& operator=(const TContentOperation&) = delete;

    // False when another operation was running already; this one must then do nothing.
    bool Acquired() const { return FAcquired; }
    static bool Running();

private:
    bool FAcquired;
};

// How the copy reports its progress: the category pass and the file pass (maximum, position).
struct TMigrationProgress {
    std::function<void(int maximum)> FoldersMaximum;
    std::function<void(int position)> FoldersPosition;
    std::function<void(int maximum)> FilesMaximum;
    std::function<void(int position)> FilesPosition;
};

// True as soon as a shipped template or object category has no folder of that name in the content
// folder.
bool IsContentMigrationNeeded();
// Copies the shipped templates, objects and their thumbnails into the content folder, never over a
// file that is there, showing the migration window. Nothing when another content operation runs.
void MigrateContent();
// The copy itself, reporting to progress.
void CopyShippedContent(const TMigrationProgress& progress);

} // namespace svc
