/*
 * Saves the open design as a template and loads templates as projects. Saving runs the save
 * dialog, writes the copy and its picture, and adds a thumbnail when the target lies in a category
 * folder of the library. A pick on the start page goes either straight to the project loader or
 * through a preview panel, whose tool tip holds the picked path until the picture is clicked. Each
 * route to the loader first asks about unsaved changes and stops when that question is not passed.
 */
#include "app/main/commands/template_commands.h"

#include "app/dialogs/frm_save.h"
#include "app/main/commands/command_binding.h"
#include "app/main/commands/command_services.h"
#include "app/main/commands/file_commands.h"
#include "app/main/commands/save_prompt.h"
#include "app/main/main_context.h"
#include "app/main/panels/dock_panel.h"
#include "app/services/app_state.h"
#include "app/services/folders.h"
#include "app/services/form_support.h"
#include "app/services/outside_world.h"
#include "app/services/projects.h"
#include "app/services/small_services.h"
#include "engine/document/dtp_document.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace cmd {
namespace {

// Replaces the last extension only, since completeBaseName keeps earlier dots: "A/my.card.png"
// with ".jqz" gives "A/my.card.jqz". The suffix has to bring its own dot.
QString WithSuffix(const QString& path, const QString& suffix)
{
    const QFileInfo info(path);
    return info.path() + '/' + info.completeBaseName() + suffix;
}

// The library's template folder; its sub-folders are the categories.
QString LibraryFolder()
{
    // Joined without a separator, so ContentFolder has to end in a slash.
    return svc::AppState().ContentFolder + QStringLiteral("Templates");
}

// A template saved into a category of the library gets the thumbnail by which the start page lists
// it; a template saved elsewhere is opened through its file.
void ListInLibrary(const QString& path)
{
    const QFileInfo file(path);
    const QDir category = file.dir();
    // Only a file exactly one level below the library has a category: Templates/Cards/a.jqz
    // belongs to Cards. A file directly in Templates, or one two levels down, gets no thumbnail.
    if (QFileInfo(category.absolutePath()).dir() != QDir(LibraryFolder()))
        return;
    const QString thumbnails = svc::AppState().ContentFolder + "Thumbnails/Templates/" + category.dirName();
    svc::ForceFolders(thumbnails);
    const QString thumbnail = thumbnails + '/' + file.completeBaseName() + ".png";
    // QFile::copy does not overwrite, so without this a template saved again would keep its old
    // thumbnail.
    QFile::remove(thumbnail);
    // The source is the picture written beside the template, so SaveProjectThumbnail has to run
    // before this function.
    QFile::copy(WithSuffix(path, QStringLiteral(".png")), thumbnail);
}

} // namespace

// The main window becomes the QObject parent and so deletes this object; files is held by
// reference and has to outlive it.
TTemplateCommands::TTemplateCommands(TFileCommands& files)
    : QObject(files.Window().Context->MainWindow()), FFiles(files)
{
}

void TTemplateCommands::Bind()
{
    IMainContext& c = *FFiles.Window().Context;
    BindCommand(c, {"mnuSaveTemplate"}, [this] { SaveAsTemplate(); });
    BindCommand(c, {"mnuOpenLogoTemplate"}, [this] { OpenTemplateDialog(); });
    // A QLabel has no click signal, so the click is picked up in eventFilter.
    c.Control<QLabel>(QStringLiteral("imgTPreview"))->installEventFilter(this);
}

