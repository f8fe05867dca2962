// Ready-made colour maps, Col2Grey and HalfTone.
#pragma once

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
