#include "app/main/tools/frame_controls.h"

#include "app/main/main_context.h"
#include "app/main/panels/dock_panel.h"
#include "app/main/tools/texture_files.h"
#include "app/main/tools/tool_binding.h"
#include "app/main/tools/tool_conventions.h"
#include "app/services/routines/routine_state.h"
#include "app/services/routines/selection_routines.h"
#include "platform/numtext.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>

namespace {

using namespace tools;

void BindFontBox(IMainContext& context, const char* name, std::function<void()> after)
{
    auto* box = context.Control<QFontComboBox>(QString::fromLatin1(name));
    auto apply = [&context, box, after](const QString& text) {
        Quietly([&] { svc::SetSelectionFontName(context.Document(), text); });
        if (after)
            after();
    };
    QObject::connect(box, &QComboBox::textActivated, box, apply);
    if (box->lineEdit())
        QObject::connect(box->lineEdit(), &QLineEdit::textEdited, box, apply);
}

} // namespace

void FontSizeTyped(IMainContext& context, const QString& text)
{
    QString value = text.trimmed();
    if (value.isEmpty())
        return;
    if (value == QLatin1String("0"))
        value = QStringLiteral("1");
    bool ok = false;
    const double size = value.toDouble(&ok);
    if (ok)
        SetPosition(context, "XiTrackBar1", plat::RoundInt(size));
}

void BindFrameControls(IMainContext& context)
{
    BindFontBox(context, "AdvHomeTextFont", {});
    // The ribbon's font box borrows the Advanced Tools dock, which hides itself again afterwards.
    BindFontBox(context, "AdvHomeTextFont11", [&context] {
        context.Control<TDockPanel>(QStringLiteral("dockPanelRight3"))->SetAutoHide(true);
    });
    auto* size = context.Control<QComboBox>(QStringLiteral("AdvComboBoxFontSize"));
    QObject::connect(size, &QComboBox::textActivated, size,
                     [&context](const QString& text) { Quietly([&] { FontSizeTyped(context, text); }); });
    if (size->lineEdit())
        QObject::connect(size->lineEdit(), &QLineEdit::textEdited, size,
                         [&context](const QString& text) { Quietly([&] { FontSizeTyped(context, text); }); });
    OnSlider(context, "XiTrackBar1",
             [&context](int value) { svc::SetSelectionFontHeight(context.Document(), value); });
    OnCombo(context, "CbArrowOne",
            [&context](int index) { svc::SetSelectionStartArrowStyle(context.Document(), index); });
    OnCombo(context, "CbArrowtwo",
            [&context](int index) { svc::SetSelectionEndArrowStyle(context.Document(), index); });
    OnCheck(context, "CheckBox5",
            [&context](bool on) { svc::SetSelectionTextUseOutline(context.Document(), on); });
    OnClick(context, "btnBroewsImage2",
            [&context] { ChooseTextureFile(context, QStringLiteral("Imported Images")); });
    OnClick(context, "AdvGbPitureApply", [&context] { ApplyBar(context, svc::kSlotTexture); });
    OnClick(context, "AdvGbpitureCancel",
            [&context] { CancelBar(context, svc::kSlotTexture, TRestore::PictureOpacity); });
    OnSlider(context, "tbarObjectOPacity3", [&context](int value) { SetSelectionOpacity(context, value); });
}
