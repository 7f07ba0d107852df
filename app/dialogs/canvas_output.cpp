/*
 * Runs a group of four radio buttons that choose a canvas background, and builds the widgets for
 * it. The radio buttons themselves hold the choice: Output() reads it back from them, and no copy
 * is kept that could disagree. A click or SetOutput() ends in Chosen(), which enables the widgets
 * of the chosen option and disables the others. The builder only creates and places widgets; the
 * constructor then takes the finished record and connects it.
 */
#include "app/dialogs/canvas_output.h"

#include "app/dialogs/dialog_support.h"
#include "app/services/app_state.h"
#include "app/services/folders.h"
#include "app/services/outside_world.h"
#include "app/widgets/color_picker_button.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Disables the dependent widgets whatever option is checked at that moment, so an option checked
// beforehand needs a SetOutput() call afterwards to enable its own widgets.
TCanvasOutput::TCanvasOutput(const TControls& controls, const QString& browseTitle, QObject* parent)
    : QObject(parent), FC(controls)
{
    FC.ColorButton->SetCustomText(QStringLiteral("Custom"));
    FC.ColorButton->SetShowSystemColors(false);
    FC.PictureFile->setReadOnly(true);
    connect(FC.PictureFile, &QLineEdit::textChanged, FC.PictureFile, &QLineEdit::setToolTip);
    // Nothing chosen yet: only the options themselves are usable.
    for (QWidget* control :
         std::initializer_list<QWidget*>{FC.ColorButton, FC.PictureFile, FC.BrowsePicture, FC.Tiled})
        control->setEnabled(false);
    const std::pair<QRadioButton*, TOutput> options[] = {
        {FC.White, ooWhite}, {FC.Color, ooColor}, {FC.Transparent, ooTransparent}, {FC.Image, ooImage}};
    // When the choice moves, toggled fires for the button going off as well as the one going on;
    // the handler acts on the second alone.
    for (const auto& [button, output] : options)
        connect(button, &QRadioButton::toggled, this, [this, output = output](bool checked) {
            if (checked)
                Chosen(output);
        });
    // An empty name means no file was chosen and leaves the former one in place. Setting the text
    // also refreshes the tool tip through the textChanged connection.
    connect(FC.BrowsePicture, &QPushButton::clicked, this, [this, browseTitle] {
        const QString file = svc::Services().Files->OpenFile(browseTitle, svc::GetMyPicturesFolder(),
                                                             svc::AppState().ImportFilter);
        if (!file.isEmpty())
            FC.PictureFile->setText(file);
    });
}

// Returns ooNone while no button is checked, which is the state of a new group before the first
// choice.
TCanvasOutput::TOutput TCanvasOutput::Output() const
{
    if (FC.White->isChecked())
        return ooWhite;
    if (FC.Color->isChecked())
        return ooColor;
    if (FC.Transparent->isChecked())
        return ooTransparent;
    if (FC.Image->isChecked())
        return ooImage;
    return ooNone;
}

void TCanvasOutput::SetOutput(TOutput output)
{
    switch (output) {
    case ooWhite:
        FC.White->setChecked(true);
        break;
    case ooColor:
        FC.Color->setChecked(true);
        break;
    case ooTransparent:
        FC.Transparent->setChecked(true);
        break;
    case ooImage:
        FC.Image->setChecked(true);
        break;
    case ooNone:
        return;
    }
    // Already checked: the controls follow all the same.
    Chosen(output);
}

QString TCanvasOutput::PictureFile() const
{
    return FC.PictureFile->text().trimmed();
}

// Passes at once for the other options, so a stale file name left in the disabled box does not
// block them.
bool TCanvasOutput::CheckPicture() const
{
    if (Output() != ooImage)
        return true;
    if (PictureFile().isEmpty()) {
        dlg::Refuse(FC.PictureFile, QStringLiteral("Please Select Background file!."), false);
        return false;
    }
    if (!QFileInfo(PictureFile()).isFile()) {
        dlg::Refuse(FC.PictureFile, QStringLiteral("Cannot find this Background file!."), false);
        return false;
    }
    return true;
}

// Depends on its argument alone, so running it twice for one change, by toggled and by
// SetOutput(), gives the same result. White, transparent and ooNone disable both sets.
void TCanvasOutput::Chosen(TOutput output)
{
    const bool color = output == ooColor;
    const bool image = output == ooImage;
    FC.ColorButton->setEnabled(color);
    for (QWidget* control : std::initializer_list<QWidget*>{FC.PictureFile, FC.BrowsePicture, FC.Tiled})
        control->setEnabled(image);
}

// The radio buttons share one parent, which makes Qt keep them mutually exclusive. Qt's default
// tab order follows the order of creation.
TCanvasOutput::TControls BuildCanvasOutputControls(QWidget* group, const TCanvasOutputTexts& texts,
                                                   int column2X)
{
    using dlg::Named;
    // Laid out from the right edge inwards. A group 400 wide with column2X 150 gives options 130
    // wide, the tiled box at 334, the browse button at 250 and a file box of 250 - 150 - 6 = 94.
    const int optionWidth = column2X - 20, tiledX = group->width() - 66, browseX = tiledX - 84;
    TCanvasOutput::TControls c;
    c.White = Named(new QRadioButton(QLatin1String(texts.White), group), "optWhite", 12, 26, optionWidth, 24);
    c.Transparent = Named(new QRadioButton(QStringLiteral("&Transparent"), group), "optTransparent", column2X,
                          26, optionWidth, 24);
    c.Color = Named(new QRadioButton(QStringLiteral("Background &Color"), group), "optBackgroundColor", 12,
                    60, optionWidth, 24);
    c.ColorButton = Named(new TColorPickerButton(group), "cpbBackground", column2X, 58, 64, 28);
    c.Image = Named(new QRadioButton(QStringLiteral("Back&ground Image"), group), "optBackgrountImage", 12,
                    96, optionWidth, 24);
    c.PictureFile = Named(new QLineEdit(group), texts.PictureFile, column2X, 94, browseX - column2X - 6, 28);
    c.BrowsePicture =
        Named(new QPushButton(QStringLiteral("&Browse"), group), texts.BrowsePicture, browseX, 93, 78, 30);
    // Inside a dialog a push button is auto-default, and Enter could then open the file chooser
    // instead of accepting the dialog.
    c.BrowsePicture->setAutoDefault(false);
    c.Tiled =
        Named(new QCheckBox(QLatin1String(texts.Tiled), group), "chkBackgroundTiled", tiledX, 96, 62, 24);
    return c;
}
