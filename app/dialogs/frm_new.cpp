/*
 * Fills the New dialog from the stored canvas values and, on OK, checks the input and stores it
 * again. The constructor builds the controls first, then the size and output helpers that work on
 * them, and calls LoadCanvasValues last because it needs both. OkClick runs its checks one after
 * another and changes stored state only when all have passed. Loading and writing share the same
 * value names and texts, so a change to one side needs the same change on the other.
 */
#include "app/dialogs/frm_new.h"

#include "app/dialogs/canvas_output.h"
#include "app/dialogs/canvas_size.h"
#include "app/dialogs/project_location.h"
#include "app/services/app_state.h"
#include "app/services/form_support.h"
#include "app/services/input_filters.h"
#include "app/services/registry_values.h"
#include "app/widgets/color_picker_button.h"
#include "platform/color.h"
#include "platform/numtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

using dlg::Named;

TfrmNew::TfrmNew(QWidget* parent) : TProjectDialog(parent, "frmNew", QSize(560, 562), 394)
{
    setWindowTitle(QStringLiteral("New"));
    lblTitle()->setText(QStringLiteral("New Project"));
    auto* size =
        Named(new QGroupBox(QStringLiteral("Canvas"), this), "grpCanvas", 12, kRowsBottom + 2, 536, 132);
    FS = BuildCanvasSizeControls(size, {"Pr&eset Sizes", "L&andscape", "&Resolution"}, 120, 100);
    auto* output = Named(new QGroupBox(QStringLiteral("Canvas Output"), this), "grpCanvasOutput", 12,
                         kRowsBottom + 144, 536, 148);
    FO = BuildCanvasOutputControls(output, {"&Wh&ite", "&Tiled", "txtPictureFile", "btnBrowsePicture"}, 200);
    ButtonsLast(FO.Tiled);

    // Opening: the remembered folders and canvas.
    svc::ReadProjectLocations();
    const svc::TAppState& s = svc::AppState();
    BindProject(s.SavedOpenLocation);
    FProject->SetLocation(s.ProjectsFolder);
    FSize = new TCanvasSize(
        FS,
        {.RoundResults = false, .SingleDot = false, .RetakeOnUnitLeave = false, .RetakeOnPresetLeave = true},
        this);
    FOutput = new TCanvasOutput(FO, QStringLiteral("Select background image"), this);
    LoadCanvasValues();
}

void TfrmNew::LoadCanvasValues()
{
    using svc::ReadProjectValue;
    FS.Width->setText(ReadProjectValue(QStringLiteral("Canvas Width")));
    FS.Height->setText(ReadProjectValue(QStringLiteral("Canvas Height")));
    FS.Resolution->setText(ReadProjectValue(QStringLiteral("Canvas Resolution")));
    // This name and the one for the output below are looked up exactly as spelled.
    // WriteCanvasValues uses the same spelling, and correcting it on one side only would lose the
    // remembered choice.
    const QString unit = ReadProjectValue(QStringLiteral("Canvas Meaure Type"));
    FSize->SelectUnit(unit);
    FSize->SetReferenceUnit(unit);
    const QString output = ReadProjectValue(QStringLiteral("Canvas Ouput"));
    // A text that matches none of the four leaves the output choice as the controls already have
    // it.
    if (output == "White") {
        FOutput->SetOutput(TCanvasOutput::ooWhite);
    } else if (output == "Transparent") {
        FOutput->SetOutput(TCanvasOutput::ooTransparent);
    } else if (output == "Background") {
        // A colour text that does not read (edited by hand) gives white.
        const std::optional<TColor> color =
            plat::StringToColor(ReadProjectValue(QStringLiteral("Canvas Color")));
        FO.ColorButton->SetSelectionColor(color.value_or(plat::clWhite));
        FOutput->SetOutput(TCanvasOutput::ooColor);
    } else if (output == "BackgroundImage") {
        FO.PictureFile->setText(ReadProjectValue(QStringLiteral("Canvas Background Image")));
        // WriteCanvasValues stores a checked box as "-1" and an unchecked one as "0"; a text other
        // than "-1" reads as unchecked.
        FO.Tiled->setChecked(ReadProjectValue(QStringLiteral("Canvas Image Style")) == "-1");
        FOutput->SetOutput(TCanvasOutput::ooImage);
    }

    // A missing width or resolution replaces the whole set, so a half-stored canvas is not mixed
    // with defaults: 5 by 5 inches at 300 on white, even if a height or background was read above.
    if (FS.Width->text().isEmpty() || FS.Resolution->text().isEmpty()) {
        FSize->SelectUnit(QStringLiteral("Inches"));
        FS.Width->setText(QStringLiteral("5"));
        FS.Height->setText(QStringLiteral("5"));
        FS.Resolution->setText(QStringLiteral("300"));
        FOutput->SetOutput(TCanvasOutput::ooWhite);
        FSize->SetReferenceUnit(QStringLiteral("Inches"));
    }

    // Sizes that do not read (edited by hand) give "Custom" and portrait.
    double width = 0, height = 0;
    // Both texts must read as numbers before either is used; otherwise width and height may still
    // hold their initial 0.
    const bool sized =
        plat::TextToFloat(FS.Width->text(), width) && plat::TextToFloat(FS.Height->text(), height);
    if (sized)
        FSize->ShowPreset(width, height);
    else
        FS.PageSizes->setCurrentIndex(FS.PageSizes->count() - 1);
    // The box shows the orientation of the sizes just loaded; its click would turn them.
    const QSignalBlocker quiet(FS.Landscape);
    // Landscape needs a width strictly greater than the height: 8 by 5 checks the box, 5 by 5 and
    // 5 by 8 do not.
    FS.Landscape->setChecked(sized && width > height);
    // Comes after the last change to the size texts, so that later unit conversions start from
    // what the dialog really shows.
    dlg::Quietly([this] { proResetCanvasDefalut(); });
}

