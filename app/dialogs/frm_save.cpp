#include "app/dialogs/frm_save.h"

#include "app/dialogs/project_location.h"
#include "app/services/app_state.h"
#include "app/services/form_support.h"
#include "app/services/input_filters.h"
#include "app/services/main_window_link.h"
#include "app/services/outside_world.h"
#include "app/services/registry_values.h"
#include "engine/document/dtp_document.h"
#include "engine/page/dtp_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLabel* FieldLabel(const QString& text, QWidget* buddy, int x, int y, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    label->setGeometry(x, y, 130, 22);
    return label;
}

} // namespace

TfrmSave::TfrmSave(QWidget* parent)
    : TFormDialog(parent), FTitle(new QLabel(this)), FCompanies(new QComboBox(this)),
      FFileName(new QLineEdit(this)), FOriginal(new QCheckBox(QStringLiteral("&Default Location"), this)),
      FSaved(new QCheckBox(QStringLiteral("&Saved Location"), this)), FLocation(new QLineEdit(this)),
      FBrowse(new QPushButton(QStringLiteral("&Browse"), this)), FPreviewPage(new QComboBox(this)),
      FOk(new QPushButton(QStringLiteral("&Ok"), this)),
      FCancel(new QPushButton(QStringLiteral("&Cancel"), this))
{
    setObjectName(QStringLiteral("frmSave"));
    setFont(svc::FormFont(12));
    setFixedSize(470, 318);
    setWindowFlag(Qt::WindowStaysOnTopHint);

    FTitle->setObjectName(QStringLiteral("lblTitle"));
    FTitle->setGeometry(0, 0, width(), 44);
    FTitle->setFont(svc::FormFont(17, true));
    FTitle->setIndent(16);
    FTitle->setAutoFillBackground(true);
    FTitle->setStyleSheet(QStringLiteral("QLabel { background: #1F6FD1; color: white; }"));

    const int fieldX = 150, fieldW = 300;
    FCompanies->setObjectName(QStringLiteral("cmbCompanies"));
    FCompanies->setGeometry(fieldX, 62, fieldW, 28);
    FieldLabel(QStringLiteral("&Project Name"), FCompanies, 16, 65, this);
    FFileName->setObjectName(QStringLiteral("txtFileName"));
    FFileName->setGeometry(fieldX, 100, fieldW, 28);
    dlg::LimitLength(FFileName, 100);
    FieldLabel(QStringLiteral("Logo &File Name"), FFileName, 16, 103, this);
    FOriginal->setObjectName(QStringLiteral("chkOriginalLocation"));
    FOriginal->setGeometry(fieldX, 136, 140, 24);
    FSaved->setObjectName(QStringLiteral("chkSavedLocation"));
    FSaved->setGeometry(fieldX + 150, 136, 140, 24);
    FLocation->setObjectName(QStringLiteral("txtFileLocation"));
    FLocation->setGeometry(fieldX, 166, fieldW - 90, 28);
    FieldLabel(QStringLiteral("&Location"), FLocation, 16, 169, this);
    FBrowse->setObjectName(QStringLiteral("btnBrowseFolder"));
    FBrowse->setGeometry(fieldX + fieldW - 84, 165, 84, 30);
    FPreviewPage->setObjectName(QStringLiteral("cmbPreviewPage"));
    FPreviewPage->setGeometry(fieldX, 206, 180, 28);
    FieldLabel(QStringLiteral("P&review Page"), FPreviewPage, 16, 209, this);
    FOk->setObjectName(QStringLiteral("btnOk"));
    FOk->setGeometry(width() - 200, height() - 50, 88, 32);
    FCancel->setObjectName(QStringLiteral("btnCancel"));
    FCancel->setGeometry(width() - 104, height() - 50, 88, 32);
    for (QPushButton* button : {FOk, FCancel, FBrowse})
        button->setAutoDefault(false);
    connect(FOk, &QPushButton::clicked, this, &TfrmSave::OkClick);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);

    svc::ReadProjectLocations();
    const svc::TAppState& s = svc::AppState();
    FProject = new TProjectLocation({FCompanies, FFileName, FOriginal, FSaved, FLocation, FBrowse},
                                    s.SavedSaveLocation, this);
    if (FCompanies->count() > 0)
        FCompanies->setCurrentIndex(0);
    FCompanies->setEditText(s.ProjectInfo.CompanyName);
    if (svc::IMainWindow* main = svc::frmMain())
        if (TdtpDocument* document = main->FDocument())
            for (int i = 0; i < document->PageCount(); ++i)
                FPreviewPage->addItem(document->GetPages(i)->GetName());
    FPreviewPage->setCurrentIndex(FPreviewPage->count() > 0 ? 0 : -1);
    const QString newFolder = s.NewProjectFolder.trimmed();
    FProject->SetLocation(newFolder.isEmpty() ? s.ProjectsFolder : newFolder);
    FFileName->setText(s.ProjectFileTitle);
}

void TfrmSave::showEvent(QShowEvent* event)
{
    FTitle->setText(windowTitle());
    TFormDialog::showEvent(event);
}

QString TfrmSave::HelpTopic() const
{
    return svc::AppState().HelpFilePath + "::/Saving_your_logo.htm";
}

QString TfrmSave::TargetPath() const
{
    return FLocation->text().trimmed() + '/' + FCompanies->currentText().trimmed() + '/' +
           FFileName->text().trimmed() + (Tag == 2 ? ".jqz" : ".ywq");
}

void TfrmSave::OkClick()
{
    const QString project = FCompanies->currentText().trimmed();
    const QString file = FFileName->text().trimmed();
    const QString location = FLocation->text().trimmed();
    const QString invalid = QStringLiteral("The file name is invalid! Please enter valid file name.");
    if (project.isEmpty())
        return dlg::Refuse(FCompanies, QStringLiteral("Please enter Project name"));
    // The project name becomes a folder.
    if (!svc::IsValidFileName(project))
        return dlg::Refuse(FCompanies, invalid, false);
    if (file.isEmpty())
        return dlg::Refuse(FFileName, QStringLiteral("Please enter File name"));
    if (location.isEmpty())
        return dlg::Refuse(FLocation, QStringLiteral("Please select a Folder"));
    if (!svc::IsValidFileName(file))
        return dlg::Refuse(FFileName, invalid, false);
    if (QFileInfo::exists(TargetPath()) &&
        svc::MessageBox(svc::TMsgKind::Warning,
                        QStringLiteral("The destination file is already exists.Do you want to overwrite?"),
                        svc::TMsgButtons::YesNo) != svc::mrYes) {
        FFileName->setFocus();
        return;
    }
    if (!QFileInfo(location).isDir())
        return dlg::Refuse(FLocation,
                           QStringLiteral("The destination folder not exists,Please change the path?"));
    QDir(location).mkdir(project);
    svc::TAppState& s = svc::AppState();
    s.ProjectFileTitle = file;
    s.ThumbnailPageIndex = std::max(0, FPreviewPage->currentIndex());
    svc::WriteSaveLocation(location);
    accept();
}
