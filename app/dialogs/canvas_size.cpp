/*
 * Keeps a group of canvas size widgets consistent while the user types, picks a paper, turns the
 * sheet or changes the unit. Besides the widgets there is one piece of state, the reference size:
 * unit changes convert from it, while leaving a box or picking a paper stores the current entries
 * in it. The handlers listen to signals that only user actions send, except for the landscape box,
 * which also reports changes made by code. CheckSize() is separate from this flow and validates
 * the texts as they stand.
 */
#include "app/dialogs/canvas_size.h"

#include "app/dialogs/dialog_support.h"
#include "app/services/input_filters.h"
#include "app/services/units.h"
#include "engine/page/dtp_document_settings.h"
#include "engine/page/dtp_page.h"
#include "platform/exception.h"
#include "platform/numtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <cmath>

namespace {

// The position in this list is the unit's index in ConvertLength(), and the combo box is filled
// from it too. Reordering the names would break the conversion cases.
const QStringList& UnitNames()
{
    static const QStringList names{QStringLiteral("Pixels"), QStringLiteral("Inches"), QStringLiteral("Cm"),
                                   QStringLiteral("Mm")};
    return names;
}

double Round0(double value)
{
    return double(plat::Round(value));
}

// One length from one unit to another (indexes of UnitNames).
std::optional<double> ConvertLength(int from, int to, double w, double r)
{
    using svc::RoundTo2;
    // Only conversions out of pixels divide by the resolution. Towards pixels a resolution of 0
    // simply gives 0.
    if (from == 0 && to != 0 && r == 0)
        return std::nullopt;
    // Packs both indexes into one number, so Cm to Inches is 2 * 4 + 1 = 9. For example, 600
    // pixels at 300 dpi give 2 inches, 5.08 cm or 50.8 mm.
    switch (from * 4 + to) {
    case 0 * 4 + 1:
        return RoundTo2(w / r);
    case 0 * 4 + 2:
        return RoundTo2(w / r * 2.54);
    case 0 * 4 + 3:
        return RoundTo2(w / r * 25.4);
    // Results from inches are left unrounded here, unlike those from pixels; UnitChosen() rounds
    // them when its rules ask for it.
    case 1 * 4 + 0:
        return w * r;
    case 1 * 4 + 2:
        return w * 2.54;
    case 1 * 4 + 3:
        return w * 25.4;
    case 2 * 4 + 0:
        return Round0(w / 2.54 * r);
    case 2 * 4 + 1:
        return RoundTo2(w / 2.54);
    case 2 * 4 + 3:
        return w * 10;
    // Divides by 10 to pass from mm to cm: 210 mm at 300 dpi is 2480.31, which becomes 2480
    // pixels.
    case 3 * 4 + 0:
        return Round0(w / 2.54 * r / 10);
    case 3 * 4 + 1:
        return RoundTo2(w / 2.54 / 10);
    case 3 * 4 + 2:
        return RoundTo2(w / 10);
    default: // the same unit
        return w;
    }
}

} // namespace

std::optional<TCanvasExtent> ConvertCanvasSize(const QString& fromUnit, const QString& toUnit,
                                               TCanvasExtent size, double dpi)
{
    const int from = UnitNames().indexOf(fromUnit);
    const int to = UnitNames().indexOf(toUnit);
    // An empty or misspelt unit has index -1 and ends here, before it could select a wrong case.
    if (from < 0 || to < 0)
        return std::nullopt;
    const std::optional<double> w = ConvertLength(from, to, size.Width, dpi);
    const std::optional<double> h = ConvertLength(from, to, size.Height, dpi);
    if (!w || !h || !std::isfinite(*w) || !std::isfinite(*h))
        return std::nullopt;
    return TCanvasExtent{*w, *h};
}