void TfrmNew::proResetCanvasDefalut()
{
    FSize->TakeReference();
}

QString TfrmNew::HelpTopic() const
{
    return svc::AppState().HelpFilePath + "::/Creating_your_first_Logo.htm";
}

void TfrmNew::OkClick()
{
    // Each failed check returns from the lambda before accept, which keeps the dialog open with
    // the user's input. The checks only read the controls, so a refusal leaves the application
    // state and the stored values as they were.
    dlg::Quietly([this] {
        const QString project = cmbCompanies()->currentText().trimmed();
        const QString file = txtFileName()->text().trimmed();
        const QString location = txtFileLocation()->text().trimmed();
        if (!FProject->CheckProjectName())
            return;
        // The file name later names the project and export files.
        if (!file.isEmpty() && !svc::IsValidFileName(file))
            return dlg::Refuse(txtFileName(), InvalidFileNameText(), false);
        if (location.isEmpty())
            return dlg::Refuse(txtFileLocation(), QStringLiteral("Please select a Folder"));
        int dpi = 0;
        if (!FSize->CheckSize(dpi))
            return;
        if (!QFileInfo(location).isDir())
            return dlg::Refuse(txtFileLocation(),
                               QStringLiteral("The destination folder not exists,Please change the path?"));
        if (!FOutput->CheckPicture())
            return;

        svc::TAppState& s = svc::AppState();
        // With the box checked, the project is a sub-folder of the projects folder and is created
        // when it is not yet in the list. Otherwise the chosen folder itself is kept as the new
        // project's folder.
        if (chkOriginalLocation()->isChecked()) {
            if (!FProject->Folders().contains(project))
                QDir(s.ProjectsFolder).mkdir(project);
        } else {
            s.NewProjectFolder = location;
        }
        s.ProjectFileTitle = file;
        WriteCanvasValues();
        svc::WriteOpenLocation(location);
        accept();
    });
}

void TfrmNew::WriteCanvasValues()
{
    // The sizes are stored as the text typed, not as converted numbers, so the next opening shows
    // them in the same form and unit.
    QList<std::pair<QString, QString>> values{
        {QStringLiteral("Canvas Width"), FS.Width->text().trimmed()},
        {QStringLiteral("Canvas Height"), FS.Height->text().trimmed()},
        {QStringLiteral("Canvas Meaure Type"), FS.Mesure->currentText()},
        {QStringLiteral("Canvas Resolution"), FS.Resolution->text().trimmed()},
    };
    const QString output = QStringLiteral("Canvas Ouput");
    // Only the chosen output adds its own details. White makes five entries in all, a colour six
    // and an image seven, so the list does not touch a colour or picture remembered from another
    // choice.
    switch (FOutput->Output()) {
    case TCanvasOutput::ooWhite:
        values.append({output, QStringLiteral("White")});
        break;
    case TCanvasOutput::ooTransparent:
        values.append({output, QStringLiteral("Transparent")});
        break;
    case TCanvasOutput::ooColor:
        values.append({output, QStringLiteral("Background")});
        values.append(
            {QStringLiteral("Canvas Color"), plat::ColorToString(FO.ColorButton->SelectionColor())});
        break;
    case TCanvasOutput::ooImage:
        values.append({output, QStringLiteral("BackgroundImage")});
        values.append({QStringLiteral("Canvas Background Image"), FOutput->PictureFile()});
        values.append({QStringLiteral("Canvas Image Style"), FO.Tiled->isChecked() ? "-1" : "0"});
        break;
    // No output entry is added, so this list does not replace the remembered one.
    case TCanvasOutput::ooNone:
        break;
    }
    svc::WriteProjectValues(values);
}
