/*
 * Makes the project controls of a dialog work together. The boxes and the browse button change the
 * folder through SetLocation, which writes the text and lets DeriveChecks set both boxes from it.
 * A project name the user types or picks is copied to the file name. CheckProjectName has to pass
 * before the name is used as a folder.
 */
#include "app/dialogs/project_location.h"

#include "app/dialogs/dialog_support.h"
#include "app/services/app_state.h"
#include "app/services/folders.h"
#include "app/services/input_filters.h"
#include "app/services/outside_world.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

TProjectLocation::TProjectLocation(const TControls& controls, const QString& savedFolder, QObject* parent)
    : QObject(parent), FC(controls), FSavedFolder(savedFolder)
{
    FFolders = *svc::ListFolder(svc::AppState().ProjectsFolder + "/*.*", true, {});
    FC.Companies->setEditable(true);
    // Return must not add the typed name as an item before OK runs.
    FC.Companies->setInsertPolicy(QComboBox::NoInsert);
    FC.Companies->addItems(FFolders);
    // Qt selects the first item added to an empty combo box; -1 leaves the name blank for the form
    // to fill.
    FC.Companies->setCurrentIndex(-1);
    // Both signals below come from user actions alone, so a name set from code leaves the file
    // name as it is. Each user edit of the project name replaces the file name typed before.
    auto copyName = [this](const QString& name) { FC.FileName->setText(name.trimmed()); };
    connect(FC.Companies, &QComboBox::textActivated, this, copyName);
    connect(FC.Companies->lineEdit(), &QLineEdit::textEdited, this, copyName);
    // Acts on ticking only; unticking leaves the folder unchanged.
    connect(FC.OriginalLocation, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            SetLocation(svc::AppState().ProjectsFolder);
    });
    connect(FC.SavedLocation, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            SetLocation(FSavedFolder);
    });
    connect(FC.BrowseFolder, &QPushButton::clicked, this, [this] {
        const QString folder =
            BrowseForFolder(QStringLiteral("Select Destination Folder"), Location().trimmed());
        // An empty answer keeps the present location.
        if (!folder.isEmpty())
            SetLocation(folder);
    });
    // The user cannot type a folder here, so it changes by way of the boxes or the browse button,
    // which both use SetLocation.
    FC.FileLocation->setReadOnly(true);
}

void TProjectLocation::SetLocation(const QString& folder)
{
    FC.FileLocation->setText(folder);
    DeriveChecks();
}

QString TProjectLocation::Location() const
{
    return FC.FileLocation->text();
}

void TProjectLocation::DeriveChecks()
{
    const QString location = Location();
    FC.FileLocation->setToolTip(location);
    // Checking a box moves the location; deriving them must not.
    const QSignalBlocker original(FC.OriginalLocation), saved(FC.SavedLocation);
    // Compared as plain text: "D:/Logos" and "D:/Logos/" differ. If the projects folder and the
    // saved folder are the same, both boxes are ticked.
    FC.OriginalLocation->setChecked(location == svc::AppState().ProjectsFolder);
    FC.SavedLocation->setChecked(location == FSavedFolder);
}

bool TProjectLocation::CheckProjectName() const
{
    // The check is on the trimmed name while the field keeps its text, so code that uses the name
    // has to trim it too.
    const QString project = FC.Companies->currentText().trimmed();
    if (project.isEmpty()) {
        dlg::Refuse(FC.Companies, QStringLiteral("Please enter Project name"));
        return false;
    }
    // It becomes a folder.
    if (!svc::IsValidFileName(project)) {
        dlg::Refuse(FC.Companies, InvalidFileNameText(), false);
        return false;
    }
    return true;
}

QString InvalidFileNameText()
{
    return QStringLiteral("The file name is invalid! Please enter valid file name.");
}

QString BrowseForFolder(const QString& title, const QString& initialFolder)
{
    // Callers have to take an empty result as no choice, as the browse handler does.
    return svc::Services().Files->ChooseFolder(title, initialFolder);
}
