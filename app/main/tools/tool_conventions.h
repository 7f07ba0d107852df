#pragma once
// What every tool group shares: the one opacity operation with its mirrors, Apply and Cancel of the
// colour and effect bars with the values Cancel gives back to each shape, and the ribbon's answer to
// page changes, the docks' auto-hide and a click on the empty canvas.
#include <vector>

class IMainContext;
class TdtpShape;

namespace tools {

// The selection's shape opacity; then the mirrors that differ follow (their handlers call this again
// and stop once all agree).
void SetSelectionOpacity(IMainContext& context, int value);

// Apply of a colour or effect bar: the change is kept. fillSlot: the lasting fill slot, or -1.
void ApplyBar(IMainContext& context, int fillSlot);

// What a Cancel gives back besides switching its slot off.
// PictureOpacity: through the picture panel's opacity slider.
enum class TRestore { None, Opacity, PictureOpacity, Solid, Gradient, Polygon };
// Cancel: the bar's slot off in every selected shape, in order, then the restore.
void CancelBar(IMainContext& context, int slot, TRestore restore);

// Record what the polygon and Solid Cancels give back, per shape and in the globals (a later shape
// wins there).
void RecordPolygonBaselines(const std::vector<TdtpShape*>& shapes);
void RecordSolidBaselines(IMainContext& context, const std::vector<TdtpShape*>& shapes);

// The mouse was released on the canvas: with nothing selected the ribbon falls back to Insert.
void CanvasMouseUp(IMainContext& context);

// The page change, dock auto-hide and option buttons of the tool area, and the opacity sliders.
void BindToolConventions(IMainContext& context);

} // namespace tools
