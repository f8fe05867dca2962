// The palette model and DAC access, and the UI colour guard that keeps
// entries 0 and 255 black and white while the program's windows are up.
#pragma once
#include <cstdint>

struct Palette {
    uint8_t rgb[256][3];      // red, green, blue, each 0..63
};

int read_dac_palette(Palette &p);
int write_dac_palette(const Palette &p);
int read_dac_entry(int index, int *red, int *green, int *blue);
int write_dac_entry(int index, int red, int green, int blue);
int apply_palette(const Palette &p);
int apply_palette_8bit(const uint8_t rgb8[768]);
int guard_ui_colours();
int force_ui_colours();
int restore_image_colours();
int move_palette(int direction, Palette &p);
