#pragma once
// The tools every shape has: size with the aspect lock, position, rotation, mirror and flip,
// opacity, Duplicate and Delete, on the Canvas page, in the Advanced Tools dock and in the Alignment
// dock.
class IMainContext;

// The rotation dial's value box: the position in the box's own scale, and back.
int DialBoxValue(int position);
int DialFromBoxValue(int value);

void BindObjectTools(IMainContext& context);
