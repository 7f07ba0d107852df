#include "app/main/commands/project_calls.h"

#include "app/main/main_context.h"
#include "app/services/app_state.h"
#include "app/services/outside_world.h"
#include "app/services/projects.h"
#include "app/services/routines/shape_factory.h"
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
