/*
 * Keeps a vertical tab for each panel that has asked for one and shows the strip only while a tab
 * is visible. TDockPanel drives it through ShowTab, which makes the tab if needed, sets its
 * visibility and then updates the strip's own. A click on a tab goes back to the panel, which
 * slides its contents out or in. The overlay frame defined last receives those contents below its
 * caption.
 */
#include "app/main/panels/auto_hide_bar.h"

#include "app/main/panels/dock_panel.h"

#include <QAction>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A tab whose caption runs from top to bottom.
class TVerticalTab : public QToolButton {
public:
    explicit TVerticalTab(QWidget* parent) : QToolButton(parent)
    {
        setAutoRaise(false);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override
    {
        // Width and height trade places since the caption is turned: text 60 wide and 14 high
        // gives a tab 24 wide and 80 high.
        const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
        return {text.height() + 10, text.width() + 20};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.text.clear();
        style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
        // Moving the origin to the top right corner before the quarter turn brings the text back
        // inside: a point (x, y) lands at (width - y, x), so the rectangle below has height and
        // width swapped.
        painter.translate(width(), 0);
        painter.rotate(90);
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text());
    }
};

} // namespace

TAutoHideBar::TAutoHideBar(const QString& name, QWidget* parent) : QToolBar(parent)
{
    setObjectName(name);
    setMovable(false);
    setFloatable(false);
    setOrientation(Qt::Vertical);
    toggleViewAction()->setVisible(false);
    setContentsMargins(0, 0, 0, 0);
    hide();
}

QToolButton* TAutoHideBar::Tab(TDockPanel* panel)
{
    for (const auto& [owner, action] : FTabs)
        if (owner == panel)
            return qobject_cast<QToolButton*>(widgetForAction(action));
    auto* tab = new TVerticalTab(this);
    tab->setObjectName(panel->objectName() + QStringLiteral("Tab"));
    tab->setText(panel->windowTitle());
    tab->setToolTip(panel->windowTitle());
    connect(tab, &QToolButton::clicked, panel, [panel] {
        if (panel->SlidOut())
            panel->SlideIn();
        else
            panel->SlideOut();
    });
    // A toolbar shows and hides an added widget through its action, so the action is stored and
    // toggled, not the tab.
    QAction* action = addWidget(tab);
    action->setVisible(false);
    FTabs.append({panel, action});
    return tab;
}

void TAutoHideBar::ShowTab(TDockPanel* panel, bool show)
{
    // Called for its side effect: the loop below needs an entry in FTabs.
    Tab(panel);
    for (const auto& [owner, action] : FTabs)
        if (owner == panel)
            action->setVisible(show);
    UpdateVisibility();
}

bool TAutoHideBar::HasTab(const TDockPanel* panel) const
{
    for (const auto& [owner, action] : FTabs)
        if (owner == panel)
            return action->isVisible();
    return false;
}

void TAutoHideBar::UpdateVisibility()
{
    bool any = false;
    for (const auto& tab : FTabs)
        any = any || tab.second->isVisible();
    setVisible(any);
}

TSlideOverlay::TSlideOverlay(QWidget* window, QWidget* caption) : QFrame(window)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(1, 1, 1, 1);
    FLayout->setSpacing(0);
    FLayout->addWidget(caption);
    hide();
}
