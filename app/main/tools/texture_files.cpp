/*
 * Lets the user pick a picture and turns it into the selection's texture in a fixed order: the
 * load, then the fill settings, then the path in the text box. A cancelled dialog or a failed load
 * ends the run before the later steps.
 */
#include "app/main/tools/texture_files.h"

#include "app/main/main_context.h"
#include "app/services/app_state.h"
#include "app/services/outside_world.h"
#include "app/services/routines/effect_routines.h"
#include "app/services/routines/routine_state.h"

#include <QLineEdit>
#include <exception>

void ChooseTextureFile(IMainContext& context, const QString& folder)
{
    const svc::TAppState& state = svc::AppState();
    const QString file = svc::Services().Files->OpenFile(QStringLiteral("Change to another file (choose)"),
                                                         state.UserDataFolder + folder, state.ImportFilter);
    if (file.isEmpty())
        return;
    TdtpDocument& document = context.Document();
    try {
        // Read before any shape changes: a bad file leaves the selection as it was.
        svc::SetSelectionTextureFile(document, file);
    } catch (const std::exception& error) {
        svc::MessageBox(svc::TMsgKind::Error, QString::fromUtf8(error.what()));
        return;
    }
    // Reached only after a load that did not throw, so neither the fill settings nor the box can
    // refer to a rejected picture.
    svc::SetSelectionFillReplace(document, svc::clBlue, QStringLiteral("Texture"));
    context.Control<QLineEdit>(QStringLiteral("txtFileName"))->setText(file);
}
