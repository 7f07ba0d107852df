/*
 * Hosts palette pages that live longer than the dialog itself. ShowPalettes stores the page number
 * in Tag and runs the dialog modally; showEvent then hands Tag to ShowPage, which fetches the
 * page, docks it into the client panel and loads the picked colour into pages 1 and 3. Apply reads
 * svc::PickedColor when it fills one of the main window's buttons. The destructor has to release
 * the pages before Qt deletes the panel's children.
 */
#include "app/dialogs/colour/frm_solid_colors.h"

#include "app/dialogs/colour/colour_controls.h"
#include "app/dialogs/colour/colour_pages.h"
#include "app/dialogs/colour/colour_picker_page.h"
#include "app/dialogs/colour/form_color_charts.h"
#include "app/dialogs/colour/form_hsv.h"
#include "app/services/app_state.h"
#include "app/services/colour/picked_color.h"
#include "app/services/main_window_link.h"
#include "app/services/outside_world.h"
#include "app/widgets/color_picker_button.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace {

// The QPointer turns null by itself when the dialog is deleted, so nothing has to clear it after
// exec() returns.
QPointer<TfrmSolidColors>& Current()
{
    static QPointer<TfrmSolidColors> dialog;
    return dialog;
}

const QString kHelpTopic = QStringLiteral("::/Advanced_Features/Accessing_Advanced_Color_Palettes.htm");

} // namespace

TfrmSolidColors* frmSolidColors()
{
    return Current();
}

TfrmSolidColors::TfrmSolidColors(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSolidColors"));
    setWindowTitle(QStringLiteral("Color Palettes"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(ColourFormFont());
    setFixedSize(592, 398);

    auto* bar = new QFrame(this);
    bar->setGeometry(0, 0, 112, 358);
    bar->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto* caption = new QLabel(QStringLiteral("Palettes"), bar);
    caption->setGeometry(1, 1, 110, 22);
    caption->setAlignment(Qt::AlignCenter);
    caption->setAutoFillBackground(true);
    caption->setBackgroundRole(QPalette::Mid);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    ibarPreferences = new QListWidget(bar);
    ibarPreferences->setObjectName(QStringLiteral("ibarPreferences"));
    ibarPreferences->setGeometry(1, 23, 110, 334);
    ibarPreferences->setFrameShape(QFrame::NoFrame);
    ibarPreferences->setSpacing(2);
    // Row order is page order: row 0 is page 1, so the click handler adds one and ShowPage
    // subtracts it again. Row 3 would ask for page 4, for which ShowPage has no case.
    for (const char* item : {"Spectroscope", "Color Charts", "HSV", "Color cycles"})
        ibarPreferences->addItem(QString::fromLatin1(item));
    ibarPreferences->item(3)->setHidden(true);
    // Listening to clicks, not to changes of the current row, keeps the setCurrentRow call in
    // ShowPage from calling ShowPage again.
    connect(ibarPreferences, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        ibarPreferences->setCurrentItem(item);
        ShowPage(ibarPreferences->row(item) + 1);
    });

    panelSoidColors = new QWidget(this);
    panelSoidColors->setObjectName(QStringLiteral("panelSoidColors"));
    panelSoidColors->setGeometry(112, 0, 480, 358);

    auto* bottom = new QFrame(this);
    bottom->setGeometry(0, 358, 592, 40);
    bottom->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    bottom->setFrameShape(QFrame::NoFrame);
    btnApply = new QPushButton(QStringLiteral("&Apply"), bottom);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    // Apply spans x 416 to 496 and Cancel 504 to 584, which leaves 8 pixels between them and 8 at
    // the right edge.
    btnApply->setGeometry(592 - 2 * 84 - 8, 8, 80, 25);
    btnApply->setDefault(true);
    connect(btnApply, &QPushButton::clicked, this, &TfrmSolidColors::btnApplyClick);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), bottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(592 - 84 - 4, 8, 80, 25);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSolidColors::btnCancelClick);

    // The form previews the keys of every control on it.
    qApp->installEventFilter(this);
}

