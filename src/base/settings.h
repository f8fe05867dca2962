// Process-wide settings, paths and the drive table: the ground floor that
// every part of the program reads. Uses nothing but the machine.
#pragma once
#include <cstdint>

extern int16_t current_mode;        // mode handed to the graphics driver
extern int16_t highest_mode;        // highest mode the Mode menu offers (-1: none read)
extern int16_t startup_mode;        // preference shown and saved by Set Pref
extern int16_t undo_before_paint;   // 1: whole screen saved before paint mode
extern int16_t use_ems;             // 1: the region store may use EMS
extern int16_t use_xms;             // 1: the region store may use XMS
extern int16_t hardware_error_flag; // set by the critical-error handler

extern char program_directory[256];
extern char temp_directory[256];

// "dir/name" when dir is longer than a root, "dirname" when dir already ends
// in the separator; written into out (size bytes).
void join_directory(char *out, int size, const char *dir, const char *name);

// Drive menu items: "A:\>" ... ended by an empty string; at most 14.
extern char drive_table[16][8];
extern int drive_table_count;
extern int16_t floppy_count;        // floppy drives by the equipment word

// The font number "TSCR" got at the last font registration (text tool).
extern int tscr_font;
