/*
 * Runs the export wizard: six stages in a stacked widget, from group and format through options,
 * size and destination to the conversion. NextClick() and BackClick() choose the next stage, and
 * proSetStage() brings the titles, buttons and option boxes in line with it. The choices stay in
 * the widgets until Export() copies them into the shared ExportJob(), sets the writers' settings
 * and calls procExport(). That call processes events, so FExporting and FInNext keep the dialog
 * from closing or starting again meanwhile. A nonzero Tag skips the group stage.
 */
#include "app/dialogs/export/frm_export.h"

#include "app/dialogs/export/export_icons.h"
#include "app/dialogs/export/export_job.h"
#include "app/dialogs/project_location.h"
#include "app/services/app_state.h"
#include "app/services/folders.h"
#include "app/services/form_support.h"
#include "app/services/input_filters.h"
#include "app/services/main_window_link.h"
#include "app/services/outside_world.h"
#include "app/services/registry_values.h"
#include "app/services/shaded_window.h"
#include "app/services/small_services.h"
#include "app/services/units.h"
#include "engine/document/dtp_document.h"
#include "engine/page/dtp_page.h"
#include "engine/raster/raster_save_settings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

constexpr int kFormWidth = 480, kFormHeight = 381;
// Parallel to the radio buttons in FIconSizes: the index of the checked button picks the side
// here, so both lists must keep the same order.
constexpr int kIconSizes[] = {16, 24, 32, 48, 128};

struct TStageText {
    const char* Title;
    const char* Content;
};

// One entry for each stage in order; stage n reads entry n - 1, as it does with the pages of
// FStages.
constexpr TStageText kStages[] = {
    {"Select Group format", "Choose a Group format for your output file"},
    {"Select file format", "Choose a file format for your output file"},
    {"Select format options", "Select format options to change file attributes."},
    {"Select resize options", "Select resize options to change file size attributes."},
    {"Select Destination options", "Select a destination folder for the converted file."},
    {"Converting...", "Converting..."},
};

// Hands the widget back with its own type, so that creating, naming and storing it fit in one
// expression.
template <class T> T* Named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QTreeWidget* ColumnList(const char* name, const QList<QPair<QString, int>>& columns, QWidget* parent)
{
    auto* list = Named(new QTreeWidget(parent), name);
    list->setColumnCount(int(columns.size()));
    QStringList labels;
    for (const auto& column : columns)
        labels << column.first;
    list->setHeaderLabels(labels);
    for (int i = 0; i < columns.size(); ++i)
        list->setColumnWidth(i, columns[i].second);
    list->setHeaderHidden(true);
    // Without this the last column would be stretched to the list's edge and its given width would
    // be lost.
    list->header()->setStretchLastSection(false);
    list->setRootIsDecorated(false);
    list->setIndentation(0);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setIconSize(QSize(16, 16));
    return list;
}

QTreeWidgetItem* AddRow(QTreeWidget* list, TExportImage image, const QStringList& texts)
{
    // Column 0 holds only the icon, so an empty text goes in front and the given texts start at
    // column 1, where ChosenFormat() reads the type.
    auto* item = new QTreeWidgetItem(list, QStringList(QString()) + texts);
    item->setIcon(0, ExportIcon(image));
    return item;
}

QSpinBox* Spin(const char* name, int low, int high, QWidget* parent)
{
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(low, high);
    spin->setAlignment(Qt::AlignRight);
    return spin;
}

// Returns -1 when no button is checked, so the result must be tested before it is used as an
// index.
int CheckedIndex(const QList<QRadioButton*>& buttons)
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked())
            return i;
    return -1;
}

TdtpDocument* MainDocument()
{
    svc::IMainWindow* main = svc::frmMain();
    return main ? main->FDocument() : nullptr;
}

} // namespace

// Qt calls this for a user's click but not for setChecked(). BeforeToggle returns true when it has
// settled the state itself, and the normal toggle is then skipped. Code that calls setChecked(),
// the callback included, therefore never brings up the question again.
void TAskingCheckBox::nextCheckState()
{
    if (BeforeToggle && BeforeToggle(this))
        return;
    QCheckBox::nextCheckState();
}

TdtpPage* ExportPage()
{
    TdtpDocument* document = MainDocument();
    return document ? document->GetCurrentPage() : nullptr;
}

// A default page shows the document's shared picture, any other page its own, so the picture is
// looked up where the page really takes it from. A resource that exists but is empty counts as no
// picture.
bool PageHasBackgroundPicture(TdtpDocument& document, TdtpPage& page)
{
    TdtpBitmapResource* picture = page.IsDefaultPage() ? document.DefaultBackground() : &page.Background();
    return picture && !picture->IsEmpty();
}

void RemovePageBackground(TdtpDocument& document, TdtpPage& page)
{
    // This is the state proOptionEnable() looks at later: with hmPattern set it ticks and locks
    // the transparency boxes.
    document.SetHelperMethod(hmPattern);
    // The page takes its own copy of the defaults first, so that other pages keep their picture.
    page.SetIsDefaultPage(false);
    page.SetPageColor(0xFFFFFF);
    page.Background().SetBitmap(nullptr);
}

