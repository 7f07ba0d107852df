#pragma once
// The strip at a side of the main window that holds the tabs of auto-hidden dock panels, and the
// frame the contents of one such panel slide out in.
#include <QFrame>
#include <QToolBar>

class QToolButton;
class QVBoxLayout;
class TDockPanel;

class TAutoHideBar : public QToolBar {
    Q_OBJECT
public:
    TAutoHideBar(const QString& name, QWidget* parent);

    // The tab of a panel (made on first use); the bar shows while it holds a visible tab.
    QToolButton* Tab(TDockPanel* panel);
    void ShowTab(TDockPanel* panel, bool show);
    bool HasTab(const TDockPanel* panel) const;

private:
    void UpdateVisibility();
    QList<QPair<TDockPanel*, QAction*>> FTabs;
};

// A frame over the window's contents beside the side bar, holding a panel's caption and contents.
class TSlideOverlay : public QFrame {
    Q_OBJECT
public:
    TSlideOverlay(QWidget* window, QWidget* caption);
    QVBoxLayout* Layout() const { return FLayout; }

private:
    QVBoxLayout* FLayout;
};
