#pragma once
// The main window's dock panels, one class each (one file pair each for their contents).
#include "app/main/panels/dock_panel.h"

class QMainWindow;
class QScrollArea;
class TControlIndex;

// "Objects": the object library's categories and thumbnails.
class TObjectsPanel : public TDockPanel {
    Q_OBJECT
public:
    TObjectsPanel(QMainWindow* window, TControlIndex& index);
};

// "Taglines": the slogans list.
class TTaglinesPanel : public TDockPanel {
    Q_OBJECT
public:
    TTaglinesPanel(QMainWindow* window, TControlIndex& index);
};

// "Concept & Info": the page thumbnails and the project's information.
class TConceptInfoPanel : public TDockPanel {
    Q_OBJECT
public:
    TConceptInfoPanel(QMainWindow* window, TControlIndex& index);
};

// "Layers": the shapes of the page as layers.
class TLayersPanel : public TDockPanel {
    Q_OBJECT
public:
    TLayersPanel(QMainWindow* window, TControlIndex& index);
};

// "Alignment": position, size and alignment of the selection.
class TAlignmentPanel : public TDockPanel {
    Q_OBJECT
public:
    TAlignmentPanel(QMainWindow* window, TControlIndex& index);
};

// "Advanced Tools": the containers of tools stacked in ScrollBoxRight by shape class.
class TAdvancedToolsPanel : public TDockPanel {
    Q_OBJECT
public:
    TAdvancedToolsPanel(QMainWindow* window, TControlIndex& index);
    // The containers in stacking order from the top.
    static const QStringList& ContainerNames();
    QScrollArea* ScrollBox() const { return FScroll; }
    QWidget* Host() const { return FHost; }

private:
    QScrollArea* FScroll;
    QWidget* FHost;
};

// "Template Preview": the large preview of a template; the user cannot resize it.
class TTemplatePreviewPanel : public TDockPanel {
    Q_OBJECT
public:
    TTemplatePreviewPanel(QMainWindow* window, TControlIndex& index);
};

// Contents in a scroll area, so that the panel may be narrower than they are.
QScrollArea* Scrolled(QWidget* content);

// The width bounds of the three right panels.
inline constexpr int kRightPanelMinWidth = 100;
inline constexpr int kRightPanelMaxWidth = 240;
