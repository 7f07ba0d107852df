/*
 * Builds three groups of radio buttons and a button, and moves the groups' choices between the
 * controls and the settings. A choice travels as the zero-based position of its button:
 * FillFromSettings checks the button at the stored value, and Apply turns the checked position
 * back into that value, so the order of the captions is part of the stored meaning. The insert
 * mode lives in the routine state, while the other two choices are exchanged with the main
 * document only when there is one. Apply also writes all three as preferences.
 */
#include "app/dialogs/frm_general_setup.h"

#include "app/dialogs/dialog_support.h"
#include "app/services/app_state.h"
#include "app/services/general_preferences.h"
#include "app/services/main_window_link.h"
#include "app/services/projects.h"
#include "app/services/routines/routine_state.h"
#include "engine/document/dtp_document.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QGroupBox* RadioGroup(const char* name, const QString& caption, const QStringList& items, QRect geometry,
                      QWidget* parent)
{
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(QLatin1String(name));
    group->setGeometry(geometry);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(14, 8, 8, 8);
    // Draws nothing itself. As a direct child of the box it is freed with it, and ButtonsOf can
    // find it there again.
    auto* buttons = new QButtonGroup(group);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], group);
        // The explicit id makes checkedId return the position in items; left to itself, Qt would
        // hand out negative ids.
        buttons->addButton(button, i);
        layout->addWidget(button);
    }
    layout->addStretch();
    return group;
}

QButtonGroup* ButtonsOf(const QGroupBox* group)
{
    // Relies on the button group that RadioGroup parents to the box, so pass only boxes made
    // there.
    return group->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
}

TdtpDocument* MainDocument()
{
    svc::IMainWindow* main = svc::frmMain();
    // Null stands for two cases, no main window and no document in it, and callers treat both
    // alike.
    return main ? main->FDocument() : nullptr;
}

} // namespace

TfrmGeneralSetup::TfrmGeneralSetup(QWidget* parent) : QWidget(parent)
{
    dlg::PreparePage(this, "frmGeneralSetup");
    FInsert = RadioGroup("rgInsertShapes", "&Insert " + svc::AppState().ObjectWord + " && Texts",
                         {QStringLiteral("By Drag"), QStringLiteral("By Click")}, QRect(0, 0, 440, 84), this);
    FMultiSelect = RadioGroup(
        "rgMultiSelectMethod", QStringLiteral("&Select multiple shapes by..."),
        {QStringLiteral("Using [CTRL] + mouse drag"), QStringLiteral("Starting mouse drag from empty area")},
        QRect(0, 96, 440, 84), this);
    FHotzone =
        RadioGroup("rgHotzoneScrolling", QStringLiteral("&Hotzone Scrolling"),
                   {QStringLiteral("Never"), QStringLiteral("Always"), QStringLiteral("When mouse down")},
                   QRect(0, 192, 440, 108), this);
    FClear = new QPushButton(QStringLiteral("&Clear My Projects List"), this);
    FClear->setObjectName(QStringLiteral("btnClearMyProjectList"));
    FClear->setGeometry(0, 316, 220, 32);
    FClear->setAutoDefault(false);
    connect(FClear, &QPushButton::clicked, this, [] { svc::btnClearMyProjectListClick(); });
}

int TfrmGeneralSetup::ItemIndex(const QGroupBox* group)
{
    return ButtonsOf(group)->checkedId();
}

void TfrmGeneralSetup::SetItemIndex(QGroupBox* group, int index)
{
    // Out of range picks the nearest item, as a radio group does.
    QButtonGroup* buttons = ButtonsOf(group);
    const int count = int(buttons->buttons().size());
    // With three items, 7 becomes 2 and -1 becomes 0.
    buttons->button(std::clamp(index, 0, count - 1))->setChecked(true);
}

void TfrmGeneralSetup::FillFromSettings()
{
    SetItemIndex(FInsert, svc::RoutineState().InsertMode);
    if (TdtpDocument* document = MainDocument()) {
        SetItemIndex(FMultiSelect, document->Settings().MultiSelectMethod);
        SetItemIndex(FHotzone, document->Settings().HotzoneScrolling);
    }
}

void TfrmGeneralSetup::Apply()
{
    // A group with no item checked keeps the stored choice.
    svc::TGeneralPreferences chosen = svc::ReadGeneralPreferences();
    if (const int insert = ItemIndex(FInsert); insert >= 0)
        chosen.InsertMode = insert;
    if (const int multi = ItemIndex(FMultiSelect); multi >= 0)
        chosen.MultiSelectMethod = TMultiSelectMethodType(multi);
    if (const int hotzone = ItemIndex(FHotzone); hotzone >= 0)
        chosen.HotzoneScrolling = TdtpHZScrollingType(hotzone);
    svc::RoutineState().InsertMode = chosen.InsertMode;
    // Without a document the two choices still reach the preferences written below.
    if (TdtpDocument* document = MainDocument()) {
        document->SetMultiSelectMethod(chosen.MultiSelectMethod);
        document->SetHotzoneScrolling(chosen.HotzoneScrolling);
    }
    svc::WriteGeneralPreferences(chosen);
}
