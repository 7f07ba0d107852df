/*
 * Compares the category folders shipped beside the program with those in the content folder, and
 * copies the shipped files over one category at a time. MigrateContent claims the running flag,
 * shows the window and passes CopyShippedContent four callbacks that drive its bars.
 * CopyShippedContent makes two CopyPass calls for each category, and CopyPass reports every file
 * through Report. Report pumps events, so user actions can run in the middle of a copy. That is
 * why the flag is claimed before anything is shown and why the window is tested before each use.
 */
#include "app/services/content_migration.h"

#include "app/services/app_state.h"
#include "app/services/folders.h"
#include "app/services/frm_migrate.h"
#include "app/services/small_services.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStringList>

namespace svc {

namespace {

// Set by every TContentOperation, but cleared only by the one that found it false.
bool GRunning = false;

// An empty hook is allowed, and events are pumped even then, so any call may run other handlers
// before it returns.
void Report(const std::function<void(int)>& hook, int value)
{
    if (hook)
        hook(value);
    QCoreApplication::processEvents();
}

// Copies the files of source matching mask (without the excluded prefix, or only those with the
// required one) into target, creating target when missing.
void CopyPass(const QString& source, const QString& mask, const QString& target, const QString& excluded,
              bool onlyPrefixed, const TMigrationProgress& progress)
{
    // Missing parents are created too: on a new account the content tree does not exist yet.
    if (!ForceFolders(target))
        return;
    QStringList files;
    ListFilesMatching(source, mask, excluded, files);
    // The mask ignores case but this filter does not: "tb_a.png" fits "TB_*.png" and is dropped
    // here. The exclusion in ListFilesMatching is case-sensitive too, so that file is copied as an
    // object and not as a thumbnail.
    if (onlyPrefixed)
        files = files.filter(QRegularExpression(QStringLiteral("^TB_")));
    Report(progress.FilesMaximum, int(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        // The result is not used: a file already present and a failed copy both advance the bar,
        // and the loop goes on.
        CopyFileWithoutReplacing(source + '/' + files[i], target + '/' + files[i]);
        Report(progress.FilesPosition, int(i + 1));
    }
}

// Only folder names are compared, so a category folder that exists but lacks files does not count
// as missing. With no shipped categories the answer is false.
bool MissingCategory(const QString& kind)
{
    QStringList shipped;
    ListSubFolders(AppState().ProgramFolder + kind, shipped);
    for (const QString& category : shipped)
        if (!QFileInfo(AppState().ContentFolder + kind + '/' + category).isDir())
            return true;
    return false;
}

} // namespace

// FAcquired must take its value before the body sets the flag, otherwise no operation would ever
// acquire it.
TContentOperation::TContentOperation() : FAcquired(!GRunning)
{
    GRunning = true;
}

TContentOperation::~TContentOperation()
{
    // A refused operation must leave the flag alone, since the first one is still running.
    if (FAcquired)
        GRunning = false;
}

bool TContentOperation::Running()
{
    return GRunning;
}

bool IsContentMigrationNeeded()
{
    return MissingCategory(QStringLiteral("Templates")) || MissingCategory(QStringLiteral("Objects"));
}

void CopyShippedContent(const TMigrationProgress& progress)
{
    const QString program = AppState().ProgramFolder;
    const QString content = AppState().ContentFolder;
    QStringList objects, templates;
    ListSubFolders(program + "Objects/", objects);
    ListSubFolders(program + "Templates/", templates);

    // The folder bar runs twice: with 5 template and 8 object categories it counts 1 to 5, then
    // starts again and counts 1 to 8. The file bar restarts in each CopyPass.
    Report(progress.FoldersMaximum, int(templates.size()));
    for (qsizetype i = 0; i < templates.size(); ++i) {
        const QString& c = templates[i];
        Report(progress.FoldersPosition, int(i + 1));
        const QString source = program + "Templates/" + c;
        CopyPass(source, "*.jqz", content + "Templates/" + c, {}, false, progress);
        CopyPass(source, "*.png", content + "Thumbnails/Templates/" + c, {}, false, progress);
    }
    Report(progress.FoldersMaximum, int(objects.size()));
    for (qsizetype i = 0; i < objects.size(); ++i) {
        const QString& c = objects[i];
        Report(progress.FoldersPosition, int(i + 1));
        const QString source = program + "Objects/" + c;
        // Object pictures and their thumbnails share one source folder and one extension, so the
        // "TB_" prefix separates them. Templates need no prefix because the extension does it.
        CopyPass(source, "*.png", content + "Objects/" + c, "TB_", false, progress);
        CopyPass(source, "TB_*.png", content + "Thumbnails/Objects/" + c, {}, true, progress);
    }
}

void MigrateContent()
{
    // Declared first and so destroyed last: the flag stays set until the window has been deleted.
    const TContentOperation operation;
    if (!operation.Acquired())
        return;
    // Owned by nobody but this call; events are pumped, so it is reached through a guarded pointer.
    QPointer<TfrmMigrate> form = new TfrmMigrate();
    // Deletes the window on every way out, exceptions included. If event handling has already
    // destroyed it, the guarded pointer is null and the delete does nothing.
    struct TClose {
        QPointer<TfrmMigrate>& Form;
        ~TClose() { delete Form.data(); }
    } close{form};
    form->show();
    QCoreApplication::processEvents();

    QStringList templates;
    ListSubFolders(AppState().ProgramFolder + "Templates/", templates);
    TMigrationProgress progress;
    // Each callback tests form anew because the window may disappear between two reports. They
    // capture locals by reference, so progress must not outlive this call.
    progress.FoldersMaximum = [&](int v) {
        if (form)
            form->pbFolders()->setMaximum(v);
    };
    progress.FoldersPosition = [&](int v) {
        if (form)
            form->pbFolders()->setValue(v);
    };
    progress.FilesMaximum = [&](int v) {
        if (form)
            form->pbFiles()->setMaximum(v);
    };
    progress.FilesPosition = [&](int v) {
        if (form)
            form->pbFiles()->setValue(v);
    };
    try {
        CopyShippedContent(progress);
    } catch (const std::exception&) {
        // The window goes in any case.
    }
    WaitMs(500);
    if (form)
        form->pbFolders()->setValue(int(templates.size()));
}

} // namespace svc
