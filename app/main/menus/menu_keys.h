#pragma once
// The classic menus' shortcuts act window-wide (the focused canvas and line edits still keep their
// own keys), F1 opens the help file once, and the Help menu's items do their work.
class IMainContext;
class THelpSystem;
class TWindowKeys;

void BindMenuKeys(IMainContext& context, TWindowKeys& keys, THelpSystem& help);
