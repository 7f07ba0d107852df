#pragma once
// Enabling and disabling whole tool panels, and the window's state without a document.
#include <QString>

class IMainContext;
class QWidget;

// Every direct child control of the panel that is no label.
void EnablePanelControls(QWidget* panel, bool enabled);
// The side tool panels all enabled.
void EnableAllToolPanels(IMainContext& context);
// The boxes whose tick makes other controls usable: the text outline's colour and width, the polygon
// outline's and the polygon fill's controls of the Color page. The tool reload and the box's own
// click both apply it, as the reload is held back while a routine changes the shapes.
enum class TEnablingBox { TextOutline, PolygonOutline, PolygonFill };
void EnableControlsOf(IMainContext& context, TEnablingBox box, bool enabled);
// Every tool panel and every document command disabled (exceptions dropped).
void ShowNoDocumentState(IMainContext& context);
