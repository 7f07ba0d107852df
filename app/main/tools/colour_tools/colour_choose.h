#pragma once
// The Color page's menu that chooses its one visible tool bar.
#include <QString>

class IMainContext;

// "Solid", "Hue/Saturation/Lightness", "Fill With Picture", "Gradient", "Brightness/Contrast",
// "Color Picker"; the others are hidden.
void ChooseColorTool(IMainContext& context, const QString& item);
void BindColourChoose(IMainContext& context);
