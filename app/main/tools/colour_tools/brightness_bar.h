#pragma once
// The Brightness/Contrast bar.
class IMainContext;

void BindBrightnessBar(IMainContext& context);