// The order of the steps matters. The stages are added in their numeric order because
// proSetStage() shows page stage - 1. BuildButtons() comes after them since it also changes
// FBrowse, which BuildDestinationStage() creates. proOptionEnable() touches widgets of several
// stages, so nothing may trigger it before all of them exist.
TfrmExport::TfrmExport(QWidget* parent) : TFormDialog(parent)
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Export"));
    setFont(svc::FormFont(12));
    setFixedSize(kFormWidth, kFormHeight);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowContextHelpButtonHint | Qt::WindowStaysOnTopHint);

    BuildTitle();
    FStages = Named(new QStackedWidget(this), "pnlStages");
    FStages->setGeometry(0, 64, kFormWidth, 264);
    FStages->addWidget(BuildGroupStage());
    FStages->addWidget(BuildFormatStage());
    FStages->addWidget(BuildOptionStage());
    FStages->addWidget(BuildResizeStage());
    FStages->addWidget(BuildDestinationStage());
    FStages->addWidget(BuildConvertStage());
    BuildButtons();

    TExportJob& job = ExportJob();
    job.ExportFailed = 0;
    svc::ReadProjectLocations();
    const svc::TAppState& s = svc::AppState();
    for (const TExportGroup& group : ExportGroups())
        AddRow(FGroups, group.Image, {group.Type, group.Description, group.Description1});

    FPredefined->setCurrentIndex(0);
    FQualitySlider->setValue(100);
    // Set before SetLocation(), which compares the folder with ExportLocation to decide whether
    // the Default Location box is ticked.
    job.ExportLocation = s.ProjectsFolder;
    SetLocation(s.ProjectsFolder);
    // A change of text here also fires textChanged, whose handler ticks the Original File Name
    // box.
    FFileName->setText(s.ProjectFileTitle);
    FRbDpi->setChecked(true);
    // No group is selected yet, so this leaves the Dpi box at the 72 it was built with.
    proOptionEnable();
    proSetStage(1);
}

TfrmExport::~TfrmExport() = default;

// The two labels stay without text here; proSetStage() fills them from kStages.
void TfrmExport::BuildTitle()
{
    QWidget* panel = dlg::TitlePanel(this, 62);
    FTitle = Named(new QLabel(panel), "lblTitle");
    FTitle->setFont(svc::FormFont(13, true));
    FTitle->setGeometry(16, 9, 390, 20);
    FContent = Named(new QLabel(panel), "lblContent");
    FContent->setFont(svc::FormFont(11));
    FContent->setWordWrap(true);
    FContent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FContent->setGeometry(30, 31, 380, 28);
    auto* picture = Named(new QLabel(panel), "imgTitle");
    picture->setGeometry(418, 7, 48, 48);
    picture->setPixmap(ExportTitlePicture(48));
    dlg::HorizontalLine(this, 62, "bvlTitle");
}

QWidget* TfrmExport::BuildGroupStage()
{
    auto* panel = Named(new QWidget, "pnlStage1");
    FGroups = ColumnList("cmblstGroup",
                         {{"Image", 20}, {"Type", 75}, {"Description", 100}, {"Description1", 150}}, panel);
    FGroups->setGeometry(16, 18, 448, 96);
    connect(FGroups, &QTreeWidget::itemDoubleClicked, this, [this] {
        // A double click is the same as selecting the row and pressing Next, but only while this
        // stage is the current one.
        if (FStage == 1)
            NextClick();
    });
    return panel;
}

QWidget* TfrmExport::BuildFormatStage()
{
    auto* panel = Named(new QWidget, "pnlStage2");
    FFormats = ColumnList("cmblstFiletypes", {{"Image", 20}, {"Type", 75}, {"Description", 150}}, panel);
    FFormats->setGeometry(16, 18, 448, 180);
    connect(FFormats, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (FStage == 2)
            NextClick();
    });
    return panel;
}

