/*
 * Carries out the zoom, ruler, grid, tool bar and palette commands. Bind looks the controls up by
 * name, so they have to exist by then, and ties them to the methods here. Zoom text comes from a
 * list choice, from each edit and from leaving a box; ZoomValue parses it before the document is
 * changed. Zoom steps and applied text end in Updated, which runs the window's callback, while the
 * two fits write the percentage into their box themselves.
 */
#include "app/main/commands/view_commands.h"

#include "app/dialogs/colour/frm_solid_colors.h"
#include "app/main/commands/command_binding.h"
#include "app/main/commands/command_services.h"
#include "app/main/main_context.h"
#include "app/main/panels/dock_panel.h"
#include "app/services/canvas_settings.h"
#include "app/services/input_filters.h"
#include "app/services/outside_world.h"
#include "app/services/units.h"
#include "app/widgets/color_picker_button.h"
#include "engine/document/dtp_document.h"
#include "engine/view/rs_ruler.h"
#include "engine/view/rs_ruler_corner.h"
#include "platform/numtext.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QToolBar>
#include <cmath>
#include <optional>

namespace cmd {
namespace {

constexpr double kMinZoom = 10;
constexpr double kMaxZoom = 1000;

// Puts a line edit's text and cursor back as typed after a change that wrote into it.
class TKeepTyped {
public:
    // Text and cursor are taken here, so the object has to be created before the change it guards.
    explicit TKeepTyped(QLineEdit& edit) : FEdit(edit), FText(edit.text()), FCursor(edit.cursorPosition()) {}
    ~TKeepTyped()
    {
        // With the text unchanged nothing is written, which also leaves the cursor alone.
        if (FEdit.text() == FText)
            return;
        // setText emits textChanged but not textEdited, so the zoom handler does not run again. It
        // also moves the cursor to the end, hence the next call.
        FEdit.setText(FText);
        FEdit.setCursorPosition(FCursor);
    }
    // A copy would write the old text back a second time.
    TKeepTyped(const TKeepTyped&) = delete;
    TKeepTyped& operator=(const TKeepTyped&) = delete;

private:
    QLineEdit& FEdit;
    QString FText;
    int FCursor;
};

// The number of a zoom box's text; nothing for no number.
std::optional<double> ZoomValue(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    t.remove('%');
    bool ok = false;
    // Trimmed again for the space that stood before the sign: "75 %" leaves "75 ". The C locale
    // expects a decimal point whatever the system's language is.
    const double value = QLocale::c().toDouble(t.trimmed(), &ok);
    // A NaN would pass the range test in ApplyZoomText, as both of its comparisons are false for
    // it, and would reach the document.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Millimetres, centimetres, inches, pixels, millimetres.
TRulerUnit NextRulerUnit(TRulerUnit unit)
{
    switch (unit) {
    case ruMilli:
        return ruCenti;
    case ruCenti:
        return ruInch;
    case ruInch:
        return ruPixel;
    // Pixels and any unit not listed restart the cycle.
    default:
        return ruMilli;
    }
}

} // namespace

TViewCommands::TViewCommands(IMainContext& context) : QObject(context.MainWindow()), FContext(context) {}

void TViewCommands::Updated()
{
    // The callback is optional, and calling an empty std::function throws.
    if (UpdateZoomCommands)
        UpdateZoomCommands();
}

void TViewCommands::Bind()
{
    IMainContext& c = FContext;
    BindCommand(c, {"mnuZoomIn", "tbtnZoomIn", "AdvGlowButton6", "tbtnTextZoomIn", "tbtnZoomInN"},
                [this] { ZoomIn(); });
    BindCommand(c, {"mnuZoomOut", "tbtnZoomOut", "AdvGlowButton10", "tbtnTextZoomOut", "tBtnZoomOutN"},
                [this] { ZoomOut(); });
    // There are two zoom boxes; each fit command is bound to the one that its percentage goes
    // into.
    auto* bar = c.Control<QComboBox>(QStringLiteral("cmbZoom"));
    auto* ribbon = c.Control<QComboBox>(QStringLiteral("AdvcbZoom"));
    BindCommand(c, {"mnuZoomWidth", "tbtnZoomWidth", "tbtnTextZoomWidth", "dxBarButton7"},
                [this, bar] { FitWidth(bar); });
    BindCommand(c, {"AdvGlowButton3"}, [this, ribbon, &c] {
        if (c.Document().HasSelection())
            c.Control<TDockPanel>(QStringLiteral("dockPanelRight3"))->SetAutoHide(false);
        FitWidth(ribbon);
    });
    BindCommand(c, {"mnuZoomPage", "tbtnZoomPage", "tbtnTextZoompage", "dxBarButton18"},
                [this, bar] { FitPage(bar); });
    BindCommand(c, {"AdvGlowButton5"}, [this, ribbon] { FitPage(ribbon); });
    BindCommand(c, {"mnuActualPixels"}, [this] {
        Quietly([this] { FContext.Document().SetZoomPercent(100); });
        Updated();
    });
    for (QComboBox* box : {bar, ribbon}) {
        box->setInsertPolicy(QComboBox::NoInsert);
        // activated comes only from a choice of the user, so text written by the fits does not
        // come back as a new zoom.
        connect(box, &QComboBox::activated, this, [this, box](int) { ApplyZoomText(box->currentText()); });
        // A box that is not editable has no line edit; then only its list applies.
        if (QLineEdit* edit = box->lineEdit()) {
            connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
                // The zoom shown back would end up in the middle of the number being typed: "1"
                // gives 100 %, and the "5" that follows made "100%5". The box shows the zoom once left.
                const TKeepTyped typing(*edit);
                // Each keystroke applies at once: for "150", "1" gives 100, "15" gives 15 and
                // "150" gives 150.
                ApplyZoomText(text);
            });
            edit->installEventFilter(this);
        }
    }
    // The toggle starts as the rulers are.
    c.Action(QStringLiteral("mnuRuler"))
        ->setChecked(!c.Control<QWidget>(QStringLiteral("pnlRulerTop"))->isHidden());
    // Bound after the state was set above, so that setting it does not reach this handler.
    BindToggle(c, {"mnuRuler"}, [&c](bool on) {
        c.Control<QWidget>(QStringLiteral("pnlRulerTop"))->setVisible(on);
        c.Control<QWidget>(QStringLiteral("pnlRulerLeft"))->setVisible(on);
    });
    BindToggle(c, {"mnuGrid"}, [this](bool on) { SetGrid(on); });
    BindToggle(c, {"mnuStandard"},
               [&c](bool on) { c.Control<QWidget>(QStringLiteral("HomeFont"))->setVisible(on); });
    BindToggle(c, {"mnuFormatting"},
               [&c](bool on) { c.Control<QWidget>(QStringLiteral("FormatText"))->setVisible(on); });
    // Has no effect of its own here: it passes its state to mnuPreview, and what is bound to that
    // action follows.
    BindToggle(c, {"mnuInfo"}, [&c](bool on) { c.Action(QStringLiteral("mnuPreview"))->setChecked(on); });
    auto* windowColor = c.Control<TColorPickerButton>(QStringLiteral("cpbWindowColor"));
    connect(windowColor, &TColorPickerButton::OnChange, this,
            [windowColor, &c] { Quietly([&] { c.Document().SetColor(windowColor->SelectionColor()); }); });
    const char* const palettes[3] = {"mnuSpectroScope", "mnuColorCharts", "mnuHSV"};
    for (int page = 0; page < 3; ++page)
        BindCommand(c, {palettes[page]}, [page] {
            // page is captured by value because the command runs long after the loop has ended.
            // Tag counts from 1, so mnuHSV, at index 2, gives 3.
            Quietly([page] {
                TfrmSolidColors dialog(svc::DialogParent());
                dialog.Tag = page + 1;
                RunDialog(dialog);
            });
        });
    c.Document().RulerCorner()->OnClick = [this](TRsBaseRuler*) { CycleRulerUnit(); };
}

