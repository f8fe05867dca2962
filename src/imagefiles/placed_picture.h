// Placed pictures: PNG and JPEG pixels gathered at the size they take on
// the screen, then given a palette and drawn through put_image_line.
//
//   placed_begin(width, height, PLACED_RGBA);   // maps for this size
//   for each decoded row: stop if placed_poll(rows done, rows); then
//     placed_rgba(pixels, count, u, v, du, dv) for its run;
//   placed_show_reduced();   // or placed_show_palette / placed_show_grey
//   placed_end();
//
// Runs may come in any order (interlace passes, turned pictures): a run of
// count pixels starts at upright picture position (u, v) and steps (du, dv).
// Of the picture pixels that share a screen pixel the same one survives as
// with put_image_line: the last row of a group, the first column. The
// gathered picture is never larger than the screen, whatever size the file
// declares; only rows written so far are drawn, so a picture that broke
// off or was stopped shows what was read.
#pragma once
#include <cstdint>

enum PlacedKind {
    PLACED_LEVELS,   // one 16-bit value a pixel: a palette index or a grey level
    PLACED_RGBA,     // red, green, blue, alpha
};

// libimagequant's speed (1 slowest and best .. 10) for the colour reduction.
extern int reduce_speed;

// Builds the scale maps for a picture of this upright size on the current
// screen and takes the buffer (zero levels, opaque black); without memory
// for it the program ends through fatal_exit.
void placed_begin(int width, int height, int kind);
// Asks right_clicks while a progress mark (the screen row reached, shown
// inverted) is up; 1 when the user asked to stop.
int placed_poll(int done, int total);
void placed_rgba(const uint8_t *pixels, int count, int u, int v, int du, int dv);
void placed_levels(const uint16_t *levels, int count, int u, int v, int du, int dv);
// The levels are palette indices into rgb8 (8-bit components).
void placed_show_palette(const uint8_t rgb8[768]);
// The levels are grey levels of that many bits: with at most 256 of them
// present, those become the palette, darkest first; else as placed_show_reduced.
void placed_show_grey(int bits);
// Composites over black, reduces to 256 colours (Floyd-Steinberg), sorts
// the palette from dark to light.
void placed_show_reduced();
void placed_end();

// Sorts a 256-entry palette (8-bit components) by the luma of its 6-bit
// values, darkest first, keeping the order of equals; order[new index] =
// old index.
void sort_palette_by_luma(uint8_t rgb8[768], uint8_t order[256]);
