/*
 * Plain process-wide variables hold the pick and its target; the setters notify nobody, so readers
 * must ask again for changes.
 */
#include "app/services/colour/picked_color.h"

namespace svc {

namespace {
TColor GPickedColor = 0;
int GPickedColorTarget = 0;
} // namespace

TColor PickedColor()
{
    return GPickedColor;
}

void SetPickedColor(TColor color)
{
    GPickedColor = color;
}

int PickedColorTarget()
{
    return GPickedColorTarget;
}

void SetPickedColorTarget(int target)
{
    GPickedColorTarget = target;
}

} // namespace svc
