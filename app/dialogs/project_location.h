#pragma once
// The project controls the New and Save dialogs share: the project name that names a sub-folder and
// proposes the file name, the folder with its browse button, and the two check boxes that say whether
// it is the default projects folder or the remembered one.
#include <QObject>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TProjectLocation : public QObject {
    Q_OBJECT
public:
    struct TControls {
        QComboBox* Companies;
        QLineEdit* FileName;
        QCheckBox* OriginalLocation;
        QCheckBox* SavedLocation;
        QLineEdit* FileLocation;
        QPushButton* BrowseFolder;
    };

    // savedFolder: the folder chkSavedLocation stands for.
    TProjectLocation(const TControls& controls, const QString& savedFolder, QObject* parent);

    void SetLocation(const QString& folder);
    QString Location() const;
    // The sub-folder names of the projects folder, as listed when the dialog opened.
    const QStringList& Folders() const { return FFolders; }
    // The project name (trimmed) is given and may name a folder; otherwise its message is shown, the
    // focus goes to the name and the result is false.
    bool CheckProjectName() const;

private:
    // Each check box is checked exactly when the location is its folder; the hint shows the location.
    void DeriveChecks();

    TControls FC;
    QString FSavedFolder;
    QStringList FFolders;
};

// The message for a name that cannot be a file or folder name.
QString InvalidFileNameText();

// The folder picker: a folder chosen below initialFolder, or empty on Cancel.
QString BrowseForFolder(const QString& title, const QString& initialFolder);
