#pragma once
// The one way the routine layer and its dialogs reach the main window: the window registers itself
// when it is created (tests register a double); null until then.
#include <QString>

class QWidget;
class TdtpDocument;
class TRsRuler;
class TRsRulerCorner;
class TColorPickerButton;

namespace svc {

class IMainWindow {
public:
    virtual ~IMainWindow() = default;

    // The window that modal dialogs belong to.
    virtual QWidget* Window() = 0;
    // The main document.
    virtual TdtpDocument* FDocument() = 0;
    virtual TRsRulerCorner* rsrCorner() = 0;
    virtual TRsRuler* rsrTop() = 0;
    virtual TRsRuler* rsrLeft() = 0;
    // The name of the layer row last double-clicked.
    virtual QString FEditLayerName() = 0;
    // Selects the shape of that layer row and gives it the name.
    virtual void RenameLayerShape(const QString& name) = 0;
    // Opens a topic: the help file's path, then "::/" and the topic's page ("<file>::/Saving_your_logo.htm");
    // the path alone opens the start page.
    virtual void ShowHelpTopic(const QString& topic) = 0;
    // Rebuilds the Recent Projects menu from the recent list.
    virtual void LoadRecentMenu() = 0;
    // Empties the Recent Projects menu and the application menu's list of recent paths.
    virtual void ClearRecentProjects() = 0;
    // Sets every shape-name counter back to 0.
    virtual void ClearShapeNameCounters() = 0;
    // Selected shapes of the main document.
    virtual int SelectionCount() = 0;
    // The colour buttons of the solid fill and of the gradient's two colours.
    virtual TColorPickerButton* CbMonoColor() = 0;
    virtual TColorPickerButton* CcbGradientColor1() = 0;
    virtual TColorPickerButton* CcbGradientColor2() = 0;
    // A shape waits for its placement: "Cancel Placement" (menu item and tool button) becomes usable.
    virtual void EnableCancelPlacement() = 0;
    // The resolution (dpi) the rulers and exports use for the open design.
    virtual void SetDesignResolution(int dpi) = 0;
    // The step of the alignment spin edits (spinAlLeft, spinAlTop, spinAlHeight, spinAlWidth) and of
    // the size sliders (tbarScaleHeight, tbarScaleWidth).
    virtual void SetAlignmentSteps(int step) = 0;
    // Reloads the tool panels from the focused shape, and the commands' enabled states.
    virtual void RefreshShapeTools() = 0;
    virtual void RefreshCommandStates() = 0;
};

IMainWindow* frmMain();
// Registers the main window; null unregisters it.
void SetMainWindow(IMainWindow* window);

} // namespace svc
