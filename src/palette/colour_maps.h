// Ready-made colour maps, Col2Grey and HalfTone.
//
// The maps (Default, Ice, Heat, Green, Sun, GreyScale) go straight to the
// DAC and cannot be refused; the pixels are untouched. Col2Grey and HalfTone
// rewrite the whole screen and then ask whether to keep the change, giving
// back pixels (and for Col2Grey the palette) on NO.
#pragma once
#include <cstdint>

#include "palette/dac.h"

int map_default();
int map_ice();
int map_heat();
int map_green();
int map_sun();
int map_greyscale();
int col2grey();
int halftone();

// Start-up: the Default map into the DAC, write mode COPY, guard_ui_colours.
int install_default_palette();

// The maps themselves, for the readers that build on them and for tests.
enum { RAMP_ICE = 0, RAMP_GREEN = 1, RAMP_SUN = 2 };
void build_default_palette(Palette &p);
void build_greyscale_palette(Palette &p);
void build_ramp_palette(int which, Palette &p);
void build_heat_palette(Palette &p);
// Grey level 0..63 of each entry with the float weights .287, .589, .114.
void grey_levels(const Palette &p, uint8_t grey[256]);
// HalfTone's pass over the whole screen, without snapshot or question.
void halftone_screen();
// The 16 x 16 threshold matrix, indexed (row % 16) * 16 + column % 16.
void build_halftone_matrix(uint8_t t[256]);
