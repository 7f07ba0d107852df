#pragma once
// The Solid bar and the dock's colour container: one plain colour for the selection, the palettes
// dialog, and Apply and Cancel (each text gets its own font colour back).
#include <functional>

class IMainContext;

// Runs the colour palettes dialog modally on a page; replaceable (tests answer it).
std::function<int(int page)>& PalettesRunner();
void BindSolidBar(IMainContext& context);
