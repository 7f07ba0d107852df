#pragma once
// The Effects page's menu that chooses its one visible tool bar.
#include <QString>

class IMainContext;

// "Shadow", "Frame", "Blur", "Emboss", "Polygon Mask", "Sepia"; the others are hidden.
void ChooseEffectTool(IMainContext& context, const QString& item);
void BindEffectChoose(IMainContext& context);
