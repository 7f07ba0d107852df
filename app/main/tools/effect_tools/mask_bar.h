#pragma once
// The Mask Tools bar: a star, ellipse or rounded-rectangle mask for the one selected shape, or none.
class IMainContext;

void BindMaskBar(IMainContext& context);
