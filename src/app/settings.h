// Process-wide settings and paths, the drive table and the fatal stop.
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

// Unrecoverable stop: deletes the clip spill file, hides the pointer,
// resets the mouse, returns to text mode, prints message and exits with 0.
[[noreturn]] void fatal_exit(const char *message);
extern const char out_of_memory_message[];  // "VESPERIX ABORT: Out of memory"

// The program's entry, called by the front end once the machine is set up.
int vesperix_main(int argc, char **argv);
// Quit -> "Yes": closing box, exit 0. Also what closing the window does.
[[noreturn]] void quit_program();

// --- start-up pieces, callable on their own (tests, mode switching)

// The font number "TSCR" got at the last font registration (text tool).
extern int tscr_font;
// Registers the built-in small stroked font (fatal "Cant register font"
// on failure) and installs "TSCR" into tscr_font.
void register_fonts();
// The detect routine handed to installuserdriver: yields current_mode.
int detect_svga256();
// temp_directory from TEMP, else TMP, else TMPDIR, else program_directory.
void choose_temp_directory();
// Fills drive_table: `floppies` floppy letters, then C, D, ... while the
// index stays below `logical_drives` and below 14.
void build_drive_table(int floppies, int logical_drives);
// Reads VESPERIX.CFG from program_directory with all its rules and prints
// what it found. Yields the number of values read, -1 without a file.
int read_config_file();
// The whole configuration step: temp directory, drive table, file.
void read_configuration();
// After the mode set: the arrow pointer, the screen metrics and the mouse
// ranges of the whole screen.
void start_pointer();
// Back to text mode when graphics are up (the terminal gets a fresh line);
// does nothing before graphics.
void leave_graphics();
