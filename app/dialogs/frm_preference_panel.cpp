/*
 * Hosts two long-lived settings pages in a short-lived dialog. The page functions create each page
 * once; EmbedPage moves it into the right-hand frame, and the destructor takes it out again so
 * that the next dialog can use it. A click in the tree leads through ShowPage to EmbedPage, while
 * OK applies the canvas page first and the general page only if that succeeded.
 */
#include "app/dialogs/frm_preference_panel.h"

#include "app/dialogs/frm_canvas_setup.h"
#include "app/dialogs/frm_general_setup.h"
#include "app/services/app_state.h"
#include "app/services/form_support.h"
#include "app/services/outside_world.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <memory>

using dlg::Named;

namespace {

constexpr QPoint kPagePlace(5, 21);

QPointer<TfrmPreferencePanel>& ShownPanel()
{
    // The QPointer turns null by itself when the dialog is deleted, so ShowPanel has nothing to
    // reset.
    static QPointer<TfrmPreferencePanel> panel;
    return panel;
}

} // namespace

TfrmCanvasSetup& frmCanvasSetup()
{
    return dlg::TRunWindow<TfrmCanvasSetup>::Ensure();
}

TfrmGeneralSetup& frmGeneralSetup()
{
    return dlg::TRunWindow<TfrmGeneralSetup>::Ensure();
}

TfrmPreferencePanel* frmPreferencePanel()
{
    return ShownPanel();
}

TfrmPreferencePanel::TfrmPreferencePanel(QWidget* parent) : TFormDialog(parent)
{
    setObjectName(QStringLiteral("frmPreferencePanel"));
    setWindowTitle(QStringLiteral("Preference Panel"));
    setFont(svc::FormFont(12));
    setFixedSize(660, 500);
    setWindowFlag(Qt::WindowStaysOnTopHint);

    FLeft = Named(new QFrame(this), "panelLeft", 0, 0, 190, height());
    FLeft->setAutoFillBackground(true);
    FLeft->setStyleSheet(QStringLiteral("QFrame#panelLeft { background: #E8EEF7; }"));
    FBar = Named(new QTreeWidget(FLeft), "ibarPreference", 8, 8, 174, height() - 16);
    FBar->setHeaderHidden(true);
    FBar->setRootIsDecorated(false);
    FBar->setIndentation(12);
    FBar->setStyleSheet(QStringLiteral("QTreeWidget::item { padding: 3px 2px; }"));
    auto* group = new QTreeWidgetItem(FBar, {QStringLiteral("Preference")});
    // Enabled but not selectable, so the heading cannot become the highlighted row.
    group->setFlags(Qt::ItemIsEnabled);
    QFont bold = font();
    bold.setBold(true);
    group->setFont(0, bold);
    // The order of these two rows gives the page numbers 0 and 1 used by Item and ShowPage.
    new QTreeWidgetItem(group, {QStringLiteral("Canvas Setup")});
    new QTreeWidgetItem(group, {QStringLiteral("General")});
    FBar->expandAll();
    // A click on the heading matches neither row and leaves the current page in place.
    connect(FBar, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        for (int i = 0; i < 2; ++i)
            if (item == Item(i))
                ShowPage(i);
    });

    FPanel = Named(new QFrame(this), "panelPreference", 200, 8, 452, 432);
    FTitle = Named(new QLabel(FPanel), "lblTitle", kPagePlace.x(), 0, 440, kPagePlace.y() - 2);
    FTitle->setFont(svc::FormFont(13, true));
    FOk = Named(new QPushButton(QStringLiteral("&Ok"), this), "btnOk", width() - 200, height() - 48, 88, 32);
    FCancel = Named(new QPushButton(QStringLiteral("&Cancel"), this), "btnCancel", width() - 104,
                    height() - 48, 88, 32);
    for (QPushButton* button : {FOk, FCancel})
        button->setAutoDefault(false);
    connect(FOk, &QPushButton::clicked, this, &TfrmPreferencePanel::OkClick);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);

    EmbedPage(frmCanvasSetup());
    EmbedPage(frmGeneralSetup());
}

TfrmPreferencePanel::~TfrmPreferencePanel()
{
    // A page is released only if it still sits in this dialog's frame; one that was never made, or
    // that has moved to another dialog, is left alone.
    for (QWidget* page : std::initializer_list<QWidget*>{dlg::TRunWindow<TfrmCanvasSetup>::Get(),
                                                         dlg::TRunWindow<TfrmGeneralSetup>::Get()})
        if (page && page->parentWidget() == FPanel) {
            page->hide();
            // Must happen in the destructor body: the base class deletes remaining children
            // afterwards, and the page would go with them.
            page->setParent(nullptr);
        }
}

QTreeWidgetItem* TfrmPreferencePanel::Item(int index) const
{
    return FBar->topLevelItem(0)->child(index);
}

void TfrmPreferencePanel::EmbedPage(QWidget& page)
{
    if (page.parentWidget() != FPanel) {
        // Changing the parent hides a widget, which is why show is called below even for a page
        // that was visible before.
        page.setParent(FPanel);
        page.move(kPagePlace);
    }
    if (&page == dlg::TRunWindow<TfrmGeneralSetup>::Get())
        dlg::TRunWindow<TfrmGeneralSetup>::Get()->FillFromSettings();
    page.show();
    page.raise();
}

void TfrmPreferencePanel::ShowPage(int index)
{
    // Setting the current item does not emit itemClicked, so this does not call ShowPage again.
    FBar->setCurrentItem(Item(index));
    EmbedPage(index == 0 ? static_cast<QWidget&>(frmCanvasSetup()) : frmGeneralSetup());
    FTitle->setText(Item(index)->text(0));
}

void TfrmPreferencePanel::showEvent(QShowEvent* event)
{
    // Spontaneous events come from the window system, for example on restoring a minimised window;
    // those keep the page the user was on.
    if (!event->spontaneous())
        ShowPage(0);
    TFormDialog::showEvent(event);
}

QString TfrmPreferencePanel::HelpTopic() const
{
    return svc::AppState().HelpFilePath;
}

void TfrmPreferencePanel::OkClick()
{
    dlg::Quietly([this] {
        // Goes first because it is the step that can refuse, and then neither page has been
        // applied.
        if (!frmCanvasSetup().CheckAndApply())
            return;
        frmGeneralSetup().Apply();
        accept();
    });
}

int ShowPanel()
{
    const auto dialog = std::make_unique<TfrmPreferencePanel>(svc::DialogParent());
    // Set before ExecModal, which returns only after the dialog closes, so that frmPreferencePanel
    // finds the dialog while it is open.
    ShownPanel() = dialog.get();
    return svc::ExecModal(*dialog);
}
