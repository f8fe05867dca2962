// The program's entry and its start-up steps.
#pragma once

// The program's entry, called by the front end once the machine is set up;
// picture (null or empty: none) is opened once the start-up is done.
int vesperix_main(const char *picture);
// Quit -> "Yes": closing box, exit 0. Also what closing the window does.
[[noreturn]] void quit_program();

// --- start-up pieces, callable on their own (tests, mode switching)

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
