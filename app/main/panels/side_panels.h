#pragma once
// The older side panels: built and filled like the visible tools, since the tools read and fire some
// of their controls, but placed on a host that is never shown.
class QWidget;
class TControlIndex;

QWidget* BuildSidePanels(QWidget* parent, TControlIndex& index);
