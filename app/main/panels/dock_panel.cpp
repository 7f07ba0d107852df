/*
 * Moves one content widget between two homes: the dock while docked, and a frame over the window
 * while an auto-hidden panel is slid out. SetAutoHide switches the mode, SlideOut and SlideIn move
 * the contents, and ShowPanel and HidePanel work in both modes. FPanelShown remembers whether an
 * auto-hidden panel counts as open, as the dock itself is hidden then. While the contents are out,
 * an event filter on the application watches for presses that slide them back. SetContent must
 * come before SlideOut, which does nothing without contents.
 */
#include "app/main/panels/dock_panel.h"

#include "app/main/panels/auto_hide_bar.h"
#include "app/main/panels/dock_panels.h"
#include "app/widgets/wheel_guard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A drawing pin: upright while the panel stays, lying while it hides itself.
QIcon PinIcon(bool upright)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The quarter turn maps (x, y) to (16 - y, x): the needle's tip at (8, 15) lands at (1, 8), so
    // the pin points left.
    if (!upright) {
        p.translate(16, 0);
        p.rotate(90);
    }
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    p.setBrush(QColor(250, 250, 250));
    p.drawRect(QRectF(5.5, 1.5, 5, 7));
    p.drawLine(QPointF(3, 8.5), QPointF(13, 8.5));
    p.drawLine(QPointF(8, 8.5), QPointF(8, 15));
    return QIcon(pixmap);
}

constexpr int kSlideMs = 120;
constexpr int kDefaultSlideWidth = 220;

} // namespace

QScrollArea* Scrolled(QWidget* content)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(content->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(content);
    new TWheelGuard(scroll);
    return scroll;
}

TDockPanel::TDockPanel(const QString& name, const QString& caption, QMainWindow* window)
    : QDockWidget(caption, window), FWindow(window)
{
    setObjectName(name);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // Comes after setObjectName, because the bar and its pin take their names from the panel's.
    setTitleBarWidget(MakeCaptionBar(this, false));
}

TDockPanel::~TDockPanel()
{
    qApp->removeEventFilter(this);
}

QWidget* TDockPanel::MakeCaptionBar(QWidget* parent, bool overlay)
{
    auto* bar = new QFrame(parent);
    bar->setObjectName(objectName() + (overlay ? QStringLiteral("SlideCaption") : QStringLiteral("Caption")));
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, QColor(0xD6, 0xE4, 0xF5));
    bar->setPalette(palette);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->setSpacing(2);
    auto* label = new QLabel(windowTitle(), bar);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    // A narrow panel cuts its caption rather than growing.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(0);
    layout->addWidget(label, 1);

    auto* pin = new QToolButton(bar);
    pin->setAutoRaise(true);
    pin->setCheckable(true);
    pin->setToolTip(tr("Auto Hide"));
    pin->setChecked(FAutoHide);
    pin->setIcon(PinIcon(!FAutoHide));
    // Bound to clicked, not toggled: setChecked in SetAutoHide emits no clicked, so it cannot call
    // back here.
    connect(pin, &QToolButton::clicked, this, [this](bool checked) { SetAutoHide(checked); });
    layout->addWidget(pin);

    auto* close = new QToolButton(bar);
    close->setAutoRaise(true);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(tr("Close"));
    connect(close, &QToolButton::clicked, this, &TDockPanel::HidePanel);
    layout->addWidget(close);
    // The members keep the docked bar's parts, which exist from the constructor on; the bar made
    // later for the overlay must not replace them.
    if (!overlay) {
        FCaption = label;
        FPin = pin;
        FPin->setObjectName(objectName() + QStringLiteral("Pin"));
    }
    return bar;
}

void TDockPanel::SetContent(QWidget* content)
{
    FContent = content;
    setWidget(content);
}

void TDockPanel::SetSide(Qt::DockWidgetArea side, TAutoHideBar* bar)
{
    FSide = side;
    FBar = bar;
}

void TDockPanel::SetWidthLimits(int minimum, int maximum)
{
    setMinimumWidth(minimum);
    setMaximumWidth(maximum);
}

void TDockPanel::SetAutoHide(bool value)
{
    if (value == FAutoHide)
        return;
    if (value) {
        // Read before the hide below, which would make any panel look closed. A panel that is
        // closed at this moment gets no visible tab.
        FPanelShown = !isHidden();
        FAutoHide = true;
        QDockWidget::hide();
        if (FBar)
            FBar->ShowTab(this, FPanelShown);
    } else {
        // The contents return to the dock first, or it would show empty. A panel closed while
        // auto-hidden stays closed.
        SlideIn();
        FAutoHide = false;
        if (FBar)
            FBar->ShowTab(this, false);
        if (FPanelShown)
            QDockWidget::show();
    }
    if (FPin) {
        FPin->setChecked(FAutoHide);
        FPin->setIcon(PinIcon(!FAutoHide));
    }
    emit AutoHideChanged(FAutoHide);
}