TfrmSolidColors::~TfrmSolidColors()
{
    // Docking made the pages children of the panel, and the QWidget destructor, which runs after
    // this body, deletes children with it.
    UndockPages();
}

void TfrmSolidColors::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!parentWidget())
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    ShowPage(Tag);
}

void TfrmSolidColors::DockPage(QWidget* page)
{
    for (QWidget* other : panelSoidColors->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (other != page)
            other->hide();
    // setParent hides a widget, so a page already in the panel is left alone, and ShowPage calls
    // show() last.
    if (page->parentWidget() != panelSoidColors)
        page->setParent(panelSoidColors);
    page->move(0, 0);
}

void TfrmSolidColors::ShowPage(int page)
{
    QWidget* shown = nullptr;
    switch (page) {
    case 1: {
        TSpectroscope& picker = EnsureSpectroscope();
        DockPage(&picker);
        // The page keeps its connections between visits, and a second visit would otherwise run
        // btnCancelClick twice for one request. A unique connection needs a member function here,
        // not a lambda.
        connect(&picker, &TSpectroscope::CloseRequested, this, &TfrmSolidColors::btnCancelClick,
                Qt::UniqueConnection);
        picker.SetColor(svc::PickedColor());
        shown = &picker;
        break;
    }
    case 2:
        shown = &EnsureFormColorCharts();
        DockPage(shown);
        break;
    case 3: {
        TFormHSV& hsv = EnsureFormHSV();
        DockPage(&hsv);
        hsv.SetRGB(svc::PickedColor());
        shown = &hsv;
        break;
    }
    default:
        return;
    }
    ibarPreferences->setCurrentRow(page - 1);
    shown->show();
}

void TfrmSolidColors::UndockPages()
{
    // findChildren returns a list of its own, so taking pages out of the panel does not disturb
    // the loop.
    for (QWidget* page : panelSoidColors->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        page->hide();
        page->setParent(nullptr);
    }
}

void TfrmSolidColors::btnApplyClick()
{
    svc::IMainWindow* main = svc::frmMain();
    if (main && main->SelectionCount() > 0) {
        TColorPickerButton* button = nullptr;
        // A target other than 0, 1 or 2 leaves button null, and then, as with an empty selection,
        // the dialog just closes.
        switch (svc::PickedColorTarget()) {
        case 0:
            button = main->CbMonoColor();
            break;
        case 1:
            button = main->CcbGradientColor1();
            break;
        case 2:
            button = main->CcbGradientColor2();
            break;
        }
        if (button)
            button->SetSelectionColor(svc::PickedColor());
    }
    done(svc::mrCancel);
}

void TfrmSolidColors::btnCancelClick()
{
    done(svc::mrCancel);
}

bool TfrmSolidColors::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the application and sees the keys of every window, hence the window()
    // test. F1 is consumed here even when there is no main window or the help fails to open.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this) {
            if (svc::IMainWindow* main = svc::frmMain()) {
                try {
                    main->ShowHelpTopic(svc::AppState().HelpFilePath + kHelpTopic);
                } catch (const std::exception&) {
                    // A help file that cannot be opened leaves the dialog as it is.
                }
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

int ShowPalettes(int page)
{
    auto* dialog = new TfrmSolidColors(svc::DialogParent());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->Tag = page;
    // Window modality blocks only the parent's chain of windows, so it needs a visible parent;
    // without one the whole application is blocked.
    if (dialog->parentWidget() && dialog->parentWidget()->isVisible())
        dialog->setWindowModality(Qt::WindowModal);
    else
        dialog->setWindowModality(Qt::ApplicationModal);
    Current() = dialog;
    // exec() deletes the dialog on its way out (WA_DeleteOnClose).
    return dialog->exec();
}
