#pragma once
// The export wizard: use group, file format, the format's options, the output size and the
// destination, then the export itself and its result. The main window opens it with a start mode in
// Tag (0 from the group, 1 full colour for print, 2 greyscale, 3 for online use).
#include "app/dialogs/dialog_support.h"
#include "app/dialogs/export/export_choices.h"

#include <QCheckBox>
#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class TLevelProgressBar;
class TdtpDocument;
class TdtpPage;

// A check box whose user toggles (mouse or Space, never code) may be answered by a hook: the hook
// returns true when it set the state itself.
class TAskingCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
    std::function<bool(TAskingCheckBox*)> BeforeToggle;

protected:
    void nextCheckState() override;
};

class TfrmExport : public TFormDialog {
    Q_OBJECT
public:
    explicit TfrmExport(QWidget* parent = nullptr);
    ~TfrmExport() override;

    int Tag = 0;

    // The stage shown, 1 to 6.
    int ExportStage() const { return FStage; }
    // The help context of the window and of "&Help": the stage number for stages 1 to 5.
    int HelpContext() const { return FHelpContext; }
    bool Exporting() const { return FExporting; }

    // Next, Back and the lists' double click.
    void NextClick();
    void BackClick();
    void OkClick() override { NextClick(); }
    // Cancel, Esc and the window's close button; ignored while the export runs.
    void reject() override;

    // The chosen format's Type, empty when none.
    QString ChosenFormat() const;

    QLabel* lblTitle() const { return FTitle; }
    QLabel* lblContent() const { return FContent; }
    QPushButton* btnBack() const { return FBack; }
    QPushButton* btnNext() const { return FNext; }
    QPushButton* btnCancel() const { return FCancel; }
    QPushButton* btnHelp() const { return FHelp; }
    QTreeWidget* cmblstGroup() const { return FGroups; }
    QTreeWidget* cmblstFiletypes() const { return FFormats; }
    QSlider* tbImageQuality() const { return FQualitySlider; }
    QSpinBox* spinQualityPercentage() const { return FQualitySpin; }
    QCheckBox* chkTransparent() const { return FPngTransparent; }
    QCheckBox* chkIconTransparent() const { return FIconTransparent; }
    QCheckBox* chkGifTransparent() const { return FGifTransparent; }
    QRadioButton* rbDpi() const { return FRbDpi; }
    QRadioButton* rbOriginalSize() const { return FRbOriginal; }
    QRadioButton* rbPredefinedSize() const { return FRbPredefined; }
    QRadioButton* rbCustomeSize() const { return FRbCustom; }
    QRadioButton* rbPercentageSize() const { return FRbPercentage; }
    QSpinBox* spinDpi() const { return FDpi; }
    QComboBox* cmbPredefinedSize() const { return FPredefined; }
    QSpinBox* spinCustomeWidth() const { return FCustomWidth; }
    QSpinBox* spinCustomeHeight() const { return FCustomHeight; }
    QSpinBox* spinPercentageSize() const { return FPercentage; }
    QLineEdit* txtFileLocation() const { return FLocation; }
    QCheckBox* chkOriginalLocation() const { return FDefaultLocation; }
    QCheckBox* chkSavedLocation() const { return FSavedLocation; }
    QPushButton* btnBrowse() const { return FBrowse; }
    QCheckBox* chkOriginalFileName() const { return FOriginalName; }
    QLineEdit* txtFileName() const { return FFileName; }
    TLevelProgressBar* pbConvertion() const { return FProgress; }

protected:
    QString HelpTopic() const override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildTitle();
    QWidget* BuildGroupStage();
    QWidget* BuildFormatStage();
    QWidget* BuildOptionStage();
    QWidget* BuildResizeStage();
    QWidget* BuildDestinationStage();
    QWidget* BuildConvertStage();
    void BuildButtons();

    void proSetStage(int stage);
    void proOptionEnable();
    void proSetBitmapWidthHeight();
    void procSetFileDetination();
    void FillFormats(int group);
    void StoreWriterSettings();
    void Export();
    // The selected row of the group list, -1 when none.
    int ChosenGroup() const;
    bool Transparent() const;
    TResizeOption ResizeOption() const;
    void SetLocation(const QString& folder);
    void DeriveDestinationChecks();
    bool AskToRemoveBackground(TAskingCheckBox* box);

    int FStage = 0;
    int FHelpContext = 0;
    bool FShown = false;
    bool FExporting = false;
    bool FInNext = false;

    QLabel* FTitle;
    QLabel* FContent;
    QStackedWidget* FStages;
    QPushButton* FBack;
    QPushButton* FNext;
    QPushButton* FCancel;
    QPushButton* FHelp;
    QTreeWidget* FGroups;
    QTreeWidget* FFormats;
    QGroupBox* FJpegBox;
    QGroupBox* FBmpBox;
    QGroupBox* FPngBox;
    QGroupBox* FIcoBox;
    QGroupBox* FGifBox;
    QSlider* FQualitySlider;
    QSpinBox* FQualitySpin;
    TAskingCheckBox* FPngTransparent;
    TAskingCheckBox* FIconTransparent;
    TAskingCheckBox* FGifTransparent;
    QList<QRadioButton*> FIconSizes;
    QRadioButton* FRbDpi;
    QRadioButton* FRbOriginal;
    QRadioButton* FRbPredefined;
    QRadioButton* FRbCustom;
    QRadioButton* FRbPercentage;
    QSpinBox* FDpi;
    QComboBox* FPredefined;
    QSpinBox* FCustomWidth;
    QSpinBox* FCustomHeight;
    QSpinBox* FPercentage;
    QLineEdit* FLocation;
    QCheckBox* FDefaultLocation;
    QCheckBox* FSavedLocation;
    QPushButton* FBrowse;
    QCheckBox* FOriginalName;
    QLineEdit* FFileName;
    TLevelProgressBar* FProgress;
};

// The current page of the main document, or null.
TdtpPage* ExportPage();
// The page shows a background picture of its own or of the document's defaults.
bool PageHasBackgroundPicture(TdtpDocument& document, TdtpPage& page);
// A transparent canvas: the helper pattern shown, the page white and without its background picture.
void RemovePageBackground(TdtpDocument& document, TdtpPage& page);
