// The menu tree: menu_loop runs the bar and every pull-down of the program.
#pragma once
#include "ui/menu_bar.h"

int menu_bar(int n);
int menu_loop();
