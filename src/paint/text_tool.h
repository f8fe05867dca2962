// Lettering in paint mode: the text tool ("Add") and the font ("PCK") and
// size ("SZE") pickers, with the text settings they share.
#pragma once
#include <cstdint>

extern int16_t text_font;   // 0 default, 1 triplex, 2 small, 3 "TSCR", 4 gothic
extern int16_t text_size;   // 1..5, the library's character size

int g_text();
// The choice mark inside the box (x1, y1)-(x2, y2), in the current colour.
void draw_tick(int x1, int y1, int x2, int y2);
