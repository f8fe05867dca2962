// Fat bits: the magnified single-pixel editor of the paint tool box.
#pragma once
#include <cstdint>

// Edits the 49 x 34 getimage block `cell` in place when the user leaves
// with "DONE"; "CANCEL" leaves it as it was. Draws over (0, 0)-(319, 199).
void fatbits_editor(uint8_t *cell);
// Sets the cell pixel under the magnified-grid position (x, y) to the
// current colour, in the grid and in the actual-size preview.
void set_fat_pixel(int x, int y);
