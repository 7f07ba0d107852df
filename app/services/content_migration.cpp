#include "app/services/content_migration.h"

#include "app/services/app_state.h"
#include "app/services/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace svc {

namespace {

bool GRunning = false;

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
    if (onlyPrefixed)
        files = files.filter(QRegularExpression(QStringLiteral("^TB_")));
    Report(progress.FilesMaximum, int(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        CopyFileWithoutReplacing(source + '/' + files[i], target + '/' + files[i]);
        Report(progress.FilesPosition, int(i + 1));
    }
}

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

TContentOperation::TContentOperation() : FAcquired(!GRunning)
{
    GRunning = true;
}

TContentOperation::~TContentOperation()
{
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
        CopyPass(source, "*.png", content + "Objects/" + c, "TB_", false, progress);
        CopyPass(source, "TB_*.png", content + "Thumbnails/Objects/" + c, {}, true, progress);
    }
}

} // namespace svc
