#pragma once
// The tool controls' set-up at start-up: slider ranges and positions, the layer grid's columns, and
// the ranges of the alignment spin edits and size sliders from the current page.
class IMainContext;
class QTableWidget;

// Under ShapeToolsLoading, so that nothing reaches the shapes.
void InitialiseSliders(IMainContext& context);
// Six columns "S", "V", "L", "Name", "Opacity" and the hidden "Order"; two rows.
void InitLayerGrid(QTableWidget& grid);
// Nothing without a current page.
void initialiseAllignmentControls(IMainContext& context);
