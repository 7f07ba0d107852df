#include "app/dialogs/frm_general_setup.h"

#include "app/dialogs/dialog_support.h"
#include "app/services/app_state.h"
#include "app/services/main_window_link.h"
#include "app/services/projects.h"
#include "app/services/registry_values.h"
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
    auto* buttons = new QButtonGroup(group);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], group);
        buttons->addButton(button, i);
        layout->addWidget(button);
    }
    layout->addStretch();
    return group;
}

QButtonGroup* ButtonsOf(const QGroupBox* group)
{
    return group->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
}

TdtpDocument* MainDocument()
{
    svc::IMainWindow* main = svc::frmMain();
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
    const int insert = ItemIndex(FInsert), multi = ItemIndex(FMultiSelect), hotzone = ItemIndex(FHotzone);
    svc::RoutineState().InsertMode = insert;
    if (TdtpDocument* document = MainDocument()) {
        if (multi >= 0)
            document->SetMultiSelectMethod(TMultiSelectMethodType(multi));
        if (hotzone >= 0)
            document->SetHotzoneScrolling(TdtpHZScrollingType(hotzone));
    }
    svc::WriteProjectValues({{QStringLiteral("Insert Shape Mode"), QString::number(insert)},
                             {QStringLiteral("Multiple Shapes Selection"), QString::number(multi)},
                             {QStringLiteral("Hotzone Scrolling"), QString::number(hotzone)}});
}
