// Contrast stretches and the clip values they use.
#pragma once
#include <cstdint>

extern int16_t L_CLIP, H_CLIP;   // both 30 at start; the dialog keeps them in 1..999

int adjust_clip();        // "Adjust Clip": the clip-value dialog
int contrast_stretch();   // "Cntr Strtch"
int stretch(int v);       // "Cntr VStch" (1) and "Cntr LStch" (0)

// Spreads lo..hi (0 <= lo <= hi <= 255) over 0..255: below lo 0, above hi 255.
void build_stretch_table(int lo, int hi, int16_t table[256]);
// Remaps the rectangle through the table row by row, asking right_clicks
// before each row. With inner_only, only values strictly between lo and hi
// change. 1 when every row was done, 0 when stopped.
int apply_stretch_table(const int16_t table[256], int inner_only, int lo, int hi, int x1,
                        int y1, int x2, int y2);
