#include "app/main/tools/object_tools.h"

#include "app/main/main_context.h"
#include "app/main/tools/tool_binding.h"
#include "app/main/tools/tool_conventions.h"
#include "app/services/routines/routine_state.h"
#include "app/services/routines/selection_routines.h"
#include "app/widgets/rotation_dial.h"
#include "app/widgets/track_bar.h"
#include "app/widgets/value_box.h"
#include "engine/document/dtp_document.h"
#include "platform/numtext.h"

#include <QEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <algorithm>
#include <memory>

namespace {

using namespace tools;

// One side of the size tools: the slider, its twin of the same side, its partner of the other side
// and the spin edits.
struct TSide {
    const char* Slider;
    const char* Twin;
    const char* Partner;
    const char* Spin;
    const char* PartnerSpin;
    bool Width;
};

constexpr TSide kSides[] = {
    {"XTBShapesWidth", "XTBObjectWidth", "XTBShapesHeight", "spinAlWidth", "spinAlHeight", true},
    {"XTBObjectWidth", "XTBShapesWidth", "XTBObjectHeight", "spinAlWidth", "spinAlHeight", true},
    {"XTBShapesHeight", "XTBObjectHeight", "XTBShapesWidth", "spinAlHeight", "spinAlWidth", false},
    {"XTBObjectHeight", "XTBShapesHeight", "XTBObjectWidth", "spinAlHeight", "spinAlWidth", false},
};

constexpr const char* kDials[] = {"RadioDialAdvToolPanel", "dialNewRotateObject", "dialTextNormalNewRotate"};

QSpinBox* Spin(IMainContext& context, const char* name)
{
    return context.Control<QSpinBox>(QString::fromLatin1(name));
}

// sizing is true while a size operation runs, so that the spin edits it sets start no new one.
void SetSize(IMainContext& context, bool& sizing, const TSide& side, int value)
{
    const QScopedValueRollback<bool> scope(sizing, true);
    TdtpDocument& document = context.Document();
    if (side.Width)
        svc::SetSelectionWidth(document, value);
    else
        svc::SetSelectionHeight(document, value);
    // The reload sets every twin from the shape itself; passing the value on would feed stale
    // twins back into each other.
    if (svc::RoutineState().ShapeToolsLoading)
        return;
    QSpinBox* spin = Spin(context, side.Spin);
    spin->setValue(value);
    // The twin slider ends at the spin edit's value (clamped) and applies it again, as the spin
    // edit's own change would have it; it stops here once it holds that value.
    auto* twin = context.Control<TTrackBar>(QString::fromLatin1(side.Twin));
    if (twin->Position() != spin->value())
        twin->SetPosition(spin->value());
    // A multi-selection follows its first shape's other side.
    TdtpShape* first = document.GetSelection(0);
    if (!first)
        return;
    auto* partner = context.Control<TTrackBar>(QString::fromLatin1(side.Partner));
    // Compared with what the slider can hold, so that twins stop once they agree.
    const int other = std::clamp(plat::RoundInt(side.Width ? first->DocHeight() : first->DocWidth()),
                                 partner->Min(), partner->Max());
    if (partner->Position() == other)
        return;
    partner->SetPosition(other);
    Spin(context, side.PartnerSpin)->setValue(other);
}

// Spin edits whose text is empty move and size nothing.
bool SpinHasText(IMainContext& context, const char* name)
{
    return !Spin(context, name)->cleanText().trimmed().isEmpty();
}

// An emptied width or height spin edit takes the focus back.
class TRefillWatcher : public QObject {
public:
    explicit TRefillWatcher(QSpinBox* spin) : QObject(spin), FSpin(spin) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && FSpin->cleanText().trimmed().isEmpty())
            FSpin->setFocus();
        return false;
    }

private:
    QSpinBox* FSpin;
};

void Rotate(IMainContext& context, int position)
{
    svc::SetSelectionRotation(context.Document(), position);
    SetBoxText(context, "txtAdvTPRotateValue", DialBoxValue(position));
    for (const char* name : kDials)
        context.Control<TRotationDial>(QString::fromLatin1(name))->SetPosition(position);
}

