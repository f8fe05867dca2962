// The menu tree: menu_loop runs the bar and every pull-down of the program.
#pragma once
#include "ui/menu_bar.h"

int menu_bar(int n);
int menu_loop();
// A picture named outside the picker (the command line, a dropped file),
// opened as "Open..." opens the file chosen there, with the reader its
// extension names; any other kind is refused in the information window.
// The caller has hidden the pointer and cleared the screen of windows.
void open_named_picture(const char *name);
