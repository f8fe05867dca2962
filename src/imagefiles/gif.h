// GIF load and save through giflib.
#pragma once

int load_gif(const char *file_name);   // 0 when the reader reports failure
int save_gif(const char *file_name);
int save_gif_prompt();