// Builds the option boxes of the formats that have one, all in the same rectangle. They overlap on
// purpose: proSetStage() shows just the one that belongs to the chosen format when stage 3 opens.
QWidget* TfrmExport::BuildOptionStage()
{
    auto* panel = Named(new QWidget, "pnlStage3");
    const QRect box(16, 10, 448, 166);

    FJpegBox = Named(new QGroupBox(QStringLiteral("Image Quality"), panel), "grpJpeg");
    FJpegBox->setGeometry(box);
    auto* compression = new QLabel(QStringLiteral("Best\nCompression"), FJpegBox);
    compression->setGeometry(14, 34, 96, 36);
    FQualitySlider = Named(new QSlider(Qt::Horizontal, FJpegBox), "tbImageQuality");
    FQualitySlider->setRange(0, 100);
    FQualitySlider->setTickPosition(QSlider::TicksBelow);
    FQualitySlider->setTickInterval(10);
    FQualitySlider->setGeometry(112, 38, 232, 30);
    auto* quality = new QLabel(QStringLiteral("Best\nQuality"), FJpegBox);
    quality->setGeometry(356, 34, 80, 36);
    FQualitySpin = Spin("spinQualityPercentage", 0, 100, FJpegBox);
    FQualitySpin->setGeometry(196, 96, 64, 28);
    auto* percent = new QLabel(QStringLiteral("&Quality (%)"), FJpegBox);
    percent->setBuddy(FQualitySpin);
    percent->setGeometry(100, 98, 90, 24);
    // Slider and spin box drive each other. This does not loop, because setting a value that is
    // already there emits no signal.
    connect(FQualitySlider, &QSlider::valueChanged, FQualitySpin, &QSpinBox::setValue);
    connect(FQualitySpin, &QSpinBox::valueChanged, FQualitySlider, &QSlider::setValue);

    FBmpBox = Named(new QGroupBox(QStringLiteral("Depth"), panel), "grpBmp");
    FBmpBox->setGeometry(box);
    int y = 30;
    for (const char* depth : {"16 bit", "24 bit", "32 bit"}) {
        auto* button = new QRadioButton(QLatin1String(depth), FBmpBox);
        button->setGeometry(20, y, 160, 24);
        // y takes the values 30, 58 and 86, so the button checked at the start is the second one,
        // "24 bit".
        button->setChecked(y == 58);
        y += 28;
    }

    FPngBox = Named(new QGroupBox(panel), "grpPng");
    FPngBox->setGeometry(box);
    // A group box of its own keeps the two radio buttons exclusive among themselves and apart from
    // other buttons.
    auto* interlace = Named(new QGroupBox(QStringLiteral("Interlaced"), FPngBox), "rgInterlaced");
    interlace->setGeometry(14, 14, 200, 92);
    auto* none = new QRadioButton(QStringLiteral("None"), interlace);
    none->setGeometry(14, 28, 160, 24);
    none->setChecked(true);
    (new QRadioButton(QStringLiteral("Interlaced"), interlace))->setGeometry(14, 56, 160, 24);
    FPngTransparent = Named(new TAskingCheckBox(QStringLiteral("Transparent"), FPngBox), "chkTransparent");
    FPngTransparent->setGeometry(240, 40, 180, 24);

    FIcoBox = Named(new QGroupBox(panel), "grpIco");
    FIcoBox->setGeometry(box);
    auto* sizes = Named(new QGroupBox(QStringLiteral("Size"), FIcoBox), "rgSize");
    sizes->setGeometry(14, 8, 200, 160);
    y = 26;
    for (const char* size : {"16   x   16", "24   x   24", "32   x   32", "48   x   48", "128 x   128"}) {
        auto* button = new QRadioButton(QLatin1String(size), sizes);
        button->setGeometry(14, y, 160, 24);
        // Appended in the order of kIconSizes; StoreWriterSettings() depends on the two matching.
        FIconSizes << button;
        y += 26;
    }
    // Index 2 is 32 x 32, the same side StoreWriterSettings() falls back to when no button is
    // checked.
    FIconSizes[2]->setChecked(true);
    FIconTransparent =
        Named(new TAskingCheckBox(QStringLiteral("&Transparent"), FIcoBox), "chkIconTransparent");
    FIconTransparent->setGeometry(240, 34, 180, 24);

    FGifBox = Named(new QGroupBox(panel), "grpGif");
    FGifBox->setGeometry(box);
    FGifTransparent = Named(new TAskingCheckBox(QStringLiteral("Transparent"), FGifBox), "chkGifTransparent");
    FGifTransparent->setGeometry(20, 30, 180, 24);

    // The three boxes share one handler, which gets the clicked box as its argument. The loop
    // variable hides the rectangle of the same name above.
    for (TAskingCheckBox* box : {FPngTransparent, FIconTransparent, FGifTransparent})
        box->BeforeToggle = [this](TAskingCheckBox* sender) { return AskToRemoveBackground(sender); };
    return panel;
}

