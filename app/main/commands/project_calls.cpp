/*
 * Guards unsaved work, then loads, closes or reverts the main document. OpenProjectDialog asks
 * through its saveChanges callback, picks a file, loads it with LoadProjectFile and reports
 * success through opened. CloseProject asks the same way before it empties the document, and
 * leaves the display to its callbacks.
 */
#include "app/main/commands/project_calls.h"

#include "app/main/main_context.h"
#include "app/services/app_state.h"
#include "app/services/outside_world.h"
#include "app/services/projects.h"
#include "app/services/routines/shape_factory.h"
#include "app/services/small_services.h"
#include "engine/document/dtp_document.h"

#include <QFileInfo>

bool AskBeforeReplacing(TdtpDocument& document, const std::function<void()>& save)
{
    if (!document.Modified())
        return true;
    const int answer = svc::ConfirmSaveChanges(document);
    if (answer == svc::mrCancel)
        return false;
    if (answer == svc::mrYes) {
        try {
            // With SaveToCurrentFile passed here, a project without a file is not written, so the
            // document stays modified and Yes gives false.
            save();
        } catch (const std::exception& e) {
            svc::MessageBox(svc::TMsgKind::Error, QString::fromUtf8(e.what()));
        }
        // A save that did not happen keeps the work: the command stops.
        return !document.Modified();
    }
    return true;
}

void SaveToCurrentFile(TdtpDocument& document)
{
    const QString file = svc::AppState().CurrentFileName;
    if (!file.isEmpty() && QFileInfo::exists(file))
        svc::SaveProject(document, file);
}

bool LoadProjectFile(IMainContext& context, const QString& fileName, bool asTemplate)
{
    TdtpDocument& document = context.Document();
    if (!QFileInfo::exists(fileName)) {
        svc::MessageBox(svc::TMsgKind::Error, QStringLiteral("File does not exist: %1").arg(fileName));
        return false;
    }
    try {
        document.LoadFromFile(fileName);
        svc::InitDocumentEffectSlots();
        // Set only after the load succeeded, so a file that throws leaves the old name in place.
        // The empty name of a template keeps SaveToCurrentFile from writing over the template.
        svc::AppState().CurrentFileName = asTemplate ? QString() : fileName;
        document.SetModified(false);
    } catch (const std::exception& e) {
        svc::MessageBox(svc::TMsgKind::Error, QString::fromUtf8(e.what()));
        return false;
    }
    context.RefreshShapeTools();
    context.ShowShapePanels();
    context.RefreshCommandStates();
    return true;
}

QString ChooseProjectFile()
{
    const svc::TAppState& state = svc::AppState();
    return svc::Services().Files->OpenFile(state.AppProductName, state.ProjectsFolder,
                                           state.AppProductName + QStringLiteral(" Files (*.ywq)|*.ywq"));
}

void OpenProjectDialog(IMainContext& context, const std::function<bool()>& saveChanges,
                       const std::function<void(const QString& file)>& opened)
{
    // Asked before the file dialog, so a refusal ends the command without one.
    if (!saveChanges())
        return;
    const QString file = ChooseProjectFile();
    if (file.isEmpty())
        return;
    const svc::TWaitCursor wait;
    if (LoadProjectFile(context, file, false))
        opened(file);
}

void CloseProject(IMainContext& context, const std::function<bool()>& saveChanges,
                  const std::function<void()>& showNoDocumentState,
                  const std::function<void(const QString&, const QString&, const QString&)>& setStatusFile)
{
    if (!saveChanges())
        return;
    TdtpDocument& document = context.Document();
    document.ClearUndo();
    // The loop ends because each DeletePage lowers PageCount; taking the last page leaves the
    // other indexes unchanged.
    while (document.PageCount() > 0)
        document.DeletePage(document.PageCount() - 1);
    // Cleared again after the loop, so that no undo step from the deletions can bring pages back.
    // The modified mark is reset here for the same reason: deleting pages is itself a change.
    document.ClearUndo();
    document.SetModified(false);
    setStatusFile(QStringLiteral("File not saved..."), QStringLiteral("Last save Date :"),
                  QStringLiteral("Time :"));
    showNoDocumentState();
}

void RevertProject(IMainContext& context)
{
    TdtpDocument& document = context.Document();
    if (!document.Modified() || svc::ConfirmRevert() != svc::mrYes)
        return;
    // The count is read once at the start, so 3 recorded steps give 3 undos however the count
    // changes meanwhile.
    for (int i = document.UndoCount(); i > 0; --i)
        document.Undo();
    document.ClearUndo();
    context.RefreshShapeTools();
    context.RefreshCommandStates();
}
