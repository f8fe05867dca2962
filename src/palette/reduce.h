// Colour reduction, re-align and palette cycling.
#pragma once
#include <cstdint>

extern int16_t reduce_value;     // R of "Reduce", 1..32, kept for the run

int reduce_colours();            // "Reduce", with its keep-the-changes question
int make_colours(int colours);   // "Make 16" .. "Make 128"
int realign_colours();           // "Re-Align"
int cycle_colours();             // "Cycle"

// The "Reduce Value" dialog: 1 with reduce_value stored on DONE, 0 on CANCEL.
int ask_reduce_value();
// Rewrites every screen row through table (new index per old value), a
// moving XOR line in colour 255 showing the progress. `row` holds one
// screen row in the getimage layout. When `used` is given, it receives a
// mark for every value the new picture holds.
void remap_screen_rows(const uint8_t table[256], uint8_t *row, uint8_t used[256]);

struct Palette;
// One frame of Cycle: out = old with low..high moved one entry up
// (direction 0, high wrapping to low) or down (direction 1).
void rotate_range(const Palette &old, Palette &out, int low, int high, int direction);