// Builds the size choices: five radio buttons with one parent, so Qt keeps them exclusive, and the
// fields that belong to them. proOptionEnable() later enables the fields of the checked button and
// resets the others.
QWidget* TfrmExport::BuildResizeStage()
{
    auto* panel = Named(new QWidget, "pnlStage4");
    auto* group = Named(new QGroupBox(QStringLiteral("Resize Settings"), panel), "grpResize");
    group->setGeometry(16, 10, 448, 248);
    auto radio = [group](const char* name, const QString& text, int y) {
        auto* button = Named(new QRadioButton(text, group), name);
        button->setGeometry(16, y, 340, 24);
        return button;
    };
    FRbDpi = radio("rbDpi", QStringLiteral("&Dpi"), 26);
    FRbDpi->resize(100, 24);
    // The range starts at 0 so that proOptionEnable() can show 0 while another size option is
    // chosen.
    FDpi = Spin("spinDpi", 0, 1200, group);
    FDpi->setGeometry(128, 24, 76, 28);
    FDpi->setValue(72);
    FRbOriginal = radio("rbOriginalSize", QStringLiteral("&Original Size"), 60);
    FRbPredefined = radio("rbPredefinedSize", QStringLiteral("&Predefined Width    X    Height"), 92);
    FPredefined = Named(new QComboBox(group), "cmbPredefinedSize");
    // The items follow PredefinedSizes(), and the current index is handed on as the choice, so the
    // list must not be sorted or filtered on its own.
    for (const TPredefinedSize& size : PredefinedSizes())
        FPredefined->addItem(size.Text);
    FPredefined->setGeometry(40, 118, 300, 28);
    FRbCustom = radio("rbCustomeSize", QStringLiteral("&Custom Width    X    Height"), 154);
    FCustomWidth = Spin("spinCustomeWidth", 0, 8000, group);
    FCustomWidth->setGeometry(40, 180, 80, 28);
    auto* times = new QLabel(QStringLiteral("X"), group);
    times->setAlignment(Qt::AlignCenter);
    times->setGeometry(120, 180, 24, 28);
    FCustomHeight = Spin("spinCustomeHeight", 0, 8000, group);
    FCustomHeight->setGeometry(144, 180, 80, 28);
    FRbPercentage =
        radio("rbPercentageSize", QStringLiteral("P&ercentage of orginal Width    X    Height"), 216);
    FPercentage = Spin("spinPercentageSize", 0, 800, group);
    FPercentage->setGeometry(356, 214, 76, 28);

    for (QRadioButton* button : {FRbDpi, FRbPredefined, FRbCustom, FRbPercentage})
        connect(button, &QRadioButton::toggled, this, [this](bool on) {
            // Changing the choice toggles two buttons, one off and one on. Acting on the one
            // turned on avoids a second run for the same change.
            if (on)
                proOptionEnable();
        });
    // The twin follows with its signals blocked, so the value being typed is never written back.
    auto page = [] {
        // Asked again at each change instead of being remembered, because the current page can
        // differ between two edits. Without a page both sides are 0.
        TdtpPage* p = ExportPage();
        return p ? std::pair<double, double>(p->DocWidth(), p->DocHeight()) : std::pair<double, double>(0, 0);
    };
    connect(FCustomWidth, &QSpinBox::valueChanged, this, [this, page](int width) {
        const auto [w, h] = page();
        const QSignalBlocker blocker(FCustomHeight);
        FCustomHeight->setValue(ProportionalHeight(width, w, h));
    });
    connect(FCustomHeight, &QSpinBox::valueChanged, this, [this, page](int height) {
        const auto [w, h] = page();
        const QSignalBlocker blocker(FCustomWidth);
        FCustomWidth->setValue(ProportionalWidth(height, w, h));
    });
    return panel;
}

QWidget* TfrmExport::BuildDestinationStage()
{
    auto* panel = Named(new QWidget, "pnlStage5");
    auto* group = Named(new QGroupBox(QStringLiteral("Destination"), panel), "grpDestination");
    group->setGeometry(16, 10, 448, 184);
    FLocation = Named(new QLineEdit(group), "txtFileLocation");
    // The path is not typed: it changes through SetLocation(), which keeps the two location boxes
    // in step with it.
    FLocation->setReadOnly(true);
    FLocation->setGeometry(96, 28, 246, 28);
    auto* locationLabel = new QLabel(QStringLiteral("&Location"), group);
    locationLabel->setBuddy(FLocation);
    locationLabel->setGeometry(14, 30, 80, 24);
    FBrowse = Named(new QPushButton(QStringLiteral("&Browse"), group), "btnBrowse");
    FBrowse->setGeometry(350, 27, 84, 30);
    FDefaultLocation =
        Named(new QCheckBox(QStringLiteral("&Default Location"), group), "chkOriginalLocation");
    FDefaultLocation->setGeometry(96, 62, 150, 24);
    FSavedLocation = Named(new QCheckBox(QStringLiteral("&Saved Location"), group), "chkSavedLocation");
    FSavedLocation->setGeometry(252, 62, 150, 24);
    FFileName = Named(new QLineEdit(group), "txtFileName");
    FFileName->setGeometry(96, 108, 246, 28);
    auto* nameLabel = new QLabel(QStringLiteral("File &Name"), group);
    nameLabel->setBuddy(FFileName);
    nameLabel->setGeometry(14, 110, 80, 24);
    FOriginalName = Named(new QCheckBox(QStringLiteral("&Original File Name"), group), "chkOriginalFileName");
    FOriginalName->setGeometry(96, 142, 200, 24);

    // Filters single keys as they are typed; Export() still checks the finished name as a whole.
    dlg::FilterTyping(FFileName, [](const QString&, QChar key) { return svc::FilterFileNameKey(key); });
    // Ticking the box puts the proposed folder back. Unticking it leaves the path as it is, since
    // there is no other folder to go to.
    connect(FDefaultLocation, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            SetLocation(ExportJob().ExportLocation);
    });
    connect(FSavedLocation, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            SetLocation(svc::AppState().SavedExportLocation);
    });
    connect(FBrowse, &QPushButton::clicked, this, [this] {
        const QString folder =
            BrowseForFolder(QStringLiteral("Select Destination Folder"), FLocation->text().trimmed());
        // An empty result means no folder was picked, and the old path and boxes stay.
        if (!folder.isEmpty()) {
            SetLocation(folder);
            // SetLocation() has just ticked the box if the picked folder equals the default one. A
            // folder picked by hand leaves it unticked even then.
            const QSignalBlocker blocker(FDefaultLocation);
            FDefaultLocation->setChecked(false);
        }
    });
    connect(FOriginalName, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            FFileName->setText(svc::AppState().ProjectFileTitle);
    });
    connect(FFileName, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Blocked because ticking the box would otherwise run the handler above and set the text
        // again while the user is typing in it.
        const QSignalBlocker blocker(FOriginalName);
        FOriginalName->setChecked(text == svc::AppState().ProjectFileTitle);
    });
    return panel;
}