double NumberOfText(const QString& text)
{
    double value = 0;
    if (!plat::TextToFloat(text, value) || !std::isfinite(value))
        throw Exception(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

TCanvasSize::TCanvasSize(const TControls& controls, const TRules& rules, QObject* parent)
    : QObject(parent), FC(controls), FRules(rules)
{
    // Adds the papers in table order, because PresetChosen() uses the row number directly as an
    // index into PaperSizes.
    for (const TPaperSizeInfoRec& paper : PaperSizes)
        FC.PageSizes->addItem(QLatin1String(paper.Name));
    // Leaves both lists without a selection; the owner sets the first unit and preset.
    FC.PageSizes->setCurrentIndex(-1);
    FC.Mesure->addItems(UnitNames());
    FC.Mesure->setCurrentIndex(-1);

    const bool singleDot = FRules.SingleDot;
    for (QLineEdit* box : {FC.Width, FC.Height, FC.Resolution}) {
        // The resolution takes 3 characters, so at most 999; width and height take 10.
        dlg::LimitLength(box, box == FC.Resolution ? 3 : 10);
        // The key is first passed through FilterDecimalKey, and the single-dot test looks at the
        // key that comes out of it, not at the one pressed.
        dlg::FilterTyping(box, [singleDot](const QString& text, QChar key) {
            key = svc::FilterDecimalKey(key);
            return singleDot && key == u'.' ? svc::FilterSingleDotKey(text, key) : key;
        });
    }
    dlg::OnLeave(FC.Width, [this] { LeaveSizeBox(FC.Width); });
    dlg::OnLeave(FC.Height, [this] { LeaveSizeBox(FC.Height); });
    dlg::OnLeave(FC.Resolution, [this] { LeaveResolution(); });
    if (FRules.RetakeOnUnitLeave)
        dlg::OnLeave(FC.Mesure, [this] { Retake(); });
    if (FRules.RetakeOnPresetLeave)
        dlg::OnLeave(FC.PageSizes, [this] { Retake(); });
    // activated is sent for the user's choice and not for setCurrentIndex(), so selecting an item
    // from code starts no conversion and fills in no paper. textEdited likewise ignores setText().
    connect(FC.Mesure, &QComboBox::activated, this, &TCanvasSize::UnitChosen);
    connect(FC.PageSizes, &QComboBox::activated, this, &TCanvasSize::PresetChosen);
    connect(FC.Landscape, &QCheckBox::toggled, this, &TCanvasSize::Turn);
    for (QLineEdit* box : {FC.Width, FC.Height})
        connect(box, &QLineEdit::textEdited, this, &TCanvasSize::SizeTyped);
}

// Collects everything in a local first. NumberOfText() may throw on any of the three boxes, and
// FReference must not end up half new and half old.
void TCanvasSize::TakeReference()
{
    TReference taken;
    taken.Unit = FC.Mesure->currentText().trimmed();
    taken.Width = NumberOfText(FC.Width->text());
    taken.Height = NumberOfText(FC.Height->text());
    taken.Resolution = NumberOfText(FC.Resolution->text());
    FReference = taken;
}

void TCanvasSize::SelectUnit(const QString& name)
{
    const int index = svc::IndexOfComboText(FC.Mesure, name);
    if (index >= 0)
        FC.Mesure->setCurrentIndex(index);
}

void TCanvasSize::ShowPreset(double width, double height)
{
    // The paper table is searched in single precision, so both sizes are narrowed first.
    FC.PageSizes->setCurrentIndex(TdtpPage::FindPaperSize(float(width), float(height)));
}

bool TCanvasSize::CheckSize(int& dpi) const
{
    // A box that cannot be read fails its check with the check's message: OK never refuses silently.
    std::int32_t resolution = 0;
    // Checked first because the size checks below need the resolution to turn pixels into
    // millimetres.
    if (!plat::TextToInt(FC.Resolution->text(), resolution) || resolution <= 24) {
        dlg::Refuse(FC.Resolution, QStringLiteral("Cannot enter reslution less than 25."), false);
        return false;
    }
    // Written before the sizes are checked, so the caller's dpi changes even when a width or
    // height is then refused.
    dpi = resolution;
    const QString unit = FC.Mesure->currentText();
    for (QLineEdit* box : {FC.Width, FC.Height}) {
        double size = 0;
        // Measured as the page will be made: a smaller sheet would be held to the smallest one, and
        // every shape would lie outside it.
        if (!plat::TextToFloat(box->text(), size) || !std::isfinite(size) ||
            float(svc::ToMillimetres(unit, dpi, size)) < kMinPageSize) {
            const QString side = box == FC.Width ? QStringLiteral("width") : QStringLiteral("height");
            dlg::Refuse(box, QStringLiteral("Please enter Canvas %1 of at least %2 mm")
                                 .arg(side, QString::number(double(kMinPageSize), 'g', 6)));
            return false;
        }
        // Tested after the minimum, once the text is known to be a finite number.
        if (svc::IsCanvasTooLarge(unit, dpi, size)) {
            dlg::Refuse(box, QStringLiteral("Please enter Canvas width less thas 25 inches"));
            return false;
        }
    }
    return true;
}

// Converts the stored reference rather than the texts shown, and leaves the reference alone. Going
// from Mm to Inches and back to Mm thus starts from the same millimetres twice. Before a reference
// unit is set, the conversion yields nothing and the boxes stay as they are.
void TCanvasSize::UnitChosen()
{
    const QString from = FReference.Unit.trimmed();
    const QString to = FC.Mesure->currentText().trimmed();
    std::optional<TCanvasExtent> size =
        ConvertCanvasSize(from, to, {FReference.Width, FReference.Height}, FReference.Resolution);
    if (!size)
        return;
    if (FRules.RoundResults) {
        const auto round = [&](double v) {
            // Whole numbers suit pixels, but a size that was already in pixels keeps up to two
            // decimals.
            return to == "Pixels" && from != "Pixels" ? Round0(v) : svc::RoundTo2(v);
        };
        size = TCanvasExtent{round(size->Width), round(size->Height)};
    }
    FC.Width->setText(plat::FloatToText(size->Width));
    FC.Height->setText(plat::FloatToText(size->Height));
}

void TCanvasSize::PresetChosen(int index)
{
    // The last row is the custom entry. It has no paper of its own, so choosing it keeps the size
    // entered.
    if (index < 0 || index >= kPaperSizeCount - 1)
        return;
    const TPaperSizeInfoRec& paper = PaperSizes[index];
    const bool turned = FC.Landscape->isChecked();
    FC.Mesure->setCurrentIndex(UnitNames().indexOf(QStringLiteral("Mm")));
    // Width and height swap places when landscape is checked: a paper of 210 x 297 is entered as
    // 297.0 x 210.0.
    FC.Width->setText(QString::asprintf("%3.1f", double(turned ? paper.Height : paper.Width)));
    FC.Height->setText(QString::asprintf("%3.1f", double(turned ? paper.Width : paper.Height)));
    // Setting the texts from code triggers no retake, so the new size is made the reference here.
    Retake();
}

// Runs on each keystroke in the width or height box, so half-typed text is normal: it shows the
// last, custom row and raises no error.
void TCanvasSize::SizeTyped()
{
    // The preset and the orientation show the size typed: a paper only when it is one.
    double width = 0, height = 0, dpi = 0;
    if (!plat::TextToFloat(FC.Width->text(), width) || !plat::TextToFloat(FC.Height->text(), height)) {
        FC.PageSizes->setCurrentIndex(kPaperSizeCount - 1);
        return;
    }
    // While the resolution box is unreadable, the last accepted resolution serves for the
    // comparison.
    if (!plat::TextToFloat(FC.Resolution->text(), dpi))
        dpi = FReference.Resolution;
    const std::optional<TCanvasExtent> mm =
        ConvertCanvasSize(FC.Mesure->currentText().trimmed(), QStringLiteral("Mm"), {width, height}, dpi);
    if (mm)
        ShowPreset(mm->Width, mm->Height);
    else
        FC.PageSizes->setCurrentIndex(kPaperSizeCount - 1);
    // toggled would call Turn(), which could swap the texts under the user's cursor.
    const QSignalBlocker quiet(FC.Landscape);
    FC.Landscape->setChecked(width > height);
}

// An empty box counts as 0 here, while other unreadable text raises inside the quiet block and
// leaves both boxes untouched. A square already satisfies both orientations.
void TCanvasSize::Turn(bool landscape)
{
    dlg::Quietly([this, landscape] {
        const QString former = FC.Width->text();
        const float width = former.trimmed().isEmpty() ? 0.0f : float(NumberOfText(former));
        // A number that is finite as a double, such as 1e300, can still become infinite in single
        // precision.
        if (!std::isfinite(width))
            throw Exception(QStringLiteral("Floating point overflow"));
        const QString other = FC.Height->text();
        const double height = other.trimmed().isEmpty() ? 0.0 : NumberOfText(other);
        // Sizes that already lie as asked stay as they are.
        if (landscape ? width >= height : width <= height)
            return;
        // The width box is overwritten first; the former width survives in the local variable and
        // goes to the height box next.
        FC.Width->setText(FC.Height->text());
        // Through single precision, as the page keeps its sizes: 215.9 comes back as 215.899993896484.
        FC.Height->setText(plat::FloatToText(width));
    });
}

// An empty box or a plain "0" gets the focus back and does not become the reference. The test
// compares text, so "0.0" goes on to Retake().
void TCanvasSize::LeaveSizeBox(QLineEdit* box)
{
    if (box->text().isEmpty() || box->text() == "0")
        dlg::FocusLater(box);
    else
        Retake();
}

void TCanvasSize::LeaveResolution()
{
    // Falls back to 300 before the retake, so that the reference does not take a resolution of 0
    // from a box left at "0".
    if (FC.Resolution->text().isEmpty() || FC.Resolution->text() == "0")
        FC.Resolution->setText(QStringLiteral("300"));
    Retake();
}

// Used by the leave handlers, where unreadable text is no reason to interrupt. TakeReference()
// then keeps the former reference.
void TCanvasSize::Retake()
{
    dlg::Quietly([this] { TakeReference(); });
}

TCanvasSize::TControls BuildCanvasSizeControls(QWidget* group, const TCanvasSizeTexts& texts, int fieldX,
                                               int boxWidth)
{
    using dlg::FieldLabel;
    using dlg::Named;
    // Positions run from left to right. With fieldX 100 and boxWidth 60, the height box starts at
    // 224 and the unit list at 292; the list takes the rest of the group less a margin of 12.
    const int labelWidth = fieldX - 16, heightX = fieldX + boxWidth + 64, unitX = heightX + boxWidth + 8;
    TCanvasSize::TControls c;
    c.PageSizes = Named(new QComboBox(group), "cmbPageSizes", fieldX, 26, 150, 28);
    FieldLabel(QLatin1String(texts.Preset), c.PageSizes, 12, 29, group, labelWidth);
    c.Landscape = Named(new QCheckBox(QLatin1String(texts.Landscape), group), "chkLandscape", fieldX + 170,
                        28, 140, 24);
    c.Width = Named(new QLineEdit(group), "txtWidth", fieldX, 62, boxWidth, 28);
    FieldLabel(QStringLiteral("&Width"), c.Width, 12, 65, group, labelWidth);
    c.Height = Named(new QLineEdit(group), "txtHeight", heightX, 62, boxWidth, 28);
    FieldLabel(QStringLiteral("&Height"), c.Height, fieldX + boxWidth + 10, 65, group, 50);
    c.Mesure = Named(new QComboBox(group), "cmbMesure", unitX, 62, group->width() - unitX - 12, 28);
    c.Resolution = Named(new QLineEdit(group), "txtResolution", fieldX, 96, boxWidth, 28);
    FieldLabel(QLatin1String(texts.Resolution), c.Resolution, 12, 99, group, labelWidth);
    FieldLabel(QStringLiteral("dpi"), c.Resolution, fieldX + boxWidth + 6, 99, group, 40);
    return c;
}