void TTemplateCommands::SaveAsTemplate()
{
    IMainContext& c = *FFiles.Window().Context;
    TdtpDocument& document = c.Document();
    TfrmSave dialog(svc::DialogParent());
    dialog.setWindowTitle("Save As " + svc::AppState().TemplateWord);
    dialog.Tag = 2;
    // Templates go to the library, where the start page lists them by category.
    svc::ForceFolders(LibraryFolder());
    dialog.txtFileLocation()->setText(LibraryFolder());
    for (QCheckBox* box : {dialog.chkOriginalLocation(), dialog.chkSavedLocation()}) {
        // Unchecked with signals blocked, so that handlers connected to the boxes do not react.
        const QSignalBlocker quiet(box);
        box->setChecked(false);
    }
    if (RunDialog(dialog) != svc::mrOk)
        return;
    const QString path = dialog.TargetPath();
    // Both values are read before the save, so that the normal path and the catch block can put
    // them back.
    const bool modified = document.Modified();
    const bool undoPastSave = document.Settings().UndoPastSave;
    try {
        const svc::TWaitCursor wait;
        // A template is a copy: the project keeps its name, its unsaved state and its undo history.
        svc::ForceFolders(QFileInfo(path).path());
        document.SetUndoPastSave(true);
        document.SaveToFile(path);
        document.SetUndoPastSave(undoPastSave);
        document.SetModified(modified);
        svc::TItemObject& info = svc::AppState().ProjectInfo;
        info.FileName = path;
        info.CompanyName = dialog.cmbCompanies()->currentText().trimmed();
        info.LastSaveDate = QDateTime::currentDateTime();
        svc::SaveProjectThumbnail(document, WithSuffix(path, QStringLiteral(".png")));
        ListInLibrary(path);
    } catch (const std::exception& e) {
        // The exception may have come before the two restoring calls above, so they are repeated;
        // after a later one they set the same values again.
        document.SetUndoPastSave(undoPastSave);
        document.SetModified(modified);
        svc::MessageBox(svc::TMsgKind::Error, QString::fromUtf8(e.what()));
    }
    c.RefreshCommandStates();
}

void TTemplateCommands::OpenTemplateDialog()
{
    IMainContext& c = *FFiles.Window().Context;
    if (!AskToSave(
            c.Document(), [this] { FFiles.Save(); }, TSaveQuestion::SaveBeforeLoad))
        return;
    const svc::TAppState& state = svc::AppState();
    // Until the library folder exists (SaveAsTemplate creates it), the dialog starts in the
    // projects folder.
    const QString folder = QFileInfo(LibraryFolder()).isDir() ? LibraryFolder() : state.ProjectsFolder;
    const QString file = svc::Services().Files->OpenFile(state.AppProductName, folder,
                                                         state.AppProductName + " Templates|*.jqz");
    if (!file.isEmpty())
        FFiles.OpenProject(file, true);
}

void TTemplateCommands::HidePreview()
{
    auto* dock = FFiles.Window().Context->Control<TDockPanel>(QStringLiteral("dockTemplatePreview"));
    if (!dock->isHidden())
        dock->HidePanel();
}

void TTemplateCommands::LoadTemplate(const QString& categoryFolder, const QString& entry)
{
    if (entry.isEmpty())
        return;
    IMainContext& c = *FFiles.Window().Context;
    // One trailing slash is dropped, so that both spellings of the folder give the same path.
    const QString folder = categoryFolder.endsWith('/') ? categoryFolder.chopped(1) : categoryFolder;
    const QString file = folder + '/' + entry;
    const QString preview = folder + "/TB_" + entry;
    auto* dock = c.Control<TDockPanel>(QStringLiteral("dockTemplatePreview"));
    if (QFileInfo(preview).isFile()) {
        dock->ShowPanel();
        // The path of entry is stored, not that of the "TB_" picture, because PreviewClicked
        // derives the project from it: Cards/card.png becomes Cards/card.jqz.
        dock->setToolTip(file);
        auto* picture = c.Control<QLabel>(QStringLiteral("imgTPreview"));
        picture->setPixmap(svc::ReadFormPicture(preview, picture->size()));
        return;
    }
    HidePreview();
    OpenTemplate(file);
}

void TTemplateCommands::PreviewClicked()
{
    IMainContext& c = *FFiles.Window().Context;
    auto* dock = c.Control<TDockPanel>(QStringLiteral("dockTemplatePreview"));
    const QString file = dock->toolTip();
    // Without a stored path no pick is waiting, as after a template has been loaded from the
    // preview.
    if (file.isEmpty())
        return;
    if (!AskToSave(
            c.Document(), [this] { FFiles.Save(); }, TSaveQuestion::SaveBeforeLoad))
        return;
    // The path is forgotten only when the project opened; the panel closes either way, whereas a
    // question not passed above leaves it showing.
    if (FFiles.OpenProject(WithSuffix(file, QStringLiteral(".jqz")), true))
        dock->setToolTip(QString());
    dock->HidePanel();
}

void TTemplateCommands::OpenTemplate(const QString& path)
{
    IMainContext& c = *FFiles.Window().Context;
    if (!AskToSave(
            c.Document(), [this] { FFiles.Save(); }, TSaveQuestion::SaveBeforeLoad))
        return;
    FFiles.OpenProject(WithSuffix(path, QStringLiteral(".jqz")), true);
}

bool TTemplateCommands::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        PreviewClicked();
    // False lets the label go on handling the event; this filter only listens.
    return false;
}

} // namespace cmd
