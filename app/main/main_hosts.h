#pragma once
// What the start page and the application menu call in the window: the project routines they share
// with the classic menus, gathered here so that the window's start-up stays wiring only.
#include "app/main/commands/app_menu_commands.h"
#include "app/main/start_page/frm_home_page.h"

class TfrmMain;

THomePageHost MakeHomePageHost(TfrmMain& window);
TAppMenuHost MakeAppMenuHost(TfrmMain& window);
