// Menus of commands, and the small window of our own that shows one at the
// pointer where a desktop would show its context menu.
#pragma once

#include "baselib/platform/WindowSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace zolib2::platform {

struct Menu;

struct MenuItem {
    unsigned command = 0;
    // Code page 932. '&' marks the next character as the item's key and is
    // not shown; "&&" shows one '&'.
    std::string text;
    // An item with a submenu only holds it: trackPopupMenu shows it flat.
    std::shared_ptr<Menu> submenu;
};

struct Menu {
    std::vector<MenuItem> items;
};

// The submenu of the item at `position`; null when there is none.
const Menu* getSubMenu(const Menu& menu, int position);

// Shows the menu with its top-left corner at the screen point (x, y), moved
// to stay on the owner's display, and returns at once. Choosing an item
// (the left button released on it, Enter on the marked one, or its key)
// posts WM_COMMAND (command, 0) to the owner and closes the menu; Esc, a
// mouse press in another of our windows, the focus leaving our windows and
// the owner's end close it without a choice. While it is open it takes the
// keyboard, and the press that closes it (with its release) reaches no
// window. One at a time: a new one replaces the one shown. False when the
// owner is no window or the menu has no items. flags: as the desktop's;
// none changes anything.
bool trackPopupMenu(const Menu& menu, unsigned flags, int x, int y, WindowHandle owner);

// The window of the menu shown, or null.
WindowHandle getPopupMenuWindow();
// Closes the menu shown without a choice.
void closePopupMenu();
// Where item `index` of the menu shown lies in its window; false when there
// is no such item.
bool getPopupMenuItemRect(int index, WindowRect* rect);

} // namespace zolib2::platform
