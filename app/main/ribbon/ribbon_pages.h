#pragma once
// The five pages of the ribbon, each from its tables (one per tool bar).
#include <QString>

class TControlIndex;
class TRibbon;

void BuildHomePage(TRibbon& ribbon, TControlIndex& index);
void BuildInsertPage(TRibbon& ribbon, TControlIndex& index);
void BuildColorPage(TRibbon& ribbon, TControlIndex& index);
void BuildEffectsPage(TRibbon& ribbon, TControlIndex& index);
void BuildCanvasPage(TRibbon& ribbon, TControlIndex& index);

inline void BuildRibbonPages(TRibbon& ribbon, TControlIndex& index)
{
    BuildHomePage(ribbon, index);
    BuildInsertPage(ribbon, index);
    BuildColorPage(ribbon, index);
    BuildEffectsPage(ribbon, index);
    BuildCanvasPage(ribbon, index);
}

// The magnifier's paint box inside its panel.
void AddMagnifierBox(TControlIndex& index, const QString& panel, const QString& box);