// The bar runs from 0 to 100, the range in which procExport() reports; Export() passes it on
// wrapped in a TExportProgressBars.
QWidget* TfrmExport::BuildConvertStage()
{
    auto* panel = Named(new QWidget, "pnlStage6");
    auto* label = Named(new QLabel(QStringLiteral("Current image process:"), panel), "lblProcess");
    label->setGeometry(24, 60, 300, 22);
    FProgress = Named(new TLevelProgressBar(panel, 20), "pbConvertion");
    FProgress->setRange(0, 100);
    FProgress->setValue(0);
    FProgress->SetPlainColor(svc::BrandColor());
    FProgress->setGeometry(24, 88, 432, 22);
    return panel;
}

void TfrmExport::BuildButtons()
{
    dlg::HorizontalLine(this, 330, "bvlFooter");
    FHelp = Named(new QPushButton(QStringLiteral("&Help"), this), "btnHelp");
    FHelp->setGeometry(12, 342, 84, 28);
    FBack = Named(new QPushButton(QStringLiteral("&Back"), this), "btnBack");
    FBack->setGeometry(196, 342, 84, 28);
    FNext = Named(new QPushButton(QStringLiteral("&Next"), this), "btnNext");
    FNext->setGeometry(288, 342, 84, 28);
    FCancel = Named(new QPushButton(QStringLiteral("&Cancel"), this), "btnCancel");
    FCancel->setGeometry(384, 342, 84, 28);
    // In a dialog, push buttons are auto-default, so Enter would press the one with the focus or
    // the next in line. That is switched off for the Browse button too.
    for (QPushButton* button : {FHelp, FBack, FNext, FCancel, FBrowse})
        button->setAutoDefault(false);
    connect(FNext, &QPushButton::clicked, this, &TfrmExport::NextClick);
    connect(FBack, &QPushButton::clicked, this, &TfrmExport::BackClick);
    connect(FCancel, &QPushButton::clicked, this, &TfrmExport::reject);
    connect(FHelp, &QPushButton::clicked, this, [this] {
        if (svc::IMainWindow* main = svc::frmMain())
            main->ShowHelpTopic(HelpTopic());
    });
}

QString TfrmExport::HelpTopic() const
{
    return svc::AppState().HelpFilePath;
}

void TfrmExport::showEvent(QShowEvent* event)
{
    // The setup for the Tag runs at the first show only; a window hidden and shown again keeps its
    // stage and position. Doing it here instead of in the constructor lets the Tag be set in
    // between.
    if (!FShown) {
        FShown = true;
        if (svc::IMainWindow* main = svc::frmMain())
            svc::CentreWindow(this, main->Window());
        if (Tag == 0) {
            setWindowTitle(QStringLiteral("Export"));
        } else {
            if (Tag == 2)
                setWindowTitle(QStringLiteral("Export Greyscale Logo..."));
            else
                setWindowTitle(QStringLiteral("Export Full Color Logo") + QChar(0x2026));
            if (Tag == 1)
                FDpi->setValue(300);
            // The value serves as a row of FGroups and as the group passed to FillFormats(). This
            // holds because the rows were added in the order of ExportGroups(). Tag 3 opens the
            // web formats, the other nonzero tags the print formats.
            const int group = Tag == 3 ? egWeb : egPrint;
            FGroups->setCurrentItem(FGroups->topLevelItem(group));
            FillFormats(group);
            proSetStage(2);
        }
        FBack->setEnabled(false);
    }
    TFormDialog::showEvent(event);
}

void TfrmExport::closeEvent(QCloseEvent* event)
{
    // The export processes events while it runs; the wizard must outlive it.
    if (FExporting) {
        event->ignore();
        return;
    }
    TFormDialog::closeEvent(event);
}

void TfrmExport::reject()
{
    // Both the Cancel button and the Escape key arrive here, so this test covers them as
    // closeEvent() covers the window's close button. Export() can still call reject() after a
    // failure, because the flag is cleared by then.
    if (!FExporting)
        TFormDialog::reject();
}

// The one place where the stage changes. The stage counts from 1 and must lie between 1 and 6,
// since stage - 1 indexes kStages without a check. It must run after the lists are filled and
// chosen, because stages 3 and 4 read the chosen format and group.
void TfrmExport::proSetStage(int stage)
{
    FStage = stage;
    FStages->setCurrentIndex(stage - 1);
    FTitle->setText(QLatin1String(kStages[stage - 1].Title));
    FContent->setText(QLatin1String(kStages[stage - 1].Content));
    // The converting stage has no help context of its own and keeps the one set before it.
    if (stage <= 5)
        FHelpContext = stage;
    FBack->setEnabled(stage != 1);
    FCancel->setEnabled(stage != 6);
    if (stage == 6)
        FBack->setEnabled(false);
    // The caption is more than decoration: NextClick() compares it with "&Finish" before it
    // accepts the dialog.
    FNext->setText(stage == 5   ? QStringLiteral("&Export")
                   : stage == 6 ? QStringLiteral("&Finish")
                                : QStringLiteral("&Next"));
    if (stage == 3) {
        // Worked out at each entry, as the user may have gone back and chosen another format.
        // Upper case makes the comparison independent of how the list writes the type.
        const QString format = ChosenFormat().toUpper();
        FJpegBox->setVisible(format == "JPEG");
        FBmpBox->setVisible(format == "BMP");
        FPngBox->setVisible(format == "PNG");
        FIcoBox->setVisible(format == "ICO");
        FGifBox->setVisible(format == "GIF");
    }
    // Happens at each entry to stage 4, by Back from stage 5 as well, so the box then shows the
    // group's Dpi again.
    if (stage == 4 && ChosenGroup() >= 0)
        FDpi->setValue(ExportGroups()[std::size_t(ChosenGroup())].Dpi);
    // A wizard with a Tag begins at stage 2 with its group fixed, so there is no way back to the
    // group list. This comes after the general rule above, which would enable the button.
    if (stage == 2 && Tag != 0)
        FBack->setEnabled(false);
}

