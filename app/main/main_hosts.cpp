#include "app/main/main_hosts.h"

#include "app/dialogs/export/frm_export.h"
#include "app/main/commands/object_library.h"
#include "app/main/commands/project_calls.h"
#include "app/main/frm_main.h"
#include "app/main/help/help_system.h"
#include "app/main/tools/startup_tools.h"
#include "app/services/desktop_services.h"

namespace {

// The question before work could be lost, saving to the project's own file on Yes.
bool SaveChanges(TfrmMain& window)
{
    TdtpDocument& document = window.Document();
    return AskBeforeReplacing(document, [&document] { SaveToCurrentFile(document); });
}

void ShowOpened(TfrmMain& window, const QString& file)
{
    window.SetStatusFile(file, QStringLiteral("Last save Date :"), QStringLiteral("Time :"));
}

} // namespace

THomePageHost MakeHomePageHost(TfrmMain& window)
{
    TfrmMain* w = &window;
    THomePageHost host;
    host.SaveChanges = [w] { return SaveChanges(*w); };
    host.ResetDocument = [w] { w->ResetDocument(); };
    host.OpenProject = [w](const QString& file, bool asTemplate) {
        if (LoadProjectFile(*w, file, asTemplate) && !asTemplate)
            ShowOpened(*w, file);
    };
    host.LoadTemplate = [w](const QString& file) { LoadProjectFile(*w, file, true); };
    host.LoadObjectCategories = [w] { w->Library().LoadObjectCategories(); };
    host.InitialiseAlignment = [w] { initialiseAllignmentControls(*w); };
    host.ShowMainWindow = [w] { w->show(); };
    host.ZoomToPage = [w] { w->ZoomToPageShown(); };
    host.MainLibrary = &window.Library();
    return host;
}

TAppMenuHost MakeAppMenuHost(TfrmMain& window)
{
    TfrmMain* w = &window;
    TAppMenuHost host;
    host.SaveChanges = [w] { return SaveChanges(*w); };
    host.Save = [w] { SaveToCurrentFile(w->Document()); };
    host.Open = [w] {
        OpenProjectDialog(
            *w, [w] { return SaveChanges(*w); }, [w](const QString& file) { ShowOpened(*w, file); });
    };
    host.OpenRecent = [w](const QString& file) {
        if (LoadProjectFile(*w, file, false))
            ShowOpened(*w, file);
    };
    host.Close = [w] {
        CloseProject(
            *w, [w] { return SaveChanges(*w); }, [w] { w->ShowNoDocumentState(); },
            [w](const QString& file, const QString& date, const QString& time) {
                w->SetStatusFile(file, date, time);
            });
    };
    host.Revert = [w] { RevertProject(*w); };
    host.Export = [w](int tag) {
        TfrmExport wizard(w);
        wizard.Tag = tag;
        svc::RunDialog(wizard);
    };
    host.ResetDocument = [w] { w->ResetDocument(); };
    host.ZoomToPage = [w] { w->ZoomToPageShown(); };
    host.ShowHelpTopic = [w](const QString& topic) { w->Help().ShowHelpTopic(topic); };
    host.ShowTips = [w] { w->Help().ShowTips(); };
    return host;
}
