#pragma once
// The Logo Canvas bar's background switches, and the option buttons of the Logo Canvas and New
// Concept Canvas bars.
#include <functional>

class IMainContext;

// Runs the preferences dialog modally; replaceable (tests answer it).
std::function<int()>& PreferencesRunner();
void BindCanvasTools(IMainContext& context);
