#pragma once
// What the panels, tools, commands and synchronisation routines see of the main window: the
// document, the focused shape, the three refreshes and the controls by name. Nothing below the main
// window includes frm_main.h; they get one of these.
#include "app/main/control_index.h"

#include <QAction>
#include <QString>

class QMainWindow;
class TdtpDocument;
class TdtpShape;

class IMainContext {
public:
    virtual ~IMainContext() = default;

    virtual QMainWindow* MainWindow() = 0;
    virtual TdtpDocument& Document() = 0;

    // The shape the tools show (FFocusedShape); null for none.
    virtual TdtpShape* FocusedShape() const = 0;
    virtual void SetFocusedShape(TdtpShape* shape) = 0;

    // The three refreshes every command ends with.
    virtual void RefreshShapeTools() = 0;
    virtual void ShowShapePanels() = 0;
    virtual void RefreshCommandStates() = 0;
    // The ribbon page and the Advanced Tools dock's contents for the selection.
    virtual void UpdateRibbonForSelection() = 0;
    // The same after the current page changed, with the ribbon left on the page the user is on.
    virtual void UpdateToolsForPage() = 0;

    virtual const TControlIndex& Controls() const = 0;

    template <class T> T* Control(const QString& name) const { return Controls().template Get<T>(name); }
    QAction* Action(const QString& name) const { return Control<QAction>(name); }
};
