/*
 * Lets the user set the current page's size, resolution, background and grid. Each time the page
 * is shown, the controls are filled from the main document; nothing is written back until
 * CheckAndApply, which first validates the picture and the size and only then changes the
 * document, the page and the main window. Size and output controls are driven by two helper
 * objects, while the grid controls are handled here. Loading and applying mirror each other: the
 * order in which the output kind is recognised depends on what applying leaves in the page.
 */
#include "app/dialogs/frm_canvas_setup.h"

#include "app/dialogs/canvas_output.h"
#include "app/dialogs/canvas_size.h"
#include "app/dialogs/dialog_support.h"
#include "app/services/canvas_settings.h"
#include "app/services/main_window_link.h"
#include "app/services/units.h"
#include "app/widgets/color_picker_button.h"
#include "engine/document/dtp_document.h"
#include "engine/page/dtp_page.h"
#include "engine/resource/dtp_resource.h"
#include "platform/exception.h"
#include "platform/numtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>

using dlg::FieldLabel;
using dlg::Named;

namespace {

// Shows its value in the general float form ("4.6", "5").
class TFloatSpinEdit : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;

protected:
    // The value is already rounded to the box's decimals, so this only drops trailing zeros that
    // the base class would show.
    QString textFromValue(double value) const override { return plat::FloatToText(value); }
};

