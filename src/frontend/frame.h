// The screen as pixels a host can show or store: palette indices through
// the DAC to 8-bit colour, and the screen files the headless script writes.
//
// Six-bit DAC components become eight bits as (v << 2) | (v >> 4), which
// maps 0 to 0 and 63 to 255 and matches v * 255 / 63 within one step.
#pragma once
#include <cstddef>
#include <cstdint>

inline uint8_t dac_to_8bit(uint8_t v) { return (uint8_t)((v << 2) | (v >> 4)); }
// One 0xFFRRGGBB word per palette index.
void frame_colour_table(const uint8_t dac[256][3], uint32_t table[256]);
// count indices to 0xFFRRGGBB words through the table.
void frame_to_argb(const uint8_t *indices, size_t count, const uint32_t table[256], uint32_t *out);

// The files of the script's shot, dump and palette lines, from the current
// screen with the pointer taken out; false when there is no graphics screen
// or the file cannot be written.
bool write_screen_png(const char *path);
bool write_screen_pgm(const char *path);
bool write_palette_file(const char *path);
