#pragma once
// The Gradient bar: two colours with their alphas, direction, fill method, the replaced channel, the
// swatches, and Apply and Cancel.
class IMainContext;

void BindGradientBar(IMainContext& context);