void TViewCommands::ZoomIn()
{
    Quietly([this] {
        TdtpDocument& document = FContext.Document();
        // At exactly 1000 nothing is set; a zoom beyond it is pulled back instead of stepped.
        if (document.ZoomPercent() >= kMaxZoom) {
            if (document.ZoomPercent() != kMaxZoom)
                document.SetZoomPercent(kMaxZoom);
        } else {
            document.ZoomIn();
            // A step can overshoot the limit: if one led from 900 to 1200, the zoom would end at
            // 1000.
            if (document.ZoomPercent() > kMaxZoom)
                document.SetZoomPercent(kMaxZoom);
        }
    });
    Updated();
}

void TViewCommands::ZoomOut()
{
    Quietly([this] {
        TdtpDocument& document = FContext.Document();
        // A zoom of exactly 10 is left as it is, and one below is raised to 10.
        if (document.ZoomPercent() > kMinZoom)
            document.ZoomOut();
        else if (document.ZoomPercent() != kMinZoom)
            document.SetZoomPercent(kMinZoom);
    });
    Updated();
}

void TViewCommands::FitWidth(QComboBox* box)
{
    Quietly([this] { FContext.Document().ZoomToWidth(); });
    // The fits do not call Updated, so the step actions, which may be off because of a limit, are
    // switched on here.
    for (const char* name : {"mnuZoomIn", "tbtnZoomIn", "mnuZoomOut", "tbtnZoomOut"})
        FContext.Action(QString::fromLatin1(name))->setEnabled(true);
    // Read back after the fit, because only the document knows the result; 66.7 shows as "67%".
    box->setEditText(QString::number(plat::RoundInt(FContext.Document().ZoomPercent())) + '%');
}