// Replaces the rows with the formats of the group; the list also depends on TiffAvailable. A
// format chosen earlier is lost with the old rows.
void TfrmExport::FillFormats(int group)
{
    FFormats->clear();
    for (const TExportFormat& format : ExportFormatsOf(group, svc::AppState().TiffAvailable))
        AddRow(FFormats, format.Image, {format.Type, format.Description});
    // Leaves no row selected, so ChosenFormat() is empty and NextClick() insists on a choice.
    FFormats->setCurrentItem(nullptr);
}

// The row equals the index in ExportGroups(), which callers use it for; -1 means no selection and
// must be ruled out first.
int TfrmExport::ChosenGroup() const
{
    const QList<QTreeWidgetItem*> selected = FGroups->selectedItems();
    return selected.isEmpty() ? -1 : FGroups->indexOfTopLevelItem(selected.first());
}

QString TfrmExport::ChosenFormat() const
{
    const QList<QTreeWidgetItem*> selected = FFormats->selectedItems();
    // Column 1 holds the format's type. It also becomes the file extension when Export() copies it
    // into the job.
    return selected.isEmpty() ? QString() : selected.first()->text(1);
}

// Counts only the box of the chosen format. proOptionEnable() can tick all three at once, and a
// tick in one of them must not make a JPEG or BMP export transparent.
bool TfrmExport::Transparent() const
{
    const QString format = ChosenFormat().toUpper();
    return (format == "ICO" && FIconTransparent->isChecked()) ||
           (format == "GIF" && FGifTransparent->isChecked()) ||
           (format == "PNG" && FPngTransparent->isChecked());
}

TResizeOption TfrmExport::ResizeOption() const
{
    if (FRbOriginal->isChecked())
        return TResizeOption::OriginalSize;
    if (FRbPredefined->isChecked())
        return TResizeOption::Predefined;
    if (FRbCustom->isChecked())
        return TResizeOption::Custom;
    if (FRbPercentage->isChecked())
        return TResizeOption::Percentage;
    // Covers the Dpi button and also the case that none is checked.
    return TResizeOption::Dpi;
}

void TfrmExport::NextClick()
{
    // Enter and the lists' double click go no further than the button would: not while it is disabled,
    // and not again while an export or a message of this one is under way.
    if (!FNext->isEnabled() || FInNext)
        return;
    // The messages shown below and the export itself process events, which could bring a second
    // call. The rollback clears the flag on whichever return is taken.
    const QScopedValueRollback<bool> inNext(FInNext, true);
    switch (FStage) {
    case 1:
        if (ChosenGroup() < 0)
            return dlg::Refuse(FGroups, QStringLiteral("Please select one Group format."), false);
        // The formats are filled before the stage changes, so stage 2 opens with the list of the
        // group just chosen.
        FillFormats(ChosenGroup());
        return proSetStage(2);
    case 2: {
        const QString format = ChosenFormat();
        if (format.isEmpty())
            return dlg::Refuse(FFormats, QStringLiteral("Please select one File format."), false);
        // Choosing the format also resets the size option: a PDF starts from the original size,
        // other formats from Dpi. Coming back from PDF to another format turns the Dpi button on
        // again, and its toggled signal then runs proOptionEnable().
        if (format.toUpper() == "PDF") {
            FRbOriginal->setChecked(true);
            FRbOriginal->setText(QStringLiteral("Original Size (Default)"));
        } else {
            FRbDpi->setChecked(true);
            FRbOriginal->setText(QStringLiteral("Original Size"));
        }
        // A format without options goes straight from stage 2 to 4. BackClick() makes the same
        // test, so both directions take the same path.
        return proSetStage(HasFormatOptions(format) ? 3 : 4);
    }
    case 3:
        // An icon has its size chosen in stage 3, so the resize stage is left out and the
        // destination, otherwise prepared on leaving stage 4, is prepared here.
        if (ChosenFormat().toUpper() == "ICO") {
            procSetFileDetination();
            return proSetStage(5);
        }
        return proSetStage(4);
    case 4:
        // The proposed folder depends on the group and the format, so it is worked out again each
        // time stage 5 is entered from here.
        procSetFileDetination();
        return proSetStage(5);
    case 5:
        return Export();
    case 6:
        if (FNext->text() == QLatin1String("&Finish"))
            accept();
        return;
    default:
        return;
    }
}

