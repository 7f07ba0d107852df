#pragma once
// Builds the menus of the tables: the classic menus (on no visible bar), their two tool bars
// (hidden), the pop-up menus and the ribbon's drop-down menus, every item a named action. Items
// enabled together are linked so that enabling one enables its twins.
class QMainWindow;
class TControlIndex;

void BuildMenus(QMainWindow* window, TControlIndex& index);
