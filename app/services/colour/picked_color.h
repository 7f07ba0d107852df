#pragma once
// The colour being chosen in the colour palettes dialog, shared by its pages, the dialog and the main
// window's colour tools.
#include "platform/color.h"

namespace svc {

// Set by the caller before the dialog opens; every page overwrites it whenever the user picks.
TColor PickedColor();
void SetPickedColor(TColor color);

// Which colour button Apply sets: 0 the solid fill, 1 and 2 the gradient colours; others none.
int PickedColorTarget();
void SetPickedColorTarget(int target);

} // namespace svc