QIcon Swatch(TColor color)
{
    QPixmap pixmap(16, 12);
    pixmap.fill(QColor::fromRgb(plat::Color32(color)));
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    // A one-pixel outline reaches one pixel beyond its rectangle's width and height, so the 16 by
    // 12 rectangle is reduced to 15 by 11 to keep the right and bottom edges inside the picture.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// Null when there is no main window or it has no document. Callers test only the page, which is
// enough: a page can only come from an existing document and main window.
TdtpDocument* MainDocument()
{
    svc::IMainWindow* main = svc::frmMain();
    return main ? main->FDocument() : nullptr;
}

// The page the dialog works on: the main document's current one.
TdtpPage* CurrentPage()
{
    TdtpDocument* document = MainDocument();
    return document ? document->GetCurrentPage() : nullptr;
}

// Reads the picture as the background will, so that one that cannot be loaded is refused before
// anything changes; the loader's message otherwise.
QString PictureProblem(const QString& file)
{
    // A separate probe resource is loaded, so the page's own background stays untouched whatever
    // happens. An empty result means the picture can be used; failures come back as text and do
    // not leave this function as exceptions.
    try {
        TdtpBitmapResource probe;
        probe.LoadFromFile(file);
        TResourceAccess access(probe);
        if (!probe.Bitmap())
            return QStringLiteral("Cannot read the picture %1").arg(file);
        return {};
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

TfrmCanvasSetup::TfrmCanvasSetup(QWidget* parent) : QWidget(parent)
{
    dlg::PreparePage(this, "frmCanvasSetup");
    // Has to come before the two helpers are created, since it fills the control sets FS and FO
    // that they are given.
    BuildControls();
    FSize = new TCanvasSize(
        FS,
        {.RoundResults = true, .SingleDot = true, .RetakeOnUnitLeave = true, .RetakeOnPresetLeave = false},
        this);
    FOutput = new TCanvasOutput(FO, QStringLiteral("Select Background image"), this);
    for (TColor color : plat::StandardColors())
        FGridColor->addItem(Swatch(color), plat::ColorToString(color), color);
    // Grid and dots exclude each other, but both may be off. The signal also fires when code
    // changes the box, so loading a page goes through here as well. Unchecking the grid leaves the
    // dots alone.
    connect(FShowGrid, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            FShowDots->setChecked(false);
        EnableGridControls(checked);
    });
    connect(FShowDots, &QCheckBox::toggled, this, [this](bool checked) {
        // Returning on uncheck stops the two handlers from answering each other: checking the grid
        // unchecks the dots, and that signal ends here.
        if (!checked)
            return;
        FShowGrid->setChecked(false);
        EnableGridControls(false);
    });
    EnableGridControls(false);
}

void TfrmCanvasSetup::BuildControls()
{
    auto* canvas = Named(new QGroupBox(QStringLiteral("Logo Canvas"), this), "grpLogoCanvas", 0, 0, 440, 134);
    FS = BuildCanvasSizeControls(canvas, {"&Preset Sizes", "&Landscape", "R&esolution"}, 110, 84);
    auto* output =
        Named(new QGroupBox(QStringLiteral("Canvas Output"), this), "grpCanvasOutput", 0, 142, 440, 126);
    FO = BuildCanvasOutputControls(output, {"Wh&ite", "Tile&d", "txtFileLocation", "btnBrowseFolder"}, 180);

    auto* grid = Named(new QGroupBox(QStringLiteral("Grid"), this), "grpGrid", 0, 276, 440, 126);
    FShowGrid = Named(new QCheckBox(QStringLiteral("&Show Grid"), grid), "chkShowGrid", 12, 24, 150, 24);
    FShowDots = Named(new QCheckBox(QStringLiteral("Show &Dots"), grid), "chkShowDots", 180, 24, 150, 24);
    FGridSize = Named(new TFloatSpinEdit(grid), "spintGridSize", 150, 56, 90, 28);
    // The C locale reads a decimal point, which is what the box's own text form writes; under a
    // locale with a decimal comma, "4.6" would not be read back as the same number.
    FGridSize->setLocale(QLocale::c());
    FGridSize->setRange(0, 50);
    FGridSize->setSingleStep(0.1);
    FGridSize->setDecimals(2);
    FieldLabel(QStringLiteral("Grid Size i&n [mm]"), FGridSize, 12, 59, grid, 136);
    FGridColor = Named(new QComboBox(grid), "cmbGridColor", 150, 90, 170, 28);
    FieldLabel(QStringLiteral("Grid Colo&r"), FGridColor, 12, 93, grid, 136);
    FSnap = Named(new QCheckBox(QStringLiteral("Snap T&o Grid"), grid), "chkSnapToGrid", 256, 58, 150, 24);
}

void TfrmCanvasSetup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TfrmCanvasSetup::EnableGridControls(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{FGridSize, FGridColor, FSnap})
        control->setEnabled(enabled);
    // Snapping follows the grid: it is switched on with it and off with it. A caller that wants
    // another snap state must set it after this call.
    FSnap->setChecked(enabled);
}

void TfrmCanvasSetup::SetGridColor(TColor color)
{
    // A colour that is not in the list is appended, so a page's own grid colour is shown and
    // survives being applied again. The added entry stays in the list for later pages.
    int index = FGridColor->findData(color);
    if (index < 0) {
        FGridColor->addItem(Swatch(color), plat::ColorToString(color), color);
        index = FGridColor->count() - 1;
    }
    FGridColor->setCurrentIndex(index);
}

TColor TfrmCanvasSetup::GridColor() const
{
    return TColor(FGridColor->currentData().toInt());
}

void TfrmCanvasSetup::FormShow()
{
    TdtpDocument* document = MainDocument();
    TdtpPage* page = CurrentPage();
    if (!page)
        return;
    // Page sizes are in millimetres; the texts written just below stay only when the document has
    // no ruler unit, otherwise they are replaced by converted values.
    const float w = page->PageWidth(), h = page->PageHeight();
    const double dpi = document->RenderDPI();
    FSize->ShowPreset(h, w);
    {
        // The box shows the page's orientation; its click would turn the sizes.
        const QSignalBlocker quiet(FS.Landscape);
        FS.Landscape->setChecked(w > h);
    }
    FS.Width->setText(QString::asprintf("%3.1f", double(w)));
    FS.Height->setText(QString::asprintf("%3.1f", double(h)));
    // The box holds three digits and OK reads a whole number.
    FS.Resolution->setText(QString::number(plat::RoundInt(dpi)));
    const auto show = [this](const char* unit, double width, double height) {
        // The unit is selected before the texts are written, so whatever the selection does to the
        // boxes, the page's real size is what remains.
        FSize->SelectUnit(QLatin1String(unit));
        FS.Width->setText(plat::FloatToText(width));
        FS.Height->setText(plat::FloatToText(height));
    };
    using svc::RoundTo2;
    // Example: a page 210 mm wide at 300 dpi shows 210 * 300 / 25.4 = 2480 pixels, 8.27 inches, 21
    // cm or 210 mm.
    switch (document->RulerUnits()) {
    case ruPixel:
        show("Pixels", double(plat::Round(w * dpi / 25.4)), double(plat::Round(h * dpi / 25.4)));
        break;
    case ruInch:
        show("Inches", RoundTo2(w / 25.4), RoundTo2(h / 25.4));
        break;
    case ruCenti:
        show("Cm", RoundTo2(w / 10), RoundTo2(h / 10));
        break;
    case ruMilli:
        show("Mm", RoundTo2(w), RoundTo2(h));
        break;
    case ruNone:
        break;
    }
    dlg::Quietly([this] { FSize->TakeReference(); });

    const TdtpDocumentSettings& settings = document->Settings();
    // The order of these tests matters. Applying a picture or a transparent canvas also makes the
    // page white, so testing for white first would report both as a plain white canvas.
    if (!page->Background().IsEmpty()) {
        FOutput->SetOutput(TCanvasOutput::ooImage);
        FO.PictureFile->setText(page->Background().FileName());
        FO.Tiled->setChecked(page->BackgroundTiled());
    } else if (settings.HelperMethod == hmPattern) {
        FOutput->SetOutput(TCanvasOutput::ooTransparent);
    } else if (page->PageColor() == plat::clWhite) {
        FOutput->SetOutput(TCanvasOutput::ooWhite);
    } else {
        FOutput->SetOutput(TCanvasOutput::ooColor);
        FO.ColorButton->SetSelectionColor(page->PageColor());
    }

    const bool grid = settings.HelperMethod == hmGrid;
    // Called directly because the check box signals only a change: if it already has the wanted
    // state, its handler does not run.
    EnableGridControls(grid);
    FShowGrid->setChecked(grid);
    // Must follow the two lines above, since both may set the snap box to the grid's state and
    // would overwrite the document's own setting.
    FSnap->setChecked(settings.SnapToGrid);
    FGridSize->setValue(page->GridSize());
    SetGridColor(page->GridColor());
}

// Returns false when an entry is refused, before the document has been changed. Without a page
// there is nothing to apply, and the result is true.
bool TfrmCanvasSetup::CheckAndApply()
{
    TdtpDocument* document = MainDocument();
    TdtpPage* page = CurrentPage();
    svc::IMainWindow* main = svc::frmMain();
    if (!page)
        return true;
    if (!FOutput->CheckPicture())
        return false;
    int dpi = 0;
    if (!FSize->CheckSize(dpi))
        return false;
    const TCanvasOutput::TOutput output = FOutput->Output();
    if (output == TCanvasOutput::ooImage)
        if (const QString problem = PictureProblem(FOutput->PictureFile()); !problem.isEmpty()) {
            dlg::Refuse(FO.PictureFile, problem);
            return false;
        }
    const QString unit = FS.Mesure->currentText();
    // The resolution just entered is passed, not the document's old one, because a size in pixels
    // depends on it.
    const double width = svc::ToMillimetres(unit, dpi, NumberOfText(FS.Width->text()));
    const double height = svc::ToMillimetres(unit, dpi, NumberOfText(FS.Height->text()));

    // Must be created before the first change below: it holds the former settings, which are
    // handed over at the end when the change is marked.
    const svc::TStoredCanvasSettings stored(*document);
    document->SetRenderDPI(dpi);
    page->SetPageWidth(SanePageSize(float(width), page->PageWidth()));
    page->SetPageHeight(SanePageSize(float(height), page->PageHeight()));
    svc::ApplyRulerUnits(unit);
    main->SetDesignResolution(dpi);
    // Removed for every kind of output; only the image case loads a picture again, so the other
    // cases need not deal with a former one.
    page->Background().Clear();

    switch (output) {
    case TCanvasOutput::ooColor:
        document->SetHelperMethod(hmNone);
        page->SetPageColor(FO.ColorButton->SelectionColor());
        break;
    case TCanvasOutput::ooWhite:
        document->SetHelperMethod(hmNone);
        page->SetPageColor(plat::clWhite);
        break;
    case TCanvasOutput::ooTransparent:
        page->SetPageColor(plat::clWhite);
        document->SetHelperMethod(hmPattern);
        break;
    case TCanvasOutput::ooImage:
        document->SetHelperMethod(hmNone);
        page->SetPageColor(plat::clWhite);
        page->Background().LoadFromFile(FOutput->PictureFile());
        page->SetBackgroundTiled(FO.Tiled->isChecked());
        break;
    case TCanvasOutput::ooNone:
        break;
    }

    // The helper method holds a single value, so the pattern of a transparent canvas and a grid or
    // dots cannot be set together. For a transparent canvas this block is skipped, and snapping
    // and the alignment steps stay as they were.
    if (output != TCanvasOutput::ooTransparent) {
        // Stays 1 unless grid and snapping are both on. With snapping, a 5 mm grid gives a step of
        // 5, while 0.4 mm rounds to 0 and is raised to 1.
        int step = 1;
        // Switched off first, so that snapping stays on only when the grid is shown and its snap
        // box is checked.
        document->SetSnapToGrid(false);
        if (FShowGrid->isChecked()) {
            document->SetHelperMethod(hmGrid);
            page->SetGridSize(float(FGridSize->value()));
            page->SetGridColor(GridColor());
            if (FSnap->isChecked()) {
                document->SetSnapToGrid(true);
                // A grid finer than a millimetre still moves things.
                step = std::max(1, plat::RoundInt(page->GridSize()));
            }
        } else {
            // Replaces the hmNone set by the output cases above when the dots are wanted.
            document->SetHelperMethod(FShowDots->isChecked() ? hmDots : hmNone);
        }
        main->SetAlignmentSteps(step);
    }

    // Follows all changes to the page, so that a thumbnail drawn from now on shows the new size,
    // background and grid.
    page->InvalidateThumbnail();
    svc::MarkCanvasSettingsChanged(*document, stored);
    main->RefreshShapeTools();
    main->RefreshCommandStates();
    return true;
}
