#include "app/main/tools/frame_controls.h"

#include "app/main/main_context.h"
#include "app/main/panels/dock_panel.h"
#include "app/main/sync/panel_states.h"
#include "app/main/sync/tool_sync.h"
#include "app/main/tools/texture_files.h"
#include "app/main/tools/tool_binding.h"
#include "app/main/tools/tool_conventions.h"
#include "app/services/routines/routine_state.h"
#include "app/services/routines/selection_routines.h"
#include "engine/document/dtp_document.h"
#include "platform/font_face.h"
#include "platform/numtext.h"

#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <optional>

namespace {

using namespace tools;

// The ribbon's font box borrows the Advanced Tools dock while the mouse is over it: the dock is
// pinned when the mouse enters the box, and choosing a font gives it back the auto-hide it had before.
// A change the user makes to the dock meanwhile is theirs to keep.
class TBorrowedDock : public QObject {
public:
    TBorrowedDock(QWidget* box, TDockPanel* dock) : QObject(box), FDock(dock)
    {
        box->installEventFilter(this);
        connect(dock, &TDockPanel::AutoHideChanged, this, [this] {
            if (!FSetting)
                FAutoHideBefore.reset();
        });
    }

    void GiveBack()
    {
        if (!FAutoHideBefore)
            return;
        const bool autoHide = *FAutoHideBefore;
        FAutoHideBefore.reset();
        Set(autoHide);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Enter && FDock) {
            // Entering again before a choice keeps the state from the first time.
            if (!FAutoHideBefore)
                FAutoHideBefore = FDock->AutoHide();
            Set(false);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Set(bool autoHide)
    {
        if (!FDock)
            return;
        const QScopedValueRollback setting(FSetting, true);
        Quietly([&] { FDock->SetAutoHide(autoHide); });
    }

    QPointer<TDockPanel> FDock;
    std::optional<bool> FAutoHideBefore;
    bool FSetting = false;
};

// Each family once, by the name the text engine looks it up by; shown in its own face unless
// the face holds symbols, whose names would be unreadable.
void FillFontBox(QComboBox* box, const QStringList& families)
{
    box->clear();
    box->addItems(families);
    for (int i = 0; i < families.size(); ++i)
        if (!QFontDatabase::writingSystems(families[i]).contains(QFontDatabase::Symbol)) {
            QFont font;
            font.setFamilies({families[i]});
            box->setItemData(i, font, Qt::FontRole);
        }
    // No family is chosen until a text shows its own.
    box->setCurrentIndex(-1);
}

void BindFontBox(IMainContext& context, const char* name, const QStringList& families,
                 std::function<void()> after)
{
    auto* box = context.Control<QComboBox>(QString::fromLatin1(name));
    FillFontBox(box, families);
    auto apply = [&context, box, after](const QString& text) {
        Quietly([&] { svc::SetSelectionFontName(context.Document(), text); });
        // The twin box would otherwise apply its old name at its next key press.
        ShowFontName(context, text);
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
    QStringList families;
    Quietly([&] { families = context.Document().FontManager().Library().Families(); });
    BindFontBox(context, "AdvHomeTextFont", families, {});
    auto* borrowed = new TBorrowedDock(context.Control<QWidget>(QStringLiteral("AdvHomeTextFont11")),
                                       context.Control<TDockPanel>(QStringLiteral("dockPanelRight3")));
    BindFontBox(context, "AdvHomeTextFont11", families, [borrowed] { borrowed->GiveBack(); });
    auto* size = context.Control<QComboBox>(QStringLiteral("AdvComboBoxFontSize"));
    QObject::connect(size, &QComboBox::textActivated, size,
                     [&context](const QString& text) { Quietly([&] { FontSizeTyped(context, text); }); });
    if (size->lineEdit())
        QObject::connect(size->lineEdit(), &QLineEdit::textEdited, size,
                         [&context](const QString& text) { Quietly([&] { FontSizeTyped(context, text); }); });
    OnSlider(context, "XiTrackBar1", [&context, size](int value) {
        svc::SetSelectionFontHeight(context.Document(), value);
        // A text being typed that already stands for the value ("10.") stays as typed.
        bool ok = false;
        const double shown = size->currentText().trimmed().toDouble(&ok);
        if (!ok || plat::RoundInt(shown) != value)
            size->setEditText(QString::number(value));
    });
    OnCombo(context, "CbArrowOne",
            [&context](int index) { svc::SetSelectionStartArrowStyle(context.Document(), index); });
    OnCombo(context, "CbArrowtwo",
            [&context](int index) { svc::SetSelectionEndArrowStyle(context.Document(), index); });
    OnCheck(context, "CheckBox5", [&context](bool on) {
        svc::SetSelectionTextUseOutline(context.Document(), on);
        EnableControlsOf(context, TEnablingBox::TextOutline, on);
    });
    OnClick(context, "btnBroewsImage2",
            [&context] { ChooseTextureFile(context, QStringLiteral("Imported Images")); });
    OnClick(context, "AdvGbPitureApply", [&context] { ApplyBar(context, svc::kSlotTexture); });
    OnClick(context, "AdvGbpitureCancel",
            [&context] { CancelBar(context, svc::kSlotTexture, TRestore::PictureOpacity); });
    OnSlider(context, "tbarObjectOPacity3", [&context](int value) { SetSelectionOpacity(context, value); });
}
