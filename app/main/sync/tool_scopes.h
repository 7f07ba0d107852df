#pragma once
// The window's set-and-clear pairs over the routine layer's state as scopes, so that a handler that
// drops an exception never leaves the flag set for the rest of the run.
#include "app/services/routines/routine_state.h"

// The tools are being filled: routines and change handlers do nothing. Cleared at the end.
class TShapeToolsLoading {
public:
    TShapeToolsLoading() { svc::RoutineState().ShapeToolsLoading = true; }
    ~TShapeToolsLoading() { svc::RoutineState().ShapeToolsLoading = false; }
    TShapeToolsLoading(const TShapeToolsLoading&) = delete;
    TShapeToolsLoading& operator=(const TShapeToolsLoading&) = delete;
};

// Shapes change through calls that would reload the tools halfway: no reload meanwhile. On again
// at the end.
class TToolSyncPause {
public:
    TToolSyncPause() { svc::RoutineState().ToolSyncEnabled = false; }
    ~TToolSyncPause() { svc::RoutineState().ToolSyncEnabled = true; }
    TToolSyncPause(const TToolSyncPause&) = delete;
    TToolSyncPause& operator=(const TToolSyncPause&) = delete;
};
