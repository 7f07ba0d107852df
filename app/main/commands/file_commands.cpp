/*
 * Runs the project's life from the menus: opening, saving, reverting, closing, exporting and the
 * canvas settings. Commands that replace or close the project first go through SavePrompt and stop
 * when it returns false. Saving ends in SaveTo, whether the path is the current file's or comes
 * from the save dialog. The current file name and project details live in the shared application
 * state, which SaveTo restores after a failed save so that it keeps describing the earlier file.
 */
#include "app/main/commands/file_commands.h"

#include "app/dialogs/export/frm_export.h"
#include "app/dialogs/frm_preference_panel.h"
#include "app/dialogs/frm_save.h"
#include "app/main/commands/command_binding.h"
#include "app/main/commands/command_services.h"
#include "app/main/commands/save_prompt.h"
#include "app/main/main_context.h"
#include "app/main/main_status_bar.h"
#include "app/services/app_state.h"
#include "app/services/folders.h"
#include "app/services/form_support.h"
#include "app/services/outside_world.h"
#include "app/services/projects.h"
#include "app/services/routines/shape_factory.h"
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_editor.h"
#include "platform/exception.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>

namespace cmd {
namespace {

void ShowFailure(const std::exception& e)
{
    svc::MessageBox(svc::TMsgKind::Error, QString::fromUtf8(e.what()));
}

} // namespace

TFileCommands::TFileCommands(TProjectWindow window) : FWindow(std::move(window)) {}

void TFileCommands::Bind()
{
    // The handlers below may capture c by reference because it refers to the context object
    // itself; that object and this one must outlive the bound controls.
    IMainContext& c = *FWindow.Context;
    BindCommand(c, {"mnuOpenLogo", "tbtnOpen"}, [this] { Open(); });
    BindCommand(c, {"mnuClose", "tbtnClose"}, [this] { Close(); });
    BindCommand(c, {"mnuSave", "tbtnSave"}, [this] { Save(); });
    BindCommand(c, {"mnuSaveAs", "tbtnSaveAs"}, [this] { SaveAs(); });
    BindCommand(c, {"mnuRevert"}, [this] { Revert(); });
    BindCommand(c, {"mnuExit"}, [&c] { c.MainWindow()->close(); });
    BindCommand(c, {"mnuCheckForUpdate"}, [this] { CheckForUpdate(); });
    BindCommand(c, {"mnuImportImage", "AdvGlowButtonPicture"},
                [&c] { Quietly([&c] { svc::ImportPicture(QStringLiteral("Picture"), c.Document()); }); });
    // The number becomes the export dialog's Tag, which is how one dialog serves both menu items.
    BindCommand(c, {"mnuExportFullColorLogo"}, [this] { Export(1); });
    BindCommand(c, {"mnuExportGreyScale"}, [this] { Export(2); });
    BindCommand(c, {"mnuCanvasBackground", "mnuResizeCanvas", "AdvGlowButton13", "AdvGBtnResize"},
                [this] { CanvasSettings(); });
    BindCommand(c, {"mnuCancelPlacement", "tbtnCancelPlacement"}, [this] { CancelPlacement(); });
    auto* recent = c.Control<QMenu>(QStringLiteral("mnuRecentProjects"));
    // Each entry carries its path as the action's data. An entry without data yields an empty
    // path, which OpenRecent ignores.
    QObject::connect(recent, &QMenu::triggered, recent,
                     [this](QAction* action) { OpenRecent(action->data().toString()); });
}

bool TFileCommands::SavePrompt()
{
    // An exception counts as a refusal: the caller stops, and the open document is not replaced or
    // closed.
    try {
        return AskToSave(FWindow.Context->Document(), [this] { Save(); });
    } catch (...) {
        return false;
    }
}

bool TFileCommands::OpenProject(const QString& fileName, bool asTemplate)
{
    // The namespace is spelled out because the plain name would find this method and not the free
    // function.
    return cmd::OpenProject(FWindow, fileName, asTemplate);
}

void TFileCommands::ShowOpened(const QString& path)
{
    FWindow.SetStatusFile(path, QStringLiteral("Last save Date :"), QStringLiteral("Time :"));
}

void TFileCommands::Open()
{
    if (!SavePrompt())
        return;
    const svc::TAppState& state = svc::AppState();
    const QString& product = state.AppProductName;
    const QString file = svc::Services().Files->OpenFile(
        product, state.ProjectsFolder,
        product + " Files|*.ywq;*.jqz|" + product + " Projects|*.ywq|" + product + " Templates|*.jqz");
    // An empty name means that no file was chosen, so the open project stays.
    if (file.isEmpty())
        return;
    // A template starts a new, unnamed project; it is never saved over.
    if (QFileInfo(file).suffix().compare(QLatin1String("jqz"), Qt::CaseInsensitive) == 0)
        OpenProject(file, true);
    else if (OpenProject(file, false))
        ShowOpened(file);
}

void TFileCommands::OpenRecent(const QString& path)
{
    // The path is tested first, so an entry without one does not raise the save question.
    if (path.isEmpty() || !SavePrompt())
        return;
    if (OpenProject(path, false))
        ShowOpened(path);
}

void TFileCommands::Close()
{
    if (!SavePrompt())
        return;
    Quietly([this] {
        TdtpDocument& document = FWindow.Context->Document();
        // The modified flag is cleared last, so that removing the pages cannot leave the empty
        // document marked as changed.
        document.ClearUndo();
        document.SetPageCount(0);
        document.SetModified(false);
        // Nothing is open: no file name stays behind for the status bar, Info or the next Save.
        svc::TAppState& state = svc::AppState();
        state.CurrentFileName.clear();
        state.ProjectInfo.FileName.clear();
        FWindow.SetStatusFile(QStringLiteral("File not saved..."), QStringLiteral("Last save Date :"),
                              QStringLiteral("Time :"));
        FWindow.ShowNoDocumentState();
        // This callback is optional, so it is tested before the call.
        if (FWindow.ClearShapeTools)
            FWindow.ClearShapeTools();
    });
    IMainContext& c = *FWindow.Context;
    c.RefreshShapeTools();
    c.ShowShapePanels();
    c.RefreshCommandStates();
}

void TFileCommands::Save()
{
    const QString current = svc::AppState().CurrentFileName;
    // A file that has been moved or deleted since it was opened no longer counts as current; the
    // dialog then asks for a place.
    if (!current.isEmpty() && QFileInfo(current).isFile()) {
        SaveTo(current);
        return;
    }
    SaveWithDialog(0);
}

void TFileCommands::SaveAs()
{
    SaveWithDialog(1);
}

void TFileCommands::SaveWithDialog(int tag)
{
    TfrmSave dialog(svc::DialogParent());
    dialog.setWindowTitle(tag == 1 ? QStringLiteral("Save As") : QStringLiteral("Save"));
    // Tag tells the dialog which of the two commands opened it, so it must be set before the
    // dialog runs.
    dialog.Tag = tag;
    if (RunDialog(dialog) != svc::mrOk)
        return;
    SaveTo(dialog.TargetPath());
}

void TFileCommands::SaveTo(const QString& path)
{
    TdtpDocument& document = FWindow.Context->Document();
    svc::TAppState& state = svc::AppState();
    // Full copies and not references, since the state is changed below and these are what a failed
    // save puts back.
    const svc::TItemObject info = state.ProjectInfo;
    const QString current = state.CurrentFileName;
    const QDateTime now = QDateTime::currentDateTime();
    state.ProjectInfo.LastSaveDate = now;
    // For a new path the details follow the file. The company is the name of the folder that holds
    // it: /projects/Acme/logo.ywq gives "Acme".
    if (path != current) {
        state.ProjectInfo.FileName = path;
        state.ProjectInfo.CompanyName = QFileInfo(QFileInfo(path).path()).fileName();
    }
    try {
        // The folder must exist before the project is written into it, so a missing one is created
        // first.
        if (const QString folder = QFileInfo(path).path(); !svc::ForceFolders(folder))
            throw Exception(svc::CannotCreateFolderText(folder));
        svc::SaveProject(document, path);
    } catch (const std::exception& e) {
        // The archive is written to a temporary file first: the previous file is intact, and the
        // document keeps its changes.
        state.ProjectInfo = info;
        state.CurrentFileName = current;
        FWindow.Context->RefreshCommandStates();
        ShowFailure(e);
        return;
    }
    // Only the last extension is dropped: "logo.v2.ywq" gives the title "logo.v2".
    state.ProjectFileTitle = QFileInfo(path).completeBaseName();
    FWindow.Context->RefreshCommandStates();
    // Comes after the refresh, which could otherwise set the action's state again.
    FWindow.Context->Action(QStringLiteral("mnuSave"))->setEnabled(false);
    FWindow.SetStatusFile(path, LastSaveDateText(now), LastSaveTimeText(now));
}

void TFileCommands::Revert()
{
    TdtpDocument& document = FWindow.Context->Document();
    // An unchanged document ends the command before the user is asked anything.
    if (!document.Modified() || svc::ConfirmRevert() != svc::mrYes)
        return;
    const QString current = svc::AppState().CurrentFileName;
    if (!current.isEmpty() && QFileInfo(current).isFile()) {
        // Not every change is undoable: the saved file is the last saved version.
        if (OpenProject(current, false))
            ShowOpened(current);
        return;
    }
    Quietly([&document] {
        // Without a saved file the way back is to undo every recorded step. The count is read
        // once, before the loop, because undoing can change it.
        for (int n = document.UndoCount(); n > 0; --n)
            document.Undo();
        document.ClearUndo();
        document.SetModified(false);
    });
    FWindow.Context->RefreshShapeTools();
    FWindow.Context->RefreshCommandStates();
}

void TFileCommands::CheckForUpdate()
{
    // Unsaved work is dealt with before the other program is started; a cancelled prompt means it
    // is not started.
    if (!SavePrompt())
        return;
    // A missing update program does nothing.
    CommandServices().Processes->Start(QStringLiteral("YWQUpdate"), {});
}

void TFileCommands::Export(int tag)
{
    Quietly([tag] {
        TfrmExport dialog(svc::DialogParent());
        dialog.Tag = tag;
        RunDialog(dialog);
    });
}

void TFileCommands::CanvasSettings()
{
    Quietly([] {
        TfrmPreferencePanel dialog(svc::DialogParent());
        // The page is chosen before the dialog runs, so that it opens on it.
        dialog.ShowPage(0);
        RunDialog(dialog);
    });
}

void TFileCommands::CancelPlacement()
{
    IMainContext& c = *FWindow.Context;
    Quietly([&c] { c.Document().SetInteractionMode(imIdle); });
    // Once the canvas is idle there is no placement left to cancel, so the menu item and its
    // button are disabled together.
    c.Action(QStringLiteral("mnuCancelPlacement"))->setEnabled(false);
    c.Action(QStringLiteral("tbtnCancelPlacement"))->setEnabled(false);
}

QStringList TFileCommands::ReadRecentList()
{
    // Empty entries are left out and the others keep their order.
    QStringList paths;
    for (const QString& path : svc::RecentFiles())
        if (!path.isEmpty())
            paths << path;
    return paths;
}

} // namespace cmd
