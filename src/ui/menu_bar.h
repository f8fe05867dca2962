// The menu bar and the pull-down menus: the machinery the menu tree is
// built of, and that operations use to close and redraw the bar.
//
// pull_down yields the item chosen (0..n-1), -1 for a right click or a
// click on a bar title (pending_title then holds the title), -3 for ESC
// when escape_enabled, -10 for the space bar when bar_switch_enabled.
#pragma once
#include <cstdint>

enum { MENU_RIGHT = -1, MENU_UNWIND = -2, MENU_ESCAPE = -3, MENU_PAINT = -10 };

// The seven titles; menu_bar_hit yields NO_TITLE off them.
enum { TITLE_COUNT = 7, NO_TITLE = 7 };

extern int16_t pending_title;
extern int16_t bar_switch_enabled;
extern int16_t escape_enabled;

// Draws the bar in its own window (left open) and waits for nothing.
int open_bar();   // 0 when the bar could not open (nothing drawn)
void menu_bar_draw();
int menu_bar_hit(int x, int y);
// items: list of strings ended by an empty string (or null).
int pull_down(const char *const *items, int column);
// Closes the bar's window / draws the bar again, as "bar" items do.
void close_bar();
void reopen_bar();
