#pragma once
// The frame of the New and Save dialogs: a title strip, the project rows (project name, file name,
// the two location check boxes, the folder with its browse button) and OK and Cancel.
#include "app/dialogs/dialog_support.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TProjectLocation;

class TProjectDialog : public TFormDialog {
    Q_OBJECT
public:
    QLabel* lblTitle() const { return FTitle; }
    QComboBox* cmbCompanies() const { return FCompanies; }
    QLineEdit* txtFileName() const { return FFileName; }
    QCheckBox* chkOriginalLocation() const { return FOriginal; }
    QCheckBox* chkSavedLocation() const { return FSaved; }
    QLineEdit* txtFileLocation() const { return FLocation; }
    QPushButton* btnBrowseFolder() const { return FBrowseFolder; }
    QPushButton* btnOk() const { return FOk; }
    QPushButton* btnCancel() const { return FCancel; }

protected:
    // A form of the given size whose fields are fieldWidth wide; the rows below the project's start at
    // kRowsBottom.
    TProjectDialog(QWidget* parent, const char* name, QSize size, int fieldWidth);
    // Binds the project controls once the remembered locations are read; savedFolder is the folder
    // chkSavedLocation stands for.
    void BindProject(const QString& savedFolder);
    // OK and Cancel come last in the tab order, after the form's own last field.
    void ButtonsLast(QWidget* lastField);

    static constexpr int kFieldX = 150;
    static constexpr int kRowsBottom = 206;
    TProjectLocation* FProject = nullptr;

private:
    QLabel* FTitle;
    QComboBox* FCompanies;
    QLineEdit* FFileName;
    QCheckBox* FOriginal;
    QCheckBox* FSaved;
    QLineEdit* FLocation;
    QPushButton* FBrowseFolder;
    QPushButton* FOk;
    QPushButton* FCancel;
};