// Undoes the jumps of NextClick(): from stage 5 an icon returns to 3 and other formats to 4, and
// from stage 4 a format without options returns to 2. A new jump there needs its counterpart here.
void TfrmExport::BackClick()
{
    const QString format = ChosenFormat();
    if (FStage == 4)
        proSetStage(HasFormatOptions(format) ? 3 : 2);
    else if (FStage == 5)
        proSetStage(format.toUpper() == "ICO" ? 3 : 4);
    else if (FStage > 1)
        proSetStage(FStage - 1);
}

// Checks the destination, runs the export and reports the result. A refused check returns while
// stage 5 is still showing, so the user can correct the entry; after proSetStage(6) there is no
// way back. A failed export closes the dialog, while a successful one waits for Finish.
void TfrmExport::Export()
{
    TExportJob& job = ExportJob();
    // The name is written as it was typed: it is the name that is checked.
    job.ExportFolder = FLocation->text();
    // The job is filled before the checks because MayWriteExportFile() builds the path from it.
    // The values stay in the job even if a check then refuses them.
    job.ExportFileName = FFileName->text();
    job.ExportFormat = ChosenFormat();
    if (!svc::ForceFolders(job.ExportFolder))
        return dlg::Refuse(
            FLocation, QStringLiteral("The Location you entered is invalid ! Please enter valid Location."));
    if (job.ExportFileName.trimmed().isEmpty())
        return dlg::Refuse(FFileName, QStringLiteral("The file name cannot empty! Please enter file name."));
    if (!MayWriteExportFile()) {
        FFileName->setFocus();
        return;
    }
    // Tested in both forms because the untrimmed name is the one written: "logo " is checked as
    // "logo" and again with its trailing space.
    if (!svc::IsValidFileName(job.ExportFileName.trimmed()) || !svc::IsValidFileName(job.ExportFileName))
        return dlg::Refuse(FFileName,
                           QStringLiteral("The file name is invalid! Please enter valid file name."), false);

    proSetStage(6);
    // Also stops NextClick() when it is reached by other ways than the button, since it tests
    // whether the button is enabled.
    FNext->setEnabled(false);
    // These two calls must come before procExport(), which gets the pixel size from the job and
    // takes no quality or icon size as arguments.
    StoreWriterSettings();
    proSetBitmapWidthHeight();
    {
        FExporting = true;
        // Clears FExporting at the end of the block, even if an exception passes through. The
        // block ends before the result is looked at, as reject() below would do nothing while the
        // flag is set.
        struct TEnd {
            bool& Flag;
            ~TEnd() { Flag = false; }
        } end{FExporting};
        // The wizard has only the first of the two bars; steps meant for the second are dropped.
        TExportProgressBars bars(FProgress, nullptr);
        // Tag 2 is the greyscale export. The braces fill TExportOptions in order: transparency
        // first, then grey.
        procExport({Transparent(), Tag == 2}, &bars);
    }
    if (job.ExportFailed == 1) {
        svc::ShowInformation(QStringLiteral(
            "Some colors used in your design does not support exporting to transparent GIF format"));
        FNext->setEnabled(true);
        reject();
        return;
    }
    // The folder is remembered only after an export that succeeded.
    svc::WriteExportLocation(FLocation->text().trimmed());
    FTitle->setText(QStringLiteral("Convertion Completed."));
    const QString done = QStringLiteral("Your Logo has been exported to %1 ");
    // The label has little room and gets a shortened path; the message that follows shows the
    // folder in full.
    FContent->setText(done.arg(svc::ShortenPath(job.ExportFolder, 55)));
    svc::ShowInformation(done.arg(job.ExportFolder));
    FNext->setEnabled(true);
    // The quality chosen in the wizard is meant for this one export, so a successful run ends by
    // setting 80.
    SetJpegQuality(80);
}

// Set for each export whatever its format, so the writers need not know the wizard. With the
// fourth button checked the index is 3 and both icon sides become 48.
void TfrmExport::StoreWriterSettings()
{
    SetJpegQuality(FQualitySpin->value());
    const int size = CheckedIndex(FIconSizes);
    const int side = size >= 0 ? kIconSizes[size] : 32;
    SetIconWidth(side);
    SetIconHeight(side);
}

// Gathers the input of all size options and lets ExportPixelSize() use what the chosen one needs.
// Without a page or a document the matching fields keep the defaults of TResizeInputs. The result
// goes into the job as float and is rounded to whole pixels only when procExport() renders the
// page.
void TfrmExport::proSetBitmapWidthHeight()
{
    TResizeInputs in;
    if (TdtpPage* page = ExportPage()) {
        in.PageWidth = page->DocWidth();
        in.PageHeight = page->DocHeight();
    }
    if (TdtpDocument* document = MainDocument())
        in.RenderDpi = document->RenderDPI();
    in.Option = ResizeOption();
    in.Predefined = FPredefined->currentIndex();
    in.CustomWidth = FCustomWidth->value();
    in.CustomHeight = FCustomHeight->value();
    in.Percentage = FPercentage->value();
    in.Dpi = FDpi->value();
    const QSizeF size = ExportPixelSize(in);
    ExportJob().ExportWidth = float(size.width());
    ExportJob().ExportHeight = float(size.height());
}

