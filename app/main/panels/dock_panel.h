#pragma once
// The base of the main window's dock panels: a caption bar with a pin and a close button, optional
// width limits, and auto-hide. An auto-hidden panel leaves its dock area for a tab on the window's
// side bar; the tab (or SlideOut) slides the panel's contents out over the canvas until a click
// elsewhere slides them back.
#include <QDockWidget>
#include <QPointer>

class QLabel;
class QMainWindow;
class QToolButton;
class TAutoHideBar;
class TSlideOverlay;

class TDockPanel : public QDockWidget {
    Q_OBJECT
public:
    TDockPanel(const QString& name, const QString& caption, QMainWindow* window);
    ~TDockPanel() override;

    // The panel's own contents (the dock keeps them while docked, the overlay while slid out).
    void SetContent(QWidget* content);
    QWidget* Content() const { return FContent; }

    // The side the panel docks on and its auto-hide tab shows.
    Qt::DockWidgetArea Side() const { return FSide; }
    void SetSide(Qt::DockWidgetArea side, TAutoHideBar* bar);

    // Width bounds kept while docked; a resize beyond is set back to the limit.
    void SetWidthLimits(int minimum, int maximum);

    bool AutoHide() const { return FAutoHide; }
    void SetAutoHide(bool value);
    // While auto-hidden: whether the contents are slid out now.
    bool SlidOut() const;
    void SlideOut();
    void SlideIn();

    // "Visible" as the window means it: docked and shown, or auto-hidden with its tab.
    bool PanelVisible() const;
    // Makes the panel visible: docked, or, when auto-hidden, its tab shown and its contents slid out.
    void ShowPanel();
    void HidePanel();

    QToolButton* PinButton() const { return FPin; }

signals:
    // Auto-hide switched on or off.
    void AutoHideChanged(bool autoHide);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* MakeCaptionBar(QWidget* parent, bool overlay);
    void TakeBackContent();

    QMainWindow* FWindow;
    QWidget* FContent = nullptr;
    QLabel* FCaption = nullptr;
    QToolButton* FPin = nullptr;
    Qt::DockWidgetArea FSide = Qt::LeftDockWidgetArea;
    QPointer<TAutoHideBar> FBar;
    QPointer<TSlideOverlay> FOverlay;
    bool FAutoHide = false;
    bool FPanelShown = true;
};
