/*
 * Fills two tables of callbacks that let the start page and the application menu drive the main
 * window without knowing its parts. The callbacks hold a plain pointer to the window and look up
 * the part they need when they run, so the window has to outlive both tables.
 */
#include "app/main/main_hosts.h"

#include "app/main/commands/file_commands.h"
#include "app/main/commands/main_commands.h"
#include "app/main/commands/object_library.h"
#include "app/main/commands/page_commands.h"
#include "app/main/commands/print_command.h"
#include "app/main/commands/template_commands.h"
#include "app/main/frm_main.h"
#include "app/main/help/help_system.h"
#include "app/main/tools/startup_tools.h"

THomePageHost MakeHomePageHost(TfrmMain& window)
{
    TfrmMain* w = &window;
    THomePageHost host;
    // The answer of the save prompt goes back to the caller, which decides whether to go on.
    host.SaveChanges = [w] { return w->Commands().Files().SavePrompt(); };
    host.ResetDocument = [w] { w->ResetDocument(); };
    host.OpenProject = [w](const QString& file, bool asTemplate) {
        // The status bar changes only when the file did open and was not used as a template; after
        // a failure or a template this callback leaves its text alone.
        if (w->Commands().Files().OpenProject(file, asTemplate) && !asTemplate)
            w->SetStatusFile(file, QStringLiteral("Last save Date :"), QStringLiteral("Time :"));
    };
    host.LoadTemplate = [w](const QString& folder, const QString& entry) {
        w->Commands().Templates().LoadTemplate(folder, entry);
    };
    host.LoadObjectCategories = [w] { w->Library().LoadObjectCategories(); };
    host.InitialiseAlignment = [w] { initialiseAllignmentControls(*w); };
    host.ShowMainWindow = [w] { w->show(); };
    host.ZoomToPage = [w] { w->ZoomToPageShown(); };
    // Unlike the callbacks, this address is taken at once, so the window's library must exist
    // before the host is made.
    host.MainLibrary = &window.Library();
    return host;
}

TAppMenuHost MakeAppMenuHost(TfrmMain& window)
{
    TfrmMain* w = &window;
    TAppMenuHost host;
    // Shares its routine with the start page's host, so both ask about unsaved changes in the same
    // way.
    host.SaveChanges = [w] { return w->Commands().Files().SavePrompt(); };
    host.Save = [w] { w->Commands().Files().Save(); };
    host.SaveAs = [w] { w->Commands().Files().SaveAs(); };
    host.Open = [w] { w->Commands().Files().Open(); };
    host.OpenRecent = [w](const QString& file) { w->Commands().Files().OpenRecent(file); };
    host.Close = [w] { w->Commands().Files().Close(); };
    host.Revert = [w] { w->Commands().Files().Revert(); };
    // The selected thumbnails are read when printing starts, not when the host is made, so the
    // selection of that moment is what gets passed on.
    host.Print = [w] { cmd::PrintProject(*w, w->Commands().Pages().SelectedThumbnails()); };
    host.CheckForUpdate = [w] { w->Commands().Files().CheckForUpdate(); };
    host.Export = [w](int tag) { w->Commands().Files().Export(tag); };
    host.ResetDocument = [w] { w->ResetDocument(); };
    host.ZoomToPage = [w] { w->ZoomToPageShown(); };
    host.ShowHelpTopic = [w](const QString& topic) { w->Help().ShowHelpTopic(topic); };
    host.ShowTips = [w] { w->Help().ShowTips(); };
    return host;
}
