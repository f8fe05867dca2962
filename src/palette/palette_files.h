// Palette files: ".pal" (768 bytes) and ".map" (text).
#pragma once

int save_pal_prompt();   // "Save PAL": prompt, extension, overwrite check, write
int save_map_prompt();   // "Save MAP"
int open_pal();          // "Open PAL": picker then reader; 0 when the picker was abandoned
int open_map();          // "Open MAP"