bool TDockPanel::SlidOut() const
{
    // The overlay is kept after its first use, so its existence alone does not mean that the
    // contents are out.
    return FAutoHide && FOverlay && !FOverlay->isHidden();
}

void TDockPanel::SlideOut()
{
    if (!FAutoHide || !FContent || SlidOut())
        return;
    FPanelShown = true;
    if (FBar)
        FBar->ShowTab(this, true);
    if (!FOverlay)
        FOverlay = new TSlideOverlay(FWindow, MakeCaptionBar(nullptr, true));
    FOverlay->Layout()->addWidget(FContent, 1);
    FContent->show();
    // The side bar may have just appeared: its place must be known.
    if (FWindow->layout())
        FWindow->layout()->activate();

    // Between the ribbon and the status bar, beside the side bar.
    const int top = FWindow->menuWidget() ? FWindow->menuWidget()->geometry().bottom() + 1 : 0;
    const int bottom = FWindow->statusBar() && !FWindow->statusBar()->isHidden()
                           ? FWindow->statusBar()->geometry().top()
                           : FWindow->height();
    // At least 220, then held to the panel's limits: with bounds of 100 and 240, a hint of 150
    // gives 220 and a hint of 400 gives 240.
    int width = std::clamp(std::max(FContent->sizeHint().width(), kDefaultSlideWidth), minimumWidth(),
                           maximumWidth());
    const bool left = FSide == Qt::LeftDockWidgetArea;
    int x = 0;
    // QRect::right() is the last column inside, hence the + 1: a bar 24 wide at 0 ends at 23 and
    // the overlay starts at 24. On the right, a bar starting at 1000 puts an overlay 220 wide at
    // 780.
    if (FBar && !FBar->isHidden())
        x = left ? FBar->geometry().right() + 1 : FBar->geometry().left() - width;
    else
        x = left ? 0 : FWindow->width() - width;
    const QRect target(x, top, width, std::max(bottom - top, 100));
    // The slide covers half the width: contents 220 wide start 110 nearer the window's edge.
    const QRect start = left ? target.translated(-width / 2, 0) : target.translated(width / 2, 0);
    FOverlay->setGeometry(start);
    FOverlay->show();
    FOverlay->raise();
    auto* slide = new QPropertyAnimation(FOverlay, "geometry", FOverlay);
    slide->setDuration(kSlideMs);
    slide->setStartValue(start);
    slide->setEndValue(target);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    FContent->setFocus();
    // Installed on the application because a press on any widget of the window matters; SlideIn
    // removes it.
    qApp->installEventFilter(this);
}

void TDockPanel::SlideIn()
{
    // Done before the early return; Qt ignores the call if no filter is installed.
    qApp->removeEventFilter(this);
    if (!FOverlay || FOverlay->isHidden())
        return;
    TakeBackContent();
    FOverlay->hide();
}

void TDockPanel::TakeBackContent()
{
    if (FContent && FContent->parent() != this)
        setWidget(FContent);
}

bool TDockPanel::PanelVisible() const
{
    // isHidden reads the panel's own state, so a docked panel counts as visible even while the
    // window is not shown yet.
    return FAutoHide ? FPanelShown : !isHidden();
}

void TDockPanel::ShowPanel()
{
    FPanelShown = true;
    if (FAutoHide) {
        // The panel stays auto-hidden; its contents slide out so that the command shows something.
        if (FBar)
            FBar->ShowTab(this, true);
        SlideOut();
        return;
    }
    QDockWidget::show();
    raise();
}

void TDockPanel::HidePanel()
{
    // FAutoHide keeps its value, so a later ShowPanel opens the panel in the mode it was closed
    // in.
    SlideIn();
    FPanelShown = false;
    if (FBar)
        FBar->ShowTab(this, false);
    QDockWidget::hide();
}

bool TDockPanel::eventFilter(QObject* watched, QEvent* event)
{
    // A press outside the slid-out contents and outside its tab slides them back.
    if (event->type() == QEvent::MouseButtonPress && SlidOut()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Controls on the side bar count as inside. A press on the tab would otherwise slide the
        // contents in, and the click that follows would slide them out again. Presses in other
        // windows, such as menus and dialogs, change nothing.
        const bool inside = widget && (FOverlay->isAncestorOf(widget) || widget == FOverlay.data() ||
                                       (FBar && FBar->isAncestorOf(widget)));
        if (!inside && widget && widget->window() == FWindow)
            SlideIn();
    }
    return QDockWidget::eventFilter(watched, event);
}