void TViewCommands::FitPage(QComboBox* box)
{
    Quietly([this] { FContext.Document().ZoomToPage(); });
    // Enabled here for the same reason as in FitWidth.
    for (const char* name : {"mnuZoomIn", "tbtnZoomIn", "mnuZoomOut", "tbtnZoomOut"})
        FContext.Action(QString::fromLatin1(name))->setEnabled(true);
    box->setEditText(QString::number(plat::RoundInt(FContext.Document().ZoomPercent())) + '%');
}

void TViewCommands::ApplyZoomText(const QString& text)
{
    std::optional<double> value = ZoomValue(text);
    if (!value)
        return;
    // Out of range does not go to the nearest limit: 5 and 2000 both give 100, while 10 and 1000
    // themselves are accepted.
    if (*value > kMaxZoom || *value < kMinZoom)
        value = 100;
    // Rounding after the test cannot leave the range, as both limits are whole numbers: 999.6
    // becomes 1000.
    Quietly([&] { FContext.Document().SetZoomPercent(plat::RoundInt(*value)); });
    Updated();
}

void TViewCommands::CycleRulerUnit()
{
    TdtpDocument& document = FContext.Document();
    {
        // The project saves its unit.
        const svc::TCanvasSettingsChange change(document);
        // The inner scope ends the settings change before the command states are refreshed. The
        // unit is passed on by name, so a ruCenti document gets the name of ruInch.
        svc::ApplyRulerUnits(svc::RulerUnitName(NextRulerUnit(document.RulerUnits())));
    }
    FContext.RefreshCommandStates();
}

void TViewCommands::SetGrid(bool on)
{
    Quietly([this, on] {
        TdtpDocument& document = FContext.Document();
        // It can end a saved transparent background or snapping.
        const svc::TCanvasSettingsChange change(document);
        if (on) {
            document.SetHelperMethod(hmGrid);
        } else {
            document.SetHelperMethod(hmNone);
            // Snapping ends with the grid, so that shapes do not snap to lines no longer chosen.
            document.SetSnapToGrid(false);
        }
    });
    FContext.RefreshCommandStates();
}

bool TViewCommands::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit)
        return false;
    auto* box = qobject_cast<QComboBox*>(edit->parentWidget());
    const bool isBar = box && box->objectName() == QLatin1String("cmbZoom");
    // Applies to both zoom boxes; the key handling below is for cmbZoom only. False lets the edit
    // finish its own focus handling.
    if (event->type() == QEvent::FocusOut) {
        ApplyZoomText(edit->text());
        return false;
    }
    if (!isBar)
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // A null result marks a refused character, and true swallows the key. Backspace and other
        // unprintable keys pass.
        if (text.size() == 1 && text[0].isPrint() && svc::FilterDecimalKey(text[0]).isNull())
            return true;
        return false;
    }
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const double zoom = FContext.Document().ZoomPercent();
        // Handled on release, when the press has already moved the box to another entry. An Up at
        // 10 or a Down at 1000 is ignored.
        if ((key == Qt::Key_Up && zoom > kMinZoom) || (key == Qt::Key_Down && zoom < kMaxZoom)) {
            const std::optional<double> value = ZoomValue(edit->text());
            // Unlike in ApplyZoomText, a value out of range changes nothing here.
            if (value && *value >= kMinZoom && *value <= kMaxZoom) {
                Quietly([&] { FContext.Document().SetZoomPercent(plat::RoundInt(*value)); });
                Updated();
            }
        }
    }
    return false;
}

} // namespace cmd
