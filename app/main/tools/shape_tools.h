#pragma once
// Inserting figures, and what only polygon shapes have: outline and fill colour, width, opacity and
// switches, line width and arrows, corners of rounded rectangles and the star's form; the polygon
// Solid bar's Apply and Cancel; a double click on the canvas ends in-place editing first.
class IMainContext;

// Before the document handles a double click on the canvas.
void CanvasDoubleClick(IMainContext& context);
void BindShapeTools(IMainContext& context);
