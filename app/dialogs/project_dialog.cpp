/*
 * Lays out the rows and buttons shared by the dialogs that name a project, and leaves the
 * behaviour of the project rows to TProjectLocation. A derived form adds its own fields, puts the
 * buttons behind them with ButtonsLast and calls BindProject. FProject is null until BindProject
 * has run, so it must not be used earlier.
 */
#include "app/dialogs/project_dialog.h"

#include "app/dialogs/project_location.h"
#include "app/services/form_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using dlg::FieldLabel;
using dlg::Named;

TProjectDialog::TProjectDialog(QWidget* parent, const char* name, QSize size, int fieldWidth)
    : TFormDialog(parent)
{
    setObjectName(QLatin1String(name));
    setFont(svc::FormFont(12));
    setFixedSize(size);
    setWindowFlag(Qt::WindowStaysOnTopHint);

    FTitle = Named(new QLabel(this), "lblTitle", 0, 0, width(), 44);
    dlg::StyleTitleStrip(FTitle, width());
    const int x = kFieldX, w = fieldWidth;
    FCompanies = Named(new QComboBox(this), "cmbCompanies", x, 62, w, 28);
    FieldLabel(QStringLiteral("&Project Name"), FCompanies, 16, 65, this);
    FFileName = Named(new QLineEdit(this), "txtFileName", x, 100, w, 28);
    dlg::LimitLength(FFileName, 100);
    FieldLabel(QStringLiteral("Logo &File Name"), FFileName, 16, 103, this);
    FOriginal = Named(new QCheckBox(QStringLiteral("&Default Location"), this), "chkOriginalLocation", x, 136,
                      140, 24);
    FSaved = Named(new QCheckBox(QStringLiteral("&Saved Location"), this), "chkSavedLocation", x + 150, 136,
                   140, 24);
    // The browse button ends where the wider fields end: at fieldWidth 300 this field spans 150 to
    // 360 and the button 366 to 450.
    FLocation = Named(new QLineEdit(this), "txtFileLocation", x, 166, w - 90, 28);
    FieldLabel(QStringLiteral("&Location"), FLocation, 16, 169, this);
    FBrowseFolder =
        Named(new QPushButton(QStringLiteral("&Browse"), this), "btnBrowseFolder", x + w - 84, 165, 84, 30);
    FOk = Named(new QPushButton(QStringLiteral("&Ok"), this), "btnOk", width() - 200, height() - 50, 88, 32);
    FCancel = Named(new QPushButton(QStringLiteral("&Cancel"), this), "btnCancel", width() - 104,
                    height() - 50, 88, 32);
    // Keeps Qt from making a button the one Return presses just because it has the focus.
    for (QPushButton* button : {FOk, FCancel, FBrowseFolder})
        button->setAutoDefault(false);
    // OkClick is virtual, so the button runs the derived form's own checks.
    connect(FOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TProjectDialog::BindProject(const QString& savedFolder)
{
    // TControls is filled by position, so the order matters. The dialog is the parent and deletes
    // the object. Binding sets no location; the form does that afterwards with SetLocation.
    FProject = new TProjectLocation({FCompanies, FFileName, FOriginal, FSaved, FLocation, FBrowseFolder},
                                    savedFolder, this);
}

void TProjectDialog::ButtonsLast(QWidget* lastField)
{
    // Each call places its second widget directly after its first, so the chain is built from
    // front to back.
    setTabOrder(lastField, FOk);
    setTabOrder(FOk, FCancel);
}
