// Palette files: ".pal" (768 bytes) and ".map" (text).
#pragma once

int save_pal_prompt();   // "Save PAL": prompt, extension, overwrite check, write
int save_map_prompt();   // "Save MAP"
int open_pal();          // "Open PAL": picker then reader; 0 when the picker was abandoned
int open_map();          // "Open MAP"

// The writers and readers on their own: 1 done, 0 failed (reported in the
// information window). The writers save the image's colours, entries 0 and
// 255 included, whatever the menus show; the readers install the palette.
int save_pal(const char *file_name);
int save_map(const char *file_name);
int load_pal(const char *file_name);
int load_map(const char *file_name);
