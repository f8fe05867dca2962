// The menu bar, pull-down menus and the menu loop.
#pragma once
#include <cstdint>

enum { MENU_RIGHT = -1, MENU_UNWIND = -2, MENU_ESCAPE = -3, MENU_PAINT = -10 };

extern int16_t pending_title;
extern int16_t bar_switch_enabled;
extern int16_t escape_enabled;

int menu_bar(int n);
void menu_bar_draw();
int menu_bar_hit(int x, int y);
// items: list of strings ended by an empty string (or null).
int pull_down(const char *const *items, int column);
int menu_loop();
// Closes the bar's window / draws the bar again, as "bar" items do.
void close_bar();
void reopen_bar();