void CommitRotation(IMainContext& context)
{
    if (context.Document().GetSelectionCount() == 0 || svc::RoutineState().ShapeToolsLoading)
        return;
    int value = 0;
    if (!TValueBox::ReadWholeNumber(context.Control<QLineEdit>(QStringLiteral("txtAdvTPRotateValue"))->text(),
                                    value))
        return;
    context.Control<TRotationDial>(QStringLiteral("RadioDialAdvToolPanel"))
        ->SetPosition(DialFromBoxValue(value));
}

void Duplicate(IMainContext& context)
{
    TdtpDocument& document = context.Document();
    if (document.GetSelectionCount() == 0)
        return;
    document.CopySelection();
    document.Paste();
}

void Delete(IMainContext& context)
{
    TdtpDocument& document = context.Document();
    if (document.GetSelectionCount() > 0)
        document.DeleteSelection();
}

} // namespace

int DialBoxValue(int position)
{
    return position > 179 ? position - 180 : position + 180;
}

int DialFromBoxValue(int value)
{
    return value >= 180 ? value - 180 : value + 180;
}

void BindObjectTools(IMainContext& context)
{
    auto sizing = std::make_shared<bool>(false);
    for (const TSide& side : kSides)
        OnSlider(context, side.Slider,
                 [&context, sizing, &side](int value) { SetSize(context, *sizing, side, value); });
    const struct {
        const char* Spin;
        const char* Sliders[2];
    } spins[] = {{"spinAlWidth", {"XTBShapesWidth", "XTBObjectWidth"}},
                 {"spinAlHeight", {"XTBShapesHeight", "XTBObjectHeight"}}};
    for (const auto& spin : spins) {
        QSpinBox* box = Spin(context, spin.Spin);
        const char* name = spin.Spin;
        const char* first = spin.Sliders[0];
        const char* second = spin.Sliders[1];
        // Only the user's own values size the selection: a size operation or the reload that shows a
        // shape's size in the spin edit would otherwise fight it (a memo text that fits its height to
        // its lines never agrees).
        auto skip = [&context, sizing, name] {
            return *sizing || svc::RoutineState().ShapeToolsLoading || !SpinHasText(context, name);
        };
        QObject::connect(box, &QSpinBox::valueChanged, box, [&context, skip, first, second](int value) {
            Quietly([&] {
                if (skip())
                    return;
                SetPosition(context, first, value);
                SetPosition(context, second, value);
            });
        });
        box->installEventFilter(new TRefillWatcher(box));
    }
    for (const char* name : {"spinAlLeft", "spinAlTop"}) {
        QSpinBox* box = Spin(context, name);
        QObject::connect(box, &QSpinBox::valueChanged, box, [&context, name] {
            Quietly([&] {
                if (!SpinHasText(context, name))
                    return;
                svc::SetSelectionLeftTop(context.Document(), float(Spin(context, "spinAlLeft")->value()),
                                         float(Spin(context, "spinAlTop")->value()));
            });
        });
    }
    for (const char* name : {"CbpreserveAspect", "CbAspectRatioShapes"})
        OnCheck(context, name, [&context](bool) { svc::ToggleSelectionPreserveAspect(context.Document()); });
    OnDial(context, "RadioDialAdvToolPanel", [&context](int position) { Rotate(context, position); });
    auto* rotateBox = context.Control<TValueBox>(QStringLiteral("txtAdvTPRotateValue"));
    rotateBox->SetFilter(TValueFilter::Decimal);
    QObject::connect(rotateBox, &TValueBox::Commit, rotateBox,
                     [&context] { Quietly([&] { CommitRotation(context); }); });
    for (const char* name : {"AdvGlowButton1", "AdvGlowButton29"})
        OnClick(context, name, [&context] { svc::FlipSelectionHorizontal(context.Document()); });
    for (const char* name : {"AdvGlowButton2", "AdvGlowButton28"})
        OnClick(context, name, [&context] { svc::FlipSelectionVertical(context.Document()); });
    for (const char* name : {"AdvGlowButton7", "AdvGlowButton11"})
        OnClick(context, name, [&context] { Duplicate(context); });
    for (const char* name : {"AdvGlowButton8", "AdvGlowButton12"})
        OnClick(context, name, [&context] { Delete(context); });
}
