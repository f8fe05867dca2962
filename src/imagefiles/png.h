// PNG load and save through libpng.
#pragma once

// 1 when loaded, cancelled or refused with its own message; 0 when the
// file could not be read (the menu then says "Error Loading").
int load_png(const char *file_name);
// 1 when written; 0 after reporting the failure.
int save_png(const char *file_name);
int save_png_prompt();
