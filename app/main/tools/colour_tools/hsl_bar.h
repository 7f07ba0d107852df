#pragma once
// The Hue/Saturation/Lightness bar.
class IMainContext;

void BindHslBar(IMainContext& context);
