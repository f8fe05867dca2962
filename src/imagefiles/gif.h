// GIF load and save through giflib.
#pragma once

// Reports its own failures, so always 1 (the menu adds nothing).
int load_gif(const char *file_name);
int save_gif(const char *file_name);
int save_gif_prompt();
