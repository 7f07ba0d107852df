#pragma once
// The classic menus, their two tool bars, the two pop-up menus and the ribbon's drop-down menus as
// tables. An entry whose name was built before is the same action (or sub-menu) again.
#include <span>

enum class TMenuKind { Item, Toggle, Separator, SubMenu };

struct TMenuEntry {
    const char* Name;
    const char* Text;
    TMenuKind Kind = TMenuKind::Item;
    const char* Keys = nullptr;
    std::span<const TMenuEntry> Sub = {};
    bool Hidden = false;
};

struct TMenuTable {
    const char* Name;
    const char* Text;
    std::span<const TMenuEntry> Entries;
};

// The classic sub-menus, in bar order.
std::span<const TMenuTable> ClassicMenus();
// "HomeFont" and "FormatText".
std::span<const TMenuTable> ClassicToolBars();
// popupObject and popupPages.
std::span<const TMenuTable> PopupMenus();
// The menus under ribbon buttons: (menu, button) pairs with their items.
struct TRibbonMenu {
    const char* Button;
    TMenuTable Menu;
};
std::span<const TRibbonMenu> RibbonMenus();
// Items enabled together.
std::span<const std::span<const char* const>> EnableGroups();
