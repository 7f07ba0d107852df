/*
 * Turns the answer to a save question into go on or stop; after Yes the document's modified state
 * decides, since save returns nothing.
 */
#include "app/main/commands/save_prompt.h"

#include "app/services/outside_world.h"
#include "app/services/projects.h"
#include "engine/document/dtp_document.h"

namespace cmd {

bool AskToSave(TdtpDocument& document, const std::function<void()>& save, TSaveQuestion question)
{
    if (!document.Modified())
        return true;
    const int answer = question == TSaveQuestion::SaveChanges ? svc::ConfirmSaveChanges(document)
                                                              : svc::ConfirmSaveBeforeLoad();
    if (answer == svc::mrYes) {
        if (save)
            save();
        return !document.Modified();
    }
    // Anything other than No stops the caller here.
    return answer == svc::mrNo;
}

} // namespace cmd
