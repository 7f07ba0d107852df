#pragma once
// Where and under which name a project or a template is saved, and which page makes its preview.
#include "app/dialogs/dialog_support.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TProjectLocation;

class TfrmSave : public TFormDialog {
    Q_OBJECT
public:
    // The controls start from the open project's state and the main document's pages.
    explicit TfrmSave(QWidget* parent = nullptr);

    // 2: a template (".jqz"); anything else a project (".ywq").
    int Tag = 0;

    QLabel* lblTitle() const { return FTitle; }
    QComboBox* cmbCompanies() const { return FCompanies; }
    QLineEdit* txtFileName() const { return FFileName; }
    QCheckBox* chkOriginalLocation() const { return FOriginal; }
    QCheckBox* chkSavedLocation() const { return FSaved; }
    QLineEdit* txtFileLocation() const { return FLocation; }
    QPushButton* btnBrowseFolder() const { return FBrowse; }
    QComboBox* cmbPreviewPage() const { return FPreviewPage; }
    QPushButton* btnOk() const { return FOk; }
    QPushButton* btnCancel() const { return FCancel; }

    // location/project/file + extension, all trimmed: where the caller saves after OK.
    QString TargetPath() const;
    void OkClick() override;

protected:
    QString HelpTopic() const override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* FTitle;
    QComboBox* FCompanies;
    QLineEdit* FFileName;
    QCheckBox* FOriginal;
    QCheckBox* FSaved;
    QLineEdit* FLocation;
    QPushButton* FBrowse;
    QComboBox* FPreviewPage;
    QPushButton* FOk;
    QPushButton* FCancel;
    TProjectLocation* FProject;
};