// Brings the size fields in line with the checked button: its own fields are enabled and get a
// starting value, those of the other options are disabled and emptied. It runs when such a button
// is turned on, so values typed under another option do not survive the switch.
void TfrmExport::proOptionEnable()
{
    FPredefined->setEnabled(FRbPredefined->isChecked());
    // Index -1 shows an empty box while the option is off; turning it on begins with the first
    // size.
    FPredefined->setCurrentIndex(FRbPredefined->isChecked() ? 0 : -1);

    const bool custom = FRbCustom->isChecked();
    FCustomWidth->setEnabled(custom);
    FCustomHeight->setEnabled(custom);
    {
        // Both come from the page: neither may adjust the other here.
        const QSignalBlocker width(FCustomWidth), height(FCustomHeight);
        TdtpPage* page = ExportPage();
        TdtpDocument* document = MainDocument();
        if (custom && page && document) {
            // Custom sizes start from the page's own size in pixels. The cast cuts the fraction,
            // so 300.7 becomes 300, and the spin box holds anything larger down to its limit of
            // 8000.
            FCustomWidth->setValue(
                int(svc::FromMillimetres(svc::ucPixels, document->RenderDPI(), page->DocWidth())));
            FCustomHeight->setValue(
                int(svc::FromMillimetres(svc::ucPixels, document->RenderDPI(), page->DocHeight())));
        } else {
            FCustomWidth->setValue(0);
            FCustomHeight->setValue(0);
        }
    }

    FPercentage->setEnabled(FRbPercentage->isChecked());
    FPercentage->setValue(FRbPercentage->isChecked() ? 100 : 0);

    FDpi->setEnabled(FRbDpi->isChecked());
    // When Dpi is chosen but no group is selected yet, the value already in the box stays.
    if (!FRbDpi->isChecked())
        FDpi->setValue(0);
    else if (ChosenGroup() >= 0)
        FDpi->setValue(ExportGroups()[std::size_t(ChosenGroup())].Dpi);

    TdtpDocument* document = MainDocument();
    // With hmPattern the three boxes are ticked and locked; otherwise they are cleared and free.
    // Since setChecked() does not go through nextCheckState(), no question about the background
    // comes up here.
    const bool pattern = document && document->Settings().HelperMethod == hmPattern;
    for (QCheckBox* box :
         {static_cast<QCheckBox*>(FPngTransparent), static_cast<QCheckBox*>(FIconTransparent),
          static_cast<QCheckBox*>(FGifTransparent)}) {
        box->setChecked(pattern);
        box->setEnabled(!pattern);
    }
}

// Proposes the destination folder and makes it the new default in the job. ExportLocation is
// assigned before SetLocation() because the Default Location box is derived from comparing the
// two.
void TfrmExport::procSetFileDetination()
{
    const int group = ChosenGroup();
    bool fromNewProject = false;
    TExportJob& job = ExportJob();
    job.ExportLocation =
        DefaultExportLocation(Tag, group >= 0 ? ExportGroups()[std::size_t(group)].Type : QString(),
                              ChosenFormat(), &fromNewProject);
    SetLocation(job.ExportLocation);
    if (fromNewProject) {
        // SetLocation() has just ticked the box, as path and default are equal. A folder taken
        // from a new project is shown unticked, so this has to come after it.
        const QSignalBlocker blocker(FDefaultLocation);
        FDefaultLocation->setChecked(false);
    }
}

// Path changes go through here, so that the tooltip and the two boxes cannot fall behind the text.
void TfrmExport::SetLocation(const QString& folder)
{
    FLocation->setText(folder);
    DeriveDestinationChecks();
}

void TfrmExport::DeriveDestinationChecks()
{
    const QString location = FLocation->text();
    FLocation->setToolTip(location);
    // Blocked because ticking a box by signal would call SetLocation() and come back here. Both
    // boxes may end up ticked when the default and the saved folder are the same. The comparison
    // is by exact text, so a trailing slash makes two folders differ.
    const QSignalBlocker original(FDefaultLocation), saved(FSavedLocation);
    FDefaultLocation->setChecked(location == ExportJob().ExportLocation);
    FSavedLocation->setChecked(location == svc::AppState().SavedExportLocation);
}

// The BeforeToggle handler of the transparency boxes. It returns false when there is no background
// picture to remove, and the click then toggles the box as usual. Otherwise the answer alone
// decides the state, whichever way the click would have gone: Yes ends ticked, No ends unticked.
bool TfrmExport::AskToRemoveBackground(TAskingCheckBox* box)
{
    TdtpDocument* document = MainDocument();
    TdtpPage* page = ExportPage();
    if (!document || !page || !PageHasBackgroundPicture(*document, *page))
        return false;
    const int answer = svc::MessageBox(
        svc::TMsgKind::Confirmation,
        QStringLiteral("To make Transparent, you have to remove canvas background image. Remove it now?"),
        svc::TMsgButtons::YesNo);
    if (answer == svc::mrYes) {
        // The page is changed at once, not when the export runs, so cancelling the wizard
        // afterwards does not bring the picture back.
        RemovePageBackground(*document, *page);
        box->setChecked(true);
    } else {
        box->setChecked(false);
    }
    // Tells nextCheckState() that the state is settled; a normal toggle after this would turn the
    // answer round.
    return true;
}
