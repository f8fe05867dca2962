// The colour editor: single colours (whole = 1, "Set Color") or blocks
// (whole = 0, "Block", where the red, green and blue controls shift all 256
// entries at once). Changes show live; DONE keeps them, CANCEL puts back the
// palette the editor started with. draw_colour ends as the chosen colour.
#pragma once
#include <cstdint>

struct Palette;

int colour_editor(int whole);

// The BLEND range, kept for the run (0 and 255 at start).
extern int16_t blend_low, blend_high;
// Fills the entries strictly between low and high with even steps from
// low's colour to high's, in the DAC; `work` receives the result.
void blend_entries(int low, int high, Palette &work);
