#pragma once
// Which commands can be used now, the Info panel of the Concept & Info dock, the status bar's file
// panels, the zoom commands' states and the canvas colour buttons with whether they can be used.
#include <functional>

class IMainContext;
class QString;

class TCommandStates {
public:
    explicit TCommandStates(IMainContext& context) : FContext(context) {}

    // The status bar's file, date and time panels (the window's routine).
    std::function<void(const QString& file, const QString& date, const QString& time)> SetStatusFile;

    void RefreshCommandStates();
    // Zoom in and out by the limits, the ribbon's zoom box; drops exceptions.
    void UpdateZoomCommands();
    // The Canvas page's Transparent and Show Grid boxes and the Grid menu item show the document's
    // background; set quietly, as the program's own setting is no change of the user's.
    void ShowBackgroundSwitches();

private:
    void UpdateInfoPanel();
    void ShowCanvasColors();
    // Nothing open: no values, and not saved.
    void ClearInfoPanel();
    IMainContext& FContext;
};
