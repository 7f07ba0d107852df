#pragma once
// Enabling and disabling whole tool panels, and the window's state without a document.
#include <QString>

class IMainContext;
class QWidget;

// Every direct child control of the panel that is no label.
void EnablePanelControls(QWidget* panel, bool enabled);
// The side tool panels all enabled.
void EnableAllToolPanels(IMainContext& context);
// The text outline's colour and width, usable while the outline is drawn.
void EnableTextOutlineControls(IMainContext& context, bool enabled);
// Every tool panel and every document command disabled (exceptions dropped).
void ShowNoDocumentState(IMainContext& context);
