/*
 * Lets the user choose folder, project, file name and preview page for a save. The constructor
 * fills the controls from the application state and the main document; OkClick checks them,
 * creates the project folder and stores the choices before it accepts. The document itself is not
 * written here: the caller takes the path from TargetPath(). Tag has to be set before OK, since
 * the overwrite check depends on the extension.
 */
#include "app/dialogs/frm_save.h"

#include "app/dialogs/project_location.h"
#include "app/services/app_state.h"
#include "app/services/folders.h"
#include "app/services/form_support.h"
#include "app/services/input_filters.h"
#include "app/services/main_window_link.h"
#include "app/services/outside_world.h"
#include "app/services/registry_values.h"
#include "engine/document/dtp_document.h"
#include "engine/page/dtp_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmSave::TfrmSave(QWidget* parent)
    : TProjectDialog(parent, "frmSave", QSize(470, 318), 300), FPreviewPage(new QComboBox(this))
{
    FPreviewPage->setObjectName(QStringLiteral("cmbPreviewPage"));
    FPreviewPage->setGeometry(kFieldX, kRowsBottom, 180, 28);
    dlg::FieldLabel(QStringLiteral("P&review Page"), FPreviewPage, 16, kRowsBottom + 3, this);
    ButtonsLast(FPreviewPage);

    // The remembered locations have to be read before BindProject is given the saved one.
    svc::ReadProjectLocations();
    const svc::TAppState& s = svc::AppState();
    BindProject(s.SavedSaveLocation);
    if (cmbCompanies()->count() > 0)
        cmbCompanies()->setCurrentIndex(0);
    // Replaces the first folder selected above with the open project's own name, even if no folder
    // bears it. Changes made from code do not run the handlers that copy the project name into the
    // file name.
    cmbCompanies()->setEditText(s.ProjectInfo.CompanyName);
    if (svc::IMainWindow* main = svc::frmMain())
        if (TdtpDocument* document = main->FDocument())
            for (int i = 0; i < document->PageCount(); ++i)
                FPreviewPage->addItem(document->GetPages(i)->GetName());
    FPreviewPage->setCurrentIndex(FPreviewPage->count() > 0 ? 0 : -1);
    const QString newFolder = s.NewProjectFolder.trimmed();
    // Goes through SetLocation and not straight to the field, so that the two location boxes are
    // derived too.
    FProject->SetLocation(newFolder.isEmpty() ? s.ProjectsFolder : newFolder);
    txtFileName()->setText(s.ProjectFileTitle);
}

void TfrmSave::showEvent(QShowEvent* event)
{
    lblTitle()->setText(windowTitle());
    TFormDialog::showEvent(event);
}

QString TfrmSave::HelpTopic() const
{
    return svc::AppState().HelpFilePath + "::/Saving_your_logo.htm";
}

QString TfrmSave::TargetPath() const
{
    // With Tag 2, "D:/Work", "Shop" and "Logo" give "D:/Work/Shop/Logo.jqz".
    return txtFileLocation()->text().trimmed() + '/' + cmbCompanies()->currentText().trimmed() + '/' +
           txtFileName()->text().trimmed() + (Tag == 2 ? ".jqz" : ".ywq");
}

void TfrmSave::OkClick()
{
    const QString project = cmbCompanies()->currentText().trimmed();
    const QString file = txtFileName()->text().trimmed();
    const QString location = txtFileLocation()->text().trimmed();
    // CheckProjectName has already told the user what is wrong, so a plain return is enough.
    if (!FProject->CheckProjectName())
        return;
    if (file.isEmpty())
        return dlg::Refuse(txtFileName(), QStringLiteral("Please enter File name"));
    if (location.isEmpty())
        return dlg::Refuse(txtFileLocation(), QStringLiteral("Please select a Folder"));
    if (!svc::IsValidFileName(file))
        return dlg::Refuse(txtFileName(), InvalidFileNameText(), false);
    // Asked before the folder is created, so any answer but Yes leaves disk and state untouched.
    if (QFileInfo::exists(TargetPath()) &&
        svc::MessageBox(svc::TMsgKind::Warning,
                        QStringLiteral("The destination file is already exists.Do you want to overwrite?"),
                        svc::TMsgButtons::YesNo) != svc::mrYes) {
        txtFileName()->setFocus();
        return;
    }
    // The location itself must exist already; the step below is there for the project's folder
    // inside it.
    if (!QFileInfo(location).isDir())
        return dlg::Refuse(txtFileLocation(),
                           QStringLiteral("The destination folder not exists,Please change the path?"));
    if (const QString folder = location + '/' + project; !svc::ForceFolders(folder))
        return dlg::Refuse(cmbCompanies(), svc::CannotCreateFolderText(folder));
    svc::TAppState& s = svc::AppState();
    s.ProjectFileTitle = file;
    // An empty page list has index -1, which is stored as 0.
    s.ThumbnailPageIndex = std::max(0, FPreviewPage->currentIndex());
    svc::WriteSaveLocation(location);
    accept();
}
